#!/usr/bin/env bash
# A port is one terminal's: with a terminal on framesim's pty, a second one started on the same
# line ends as for a port that cannot be opened (status 3), naming the holder on standard error.
# The device is put back as it was found when the terminal ends, by its menu or by a hang-up.
# Usage: held_port.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

start_sim_pty
# framesim makes its pty raw again once no one has it open; a reader of our own keeps it open, so
# that what the terminal leaves is what shows.
sleep 300 <"$sim_line" &
keeper=$!
on_exit() { kill "$keeper" 2>/dev/null; wait "$keeper" 2>/dev/null; }
# Settings no terminal would choose, to see them come back.
stty -F "$sim_line" 1200 icanon echo || fail "cannot set up $sim_line"
found=$(stty -F "$sim_line" -g)
put_back() { [ "$(stty -F "$sim_line" -g)" = "$found" ]; }

run_first() {
  start_terminal "DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
  wait_for 15 connected_is YES || fail "the first terminal never showed CONNECTED YES"
  [ "$(stty -F "$sim_line" -g)" != "$found" ] || fail "the terminal did not set the line up"
}

run_first
(cd "$work" && exec timeout 20 env DRAVIK7_COM2="$pty" "$build/dravik7" /R=N /Q=N </dev/null >"$work/second.out" 2>"$work/second.err")
status=$?
[ "$status" -ne 124 ] || fail "the second terminal kept running on a held port"
[ "$status" -eq 3 ] || fail "the second terminal ended with status $status, not 3 (no line)"
grep -q "Error on intializing the interrupt handlers" "$work/second.out" ||
  { cat "$work/second.out"; fail "the second terminal did not end as for a port that cannot be opened"; }
grep -qE "^COM2: cannot open $pty \(in use by PID [0-9]+ \(dravik7\)\); end that program, or set DRAVIK7_COM2 to another line$" "$work/second.err" ||
  { cat "$work/second.err"; fail "standard error does not name the program that holds the port"; }
connected_is YES || fail "the first terminal lost its line to the second"

send_keys 8
wait_for 10 shows "exit status 0" || fail "the program did not end with status 0"
put_back || fail "after the menu's end the line is not as found: $(stty -F "$sim_line")"

run_first
tmux_e2e kill-server  # the session hung up
wait_for 10 put_back || fail "after a hang-up the line is not as found: $(stty -F "$sim_line")"
echo "ok"
