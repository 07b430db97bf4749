#!/usr/bin/env bash
# framesim's memory under a client that streams configuration requests and never reads the
# answers (each request asks for 13,324 bytes): the resident size after SECONDS of it. The card's
# per-client queue is bounded, so the figure stays that of an idle framesim.
# Usage: bench/framesim_flood.sh [BUILD_DIR] [SECONDS]
set -u
build=$(cd "${1:-build}" && pwd) || exit 1
seconds=${2:-5}
out=$(mktemp "${TMPDIR:-/tmp}/framesim-flood.XXXXXX") || exit 1
"$build/framesim" --tcp 0 >"$out" 2>/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
address=$(head -n 1 "$out")
exec 3<>"/dev/tcp/${address%:*}/${address#*:}" || exit 1
start_kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$sim_pid/status")
# 0xF2 without end; the answers are never read.
timeout "$seconds" bash -c 'tr "\000" "\362" </dev/zero >&3' 3>&3
sent=$(awk '/^rchar/ { print $2 }' "/proc/$sim_pid/io" 2>/dev/null)
end_kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$sim_pid/status")
echo "framesim resident: ${start_kb} kB before, ${end_kb} kB after ${seconds} s of requests (${sent:-?} bytes read by framesim)"
