// The mouse driver behind interrupt 0x33. The terminal's mouse reports arrive through
// mouse_report; button changes are queued so that a press and release reported together are
// both seen by successive state reads (function 3).
#include <algorithm>
#include <deque>

#include "platform/clock_source.h"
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
    int polls_unread;          // input polls since the last state read
    int64_t down_reported_ms;  // when a report last showed the button down
};

Driver driver;
constexpr size_t MAX_QUEUED = 8;
// The terminal's report modes never repeat a release that was lost on the way (a garbled report),
// and a pointer held still reports nothing: a press that no report has shown held for this long
// is over, as if its release had come.
constexpr int64_t LOST_RELEASE_MS = 1000;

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
    // A terminal window larger than the screen reports the pointer beyond its 80 x 25 cells, where
    // the screen has nothing: pinned to the edge, a click there would act on the last row or
    // column. It moves no pointer and presses nothing; a release there ends a press made on the
    // screen, the pointer staying where the screen last saw it.
    bool outside = x_pixels < 0 || y_pixels < 0 || x_pixels >= SCREEN_COLS * 8 || y_pixels >= SCREEN_ROWS * 8;
    if (outside) {
        if (left_down || !latest().left) return;
        x_pixels = latest().x;
        y_pixels = latest().y;
    }
    ++driver.reports;
    if (left_down) driver.down_reported_ms = clock_now_ms();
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
    if (latest().left && clock_now_ms() - driver.down_reported_ms >= LOST_RELEASE_MS) {
        MouseState up = latest();
        up.left = false;
        driver.queued.push_back(up);
    }
    if (++driver.polls_unread < POLLS_NOT_WATCHING || driver.queued.empty()) return;
    // Clicks made while nobody looked are gone, as with a driver that only knows the present
    // state; the pointer and the button stay where they are now.
    driver.now = driver.queued.back();
    driver.queued.clear();
}

int mouse_wait_limit_ms() {
    if (!latest().left) return -1;
    int64_t left = driver.down_reported_ms + LOST_RELEASE_MS - clock_now_ms();
    return left < 1 ? 1 : int(left);
}

long mouse_state_reads() { return driver.reads; }
long mouse_reports_seen() { return driver.reports; }
bool mouse_changes_waiting() { return !driver.queued.empty(); }
bool pointer_shown() { return driver.show_count >= 0; }
int pointer_x() { return latest().x; }
int pointer_y() { return latest().y; }
bool pointer_left_down() { return latest().left; }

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
            pc::note_mouse_change_taken();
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
