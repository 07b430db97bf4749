// libFuzzer target for the receive pump: each input is a byte stream from the line (its first
// byte chooses how it is cut into calls). The terminal must agree with the protocol model on
// every call's code and on the system image, and leave its parser in a state it can be in;
// AddressSanitizer catches any access outside a table. Built by tests/fuzz/run.sh with clang.
#include <cstdio>
#include <cstdlib>

#include "parser_model.h"
#include "test_link_line.h"

namespace {

[[noreturn]] void fault(const char* what, size_t call)
{
    std::fprintf(stderr, "receive pump fault at call %zu: %s\n", call, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool opened = (link_test::open_test_port(), true);
    (void)opened;
    if (size == 0)
        return 0;
    clear_all_buffers();
    link_test::seed_image();
    got_mcu_xmap = got_sysinfo = 0;
    screen_active = SCREEN_XPOINT_MAP;
    out_page = CHANNELS - 16;
    in_page = CHANNELS - 60;

    link_test::Model model;
    const size_t step = 1 + data[0] % 97;
    size_t call = 0;
    for (size_t at = 1; at < size; at += step) {
        size_t n = std::min(step, size - at);
        std::vector<uint8_t> chunk(data + at, data + at + n);
        model.code = 0;
        for (uint8_t b : chunk)
            model.byte(b);
        ++call;
        if (link_test::one_call(chunk) != model.code)
            fault("result code differs from the model's", call);
        if (!(link_test::Image::current() == model.image))
            fault("system image differs from the model's", call);
        if (const char* why = link_test::parser_state_fault())
            fault(why, call);
    }
    return 0;
}
