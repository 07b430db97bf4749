#!/usr/bin/env bash
# CPU use and wake-ups of the idle terminal: runs dravik7 in tmux against the built-in simulated
# frame, waits for the main menu, then reads the process's CPU time from /proc/PID/stat and its
# context switches (each one a wake-up from a sleep, or a preemption) from /proc/PID/status over a
# window; then the same on the crosspoint display (menu item 4).
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-10}
socket=dravik7-idle-$$
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravik7-idle.XXXXXX")
cp "$top"/data/* "$scratch"/
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT

tmux -L "$socket" new-session -d -x 80 -y 25 -s idle \
  "cd '$scratch' && exec env DRAVIK7_COM2=sim '$build/dravik7' /R=N /Q=N"
wait_for() {
  for _ in $(seq 1 50); do
    tmux -L "$socket" capture-pane -p -t idle | grep -q "$1" && return 0
    sleep 0.1
  done
  echo "never saw: $1" >&2
  exit 1
}
pid=$(tmux -L "$socket" list-panes -t idle -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)

measure() {
  sleep 1
  local before wakes start after wakes_after end
  before=$(ticks "$pid")
  wakes=$(switches "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks "$pid")
  wakes_after=$(switches "$pid")
  end=$(date +%s.%N)
  awk -v what="$1" -v b="$before" -v a="$after" -v wb="$wakes" -v wa="$wakes_after" -v hz="$hz" \
      -v s="$start" -v e="$end" \
    'BEGIN { printf "%s: %.2f%% of one core, %.1f wake-ups/s over %.1f s (%d ticks)\n", what,
             100 * (a - b) / hz / (e - s), (wa - wb) / (e - s), e - s, a - b }'
}

wait_for "MAIN SYSTEM CONTROL MENU"
measure "idle main menu"
tmux -L "$socket" send-keys -t idle 4
wait_for "Take Xpoint"
measure "idle crosspoint display"
