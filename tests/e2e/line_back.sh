#!/usr/bin/env bash
# A line that goes away and comes back, as an operator sees it: the real terminal in tmux against
# framesim over TCP shows CONNECTED YES; framesim ends and the field turns NO while the program
# keeps running; framesim starts again on the same port and YES returns by itself. The same over a
# pty when the new framesim gets the old pty path. A device that cannot be opened ends the program
# with a line on standard error that names the device and the variable to set.
# Usage: line_back.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
for prog in dravik7 framesim; do
  [ -x "$build/$prog" ] || { echo "FAIL: $build/$prog has not been built"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/line-back-e2e.XXXXXX")
socket="e2e-line-back-$$"
sim_pid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source"/data/* "$work"/

screen() { tmux -L "$socket" capture-pane -p -t e2e; }
field() { screen | sed -n 25p | cut -c75-77; }
fail() {
  echo "FAIL: $*"
  screen
  exit 1
}
wait_until() {
  for _ in $(seq "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts framesim with the given options; its first line of output lands in $first_line.
start_sim() {
  : >"$work/framesim.out"
  "$build/framesim" "$@" >"$work/framesim.out" 2>>"$work/framesim.err" &
  sim_pid=$!
  wait_until '[ -s "$work/framesim.out" ]' 50 || fail "framesim printed nothing"
  first_line=$(head -n 1 "$work/framesim.out")
}
stop_sim() {
  kill "$sim_pid"
  wait "$sim_pid" 2>/dev/null
  sim_pid=
}
runs=0
run_terminal() {
  tmux -L "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="e2e-line-back-$$-$runs"  # a fresh server each time: a dying one must not be reused
  tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
    "cd '$work' && DRAVIK7_COM2='$1' '$build/dravik7' /R=N /Q=N 2>'$work/stderr'; echo \"exit status \$?\"; sleep 60"
}
quit_terminal() {
  tmux -L "$socket" send-keys -t e2e 8
  wait_until 'screen | grep -qF "exit status 0"' 50 || fail "the program did not end with status 0"
}

# TCP: the serial device server goes and comes back on the same port.
start_sim --tcp 0
address=$first_line
case "$address" in 127.0.0.1:*) ;; *) fail "framesim --tcp printed '$address'" ;; esac
run_terminal "tcp:$address"
wait_until '[ "$(field)" = YES ]' 100 || fail "tcp: CONNECTED never showed YES"
stop_sim
wait_until '[ "$(field)" = "NO " ]' 60 || fail "tcp: CONNECTED stayed YES with the server gone"
screen | grep -qF "MAIN SYSTEM CONTROL MENU" || fail "tcp: the menu went away"
start_sim --tcp "${address#127.0.0.1:}"
wait_until '[ "$(field)" = YES ]' 100 || fail "tcp: CONNECTED did not come back"
tmux -L "$socket" send-keys -t e2e 4
wait_until 'screen | grep -qF "DYNAMIC CROSSPOINT DISPLAY"' 50 || fail "tcp: the map did not open"
tmux -L "$socket" send-keys -t e2e Escape
wait_until 'screen | grep -qF "MAIN SYSTEM CONTROL MENU"' 50 || fail "tcp: Esc did not bring the menu back"
quit_terminal
stop_sim

# pty: the far side closes; a new pty with the same path brings the line back.
start_sim
pty=$first_line
case "$pty" in /dev/pts/*) ;; *) fail "framesim printed no pty path: '$pty'" ;; esac
run_terminal "$pty"
wait_until '[ "$(field)" = YES ]' 100 || fail "pty: CONNECTED never showed YES"
stop_sim
wait_until '[ "$(field)" = "NO " ]' 60 || fail "pty: CONNECTED stayed YES with the far side closed"
start_sim
if [ "$first_line" = "$pty" ]; then
  wait_until '[ "$(field)" = YES ]' 100 || fail "pty: CONNECTED did not come back on $pty"
else
  echo "note: the new pty is $first_line, not $pty; skipped the pty comeback"
fi
quit_terminal
stop_sim

# A device that is not there.
run_terminal /dev/no-such-serial-device
wait_until 'screen | grep -qF "exit status"' 50 || fail "missing device: the program kept running"
grep -qF "COM2: cannot open /dev/no-such-serial-device (No such file or directory); set DRAVIK7_COM2 to the serial device, tcp:HOST:PORT or sim" "$work/stderr" \
  || { cat "$work/stderr"; fail "missing device: no diagnostic naming the device and the setting"; }
echo "ok"
