/*
 * Turns the bytes crossing in one direction into lines of text for the writer. Bytes enter through
 * take(), which adds them to the frame in progress or to the run outside a frame, or reports them
 * at once. An end byte sends the frame through finish_frame() for its check, then describe() for
 * its wording, which also keeps the remembered map current. Faults pass through put_fault(), which
 * holds back a busy second's excess. No clock runs here, so the caller has to call idle() for
 * quiet runs and held counts, and finish() at the end.
 */
#include "sim/line_log.h"

#include <algorithm>
#include <cstdio>

#include "sim/wire.h"

namespace sim {

namespace {

constexpr size_t HEX_HEAD = 24, HEX_TAIL = 8;  // a long stretch shows its ends
constexpr size_t TEXT_LIMIT = 200, RUN_LIMIT = 4096;
constexpr uint8_t ESC = 0x1B;  // the dialer's abandon, to the modem
// Indexed by Fault, so the order must match that enum.
const char* const FAULT_NAMES[] = {"stray bytes", "bad check", "cut frame", "empty frame", "too long"};

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char two[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Up to 32 bytes print whole. With 40, bytes 0 to 23 print, then the jump to index 32
        // leaves the last 8.
        if (bytes.size() > HEX_HEAD + HEX_TAIL && i == HEX_HEAD) {
            out += " ...";
            i = bytes.size() - HEX_TAIL;
        }
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        if (!out.empty()) out += ' ';
        out += two;
    }
    return out;
}

std::string single_name(uint8_t byte) {
    switch (byte) {
    case MAP_REQUEST: return "map request";
    case CONFIG_REQUEST: return "configuration request";
    case POLL: return "poll";
    case POLL_REPLY: return "poll reply";
    default: return "single byte";
    }
}

int address_bytes(uint8_t control) { return control == TAKE || control == ADDRESSED_FRAME ? 2 : 0; }

// Seven low bits come from the first byte and bit 7 from the second: 48 01 gives C8, or 200.
// Nothing here checks bounds, so describe() compares the length before calling it.
uint8_t pair_at(const std::vector<uint8_t>& stored, size_t pair) {
    return static_cast<uint8_t>((stored[2 * pair] & 0x7F) | ((stored[2 * pair + 1] & 0x01) << 7));
}

}  // namespace

LineLog::LineLog(Direction direction, Writer writer) : direction_(direction), writer_(std::move(writer)) {}

void LineLog::put(int64_t time_ms, const std::string& body, size_t bytes) {
    std::string tag = direction_ == Direction::to_frame ? "T>F " : "F>T ";
    writer_(time_ms, tag + body + " (" + std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)"));
}

void LineLog::put_fault(Fault kind, int64_t time_ms, const std::string& body, size_t bytes) {
    // A fault in a new second first writes the old second's count, so the lines stay in time order
    // and the new second gets a fresh allowance. Eight faults in one second give five full lines
    // and one line counting 3 more.
    if (time_ms / 1000 != fault_second_) {
        put_faults_counted();
        fault_second_ = time_ms / 1000;
    }
    if (faults_shown_ < FAULTS_IN_FULL) {
        ++faults_shown_;
        put(time_ms, body, bytes);
        return;
    }
    ++faults_counted_[kind];
    ++faults_more_;
    faults_more_bytes_ += bytes;
    faults_more_ms_ = time_ms;
}

void LineLog::put_faults_counted() {
    if (faults_more_ > 0) {
        std::string body = std::to_string(faults_more_) +
                           (faults_more_ == 1 ? " more fault" : " more faults") + " in this second:";
        const char* comma = "";
        for (int kind = 0; kind < FAULT_KINDS; ++kind) {
            if (faults_counted_[kind] == 0) continue;
            body +=
                std::string(comma) + " " + std::to_string(faults_counted_[kind]) + " " + FAULT_NAMES[kind];
            comma = ",";
        }
        put(faults_more_ms_, body, faults_more_bytes_);
    }
    // Reset even when nothing was held back, because faults_shown_ may still hold the old second's
    // full lines.
    faults_shown_ = faults_more_ = 0;
    faults_more_bytes_ = 0;
    faults_counted_.fill(0);
}

// Reads frame_[0], so a frame must be in progress; callers clear frame_ only after using the name.
std::string LineLog::kind() const {
    switch (frame_[0]) {
    case TAKE: return "take";
    case MAP_MESSAGE: return "map";
    case BUTTONS: return direction_ == Direction::to_frame ? "button download" : "button tables";
    case INPUT_ALPHAS: return "input labels";
    case OUTPUT_ALPHAS: return "output labels";
    case ADDRESSED_FRAME: return "addressed frame";
    default: {
        char name[16];
        std::snprintf(name, sizeof name, "frame %02X", frame_[0]);
        return name;
    }
    }
}

// Clearing the frame means that data bytes still arriving from it gather as a run outside a frame.
void LineLog::fault(int64_t time_ms, Fault what, const std::string& after_kind) {
    std::string text = FAULT_NAMES[what];
    text.append(" ").append(kind()).append(after_kind).append(": ").append(hex(frame_));
    put_fault(what, time_ms, text, frame_.size());
    frame_.clear();
}

void LineLog::cut(int64_t time_ms, const std::string& by) {
    if (!frame_.empty()) fault(time_ms, CUT_FRAME, " by " + by);
}

std::string LineLog::describe(const std::vector<uint8_t>& stored) {
    uint8_t control = frame_[0];
    size_t wanted = 0;
    switch (control) {
    case TAKE: wanted = TAKE_STORED; break;
    case MAP_MESSAGE: wanted = MAP_STORED; break;
    case BUTTONS:
        wanted = direction_ == Direction::to_frame ? BUTTON_DOWNLOAD_STORED : BUTTON_TABLES_STORED;
        break;
    case INPUT_ALPHAS:
    case OUTPUT_ALPHAS: wanted = ALPHA_STORED; break;
    default: {  // the addressed frame, which the terminal checks and drops
        // Each address byte carries four bits, high half first: 02 05 gives 25 hex, or 37, shown
        // as output 38. The result cannot exceed 255, so it always fits map_.
        int output = ((frame_[1] & 0x0F) << 4) | (frame_[2] & 0x0F);
        return kind() + " output " + std::to_string(output + 1) + ", not handled";
    }
    }
    if (stored.size() != wanted)
        return kind() + ", wrong length (" + std::to_string(stored.size()) + " stored), ignored";
    if (control == TAKE) {
        int output = ((frame_[1] & 0x0F) << 4) | (frame_[2] & 0x0F);
        uint8_t input = pair_at(stored, 0);
        // Remembering the take keeps the next map from counting this output as changed again. It
        // does not set map_known_, since one take says nothing of the other outputs.
        map_[output] = input;
        return "take output " + std::to_string(output + 1) + " input " + std::to_string(input + 1);
    }
    if (control == MAP_MESSAGE) {
        int changed = 0;
        for (size_t output = 0; output < map_.size(); ++output) {
            uint8_t input = pair_at(stored, output);
            changed += map_[output] != input;
            map_[output] = input;
        }
        // Before the first map, map_ holds only zeros and any takes seen, so a count of changes
        // would mean nothing.
        bool first = !map_known_;
        map_known_ = true;
        if (first) return "map, the first seen";
        return "map, " + std::to_string(changed) + (changed == 1 ? " output changed" : " outputs changed");
    }
    return kind();
}

void LineLog::finish_frame(int64_t time_ms) {
    int addresses = address_bytes(frame_[0]);
    // Takes off the control byte, end byte and addresses. The cast to int matters: a take ended at
    // once gives 2 - 2 - 2 = -2, which unsigned arithmetic would wrap to a huge length.
    if (static_cast<int>(frame_.size()) - 2 - addresses <= 0) {
        fault(time_ms, EMPTY_FRAME);
        return;
    }
    std::vector<uint8_t> stored(frame_.begin() + 1 + addresses, frame_.end() - 1);
    // The check byte is never summed: alpha frames add a byte when the next one comes, pair frames
    // a value when its second byte comes.
    bool alpha = frame_[0] == INPUT_ALPHAS || frame_[0] == OUTPUT_ALPHAS;
    // For a take storing 48 01 48, the pair adds C8, whose low seven bits are 48, matching the
    // last byte. A single stored byte leaves the sum at 0 and so must be 00.
    uint8_t sum = 0;
    for (size_t i = 1; i < stored.size(); ++i) {
        if (alpha)
            sum = static_cast<uint8_t>(sum + stored[i - 1]);
        else if (i % 2 == 1)
            sum = static_cast<uint8_t>(sum + (stored[i - 1] | ((stored[i] << 7) & 0xFF)));
    }
    if ((sum & 0x7F) != stored.back()) {
        fault(time_ms, BAD_CHECK);
        return;
    }
    put(time_ms, describe(stored), frame_.size());
    frame_.clear();
}

void LineLog::end_run() {
    if (run_.empty()) return;
    if (run_is_text_) {
        std::string text;
        for (uint8_t byte : run_) text += byte == ESC ? std::string("<ESC>") : std::string(1, char(byte));
        // Text is no fault, so it goes straight to put() and never uses up the second's allowance.
        put(run_ms_, "modem \"" + text + "\"", run_.size());
    } else {
        put_fault(STRAY_BYTES, run_ms_, "stray bytes: " + hex(run_), run_.size());
    }
    run_.clear();
    run_is_text_ = true;
}

void LineLog::add_to_run(uint8_t byte, int64_t now_ms) {
    // The line ending is neither stored nor counted, and the second half of a CR LF pair finds the
    // run empty and writes nothing. In a run already holding other bytes it is kept as data.
    if ((byte == '\r' || byte == '\n') && run_is_text_) {
        end_run();
        return;
    }
    run_.push_back(byte);
    bool text = (byte >= 0x20 && byte < 0x7F) || (byte == ESC && direction_ == Direction::to_frame);
    // One byte that is not text marks the whole run as stray until end_run() resets the flag.
    run_is_text_ = run_is_text_ && text;
    run_ms_ = now_ms;
    // Equality is enough: the run grows by one byte at a time, and its limit can only rise, from
    // 200 to 4096, when it stops being text.
    if (run_.size() == (run_is_text_ ? TEXT_LIMIT : RUN_LIMIT)) end_run();
}

void LineLog::take(uint8_t byte, int64_t now_ms) {
    bool is_single = byte == POLL_REPLY || (direction_ == Direction::to_frame &&
                                            (byte == MAP_REQUEST || byte == CONFIG_REQUEST || byte == POLL));
    if (!(byte & 0x80)) {
        if (frame_.empty()) {
            add_to_run(byte, now_ms);
            return;
        }
        frame_.push_back(byte);
        // Bounds frame_ when no end byte comes.
        if (static_cast<int>(frame_.size()) - 2 - address_bytes(frame_[0]) >= MAX_STORED)
            fault(now_ms, TOO_LONG);
        return;
    }
    // The run is written before the control byte is handled, so its line comes ahead of the
    // message that ended it.
    if (byte != END_BYTE) end_run();  // a stray end byte joins the stray bytes before it
    if (is_single) {
        cut(now_ms, byte == POLL_REPLY ? "poll reply" : single_name(byte));
        put(now_ms, single_name(byte), 1);
    } else if (byte == END_BYTE) {
        if (frame_.empty()) {
            add_to_run(byte, now_ms);
        } else {
            frame_.push_back(byte);
            finish_frame(now_ms);
        }
    } else {
        char by[4];
        std::snprintf(by, sizeof by, "%02X", byte);
        // Must come before the push below, so that the new control byte lands at frame_[0].
        cut(now_ms, by);
        bool frame_type = byte == TAKE || byte == MAP_MESSAGE || byte == BUTTONS || byte == INPUT_ALPHAS ||
                          byte == OUTPUT_ALPHAS || byte == ADDRESSED_FRAME;
        // Another control byte opens a frame its receiver only drops: what follows is shown as it
        // comes (after a modem's echo of a request, its replies as text).
        if (frame_type)
            frame_.push_back(byte);
        else
            put_fault(STRAY_BYTES, now_ms, std::string("stray bytes: ") + by, 1);
    }
}

// A frame in progress has no time limit here; only runs and held counts do. A run whose last byte
// came at 5000 ends at 5100, not at 5099.
void LineLog::idle(int64_t now_ms) {
    if (!run_.empty() && now_ms - run_ms_ >= QUIET_MS) end_run();
    if (faults_more_ > 0 && now_ms / 1000 != fault_second_) put_faults_counted();
}

// Picks the earlier of the two deadlines. With a run last fed at 12950 and faults held from second
// 12, the deadlines are 13050 and 13000, so at 12960 it returns 40. Overdue work gives 0, keeping
// -1 for nothing waiting.
int LineLog::ms_until_idle(int64_t now_ms) const {
    int64_t due = -1;
    if (!run_.empty()) due = run_ms_ + QUIET_MS;
    if (faults_more_ > 0 && (due < 0 || (fault_second_ + 1) * 1000 < due)) due = (fault_second_ + 1) * 1000;
    if (due < 0) return -1;
    return static_cast<int>(std::max<int64_t>(0, due - now_ms));
}

void LineLog::finish() {
    // Comes first because a stray run may itself be added to the held faults, which the next call
    // then writes.
    end_run();
    put_faults_counted();
}

}  // namespace sim
