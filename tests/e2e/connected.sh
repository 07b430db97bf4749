#!/usr/bin/env bash
# The heartbeat as an operator sees it: the real terminal in tmux (80 x 25) against framesim on a
# pty. Row 25 of the main menu shows the clock moving each second and CONNECTED YES once the card
# answers; the crosspoint map keeps its legend on row 25 while the polls go on; CONNECTED turns NO
# once the card goes quiet; "8" ends the program with status 0.
# Usage: connected.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
for prog in dravik7 framesim; do
  [ -x "$build/$prog" ] || { echo "FAIL: $build/$prog has not been built"; exit 1; }
done

quiet_after=15
work=$(mktemp -d "${TMPDIR:-/tmp}/connected-e2e.XXXXXX")
socket="e2e-connected-$$"
sim_pid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source"/data/* "$work"/

fail() {
  echo "FAIL: $*"
  screen
  exit 1
}

"$build/framesim" --quiet-after "$quiet_after" >"$work/framesim.out" 2>"$work/framesim.err" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/framesim.out" ] && break; sleep 0.1; done
pty=$(head -n 1 "$work/framesim.out")
case "$pty" in /dev/pts/*) ;; *) echo "FAIL: framesim printed no pty path: '$pty'"; exit 1 ;; esac

screen() { tmux -L "$socket" capture-pane -p -t e2e; }
row25() { screen | sed -n 25p; }
# Columns of row 25 (the field is plain ASCII, so characters are columns).
field() { row25 | cut -c"$1"-"$2"; }
# Waits up to $2 tenths of a second until the command $1 succeeds.
wait_until() {
  for _ in $(seq "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N; echo \"exit status \$?\"; sleep 60"

# The card answers: YES in the CONNECTED field, columns 75 to 77.
wait_until '[ "$(field 75 77)" = YES ]' 100 || fail "CONNECTED never showed YES"
row25 | grep -qF "CONNECTED (YES)" || fail "the field is not inside its label"

# The clock is a local-time text at columns 3 to 26 and moves on; the field stays YES.
clock_pattern='^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}$'
first=$(field 3 26)
echo "$first" | grep -Eq "$clock_pattern" || fail "no clock text at columns 3 to 26: '$first'"
wait_until '[ "$(field 3 26)" != "$first" ]' 30 || fail "the clock stood still at '$first'"
[ "$(field 75 77)" = YES ] || fail "CONNECTED flickered while the card answered"

# The crosspoint map has its key legend on row 25; the tick leaves it alone.
tmux -L "$socket" send-keys -t e2e 4
wait_until 'row25 | grep -qF "Take Xpoint"' 50 || fail "the crosspoint map did not open"
legend=$(row25)
sleep 2.5
[ "$(row25)" = "$legend" ] || fail "the tick drew on the crosspoint map's legend"
tmux -L "$socket" send-keys -t e2e Escape
wait_until 'screen | grep -qF "MAIN SYSTEM CONTROL MENU"' 50 || fail "Esc did not bring the main menu back"

# The card goes quiet: NO (red, after blanking the field) within a few seconds of it.
wait_until '[ "$(field 75 77)" = "NO " ]' $(( (quiet_after + 8) * 10 )) || fail "CONNECTED never turned NO"
sleep 2
[ "$(field 75 77)" = "NO " ] || fail "CONNECTED came back without the card answering"

tmux -L "$socket" send-keys -t e2e 8
wait_until 'screen | grep -qF "exit status 0"' 50 || fail "the program did not end with status 0"
echo "ok"
