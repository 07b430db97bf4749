#!/usr/bin/env bash
# CPU use and wake-ups of the idle terminal: runs dravik7 in tmux against the built-in simulated
# frame, waits for the main menu, then reads the process's CPU time from /proc/PID/stat and its
# context switches (each one a wake-up from a sleep, or a preemption) from /proc/PID/status over a
# window; then the same on the crosspoint display (menu item 4).
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
# With the server exchange on (/N=Y), a working folder the network server shares with others:
#   IDLE_FILES=N      N other files in the working folder
#   IDLE_CHURN=1      another program creates and removes files there all the time
#   IDLE_REQUEST=...  "short" (1 byte), "empty" or "folder": a request file that stays unreadable
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${2:-10}
socket=dravik7-idle-$$
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dravik7-idle.XXXXXX")
cp "$top"/data/* "$scratch"/
churn_pid=
cleanup() {
  [ -n "$churn_pid" ] && kill "$churn_pid" 2>/dev/null
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

options=(/R=N /Q=N)
what="idle main menu"
files=${IDLE_FILES:-0}
if [ "$files" -gt 0 ] || [ -n "${IDLE_CHURN:-}" ] || [ -n "${IDLE_REQUEST:-}" ]; then
  options+=(/N=Y)
  what="idle main menu, server exchange on, $files other files"
  (cd "$scratch" && seq 1 "$files" | sed 's/^/file/; s/$/.dat/' | xargs -r touch)
fi
case "${IDLE_REQUEST:-}" in
  short) printf 'x' > "$scratch/xpt00001.wcf"; what+=", a 1-byte request file" ;;
  empty) : > "$scratch/xpt00001.wcf"; what+=", an empty request file" ;;
  folder) mkdir "$scratch/xpt00001.wcf"; what+=", a folder as the request file" ;;
  "") ;;
  *) echo "IDLE_REQUEST: short, empty or folder" >&2; exit 2 ;;
esac
if [ -n "${IDLE_CHURN:-}" ]; then
  what+=", with churn"
  (cd "$scratch" && i=0 && while :; do
     : > "churn$i.tmp"; rm -f "churn$((i - 20)).tmp"; i=$((i + 1)); sleep 0.01
   done) &
  churn_pid=$!
fi

tmux -L "$socket" new-session -d -x 80 -y 25 -s idle \
  "cd '$scratch' && exec env DRAVIK7_COM2=sim '$build/dravik7' ${options[*]}"
wait_for() {
  for _ in $(seq 1 100); do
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
  awk -v w="$1" -v b="$before" -v a="$after" -v wb="$wakes" -v wa="$wakes_after" -v hz="$hz" \
      -v s="$start" -v e="$end" \
    'BEGIN { printf "%s: %.2f%% of one core, %.1f wake-ups/s over %.1f s (%d ticks)\n", w,
             100 * (a - b) / hz / (e - s), (wa - wb) / (e - s), e - s, a - b }'
}

wait_for "MAIN SYSTEM CONTROL MENU"
measure "$what"
tmux -L "$socket" send-keys -t idle 4
wait_for "Take Xpoint"
measure "${what/main menu/crosspoint display}"
