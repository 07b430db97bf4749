#!/usr/bin/env bash
# A label's road end to end: dravik7 in tmux against framesim on a pty. Renames input 1 in the
# input label editor, sends the labels with F7, spoils the label in the editor without sending
# it, fetches the configuration back with main-menu item 7 and sees the name the frame kept on
# the crosspoint display, where input 1 is the selected crosspoint's input.
# Usage: alpha_labels.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

label_is() { [ "$(cells "$1" "$2" 8)" = "$3" ]; }

start_sim_pty
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"

send_keys 1
wait_for 10 shows "EDIT INPUT ALPHA LABELS" || fail "key 1 did not open the input label editor"
send_keys -l "Desk 7 A"
wait_for 5 label_is 5 10 "Desk 7 A" ||
    fail "the typed label is not on row 5"

send_keys F7
wait_for 5 shows "SENDING ALPHAS" || true   # may already be gone at a fast pace
wait_for 10 eval '! shows "SENDING ALPHAS"' || fail "the send box never closed"

# A change that is not sent: only what the frame holds may come back.
send_keys Home
send_keys -l "Spoiled!"
wait_for 5 label_is 5 10 "Spoiled!" || fail "the second edit did not show"
send_keys Escape
wait_for 5 menu_up || fail "Esc did not go back to the main menu"

retrieve_configuration

send_keys 4
wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "key 4 did not open the crosspoint map"
wait_for 5 label_is 4 3 "Desk 7 A" ||
    fail "the crosspoint display does not show the label the frame kept for input 1"

send_keys Escape
wait_for 5 menu_up || fail "Esc did not leave the crosspoint display"
send_keys 2
wait_for 10 shows "EDIT OUTPUT ALPHA LABELS" || fail "key 2 did not open the output label editor"

echo "PASS: alpha labels end to end"
exit 0
