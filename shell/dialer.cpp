// The modem dialer: the box in the lower right corner that tells the operator there is no number
// or already a connection, then that the modem is dialing and waiting for CONNECT, and finally
// whether the call went through or was given up. Nothing is polled while it talks to the modem.
#include "shell/dialer.h"

#include <cstring>

#include "comlib/com.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "shell/image/image.h"
#include "shell/kit/input.h"
#include "shell/kit/progress_box.h"
#include "shell/kit/screen_kit.h"
#include "shell/kit/screen_text.h"

namespace {

const char SETUP_COMMAND[] = "ATE0F1M1Q0V1X4&N10S6=8";
const char DIAL_PREFIX[] = "ATDT";
const char CONNECT_REPORT[] = "CONNECT";
enum { COMPARED = 6, CR = 13, ESC = 27 };
const unsigned SETUP_PAUSE_MS = 500, DIAL_PAUSE_MS = 2000;

// Title, "ESC" and the two message lines of one of the corner box's texts.
struct dial_box {
    const char* title;
    const char* line1;
    const char* line2;
};
const dial_box NO_NUMBER = {"DIAL ERROR ", "No Phone Number Specified. Use", "/C=xxx-xxxx switch to specify"};
const dial_box ALREADY_CONNECTED = {"DIAL ERROR ", "System connection already     ",
                                    "established.                  "};
const dial_box DIALING = {"PLEASE WAIT", "Dialing Remote Switcher At    ", "Phone Number:                 "};
const dial_box WAITING = {"PLEASE WAIT", "Waiting For Modem CONNECT Msg ", "Press Any Key To Abort     "};
const dial_box CONNECTED = {"CONNECTION!", "Successful dialup connection! ",
                            "Exit software to disconnect   "};
const dial_box ABANDONED = {"NO CONNECT!", "Abort before modem indicated  ",
                            "successful connection         "};

void show_texts(const dial_box& box)
{
    const screen_text texts[] = {
        {45, 20, WHITE, BROWN, box.title},
        {71, 20, WHITE, BROWN, "ESC"},
        {42, 21, WHITE, BROWN, box.line1},
        {42, 22, WHITE, BROWN, box.line2},
    };
    draw_texts(texts);
}

open_box open_dial_box(const dial_box& box)
{
    open_box saved = open_progress_box();
    show_texts(box);
    return saved;
}

// The number as sent and shown: up to the terminator or the 20th character.
int dial_length()
{
    return int(strnlen(dial_string, sizeof dial_string));
}

// Ends on a click on "ESC" or a waiting key, which it leaves for the next loop to read.
void closing_wait(bool with_tick)
{
    for (;;) {
        polling_pass(with_tick ? PASS_ALL : PASS_SERVER_FILES);
        left_button_down();
        if (on_progress_box_esc() || kbhit())
            return;
    }
}

// The modem's reply reaches the collector through the receive pump only while the CONNECT wait
// runs; any way out of it (an exit included) takes the collector off the pump again.
struct reply_watch {
    reply_watch() { rcvd_byte_watch = collect_modem_reply; }
    ~reply_watch() { rcvd_byte_watch = nullptr; }
};

// Result 1 when the modem reported CONNECT, 0 when the operator gave up first.
int wait_for_connect()
{
    reply_watch watch;
    for (;;) {
        polling_pass(PASS_ALL);
        if (modem_connect_seen == 1)
            return 1;
        left_button_down();
        if (on_progress_box_esc() || kbhit())
            return 0;
    }
}

open_box dial()
{
    ok_poll = 0;
    open_box saved = open_dial_box(DIALING);
    char number[sizeof dial_string + 1] = {};
    memcpy(number, dial_string, size_t(dial_length()));
    const screen_text shown[] = {
        {56, 22, LIGHTGREEN, BROWN, number},
        {75, 25, LIGHTGREEN, LIGHTGRAY, "DLG"},
    };
    draw_texts(shown);

    puts_com(port, SETUP_COMMAND, int16_t(strlen(SETUP_COMMAND)));
    putc_com(port, CR);
    delay(SETUP_PAUSE_MS);
    puts_com(port, DIAL_PREFIX, int16_t(strlen(DIAL_PREFIX)));
    puts_com(port, dial_string, int16_t(dial_length()));
    putc_com(port, CR);
    // What the modem answers meanwhile waits in the receive ring for the CONNECT wait's pump.
    delay(DIAL_PAUSE_MS);

    show_texts(WAITING);
    reset_modem_reply();
    if (wait_for_connect() == 1) {
        show_texts(CONNECTED);
    } else {
        putc_com(port, ESC);
        show_texts(ABANDONED);
    }
    closing_wait(true);
    ok_poll = 1;
    return saved;
}

}  // namespace

char modem_reply[8];
int16_t modem_reply_index;
int16_t modem_connect_seen;

void reset_modem_reply()
{
    memset(modem_reply, 0, sizeof modem_reply);
    modem_reply_index = 0;
    modem_connect_seen = 0;
}

// Bytes land at position 0 until one is a "C"; the next five follow it, and the six are compared
// once. A mismatch starts again at the next "C" among them (or at position 0), so collection never
// leaves the 8 bytes.
void collect_modem_reply(uint8_t byte)
{
    if (modem_connect_seen == 1)
        return;
    modem_reply[modem_reply_index] = char(byte);
    if (modem_reply[0] == 'C')
        modem_reply_index++;
    if (modem_reply_index < COMPARED)
        return;
    if (memcmp(modem_reply, CONNECT_REPORT, COMPARED) == 0) {
        modem_connect_seen = 1;
        return;
    }
    int next = 1;
    while (next < COMPARED && modem_reply[next] != 'C')
        next++;
    memmove(modem_reply, modem_reply + next, size_t(COMPARED - next));
    memset(modem_reply + (COMPARED - next), 0, size_t(next));
    modem_reply_index = int16_t(COMPARED - next);
}

void dial_modem()
{
    open_box box;
    if (dial_string[0] == 0) {
        box = open_dial_box(NO_NUMBER);
        closing_wait(false);
    } else if (connected == 1) {
        box = open_dial_box(ALREADY_CONNECTED);
        closing_wait(false);
    } else {
        box = dial();
    }
    close_box(box);
}
