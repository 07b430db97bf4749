// The line monitor: a Line that passes everything through to the one it wraps and reports the
// bytes that cross. Every call of Line must be passed on here, or a watched line would act
// unlike an unwatched one (the traced session test compares the two).
#include "platform/line_watch.h"

#include <memory>

#include "platform/clock_source.h"
#include "platform/line_registry.h"
#include "platform/line_watchers.h"

namespace pc {
namespace {

// Slot com - 1 belongs to COMn. The sink looks here at each note, so a watcher set or cleared
// later takes effect without wrapping the line again.
line_note_watcher note_watchers[4] = {};

class WatchedLine : public Line {
public:
    WatchedLine(std::unique_ptr<Line> inner, int com) : inner_(std::move(inner)), com_(com) {
        // Installing the sink at once replays up to four notes the inner line kept, stamped with
        // the present time, then forgets them; with no note watcher set by then, they are lost.
        inner_->set_note_sink([com](const char* text) {
            if (line_note_watcher w = note_watchers[com - 1]) w(text, clock_now_ms());
        });
    }

    void set_format(unsigned baud, int data_bits, char parity, int stop_bits) override {
        inner_->set_format(baud, data_bits, parity, stop_bits);
    }
    void set_modem_control(bool dtr, bool rts) override { inner_->set_modem_control(dtr, rts); }
    uint8_t modem_status() override { return inner_->modem_status(); }
    bool send(uint8_t byte) override {
        // A refused byte goes unreported, so one offered again after a refusal is reported once,
        // when the line takes it.
        if (!inner_->send(byte)) return false;
        report(LINE_SENT, byte, 0);
        return true;
    }
    bool receive(uint8_t* byte, uint8_t* errors) override {
        if (!inner_->receive(byte, errors)) return false;
        report(LINE_RECEIVED, *byte, *errors);
        return true;
    }
    int wait_fd() const override { return inner_->wait_fd(); }
    void descriptor_seen(bool readable) override { inner_->descriptor_seen(readable); }
    int next_event_ms() override { return inner_->next_event_ms(); }
    bool paces_itself() const override { return inner_->paces_itself(); }

private:
    void report(int direction, uint8_t byte, uint8_t errors) {
        // Looked up per byte: after the watcher is cleared, the wrapper stays and passes bytes on
        // silently.
        if (line_watcher w = watcher_of(com_)) w(direction, byte, errors, clock_now_ms());
    }
    std::unique_ptr<Line> inner_;
    int com_;
};

line_watcher watchers[4] = {};

}  // namespace

// Callers must have checked that com is 1 to 4.
void set_watcher(int com, line_watcher watcher) { watchers[com - 1] = watcher; }

line_watcher watcher_of(int com) { return com >= 1 && com <= 4 ? watchers[com - 1] : nullptr; }

std::unique_ptr<Line> watched(int com, std::unique_ptr<Line> line) {
    // A second wrapper would report each byte twice. rewatch_line compares pointers, so the same
    // line coming back tells it that nothing changed.
    if (!line || !watcher_of(com) || dynamic_cast<WatchedLine*>(line.get())) return line;
    return std::make_unique<WatchedLine>(std::move(line), com);
}

}  // namespace pc

int pc_watch_line(int com, line_watcher watcher) {
    if (com < 1 || com > 4) return 0;
    // Stored first, because rewatch_line wraps only when watched finds a watcher. A port not yet
    // opened is wrapped at its first touch.
    pc::set_watcher(com, watcher);
    pc::rewatch_line(com);
    return 1;
}

int pc_watch_line_notes(int com, line_note_watcher watcher) {
    if (com < 1 || com > 4) return 0;
    pc::note_watchers[com - 1] = watcher;
    return 1;
}

// The same clock stamps the watchers' bytes and notes.
int64_t pc_line_time_ms() { return pc::clock_now_ms(); }
