// framesim's account of the line: the bytes going one way, taken apart as their receiver takes
// them, one line of text per message, fault or line of modem text.
//
// How it works. A LineLog reads one direction: to the frame by the card's rules (the map request,
// the configuration request, the poll and the poll reply are whole messages), to the terminal by
// the terminal's (only the poll reply is). A good frame is named with its fields (a take's output
// and input numbered 1 to 256, a map's count of outputs changed since the last map or take seen);
// a bad one is marked (bad check, empty frame, too long, cut frame ... by what cut it) with its
// bytes in hex; bytes outside a frame gather into one "stray bytes" line, or a modem line of text
// at a time (the dialer's ESC to the modem shown as <ESC>), ended by the next message or by
// QUIET_MS of quiet (idle()). The first FAULTS_IN_FULL faults of each second are shown in full,
// the rest of that second as one line of counts once it is over. The lines read exactly
// as the terminal's own line trace (DRAVIK7_TRACE), so the two ends of a line can be laid side by
// side; the two are written apart on purpose, each beside the code of its own end.
//
// Linux: nothing; pure state. Times are the caller's, in ms.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

class LineLog {
public:
    enum class Direction { to_frame, to_terminal };
    // Called with the time a line's last byte crossed and the line's text after the time, for
    // example "T>F take output 38 input 201 (7 bytes)".
    using Writer = std::function<void(int64_t time_ms, const std::string& text)>;
    static constexpr int QUIET_MS = 100;
    static constexpr int FAULTS_IN_FULL = 5;

    LineLog(Direction direction, Writer writer);
    // One byte crossing the line at now_ms.
    void take(uint8_t byte, int64_t now_ms);
    // Ends a run of stray bytes or text that has been quiet QUIET_MS by now_ms, and writes the
    // count of a second's faults once that second is over.
    void idle(int64_t now_ms);
    // Milliseconds from now_ms until idle() has a run to end; -1 when there is none.
    int ms_until_idle(int64_t now_ms) const;
    // Ends any run in progress and writes the faults counted (the line is going away); a frame in
    // progress is left unsaid.
    void finish();

private:
    enum Fault { STRAY_BYTES, BAD_CHECK, CUT_FRAME, EMPTY_FRAME, TOO_LONG, FAULT_KINDS };
    void put(int64_t time_ms, const std::string& body, size_t bytes);
    void put_fault(Fault kind, int64_t time_ms, const std::string& body, size_t bytes);
    void put_faults_counted();
    void fault(int64_t time_ms, Fault what, const std::string& after_kind = "");
    void cut(int64_t time_ms, const std::string& by);
    void finish_frame(int64_t time_ms);
    std::string describe(const std::vector<uint8_t>& stored);
    std::string kind() const;
    void add_to_run(uint8_t byte, int64_t now_ms);
    void end_run();

    Direction direction_;
    Writer writer_;
    std::vector<uint8_t> frame_;  // the frame in progress as it came, control byte first
    std::vector<uint8_t> run_;    // bytes outside a frame
    bool run_is_text_ = true;
    int64_t run_ms_ = 0;
    std::array<uint8_t, 256> map_{};
    bool map_known_ = false;
    // The faults of the second in progress: how many were shown in full, and the rest.
    int64_t fault_second_ = -1;
    int faults_shown_ = 0;
    std::array<int, FAULT_KINDS> faults_counted_{};
    int faults_more_ = 0;
    size_t faults_more_bytes_ = 0;
    int64_t faults_more_ms_ = 0;
};

}  // namespace sim
