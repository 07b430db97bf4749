// The line trace's reader and writer. Each direction keeps the frame in progress as it came and
// the run of bytes outside a frame; a message, a fault or a line of text becomes one line of
// trace_text, which goes to the file once a pass.
#include "link/line_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "link/wire.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/line_watch.h"
#include "platform/process.h"
#include "shell/image/image.h"

namespace {

enum {
    STORED_LIMIT = 20000,           // the receivers' limit on a frame's stored bytes
    FRAME_KEPT = STORED_LIMIT + 4,  // with the control byte, two address bytes and the end byte
    RUN_LIMIT = 4096,               // stray bytes in one line at most
    TEXT_LIMIT = 200,               // characters of text in one line at most
    HEX_HEAD = 24,                  // a long frame or run shows its first and last bytes
    HEX_TAIL = 8,
    QUIET_MS = 100,  // a run of stray bytes or text ends when the line is this quiet
    TRACE_TEXT_SIZE = 65536,
    PENDING_LIMIT = 2048,  // lines kept for the file at most
    LINE_SIZE = 512,
    STAMP_SIZE = 16,
    FAULTS_IN_FULL = 5,  // faults a direction shows in full each second; the rest are counted
    ESC = 0x1B,          // what the dialer sends the modem to abandon a call
};

// What a fault line is counted as once a second has had its share in full.
enum fault_kind { STRAY_BYTES, BAD_CHECK, CUT_FRAME, EMPTY_FRAME, TOO_LONG, LINE_ERROR, FAULT_KINDS };
const char* const FAULT_NAMES[FAULT_KINDS] = {"stray bytes", "bad check", "cut frame",
                                              "empty frame", "too long",  "line error"};

const char ENDS_BY_POLL_REPLY[] = "poll reply";
const char ENDS_BY_LINE_ERROR[] = "line error";

// One direction of the line, read as its receiver reads it.
struct trace_side {
    const char* tag;
    const uint8_t* singles;    // control bytes that are whole messages to this receiver, 0 last
    const char* buttons_name;  // what a 0xFD frame is in this direction
    int buttons_stored;
    uint8_t frame[FRAME_KEPT];
    int frame_len;           // bytes of the frame in progress, control byte first; 0 = none
    uint8_t run[RUN_LIMIT];  // bytes outside a frame
    int run_len;
    int run_is_text;        // every byte of the run is printable
    int64_t run_ms;         // when the run's last byte came
    uint8_t map[CHANNELS];  // the crosspoint map as this direction's messages have shown it
    int map_known;
    int esc_is_text;  // the dialer's ESC (to the modem) belongs to the modem's text
    // The faults of the second in progress: how many were shown in full, and the rest.
    int64_t fault_second;
    int faults_shown;
    int faults_counted[FAULT_KINDS];
    int faults_more, faults_more_bytes;
    int64_t faults_more_ms;  // when the last one counted came
};

const uint8_t frame_singles[] = {wire::MAP_REQUEST, wire::CONFIG_REQUEST, wire::POLL_REPLY, wire::POLL, 0};
const uint8_t terminal_singles[] = {wire::POLL_REPLY, 0};

trace_side side_named(const char* tag, const uint8_t* singles, const char* buttons_name, int buttons_stored)
{
    trace_side side{};
    side.tag = tag;
    side.singles = singles;
    side.buttons_name = buttons_name;
    side.buttons_stored = buttons_stored;
    return side;
}

trace_side sent_side = side_named("T>F", frame_singles, "button download", wire::BUTTON_DOWNLOAD_STORED);
trace_side received_side = side_named("F>T", terminal_singles, "button tables", wire::BUTTON_TABLES_STORED);

FILE* trace_file = nullptr;
char trace_name[LINE_SIZE];
long trace_day = -1;  // year * 1000 + day of the year of the last line written
// What could not be written (a full disk): lines since the last note in the file, all of them,
// and why.
int trace_lost = 0, trace_lost_total = 0, trace_lost_error = 0;

// The lines made and not yet written, each with the time it is stamped with: written in time
// order, once no line still to come can be stamped earlier.
struct pending_line {
    int64_t time_ms;
    int order;  // lines of the same time keep the order they were made in
    int offset, length;
};
pending_line pending[PENDING_LIMIT];
int pending_count = 0, pending_order = 0;
char pending_text[TRACE_TEXT_SIZE];
int pending_used = 0;
char trace_out[TRACE_TEXT_SIZE + PENDING_LIMIT * (STAMP_SIZE + 32)];

void write_pending(int64_t until_ms);

// Worked out once a second.
tm local_time(int64_t time_ms)
{
    static time_t cached_second = -1;
    static tm cached{};
    time_t seconds = static_cast<time_t>(time_ms / 1000);
    if (seconds != cached_second) {
        cached = pc_local_time(seconds);
        cached_second = seconds;
    }
    return cached;
}

// A line for the file, after its time stamp.
void put_line(int64_t time_ms, const char* text)
{
    int length = static_cast<int>(strnlen(text, LINE_SIZE + 128));
    if (pending_count == PENDING_LIMIT || pending_used + length > TRACE_TEXT_SIZE)
        write_pending(INT64_MAX);  // a flood between two passes: out of order rather than lost
    memcpy(pending_text + pending_used, text, static_cast<size_t>(length));
    pending[pending_count++] = pending_line{time_ms, pending_order++, pending_used, length};
    pending_used += length;
}

void put_message(const trace_side& side, int64_t time_ms, const char* body, int bytes)
{
    char line[LINE_SIZE + 128];
    snprintf(line, sizeof line, "%s %s (%d byte%s)", side.tag, body, bytes, bytes == 1 ? "" : "s");
    put_line(time_ms, line);
}

// The faults counted in the second that has ended, as one line.
void put_faults_counted(trace_side& side)
{
    if (side.faults_more > 0) {
        char body[LINE_SIZE];
        int used = snprintf(body, sizeof body, "%d more fault%s in this second:", side.faults_more,
                            side.faults_more == 1 ? "" : "s");
        const char* comma = "";
        for (int kind = 0; kind < FAULT_KINDS; ++kind) {
            if (side.faults_counted[kind] == 0)
                continue;
            used += snprintf(body + used, sizeof body - size_t(used), "%s %d %s", comma, side.faults_counted[kind],
                             FAULT_NAMES[kind]);
            comma = ",";
        }
        put_message(side, side.faults_more_ms, body, side.faults_more_bytes);
    }
    side.faults_shown = side.faults_more = side.faults_more_bytes = 0;
    for (int& counted : side.faults_counted)
        counted = 0;
}

// A fault the receiver saw: in full while its second has not had its share, else counted.
void put_fault_line(trace_side& side, fault_kind kind, int64_t time_ms, const char* body, int bytes)
{
    if (time_ms / 1000 != side.fault_second) {
        put_faults_counted(side);
        side.fault_second = time_ms / 1000;
    }
    if (side.faults_shown < FAULTS_IN_FULL) {
        side.faults_shown++;
        put_message(side, time_ms, body, bytes);
        return;
    }
    side.faults_counted[kind]++;
    side.faults_more++;
    side.faults_more_bytes += bytes;
    side.faults_more_ms = time_ms;
}

// The bytes in hex; a long stretch shows its head and tail around " ...".
void hex_text(const uint8_t* bytes, int count, char* out, size_t size)
{
    size_t used = 0;
    out[0] = 0;
    for (int i = 0; i < count && used + 8 < size; ++i) {
        if (count > HEX_HEAD + HEX_TAIL && i == HEX_HEAD) {
            used += snprintf(out + used, size - used, " ...");
            i = count - HEX_TAIL;
        }
        used += snprintf(out + used, size - used, "%s%02X", used ? " " : "", bytes[i]);
    }
}

const char* single_name(uint8_t byte)
{
    switch (byte) {
    case wire::MAP_REQUEST: return "map request";
    case wire::CONFIG_REQUEST: return "configuration request";
    case wire::POLL: return "poll";
    case wire::POLL_REPLY: return "poll reply";
    default: return "single byte";
    }
}

void kind_name(const trace_side& side, uint8_t control, char* out, size_t size)
{
    switch (control) {
    case wire::TAKE: snprintf(out, size, "take"); break;
    case wire::MAP_MESSAGE: snprintf(out, size, "map"); break;
    case wire::BUTTONS: snprintf(out, size, "%s", side.buttons_name); break;
    case wire::INPUT_ALPHAS: snprintf(out, size, "input labels"); break;
    case wire::OUTPUT_ALPHAS: snprintf(out, size, "output labels"); break;
    case wire::ADDRESSED_FRAME: snprintf(out, size, "addressed frame"); break;
    default: snprintf(out, size, "frame %02X", control); break;
    }
}

int is_single(const trace_side& side, uint8_t byte)
{
    for (const uint8_t* s = side.singles; *s != 0; ++s)
        if (*s == byte)
            return 1;
    return 0;
}

// The control bytes that open a message of the protocol (each dropped frame of another type is
// shown as a stray control byte).
int is_frame_type(uint8_t byte)
{
    switch (byte) {
    case wire::TAKE:
    case wire::MAP_MESSAGE:
    case wire::BUTTONS:
    case wire::INPUT_ALPHAS:
    case wire::OUTPUT_ALPHAS:
    case wire::ADDRESSED_FRAME: return 1;
    default: return 0;
    }
}

int address_bytes(uint8_t control)
{
    return control == wire::TAKE || control == wire::ADDRESSED_FRAME ? 2 : 0;
}

// A frame the receiver dropped: what went wrong, its kind, its bytes.
void put_fault(trace_side& side, int64_t time_ms, fault_kind fault, const char* after_kind)
{
    char kind[32], hex[LINE_SIZE / 2], body[LINE_SIZE];
    kind_name(side, side.frame[0], kind, sizeof kind);
    hex_text(side.frame, side.frame_len, hex, sizeof hex);
    snprintf(body, sizeof body, "%s %s%s: %s", FAULT_NAMES[fault], kind, after_kind, hex);
    put_fault_line(side, fault, time_ms, body, side.frame_len);
    side.frame_len = 0;
}

void cut_frame(trace_side& side, int64_t time_ms, const char* by)
{
    if (side.frame_len == 0)
        return;
    char after[40];
    snprintf(after, sizeof after, " by %s", by);
    put_fault(side, time_ms, CUT_FRAME, after);
}

uint8_t pair_at(const uint8_t* stored, int pair)
{
    return wire::pair_value(stored[2 * pair], stored[2 * pair + 1]);
}

// What a good frame says: its fields, or the note that the receiver ignores it.
void describe(trace_side& side, const uint8_t* stored, int count, char* out, size_t size)
{
    uint8_t control = side.frame[0];
    char kind[32];
    kind_name(side, control, kind, sizeof kind);
    int wanted = 0;
    switch (control) {
    case wire::TAKE: wanted = wire::TAKE_STORED; break;
    case wire::MAP_MESSAGE: wanted = wire::MAP_STORED; break;
    case wire::BUTTONS: wanted = side.buttons_stored; break;
    case wire::INPUT_ALPHAS:
    case wire::OUTPUT_ALPHAS: wanted = wire::ALPHA_STORED; break;
    default:  // the addressed frame, which the terminal checks and drops
        snprintf(out, size, "%s output %d, not handled", kind,
                 (((side.frame[1] & 0x0F) << 4) | (side.frame[2] & 0x0F)) + 1);
        return;
    }
    if (count != wanted) {
        snprintf(out, size, "%s, wrong length (%d stored), ignored", kind, count);
        return;
    }
    if (control == wire::TAKE) {
        int output = ((side.frame[1] & 0x0F) << 4) | (side.frame[2] & 0x0F);
        int input = pair_at(stored, 0);
        snprintf(out, size, "take output %d input %d", output + 1, input + 1);
        side.map[output] = static_cast<uint8_t>(input);
        return;
    }
    if (control == wire::MAP_MESSAGE) {
        int changed = 0;
        for (int output = 0; output < CHANNELS; ++output) {
            uint8_t input = pair_at(stored, output);
            changed += side.map[output] != input;
            side.map[output] = input;
        }
        if (side.map_known == 0)
            snprintf(out, size, "map, the first seen");
        else
            snprintf(out, size, "map, %d output%s changed", changed, changed == 1 ? "" : "s");
        side.map_known = 1;
        return;
    }
    snprintf(out, size, "%s", kind);
}

// The end byte of an open frame: checked as its receiver checks it.
void finish_frame(trace_side& side, int64_t time_ms)
{
    uint8_t control = side.frame[0];
    int addresses = address_bytes(control);
    const uint8_t* stored = side.frame + 1 + addresses;
    int count = side.frame_len - 2 - addresses;  // the control byte and the end byte are not stored
    if (count <= 0) {
        put_fault(side, time_ms, EMPTY_FRAME, "");
        return;
    }
    // The receiver's running sum: alpha frames add each byte when the next one comes, pair
    // frames each value when its second byte comes; so the check byte is never added.
    uint8_t sum = 0;
    int alpha = control == wire::INPUT_ALPHAS || control == wire::OUTPUT_ALPHAS;
    for (int i = 0; i < count; ++i) {
        if (alpha) {
            if (i > 0)
                sum = static_cast<uint8_t>(sum + stored[i - 1]);
        } else if (i % 2 == 1) {
            sum = static_cast<uint8_t>(sum + (stored[i - 1] | ((stored[i] << 7) & 0xFF)));
        }
    }
    if ((sum & 0x7F) != stored[count - 1]) {
        put_fault(side, time_ms, BAD_CHECK, "");
        return;
    }
    char body[LINE_SIZE];
    describe(side, stored, count, body, sizeof body);
    put_message(side, time_ms, body, side.frame_len);
    side.frame_len = 0;
}

void end_run(trace_side& side)
{
    if (side.run_len == 0)
        return;
    char hex[LINE_SIZE / 2], body[LINE_SIZE + 64];
    if (side.run_is_text) {
        int used = snprintf(body, sizeof body, "modem \"");
        for (int i = 0; i < side.run_len; ++i)
            used += snprintf(body + used, sizeof body - size_t(used), side.run[i] == ESC ? "<ESC>" : "%c", side.run[i]);
        snprintf(body + used, sizeof body - size_t(used), "\"");
        put_message(side, side.run_ms, body, side.run_len);
    } else {
        hex_text(side.run, side.run_len, hex, sizeof hex);
        snprintf(body, sizeof body, "stray bytes: %s", hex);
        put_fault_line(side, STRAY_BYTES, side.run_ms, body, side.run_len);
    }
    side.run_len = 0;
    side.run_is_text = 1;
}

// A byte outside any frame: text gathers into lines, anything else into a run of stray bytes.
void add_to_run(trace_side& side, uint8_t byte, int64_t time_ms)
{
    int line_end = byte == '\r' || byte == '\n';
    if (line_end && side.run_is_text) {
        end_run(side);
        return;
    }
    int printable = (byte >= 0x20 && byte < 0x7F) || (byte == ESC && side.esc_is_text);
    side.run[side.run_len++] = byte;
    side.run_is_text = side.run_is_text && printable;
    side.run_ms = time_ms;
    if (side.run_len == (side.run_is_text ? TEXT_LIMIT : RUN_LIMIT))
        end_run(side);
}

void side_byte(trace_side& side, uint8_t byte, int64_t time_ms)
{
    if (byte & 0x80) {
        if (byte != wire::END_BYTE)
            end_run(side);  // a stray end byte joins the stray bytes before it
        if (is_single(side, byte)) {
            cut_frame(side, time_ms, byte == wire::POLL_REPLY ? ENDS_BY_POLL_REPLY : single_name(byte));
            put_message(side, time_ms, single_name(byte), 1);
        } else if (byte == wire::END_BYTE) {
            if (side.frame_len == 0) {
                add_to_run(side, byte, time_ms);
            } else {
                side.frame[side.frame_len++] = byte;
                finish_frame(side, time_ms);
            }
        } else {
            char by[8];
            snprintf(by, sizeof by, "%02X", byte);
            cut_frame(side, time_ms, by);
            if (is_frame_type(byte)) {
                side.frame[0] = byte;
                side.frame_len = 1;
            } else {
                // The receiver opens a frame it will only drop; what follows is shown as it
                // comes instead (after a modem's echo of a request, its replies as text).
                char body[32];
                snprintf(body, sizeof body, "stray bytes: %02X", byte);
                put_fault_line(side, STRAY_BYTES, time_ms, body, 1);
            }
        }
        return;
    }
    if (side.frame_len == 0) {
        add_to_run(side, byte, time_ms);
        return;
    }
    if (side.frame_len - 1 - address_bytes(side.frame[0]) >= STORED_LIMIT) {
        side.frame[side.frame_len++] = byte;
        put_fault(side, time_ms, TOO_LONG, "");
        return;
    }
    side.frame[side.frame_len++] = byte;
}

void line_error(trace_side& side, uint8_t errors, uint8_t byte, int64_t time_ms)
{
    end_run(side);
    cut_frame(side, time_ms, ENDS_BY_LINE_ERROR);
    char body[80];
    snprintf(body, sizeof body, "line error%s%s%s%s with %02X", (errors & 0x02) ? " overrun" : "",
             (errors & 0x04) ? " parity" : "", (errors & 0x08) ? " framing" : "",
             (errors & 0x10) ? " break" : "", byte);
    put_fault_line(side, LINE_ERROR, time_ms, body, 1);
}

void reset_side(trace_side& side)
{
    side.frame_len = 0;
    side.run_len = 0;
    side.run_is_text = 1;
    side.map_known = 0;
    side.esc_is_text = &side == &sent_side;
    side.fault_second = -1;
    put_faults_counted(side);
}

// The earliest time a line still to come can be stamped with: the end of a run in progress, or
// the count of a second's faults.
int64_t earliest_to_come()
{
    int64_t earliest = INT64_MAX;
    for (const trace_side* side : {&sent_side, &received_side}) {
        if (side->run_len > 0)
            earliest = std::min(earliest, side->run_ms);
        if (side->faults_more > 0)
            earliest = std::min(earliest, side->faults_more_ms);
    }
    return earliest;
}

// The text of a line as it goes to the file: time stamp, text, newline; the date's own line
// first when a day has begun. Result: the length.
int line_for_file(int64_t time_ms, const char* text, int length, char* out)
{
    tm local = local_time(time_ms);
    long day = local.tm_year * 1000L + local.tm_yday;
    int used = 0;
    if (trace_day >= 0 && day != trace_day)
        used += static_cast<int>(strftime(out, 64, "--- %a %d %b %Y\n", &local));
    trace_day = day;
    used += snprintf(out + used, STAMP_SIZE, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(time_ms % 1000));
    memcpy(out + used, text, static_cast<size_t>(length));
    used += length;
    out[used++] = '\n';
    return used;
}

// Appends the text to the file whole or not at all; what does not go is counted, and the file
// says so when writing works again.
void write_out(int used, int lines, int64_t first_ms)
{
    if (used == 0 || trace_file == nullptr)
        return;
    if (trace_lost > 0) {
        char note[LINE_SIZE], text[LINE_SIZE + STAMP_SIZE + 64];
        snprintf(note, sizeof note, "--- %d line%s not written (%s)", trace_lost, trace_lost == 1 ? "" : "s",
                 strerror(trace_lost_error));
        int length = line_for_file(first_ms, note, static_cast<int>(strlen(note)), text);
        if (pc_append_whole(trace_file, text, static_cast<size_t>(length)) == 1)
            trace_lost = 0;
    }
    if (trace_lost == 0 && pc_append_whole(trace_file, trace_out, static_cast<size_t>(used)) == 1)
        return;
    if (trace_lost_error == 0 || errno != 0)
        trace_lost_error = errno != 0 ? errno : ENOSPC;
    trace_lost += lines;
    trace_lost_total += lines;
}

// Writes the lines stamped no later than until_ms, in time order, and keeps the rest.
void write_pending(int64_t until_ms)
{
    static int order[PENDING_LIMIT];
    for (int i = 0; i < pending_count; ++i)
        order[i] = i;
    std::sort(order, order + pending_count, [](int a, int b) {
        return pending[a].time_ms != pending[b].time_ms ? pending[a].time_ms < pending[b].time_ms
                                                        : pending[a].order < pending[b].order;
    });
    int used = 0, lines = 0, written = 0;
    int64_t first_ms = 0;
    for (; written < pending_count && pending[order[written]].time_ms <= until_ms; ++written) {
        const pending_line& line = pending[order[written]];
        if (used + line.length + STAMP_SIZE + 64 > static_cast<int>(sizeof trace_out)) {
            write_out(used, lines, first_ms);
            used = lines = 0;
        }
        if (lines == 0)
            first_ms = line.time_ms;
        used += line_for_file(line.time_ms, pending_text + line.offset, line.length, trace_out + used);
        lines++;
    }
    write_out(used, lines, first_ms);
    // What is kept moves to the front, in its time order.
    static char kept_text[TRACE_TEXT_SIZE];
    static pending_line kept[PENDING_LIMIT];
    int kept_count = 0, kept_used = 0;
    for (int i = written; i < pending_count; ++i) {
        pending_line line = pending[order[i]];
        memcpy(kept_text + kept_used, pending_text + line.offset, static_cast<size_t>(line.length));
        line.offset = kept_used;
        kept_used += line.length;
        kept[kept_count++] = line;
    }
    memcpy(pending_text, kept_text, static_cast<size_t>(kept_used));
    std::copy(kept, kept + kept_count, pending);
    pending_count = kept_count;
    pending_used = kept_used;
}

}  // namespace

int open_line_trace()
{
    close_line_trace();
    const char* name = getenv("DRAVIK7_TRACE");
    if (name == nullptr || *name == 0)
        return 1;
    trace_file = pc_fopen(name, "ab");
    if (trace_file == nullptr) {
        char line[LINE_SIZE + 128];
        snprintf(line, sizeof line,
                 "DRAVIK7_TRACE: cannot open %s (%s); set DRAVIK7_TRACE to a file that can be written, or unset it",
                 name, strerror(errno));
        pc_warning(line);
        return 0;
    }
    snprintf(trace_name, sizeof trace_name, "%s", name);
    reset_side(sent_side);
    reset_side(received_side);
    trace_day = -1;
    pending_count = pending_used = 0;
    trace_lost = trace_lost_total = trace_lost_error = 0;
    int64_t now = pc_line_time_ms();
    tm local = local_time(now);
    char started[48], line[LINE_SIZE];
    strftime(started, sizeof started, "%a %d %b %Y", &local);
    snprintf(line, sizeof line, "--- trace of COM%d started %s", port, started);
    put_line(now, line);
    pc_watch_line(port, trace_line_byte);
    pc_watch_line_notes(port, trace_line_note);
    static int closed_at_exit = 0;
    if (closed_at_exit == 0) {
        atexit(close_line_trace);
        closed_at_exit = 1;
    }
    return 1;
}

void flush_line_trace()
{
    if (trace_file == nullptr)
        return;
    int64_t now = pc_line_time_ms();
    for (trace_side* side : {&sent_side, &received_side}) {
        if (side->run_len > 0 && now - side->run_ms >= QUIET_MS)
            end_run(*side);
        if (side->faults_more > 0 && now / 1000 != side->fault_second)
            put_faults_counted(*side);
    }
    if (pending_count > 0)
        write_pending(earliest_to_come());
}

void close_line_trace()
{
    if (trace_file == nullptr)
        return;
    pc_watch_line(port, nullptr);
    pc_watch_line_notes(port, nullptr);
    for (trace_side* side : {&sent_side, &received_side}) {
        end_run(*side);
        put_faults_counted(*side);
    }
    write_pending(INT64_MAX);
    fclose(trace_file);
    trace_file = nullptr;
    if (trace_lost_total > 0) {
        char line[LINE_SIZE + 128];
        snprintf(line, sizeof line, "DRAVIK7_TRACE: %d line%s could not be written to %s (%s)", trace_lost_total,
                 trace_lost_total == 1 ? "" : "s", trace_name, strerror(trace_lost_error));
        pc_warning(line);
    }
}

void trace_line_byte(int direction, uint8_t byte, uint8_t errors, int64_t time_ms)
{
    if (trace_file == nullptr)
        return;
    trace_side& side = direction == LINE_SENT ? sent_side : received_side;
    // The driver discards a byte that came with a line error, and the parser its frame.
    if (errors != 0)
        line_error(side, errors, byte, time_ms);
    else
        side_byte(side, byte, time_ms);
}

void trace_line_note(const char* text, int64_t time_ms)
{
    if (trace_file == nullptr)
        return;
    char line[LINE_SIZE];
    snprintf(line, sizeof line, "--- %s", text);
    put_line(time_ms, line);
}
