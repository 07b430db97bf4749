#!/usr/bin/env bash
# A label's road end to end: dravik7 in tmux against framesim on a pty. Renames input 1 in the
# input label editor, sends the labels with F7, spoils the label in the editor without sending
# it, fetches the configuration back with main-menu item 7 and sees the name the frame kept on
# the crosspoint display, where input 1 is the selected crosspoint's input.
# Usage: alpha_labels.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

start_sim_pty
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"

label_comes_back "Desk 7 A"

send_keys Escape
wait_for 5 menu_up || fail "Esc did not leave the crosspoint display"
send_keys 2
wait_for 10 shows "EDIT OUTPUT ALPHA LABELS" || fail "key 2 did not open the output label editor"

echo "PASS: alpha labels end to end"
exit 0
