#!/usr/bin/env bash
# The terminal against framesim on a pty, in tmux: CONNECTED turns YES once the card answers
# the polls, and NO once the card goes quiet; the terminal quitting leaves framesim serving.
# Usage: framesim.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
for prog in dravik7 framesim; do
  [ -x "$build/$prog" ] || { echo "FAIL: $build/$prog has not been built"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/framesim-e2e.XXXXXX")
socket="framesim-e2e-$$"
sim_pid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source"/data/* "$work"/

"$build/framesim" --quiet-after 8 >"$work/framesim.out" 2>"$work/framesim.err" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/framesim.out" ] && break; sleep 0.1; done
pty=$(head -n 1 "$work/framesim.out")
case "$pty" in /dev/pts/*) ;; *) echo "framesim printed no pty path: '$pty'"; exit 1 ;; esac

screen() { tmux -L "$socket" capture-pane -p -t e2e; }
# Waits up to $2 tenths of a second for the screen to show $1.
wait_for() {
  for _ in $(seq "$2"); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "never saw: $1"
  screen
  exit 1
}

tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
  "cd '$work' && DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N; sleep 60"
wait_for "CONNECTED (YES)" 100
wait_for "CONNECTED (NO )" 200

tmux -L "$socket" send-keys -t e2e 8
sleep 1
kill -0 "$sim_pid" 2>/dev/null || { echo "framesim ended with the terminal"; exit 1; }
kill -TERM "$sim_pid"
wait "$sim_pid"
status=$?
sim_pid=
[ "$status" -eq 0 ] || { echo "framesim exit status $status after SIGTERM"; exit 1; }
echo "ok"
