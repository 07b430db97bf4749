// The mouse driver behind interrupt 0x33. The terminal's mouse reports arrive through
// mouse_report; button changes are queued so that a press and release reported together are
// both seen by successive state reads (function 3).
#include <algorithm>
#include <deque>

#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/mousedrv.h"
#include "platform/screen_cells.h"

namespace pc {
namespace {

struct MouseState {
    int x, y;
    bool left;
};

struct Driver {
    MouseState now;                 // as the last state read saw it
    std::deque<MouseState> queued;  // reports not yet seen, one entry per button state
    int show_count;                 // visible at 0, hidden below
    int min_x, max_x, min_y, max_y;
    long reads;
    long reports;
    int polls_unread;  // input polls since the last state read
};

Driver driver;
constexpr size_t MAX_QUEUED = 8;
// A polling loop reads the mouse on every pass, a few input polls apart; a program that makes
// this many polls without a read (a box waiting for a key) is not watching the mouse.
constexpr int POLLS_NOT_WATCHING = 8;

int clamp_x(int x) { return std::clamp(x, driver.min_x, driver.max_x); }
int clamp_y(int y) { return std::clamp(y, driver.min_y, driver.max_y); }

void reset_driver() {
    driver = Driver{};
    driver.show_count = -1;
    driver.max_x = SCREEN_COLS * 8 - 1;
    driver.max_y = SCREEN_ROWS * 8 - 1;
}

struct PowerOn {
    PowerOn() { reset_driver(); }
} power_on;

const MouseState& latest() { return driver.queued.empty() ? driver.now : driver.queued.back(); }

void clamp_all() {
    auto clamp_state = [](MouseState& s) {
        s.x = clamp_x(s.x);
        s.y = clamp_y(s.y);
    };
    clamp_state(driver.now);
    for (auto& s : driver.queued) clamp_state(s);
}

// Sets a range from CX and DX; the driver takes them in either order.
void set_range(int a, int b, int& lo, int& hi) {
    lo = std::min(a, b);
    hi = std::max(a, b);
    clamp_all();
}

}  // namespace

void mouse_report(int x_pixels, int y_pixels, bool left_down) {
    ++driver.reports;
    MouseState s{clamp_x(x_pixels), clamp_y(y_pixels), left_down};
    if (!driver.queued.empty() && driver.queued.back().left == left_down)
        driver.queued.back() = s;  // a move only: keep the newest position
    else
        driver.queued.push_back(s);
    // A program that does not look at the mouse for a while (a message box) must not find a
    // backlog of old clicks afterwards: keep the newest few button changes only, in pairs.
    while (driver.queued.size() > MAX_QUEUED)
        driver.queued.erase(driver.queued.begin(), driver.queued.begin() + 2);
}

void mouse_input_polled() {
    if (++driver.polls_unread < POLLS_NOT_WATCHING || driver.queued.empty()) return;
    // Clicks made while nobody looked are gone, as with a driver that only knows the present
    // state; the pointer and the button stay where they are now.
    driver.now = driver.queued.back();
    driver.queued.clear();
}

long mouse_state_reads() { return driver.reads; }
long mouse_reports_seen() { return driver.reports; }
bool mouse_changes_waiting() { return !driver.queued.empty(); }
bool pointer_shown() { return driver.show_count >= 0; }
int pointer_x() { return latest().x; }
int pointer_y() { return latest().y; }

void reset_mouse_state() { reset_driver(); }

}  // namespace pc

int int86(int intno, union REGS* in, union REGS* out) {
    using pc::driver;
    REGS r = *in;
    if (intno != 0x33) {
        *out = r;
        return r.x.ax;
    }
    switch (r.x.ax) {
    case 1:
        if (driver.show_count < 0) ++driver.show_count;
        break;
    case 2: --driver.show_count; break;
    case 3: {
        // The state is the one at the moment of the call. A change that ended this read's own
        // idle wait came after it and shows at the next read, which comes without a wait: a
        // read made to see whether the button is still held must not sleep through the release
        // it already knows of and answer with the next press.
        bool waited = pc::input_poll();
        ++driver.reads;
        driver.polls_unread = 0;
        if (!waited && !driver.queued.empty()) {
            driver.now = driver.queued.front();
            driver.queued.pop_front();
        }
        r.x.bx = driver.now.left ? 1 : 0;
        r.x.cx = uint16_t(driver.now.x);
        r.x.dx = uint16_t(driver.now.y);
        break;
    }
    case 4:
        driver.now.x = pc::clamp_x(int16_t(r.x.cx));
        driver.now.y = pc::clamp_y(int16_t(r.x.dx));
        for (auto& s : driver.queued) {
            s.x = driver.now.x;
            s.y = driver.now.y;
        }
        break;
    case 7: pc::set_range(int16_t(r.x.cx), int16_t(r.x.dx), driver.min_x, driver.max_x); break;
    case 8: pc::set_range(int16_t(r.x.cx), int16_t(r.x.dx), driver.min_y, driver.max_y); break;
    default: break;
    }
    *out = r;
    return r.x.ax;
}
