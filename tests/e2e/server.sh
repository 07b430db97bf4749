#!/usr/bin/env bash
# The network server exchange end to end: dravik7 /N=Y in tmux against framesim on a pty, and
# this script in the part of the network server. It waits for the published map, asks for a take
# through "xpt00001.wcf", and sees "xptmap.ndf" change once the simulated frame reports the take;
# a saving exit then removes the ".ndf" files.
# Usage: server.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

on_fail() {
    echo "--- files ---"
    ls -l "$work"
}

byte_at() {  # decimal value of byte $2 of file $1, empty when it cannot be read
    od -An -tu1 -j "$2" -N1 "$1" 2>/dev/null | tr -d ' '
}

size_of() {
    stat -c %s "$1" 2>/dev/null
}

start_sim_pty
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /N=Y /R=N"

MAP="$work/xptmap.ndf"
# Published at start-up with counter 0; rewritten with counter 1 once the frame's map is in.
map_from_frame() { [ "$(size_of "$MAP")" = 257 ] && [ "$(byte_at "$MAP" 0)" -ge 1 ] 2>/dev/null; }
wait_for 15 map_from_frame || fail "xptmap.ndf never showed the frame's map"
for f in alpha.ndf:4608 butns.ndf:4352 status.ndf:1 inhbt.ndf:65536; do
    [ "$(size_of "$work/${f%%:*}")" = "${f##*:}" ] || fail "${f%%:*} is not ${f##*:} bytes"
done

# Route to output 37 an input other than the one it has now.
OUTPUT=37
BEFORE=$(byte_at "$MAP" $(( OUTPUT + 1 )))
INPUT=$(( (BEFORE + 1) % 256 ))
COUNTER=$(byte_at "$MAP" 0)
cp "$MAP" "$work/map.before"

# Written aside and moved in, as a server would, so the request appears whole.
printf "$(printf '\\%03o\\%03o' "$INPUT" "$OUTPUT")" >"$work/request.tmp"
mv "$work/request.tmp" "$work/xpt00001.wcf"

wait_for 10 test ! -e "$work/xpt00001.wcf" || fail "the request file was not taken"
take_done() { [ "$(byte_at "$MAP" $(( OUTPUT + 1 )))" = "$INPUT" ]; }
wait_for 10 take_done || fail "xptmap.ndf never showed input $INPUT on output $OUTPUT"
[ "$(byte_at "$MAP" 0)" != "$COUNTER" ] || fail "the change counter did not move"
[ "$(size_of "$MAP")" = 257 ] || fail "xptmap.ndf is no longer 257 bytes"
# Only the counter and that output's byte changed.
CHANGED=$(cmp -l "$work/map.before" "$MAP" | awk '{print $1}' | tr '\n' ' ')
[ "$CHANGED" = "1 $(( OUTPUT + 2 )) " ] || fail "bytes changed at offsets (1-based) $CHANGED"

# The terminal is still on its main menu, untroubled by the exchange.
shows "Retrieve Current Frame Configuration" || fail "the main menu is not showing"

# A saving exit removes the published files; the exit file is written.
send_keys 8
wait_for 10 test -e "$work/SYSCLOSE.INF" || fail "no exit file after key 8"
gone() { for f in xptmap.ndf alpha.ndf butns.ndf status.ndf inhbt.ndf; do [ ! -e "$work/$f" ] || return 1; done; }
wait_for 10 gone || fail "the server files were left after a saving exit"

echo "PASS: server exchange end to end"
exit 0
