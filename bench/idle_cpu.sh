#!/usr/bin/env bash
# CPU use of the idle main menu: runs dravik7 in tmux against the built-in simulated frame,
# waits for the menu, then reads the process's CPU time from /proc/PID/stat over a window.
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
for _ in $(seq 1 50); do
  tmux -L "$socket" capture-pane -p -t idle | grep -q "MAIN SYSTEM CONTROL MENU" && break
  sleep 0.1
done
pid=$(tmux -L "$socket" list-panes -t idle -F '#{pane_pid}')
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks "$pid")
end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "idle main menu: %.2f%% of one core over %.1f s (%d ticks)\n", 100 * (a - b) / hz / (e - s), e - s, a - b }'
