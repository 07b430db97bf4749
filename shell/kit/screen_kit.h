// The screen kit: what every screen's polling loop is made of. A screen is its state in one
// struct, a key table, a click-region table and its drawing; run_screen turns them into the loop
// that every screen runs:
//
//   each pass: the polling pass (tick, receive pump, server-file pump); the mouse state read;
//   with the left button down, the click regions; then, if a key is waiting, the key table.
//
// Key tables map read_key codes, one key or a range, to actions; the first entry that matches
// acts. Click regions are rectangles in the mouse driver's pixels (8 per cell: column x / 8 + 1,
// row y / 8 + 1), tested in table order; each belongs to a group, and at most one region of each
// group acts on a press (most screens have one group: the first region holding the pointer
// acts). A region acts on the press at once, after the button has come up, or both; while the
// button is held the loop goes on with the receive and server-file pumps, so the link never
// stops. The two-row key legend at the foot of a screen is drawn from a table of its keys.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "shell/image/image.h"
#include "shell/kit/input.h"

// What a polling pass runs besides the receive pump, which always runs.
enum {
    PASS_TICK = 1,          // do_time: the clock, the heartbeat and the connection state
    PASS_SERVER_FILES = 2,  // read_workstation_files: the server's take requests
    PASS_ALL = PASS_TICK | PASS_SERVER_FILES,
};

// One pass: do_time (with PASS_TICK), check_rcvd_data, read_workstation_files (with
// PASS_SERVER_FILES). Result: what check_rcvd_data returned.
int16_t polling_pass(int flags);
// Reads the mouse until the left button is up, running a polling pass with these flags before
// every read; the default, the receive and server-file pumps without the tick, is what a held
// button means on every screen (the clock stands still until it comes up). Returns at once when
// the button is already up.
void wait_for_release(int flags = PASS_SERVER_FILES);

// A pixel bound for regions open to the screen's edge ("y 184 and more").
enum { PIXEL_END = 0x7FFF };

// A key or a range of keys (read_key codes, inclusive) and what it does to the screen's state.
template <class State>
struct screen_key {
    int first, last;
    void (*action)(State&) = nullptr;
    void (*keyed_action)(State&, int key) = nullptr;  // for ranges that need the key itself
    constexpr screen_key(int key, void (*a)(State&)) : first(key), last(key), action(a) {}
    constexpr screen_key(int from, int to, void (*a)(State&, int)) : first(from), last(to), keyed_action(a) {}
};

// A click region: pixels x0 to x1 and y0 to y1 inclusive. on_press acts at once with the button
// still down; on_release, when present, acts after the button has come up (the polling pass goes
// on meanwhile). A region with neither swallows the press. group: regions of one group are
// tested in table order and at most one of them acts; groups are tested one after another.
template <class State>
struct click_region {
    int x0, x1, y0, y1;
    void (*on_press)(State&) = nullptr;
    void (*on_release)(State&) = nullptr;
    int group = 0;  // 0 to 31
};

// An action that does nothing: a region that only waits for the release, say.
template <class State>
void nothing(State&)
{
}

// Runs the first entry of keys that holds key. Result: 1 when one did, 0 when the key is not in
// the table (nothing done).
template <class State>
int dispatch_key(std::type_identity_t<std::span<const screen_key<State>>> keys, int key, State& state)
{
    for (const screen_key<State>& k : keys) {
        if (key < k.first || key > k.last)
            continue;
        if (k.keyed_action)
            k.keyed_action(state, key);
        else if (k.action)
            k.action(state);
        return 1;
    }
    return 0;
}

// Acts on a press at pixel (x, y) (the mouse state last read): in each group the first region
// that holds it acts, on_press at once, on_release after wait_for_release(release_flags).
// Result: the number of regions that acted (0 for a press outside every region).
template <class State>
int dispatch_click(std::type_identity_t<std::span<const click_region<State>>> regions, int x, int y,
                   State& state, int release_flags = PASS_SERVER_FILES)
{
    uint32_t acted = 0;
    int count = 0;
    for (const click_region<State>& r : regions) {
        uint32_t bit = 1u << (r.group & 31);
        if ((acted & bit) != 0 || x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1)
            continue;
        acted |= bit;
        ++count;
        if (r.on_press)
            r.on_press(state);
        if (r.on_release) {
            wait_for_release(release_flags);
            r.on_release(state);
        }
    }
    return count;
}

// A screen: its tables and how its loop runs.
template <class State>
struct screen_def {
    std::span<const screen_key<State>> keys;
    std::span<const click_region<State>> regions;
    int pass_flags = PASS_ALL;
    // Wait for the release after every press, whether or not a region acted.
    bool release_after_press = false;
    // Runs on every pass after the mouse state read (m2 to m4 hold it): a hover display.
    void (*each_pass)(State&) = nullptr;
};

// One pass of a screen's loop: polling pass, mouse, regions, each_pass, keys. Result: what the
// receive pump returned in the polling pass (the help viewer keeps the last one above 1).
template <class State>
int16_t screen_pass(const screen_def<State>& screen, State& state)
{
    int16_t received = polling_pass(screen.pass_flags);
    if (left_button_down()) {
        dispatch_click(screen.regions, m3, m4, state);
        if (screen.release_after_press)
            wait_for_release();
    }
    if (screen.each_pass)
        screen.each_pass(state);
    int key = read_key() & 0xFF;
    if (key != 0)
        dispatch_key(screen.keys, key, state);
    return received;
}

// Runs the screen's passes while run is 1 (an action clears it to leave).
template <class State>
void run_screen(const screen_def<State>& screen, State& state, const int16_t& run)
{
    while (run == 1)
        screen_pass(screen, state);
}

// One key of the two-row legend: its name in red on row 24 and its caption in dark grey on row
// 25, both from column x, on light grey.
struct legend_key {
    int x;
    const char* key;
    const char* caption;
};
// Draws the legend on rows 24 and 25 (pointer hidden meanwhile): both rows blank in dark grey on
// light grey with "│" at the separator columns, then every key. Row 25 stops at column 79, so
// the last screen cell is never written.
void draw_legend(std::span<const int> separators, std::span<const legend_key> keys);

// The backdrop of the main menu and the label editor: the screen cleared in blue on light grey,
// then rows 1 to 24 in the light shade. The caller hides the pointer.
void draw_shaded_backdrop();
