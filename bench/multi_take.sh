#!/usr/bin/env bash
# The take report's time to every terminal with three attached to one framesim: three dravik7 in
# tmux on framesim --tcp, each on its crosspoint map; the first makes TAKES takes (output 1, a new
# input each time). For each take and each terminal it reports
# - line: from the take leaving the first terminal to its report reaching that terminal, from the
#   terminals' own line traces (DRAVIK7_TRACE, millisecond stamps on one clock): 7 bytes out and
#   7 back at 19200 baud are about 7.3 ms of that;
# - screen: from the T key sent to tmux to the new "X" seen in that pane (one watcher a pane
#   polling capture-pane, which itself takes a few ms: a coarse upper bound).
# Usage: bench/multi_take.sh [BUILD_DIR] [TAKES]
set -u
build=$(cd "${1:-build}" && pwd) || exit 1
takes=${2:-20}
src_dir=$(cd "$(dirname "$0")/.." && pwd)
export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/multi-take.XXXXXX") || exit 1
socket="bench-multi-take-$$"
sim_pid=
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/framesim" --tcp 0 >"$work/framesim.out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/framesim.out" ] && break; sleep 0.1; done
address=$(head -n 1 "$work/framesim.out")

pane() { tmux -L "$socket" capture-pane -p -t "t$1" 2>/dev/null; }
for t in 1 2 3; do
  mkdir -p "$work/t$t"
  cp "$src_dir"/data/* "$work/t$t/"
  tmux -L "$socket" -f /dev/null new-session -d -s "t$t" -x 80 -y 25 -c "$work/t$t" \
    "DRAVIK7_TRACE=line.log DRAVIK7_COM2=tcp:$address '$build/dravik7' /R=N /Q=N; sleep 60"
done
for t in 1 2 3; do
  for _ in $(seq 150); do pane $t | grep -qF "CONNECTED (YES)" && break; sleep 0.1; done
  tmux -L "$socket" send-keys -t "t$t" 4
  for _ in $(seq 100); do pane $t | grep -qF "DYNAMIC CROSSPOINT DISPLAY SCREEN" && break; sleep 0.1; done
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
: >"$work/screen.txt"
for (( k = 1; k <= takes; k++ )); do
  tmux -L "$socket" send-keys -t t1 Right
  sleep 0.2
  # One watcher a pane, all at once, so that no pane waits for another's capture.
  watchers=()
  for t in 1 2 3; do
    before=$(pane $t | sed -n 7p)
    (
      for _ in $(seq 3000); do
        if [ "$(pane $t | sed -n 7p)" != "$before" ]; then
          echo "$k $t $(( $(now_ms) - $(cat "$work/sent") ))" >>"$work/screen.txt"
          exit 0
        fi
        sleep 0.002
      done
    ) &
    watchers+=($!)
  done
  now_ms >"$work/sent"
  tmux -L "$socket" send-keys -t t1 T
  wait "${watchers[@]}"
  sleep 0.3
done
tmux -L "$socket" kill-server 2>/dev/null

# The traces: the k-th "T>F take" of terminal 1, and the k-th "F>T take" of each terminal.
ms_of() { awk '{ split($1, t, /[:.]/); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4] }'; }
grep -F " T>F take output 1 " "$work/t1/line.log" | ms_of >"$work/sent.txt"
for t in 1 2 3; do grep -F " F>T take output 1 " "$work/t$t/line.log" | ms_of >"$work/got$t.txt"; done

summary() {  # label, then one number a line on standard input: median and max
  sort -n | awk -v label="$1" '{ v[NR] = $1 } END {
    if (NR == 0) { printf "%s: no data\n", label; exit }
    printf "%-28s median %4d ms   max %4d ms   (%d takes)\n", label, v[int((NR + 1) / 2)], v[NR], NR }'
}
echo "take report to each of three terminals on one framesim ($takes takes)"
for t in 1 2 3; do
  paste "$work/sent.txt" "$work/got$t.txt" | awk 'NF == 2 { print $2 - $1 }' | summary "line, terminal $t"
done
for t in 1 2 3; do
  awk -v t="$t" '$2 == t { print $3 }' "$work/screen.txt" | summary "screen, terminal $t"
done
