// Which line is behind each COM port: the one a test attached, or the one the port's setting
// names, opened at the first touch of the UART.
#include <memory>

#include "platform/diagnostic.h"
#include "platform/io_bus.h"
#include "platform/line.h"
#include "platform/line_open.h"
#include "platform/line_registry.h"
#include "platform/line_watchers.h"

namespace pc {
namespace {

struct Slot {
    bool decided = false;  // attached, or the configured line has been tried
    std::unique_ptr<Line> line;
};

Slot slots[4];

bool valid(int com) { return com >= 1 && com <= 4; }

}  // namespace

void Line::set_note_sink(std::function<void(const char*)> sink) {
    note_sink_ = std::move(sink);
    if (!note_sink_) return;
    for (const std::string& text : early_notes_) note_sink_(text.c_str());
    early_notes_.clear();
}

void Line::note(const std::string& text, bool warn) {
    if (note_sink_)
        note_sink_(text.c_str());
    else if (early_notes_.size() < 4)
        early_notes_.push_back(text);
    if (warn) diagnostic((label_.empty() ? text : label_ + ": " + text).c_str());
}

void attach_line(int com, std::unique_ptr<Line> line) {
    if (!valid(com)) return;
    Slot& slot = slots[com - 1];
    line_changed(com, nullptr);  // the UART lets go of the old line before it goes
    slot.line = watched(com, std::move(line));
    slot.decided = true;
    line_changed(com, slot.line.get());
}

Line* line_of(int com) { return valid(com) ? slots[com - 1].line.get() : nullptr; }

Line* line_for_touch(int com) {
    if (!valid(com)) return nullptr;
    Slot& slot = slots[com - 1];
    if (!slot.decided) {
        slot.decided = true;  // tried once: a port that cannot be opened stays absent
        slot.line = watched(com, open_configured_line(com));
        line_changed(com, slot.line.get());
    }
    return slot.line.get();
}

void rewatch_line(int com) {
    if (!valid(com) || !slots[com - 1].line) return;
    Slot& slot = slots[com - 1];
    Line* before = slot.line.get();
    std::unique_ptr<Line> line = watched(com, std::move(slot.line));
    if (line.get() == before) {
        slot.line = std::move(line);
        return;
    }
    line_changed(com, nullptr);
    slot.line = std::move(line);
    line_changed(com, slot.line.get());
}

void reset_lines() {
    for (int com = 1; com <= 4; ++com) {
        line_changed(com, nullptr);
        slots[com - 1].line.reset();
        slots[com - 1].decided = false;
    }
}

}  // namespace pc
