// The BIOS keyboard buffer and the input poll that every key test and mouse read makes.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/console_backend.h"
#include "platform/console_input.h"
#include "platform/console_internal.h"
#include "platform/hardware.h"
#include "platform/keyboard.h"

namespace pc {
namespace {

// Roomier than the BIOS's 15 keys so that a paste into the terminal is not cut short.
constexpr size_t KEY_BUFFER_SIZE = 256;
constexpr int ESC_WORD = 0x011B;

std::deque<uint16_t> keys;
ConsoleBackend* backend = nullptr;
bool idle = false;       // the previous poll looked without waiting and found nothing
long received_seen = 0;  // line bytes the UARTs had taken by the end of the last poll
int polls_since_key_test = 0;
volatile bool hangup = false;
bool hangup_shutdown_asked = false;

}  // namespace

void push_key(uint16_t bios_word) {
    if (keys.size() < KEY_BUFFER_SIZE) keys.push_back(bios_word);
}

int keys_waiting() { return int(keys.size()); }

void set_console_backend(ConsoleBackend* b) {
    backend = b;
    idle = false;
}

ConsoleBackend* console_backend() { return backend; }

void set_hangup() { hangup = true; }
bool hung_up() { return hangup; }

bool input_poll() {
    hardware_poll();
    mouse_input_polled();
    run_pending_shutdown();
    if (!backend) return false;
    size_t keys_before = keys.size();
    long mouse_before = mouse_reports_seen();
    // No wait while the program has input it has not taken yet (keys, button changes, line bytes
    // that came in since the last look): it is busy, not idle. After a wait, whatever ended it (a
    // key, a line's byte, the tick's second) gets a whole pass of the program before the next
    // wait: a pass looks for input more than once. Keys that a loop does not read (one waiting for
    // the button to come up) stay in the buffer for later without keeping the program awake.
    bool watching_keys = polls_since_key_test < POLLS_NOT_WATCHING;
    if (watching_keys) ++polls_since_key_test;
    bool busy = (watching_keys && !keys.empty()) || mouse_changes_waiting() ||
                hardware_bytes_received() != received_seen;
    bool waits = idle && !busy;
    backend->poll(waits ? mouse_wait_limit_ms() : 0);
    hardware_poll();
    idle = !waits && keys.size() == keys_before && mouse_reports_seen() == mouse_before &&
           hardware_bytes_received() == received_seen;
    received_seen = hardware_bytes_received();
    // Once the terminal (or the input that stood in for it) has gone and its last keys are
    // taken, nobody can end the program any more: shut it down as a hangup does, once.
    if (hangup && keys.empty() && !hangup_shutdown_asked) {
        hangup_shutdown_asked = true;
        request_shutdown(SIGHUP);
    }
    run_pending_shutdown();
    return waits;
}

void note_mouse_change_taken() { idle = false; }

void present_now() {
    hardware_poll();
    if (backend) backend->poll(0);
}

void present_screen_only() {
    if (backend) backend->present();
}

void reset_keyboard_state() {
    keys.clear();
    idle = false;
    polls_since_key_test = 0;
    hangup = false;
    hangup_shutdown_asked = false;
}

}  // namespace pc

int bioskey(int cmd) {
    pc::polls_since_key_test = 0;
    pc::input_poll();
    if (cmd == 0) {
        while (pc::keys.empty()) {
            if (pc::hangup) return pc::ESC_WORD;
            pc::polls_since_key_test = 0;
            pc::input_poll();
        }
        int word = pc::keys.front();
        pc::keys.pop_front();
        return word;
    }
    if (!pc::keys.empty()) return pc::keys.front();
    return pc::hangup ? pc::ESC_WORD : 0;
}

int kbhit() { return bioskey(1) != 0 ? 1 : 0; }
