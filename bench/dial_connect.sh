#!/usr/bin/env bash
# Dialing as the operator waits for it: dravik7 in tmux against framesim --modem on a pty, with
# the modem's default connect delay. From F2 on the main menu it times the CONNECTION! box, and
# from the key that closes that box CONNECTED turning YES from the card's poll replies; the dialer's
# own pauses (half a second after the set-up command, two after the dial command) are in the
# first figure. Runs RUNS dials (each a fresh terminal and framesim) and prints each with the median.
# Usage: bench/dial_connect.sh [BUILD_DIR] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-5}
socket=dravik7-dial-$$
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravik7-dial.XXXXXX")
cp "$top"/data/* "$scratch"/
sim_pid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

now() { date +%s.%N; }
screen() { tmux -L "$socket" capture-pane -p -t dial 2>/dev/null; }
# Polls the screen every 10 ms for the text, for at most 20 s.
wait_text() {
  for _ in $(seq 1 2000); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "never saw: $1" >&2
  screen >&2
  exit 1
}

connect_s=()
yes_s=()
for run in $(seq 1 "$runs"); do
  "$build/framesim" --modem >"$scratch/framesim.out" 2>/dev/null &
  sim_pid=$!
  for _ in $(seq 1 100); do [ -s "$scratch/framesim.out" ] && break; sleep 0.05; done
  pty=$(head -n 1 "$scratch/framesim.out")
  tmux -L "$socket" new-session -d -x 80 -y 25 -s dial \
    "cd '$scratch' && exec env DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N /C=555-0100"
  wait_text "MAIN SYSTEM CONTROL MENU"
  sleep 0.5
  start=$(now)
  tmux -L "$socket" send-keys -t dial F2
  wait_text "[ CONNECTION! ]"
  connected=$(now)
  tmux -L "$socket" send-keys -t dial Escape
  wait_text "CONNECTED (YES)"
  up=$(now)
  connect_s+=("$(awk -v a="$start" -v b="$connected" 'BEGIN { printf "%.2f", b - a }')")
  yes_s+=("$(awk -v a="$connected" -v b="$up" 'BEGIN { printf "%.2f", b - a }')")
  echo "run $run: F2 to CONNECTION! ${connect_s[-1]} s, then CONNECTED YES ${yes_s[-1]} s later"
  tmux -L "$socket" kill-server
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "dial against framesim --modem (connect delay 1500 ms), median of $runs:" \
  "F2 to CONNECTION! $(median "${connect_s[@]}") s; CONNECTION! closed to CONNECTED YES $(median "${yes_s[@]}") s"
