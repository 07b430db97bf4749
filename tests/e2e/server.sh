#!/usr/bin/env bash
# The network server exchange end to end: dravik7 /N=Y in tmux against framesim on a pty, and
# this script in the part of the network server. It waits for the published map, asks for a take
# through "xpt00001.wcf", and sees "xptmap.ndf" change once the simulated frame reports the take;
# a saving exit then removes the ".ndf" files.
# Usage: server.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
set -u

BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)

command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }
for prog in dravik7 framesim; do
    [ -x "$BUILD/$prog" ] || { echo "FAIL: $BUILD/$prog has not been built"; exit 1; }
done

SOCKET="e2e-server-$$"
WORK=$(mktemp -d)
SIM_PID=""

cleanup() {
    tmux -L "$SOCKET" kill-server 2>/dev/null
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmux -L "$SOCKET" capture-pane -p -t e2e 2>/dev/null
    echo "--- files ---"
    ls -l "$WORK"
    exit 1
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
    local limit=$(( $1 * 10 ))
    shift
    for (( k = 0; k < limit; k++ )); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

byte_at() {  # decimal value of byte $2 of file $1, empty when it cannot be read
    od -An -tu1 -j "$2" -N1 "$1" 2>/dev/null | tr -d ' '
}

size_of() {
    stat -c %s "$1" 2>/dev/null
}

cp "$SRC/data/dfltalph.inf" "$WORK/"

"$BUILD/framesim" >"$WORK/framesim.out" 2>"$WORK/framesim.err" &
SIM_PID=$!
wait_for 10 test -s "$WORK/framesim.out" || fail "framesim printed no pty path"
PTY=$(head -n1 "$WORK/framesim.out")
[ -e "$PTY" ] || fail "framesim's pty $PTY does not exist"

tmux -L "$SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$WORK" \
    "env TERM=xterm-256color DRAVIK7_COM2=$PTY $BUILD/dravik7 /N=Y /R=N; sleep 30"

MAP="$WORK/xptmap.ndf"
# Published at start-up with counter 0; rewritten with counter 1 once the frame's map is in.
map_from_frame() { [ "$(size_of "$MAP")" = 257 ] && [ "$(byte_at "$MAP" 0)" -ge 1 ] 2>/dev/null; }
wait_for 15 map_from_frame || fail "xptmap.ndf never showed the frame's map"
for f in alpha.ndf:4608 butns.ndf:4352 status.ndf:1 inhbt.ndf:65536; do
    [ "$(size_of "$WORK/${f%%:*}")" = "${f##*:}" ] || fail "${f%%:*} is not ${f##*:} bytes"
done

# Route to output 37 an input other than the one it has now.
OUTPUT=37
BEFORE=$(byte_at "$MAP" $(( OUTPUT + 1 )))
INPUT=$(( (BEFORE + 1) % 256 ))
COUNTER=$(byte_at "$MAP" 0)
cp "$MAP" "$WORK/map.before"

# Written aside and moved in, as a server would, so the request appears whole.
printf "$(printf '\\%03o\\%03o' "$INPUT" "$OUTPUT")" >"$WORK/request.tmp"
mv "$WORK/request.tmp" "$WORK/xpt00001.wcf"

wait_for 10 test ! -e "$WORK/xpt00001.wcf" || fail "the request file was not taken"
take_done() { [ "$(byte_at "$MAP" $(( OUTPUT + 1 )))" = "$INPUT" ]; }
wait_for 10 take_done || fail "xptmap.ndf never showed input $INPUT on output $OUTPUT"
[ "$(byte_at "$MAP" 0)" != "$COUNTER" ] || fail "the change counter did not move"
[ "$(size_of "$MAP")" = 257 ] || fail "xptmap.ndf is no longer 257 bytes"
# Only the counter and that output's byte changed.
CHANGED=$(cmp -l "$WORK/map.before" "$MAP" | awk '{print $1}' | tr '\n' ' ')
[ "$CHANGED" = "1 $(( OUTPUT + 2 )) " ] || fail "bytes changed at offsets (1-based) $CHANGED"

# The terminal is still on its main menu, untroubled by the exchange.
SCREEN=$(tmux -L "$SOCKET" capture-pane -p -t e2e)
grep -q "Retrieve Current Frame Configuration" <<<"$SCREEN" || fail "the main menu is not showing"

# A saving exit removes the published files; the exit file is written.
tmux -L "$SOCKET" send-keys -t e2e 8
wait_for 10 test -e "$WORK/SYSCLOSE.INF" || fail "no exit file after key 8"
gone() { for f in xptmap.ndf alpha.ndf butns.ndf status.ndf inhbt.ndf; do [ ! -e "$WORK/$f" ] || return 1; done; }
wait_for 10 gone || fail "the server files were left after a saving exit"

echo "PASS: server exchange end to end"
exit 0
