// A long seeded run of the receive pump over a stream of good frames, damaged frames and noise.
// A plain model of the protocol, written from the frame layout rather than the parser's state
// machine, says which frames must be applied and what each call returns; after every call the
// system image must equal the model's and the parser's state must be one it can be in. Run
// under AddressSanitizer, it also shows that no byte sequence reads or writes outside a table.
// DRAVIK7_FUZZ_SEED and DRAVIK7_FUZZ_BYTES change the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "parser_model.h"
#include "test_link_line.h"

namespace {

using namespace link_test;
using Bytes = std::vector<uint8_t>;

// The stream: mostly frames the controller could send, some of them damaged, and noise.
class Stream {
public:
    explicit Stream(uint32_t seed) : rng_(seed) {}

    void next(Bytes& out)
    {
        int kind = pick(100);
        if (kind < 10)
            noise(out);
        else if (kind < 15)
            out.push_back(pick(4) ? uint8_t(wire::POLL_REPLY) : uint8_t(0xF0 + pick(16)));
        else if (kind < 16)
            oversized(out);
        else {
            Bytes f = frame();
            if (kind < 44)
                damage(f);
            out.insert(out.end(), f.begin(), f.end());
        }
    }

private:
    std::mt19937 rng_;

    uint32_t pick(uint32_t n) { return rng_() % n; }
    uint8_t data() { return uint8_t(pick(0x80)); }

    Bytes frame()
    {
        switch (pick(20)) {
        case 0:
        case 1:
        case 2: {
            Bytes v(CHANNELS);
            for (auto& x : v)
                x = uint8_t(pick(256));
            return pair_frame(wire::MAP_MESSAGE, v);
        }
        case 3: {
            Bytes v(CHANNELS + TEMPLATES * BUTTONS);
            for (auto& x : v)
                x = uint8_t(pick(256));
            // Templates in range, but now and then one above 63, which refuses the whole report.
            for (int k = 0; k < CHANNELS; ++k)
                v[size_t(k)] %= TEMPLATES;
            if (pick(4) == 0)
                v[pick(CHANNELS)] = uint8_t(TEMPLATES + pick(256 - TEMPLATES));
            return pair_frame(wire::BUTTONS, v);
        }
        case 4:
        case 5: {
            Bytes v(CHANNELS * 8);
            for (auto& x : v)
                x = data();
            return alpha_frame(pick(2) ? wire::INPUT_ALPHAS : wire::OUTPUT_ALPHAS, v);
        }
        case 6: {
            Bytes v(1 + pick(6));
            for (auto& x : v)
                x = uint8_t(pick(256));
            return pair_frame(wire::ADDRESSED_FRAME, v, {data(), data()});
        }
        case 7: {  // a handled type with a length of its own choosing
            static const uint8_t types[] = {wire::MAP_MESSAGE, wire::BUTTONS, wire::TAKE, wire::INPUT_ALPHAS};
            uint8_t type = types[pick(4)];
            Bytes v(pick(600));
            for (auto& x : v)
                x = type == wire::INPUT_ALPHAS ? data() : uint8_t(pick(256));
            return type == wire::INPUT_ALPHAS ? alpha_frame(type, v)
                   : type == wire::TAKE       ? pair_frame(type, v, {data(), data()})
                                              : pair_frame(type, v);
        }
        default: {
            // Address bytes as any data byte: only their low 4 bits count.
            uint8_t input = uint8_t(pick(256));
            Bytes f = take_frame(0, input);
            f[1] = data();
            f[2] = data();
            f[4] = uint8_t(input >> 7 | (pick(64) << 1));
            return f;
        }
        }
    }

    void damage(Bytes& f)
    {
        size_t at = pick(uint32_t(f.size()));
        switch (pick(6)) {
        case 0: f[at] ^= uint8_t(1 << pick(8)); break;
        case 1: f.erase(f.begin() + at); break;
        case 2: f.insert(f.begin() + at, uint8_t(pick(256))); break;
        case 3: f.resize(at); break;
        case 4: f[at] = uint8_t(0x80 + pick(0x80)); break;
        default: f[f.size() - 2] = data(); break;  // some other check byte
        }
    }

    void noise(Bytes& out)
    {
        int n = 1 + pick(40);
        bool controls = pick(2);
        for (int k = 0; k < n; ++k)
            out.push_back(controls && pick(3) == 0 ? uint8_t(0x80 + pick(0x80)) : uint8_t(pick(256)));
    }

    void oversized(Bytes& out)
    {
        out.push_back(pick(2) ? wire::MAP_MESSAGE : wire::INPUT_ALPHAS);
        size_t n = TEMP_RECV_SIZE - 2 + pick(5);
        for (size_t k = 0; k < n; ++k)
            out.push_back(data());
        out.push_back(wire::END_BYTE);
    }
};

uint32_t env_number(const char* name, uint32_t fallback)
{
    const char* v = getenv(name);
    return v && *v ? uint32_t(strtoul(v, nullptr, 0)) : fallback;
}

// The state the parser may be in between calls.
void expect_valid_state()
{
    const char* why = parser_state_fault();
    ASSERT_EQ(why, nullptr) << why;
}

TEST(ParserFuzz, AnyByteStreamChangesTheImageOnlyThroughGoodFrames)
{
    uint32_t seed = env_number("DRAVIK7_FUZZ_SEED", 0x0D7A11C7);
    size_t total = env_number("DRAVIK7_FUZZ_BYTES", 3000000);
    SCOPED_TRACE(testing::Message() << "DRAVIK7_FUZZ_SEED=" << seed);

    open_test_port();
    seed_image();
    // The take report draws on the crosspoint display: put its pages at their last positions.
    screen_active = SCREEN_XPOINT_MAP;
    out_page = CHANNELS - 16;
    in_page = CHANNELS - 60;

    Model model;
    Stream stream(seed);
    std::mt19937 chunks(seed ^ 0x5A5A5A5A);
    Bytes pending;
    size_t fed = 0, applied_changes = 0, calls = 0;
    while (fed < total) {
        while (pending.size() < PORT_INPUT_SIZE)
            stream.next(pending);
        size_t n = 1 + chunks() % (chunks() % 8 == 0 ? PORT_INPUT_SIZE : 64);
        Bytes chunk(pending.begin(), pending.begin() + n);
        pending.erase(pending.begin(), pending.begin() + n);

        Image before = Image::current();
        // Each call's code starts at 0; a poll reply leaves it as it was.
        model.code = 0;
        for (uint8_t b : chunk)
            model.byte(b);
        int16_t got = one_call(chunk);
        ++calls;
        ASSERT_EQ(got, model.code) << "call " << calls << " of " << n << " bytes";
        ASSERT_TRUE(Image::current() == model.image) << "call " << calls;
        if (!(Image::current() == before))
            ++applied_changes;
        expect_valid_state();
        if (HasFatalFailure())
            return;
        fed += n;
    }
    close_test_port();
    // The run is only worth something if good frames of every type got through.
    EXPECT_GT(applied_changes, calls / 20);
    for (uint8_t type :
         {wire::TAKE, wire::MAP_MESSAGE, wire::BUTTONS, wire::INPUT_ALPHAS, wire::OUTPUT_ALPHAS})
        EXPECT_GT(model.applied[type], 10) << "frames of type " << int(type);
}

}  // namespace
