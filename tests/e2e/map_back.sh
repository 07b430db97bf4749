#!/usr/bin/env bash
# The grid follows the switcher when the line comes back: the real terminal in tmux on the
# crosspoint map against framesim makes a take; framesim ends and a new one starts (with its own
# studio map, where the take was never made). Without a key pressed, the row of the output shows
# the new frame's routing again, as a second terminal would. Over TCP with framesim back at once
# (the line reconnects before CONNECTED turns NO), over TCP after CONNECTED has shown NO, and over
# a pty whose link is pointed at the new framesim's pty.
# Usage: map_back.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

# The crosspoint map afresh from the main menu (the cursor on the first crosspoint).
open_map() {
    shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" && send_keys Escape
    wait_for 5 menu_up || fail "$1: the main menu did not come back"
    send_keys 4
    wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "$1: key 4 did not open the map"
}
run_terminal() {
    start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$1' '$build/dravik7' /R=N /Q=N"
    wait_for 15 shows "CONNECTED (YES)" || fail "$2: the terminal never saw the frame answer"
    open_map "$2"
}

# TCP, framesim back at once on the same port.
start_sim --tcp 0
address=$sim_line
run_terminal "tcp:$address" "tcp at once"
take_on_output_2 "tcp at once"
stop_sim
start_sim --tcp "${address#127.0.0.1:}"
expect_map_back "tcp at once"

# TCP, framesim back only after the terminal has shown the controller gone.
open_map "tcp after NO"
take_on_output_2 "tcp after NO"
stop_sim
send_keys Escape
wait_for 8 connected_is "NO " || fail "tcp after NO: CONNECTED stayed YES with framesim gone"
open_map "tcp after NO"
[ "$(x_column $OUT2_ROW)" = "$TARGET" ] || fail "tcp after NO: the grid lost the take before the frame came back"
start_sim --tcp "${address#127.0.0.1:}"
expect_map_back "tcp after NO"
tmux_e2e kill-server 2>/dev/null
stop_sim

# A pty reached through a link, pointed at the new framesim's pty.
start_sim_pty
run_terminal "$pty" "pty"
take_on_output_2 "pty"
stop_sim
start_sim_pty
expect_map_back "pty"

echo "PASS: the map comes back with the line"
exit 0
