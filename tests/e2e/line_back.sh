#!/usr/bin/env bash
# A line that goes away and comes back, as an operator sees it: the real terminal in tmux against
# framesim over TCP shows CONNECTED YES; framesim ends and the field turns NO while the program
# keeps running; framesim starts again on the same port and YES returns by itself. The same over a
# pty whose device path goes with it and comes back on the new framesim's pty. A device that
# cannot be opened ends the program with a line on standard error that names the device and the
# variable to set.
# Usage: line_back.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

run_terminal() {
  start_terminal "DRAVIK7_COM2='$1' '$build/dravik7' /R=N /Q=N 2>'$work/stderr'"
}
quit_terminal() {
  send_keys 8
  wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"
}

# TCP: the serial device server goes and comes back on the same port.
start_sim --tcp 0
address=$sim_line
case "$address" in 127.0.0.1:*) ;; *) fail "framesim --tcp printed '$address'" ;; esac
run_terminal "tcp:$address"
wait_for 10 connected_is YES || fail "tcp: CONNECTED never showed YES"
stop_sim
wait_for 6 connected_is "NO " || fail "tcp: CONNECTED stayed YES with the server gone"
shows "MAIN SYSTEM CONTROL MENU" || fail "tcp: the menu went away"
start_sim --tcp "${address#127.0.0.1:}"
wait_for 10 connected_is YES || fail "tcp: CONNECTED did not come back"
send_keys 4
wait_for 5 shows "DYNAMIC CROSSPOINT DISPLAY" || fail "tcp: the map did not open"
send_keys Escape
wait_for 5 shows "MAIN SYSTEM CONTROL MENU" || fail "tcp: Esc did not bring the menu back"
quit_terminal
stop_sim

# pty: the far side closes and its path goes; a new pty at the same path brings the line back.
start_sim_pty
run_terminal "$pty"
wait_for 10 connected_is YES || fail "pty: CONNECTED never showed YES"
stop_sim
wait_for 6 connected_is "NO " || fail "pty: CONNECTED stayed YES with the far side closed"
start_sim_pty
wait_for 10 connected_is YES || fail "pty: CONNECTED did not come back on $pty"
quit_terminal
stop_sim

# A device that is not there.
run_terminal /dev/no-such-serial-device
wait_for 5 shows "exit status 3" || fail "missing device: the program did not end with status 3"
grep -qF "COM2: cannot open /dev/no-such-serial-device (No such file or directory); set DRAVIK7_COM2 to the serial device, tcp:HOST:PORT or sim" "$work/stderr" \
  || { cat "$work/stderr"; fail "missing device: no diagnostic naming the device and the setting"; }
echo "ok"
