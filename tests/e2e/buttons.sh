#!/usr/bin/env bash
# A button's road end to end: dravik7 in tmux against framesim on a pty. Puts input 200 on PB05
# of output 001 and input 100 on its PB33 in the pushbutton editor, sends with F7 and watches the
# progress bar fill as the line takes the bytes, spoils PB05 without sending, fetches the
# configuration back with main-menu item 7 and sees in the editor what the frame kept: PB05 with
# input 200, and PB33 as the frame had it, since only PB01 to PB32 are sent.
# Then, against framesim on TCP, ends the frame while the send is under way and sees the send
# stop at once with its message box, the editor coming back after ESC.
# Usage: buttons.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

head_is() { [ "$(cells "$1" "$2" 8)" = "$3" ]; }
# The blocks of the send box's bar (row 7, columns 28 to 52).
bar_blocks() { local bar; bar=$(cells 7 28 25); bar=${bar//▒/}; echo "${#bar}"; }
bar_moving() { local n; n=$(bar_blocks); shows "SENDING BUTTONS" && (( n > 0 && n < 25 )); }

open_editor() {
    send_keys 3
    wait_for 10 shows "EDIT PUSHBUTTON TABLES" || fail "key 3 did not open the pushbutton editor"
}

start_sim_pty
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"

open_editor
send_keys Right Right Right Right 2 0 0 Enter
wait_for 5 head_is 4 41 "PB05 200" || fail "PB05 does not show input 200"
send_keys Down Down Down Down 1 0 0 Enter
wait_for 5 head_is 4 5 "PB33 100" || fail "PB33 does not show input 100"

send_keys F7
wait_for 5 bar_moving || fail "the send box's bar never showed part of the send ($(bar_blocks) blocks)"
wait_for 20 eval '! shows "SENDING BUTTONS"' || fail "the send box never closed"
shows "Download Did Not Complete" && fail "the send reported a stopped line"
head_is 4 5 "PB33 100" || fail "the grid under the send box did not come back"

# A change that is not sent: only what the frame holds may come back.
send_keys Up Right Right Right Right 7 Enter   # Up on page 2's top row: page 1, PB01
wait_for 5 head_is 4 41 "PB05 007" || fail "the unsent change did not show"
send_keys Escape
wait_for 5 menu_up || fail "Esc did not go back to the main menu"

retrieve_configuration

open_editor
head_is 4 41 "PB05 200" || fail "the frame did not keep input 200 on PB05 of output 001"
send_keys Down Down Down Down
wait_for 5 head_is 4 5 "PB33 033" || fail "PB33 is not what the frame had: $(cells 4 5 8)"

# --- The frame goes away in the middle of a send ---
tmux_e2e kill-server 2>/dev/null
stop_sim
start_sim --tcp 0
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='tcp:$sim_line' '$build/dravik7' /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame on TCP answer"
open_editor
send_keys F7
wait_for 5 bar_moving || fail "the send over TCP never got under way"
stop_sim
wait_for 5 shows "Download Did Not Complete" || fail "a send to a closed server did not stop with its message"
send_keys Escape
wait_for 5 eval '! shows "SEND ERROR" && ! shows "SENDING BUTTONS"' || fail "ESC did not close the message box"
shows "EDIT PUSHBUTTON TABLES" || fail "the editor did not come back after the stopped send"

echo "PASS: pushbutton tables end to end"
exit 0
