#!/usr/bin/env bash
# The line trace as an engineer uses it: dravik7 with DRAVIK7_TRACE in tmux against framesim
# --verbose on a pty. The screen is the usual one; a take made on the crosspoint map shows in the
# trace file both ways, with the polls and the map, and framesim's log has the same lines for the
# same messages, so the two ends can be laid side by side.
# Usage: trace.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

on_fail() {
  echo "--- line.log ---"
  cat "$work/line.log" 2>/dev/null
  echo "--- framesim.err ---"
  tail -n 40 "$work/framesim.err" 2>/dev/null
}
# The trace's lines without their times.
untimed() { sed -E 's/^[0-9:.]+ //' "$@"; }
traced() { untimed "$work/line.log" | grep -qxF -- "$1"; }

start_sim_pty --verbose
start_terminal "DRAVIK7_TRACE=line.log DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"
send_keys 4
wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "key 4 did not open the crosspoint map"
# Output 1, input 3: two to the right of the first crosspoint.
send_keys Right Right
sleep 0.3
send_keys T
wait_for 10 traced "F>T take output 1 input 3 (7 bytes)" || fail "the take report is not in the trace"
send_keys Escape
wait_for 5 shows "MAIN SYSTEM CONTROL MENU" || fail "Esc did not go back to the main menu"
send_keys 8
wait_for 10 shows "exit status 0" || fail "the program did not end"

head -n 1 "$work/line.log" | grep -q -- "--- trace of COM2 started" || fail "no opening line"
for line in "T>F map request (1 byte)" "F>T map, the first seen (515 bytes)" "T>F poll (1 byte)" \
  "F>T poll reply (1 byte)" "T>F take output 1 input 3 (7 bytes)"; do
  traced "$line" || fail "the trace has no line: $line"
done
grep -vE '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} (T>F|F>T|---) ' "$work/line.log" && fail "a line of another form"
# The take both ways, as framesim saw it.
for line in "T>F take output 1 input 3 (7 bytes)" "F>T take output 1 input 3 (7 bytes)"; do
  untimed "$work/framesim.err" | grep -qxF -- "$line" || fail "framesim's log has no line: $line"
done
echo "PASS: line trace end to end"
exit 0
