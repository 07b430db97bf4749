#!/usr/bin/env bash
# The terminal behind a real serial device server: ser2net in front of framesim's pty, with a
# telnet(rfc2217) port and a raw port on free loopback ports. Through rfc2217: the line speed of
# /B=9600 reaches framesim's pty, takes (every one ending in the 0xFF end byte, telnet's escape
# byte) are reported back and logged, a label sent with F7 comes back in a configuration fetch,
# and the trace holds nothing of telnet. Through tcp: on the raw port a take works as well; tcp:
# on the telnet port says that the port speaks telnet and which kind to use. framesim started
# again behind the rfc2217: port (the connection drops and is made again within a second, and the
# port's modem lines, a pty's, never change): the map shows the new frame's routing again.
# Usage: ser2net.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when ser2net or tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

ser2net_bin=$(command -v ser2net || echo /usr/sbin/ser2net)
[ -x "$ser2net_bin" ] || { echo "ser2net is missing"; exit 77; }
s2n_pid=
on_exit() { [ -n "$s2n_pid" ] && kill "$s2n_pid" 2>/dev/null && wait "$s2n_pid" 2>/dev/null; }
on_fail() {
    echo "--- ser2net ---"; cat "$work/ser2net.log" 2>/dev/null
    echo "--- trace ---"; tail -n 30 "$work/line.log" 2>/dev/null
    echo "--- stderr ---"; cat "$work/stderr" 2>/dev/null
}

# Whether something listens on TCP port $1 (from /proc: no ss or netstat needed).
listening() {
    local hex
    hex=$(printf '%04X' "$1")
    grep -qE "^ *[0-9]+: [0-9A-F]+:$hex [0-9A-F]+:0000 0A " /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# ser2net on two free ports from a random base: $rfc (telnet with RFC 2217) and $raw.
start_ser2net() {
    local try
    for (( try = 0; try < 10; try++ )); do
        rfc=$(( 20000 + RANDOM % 40000 )); raw=$(( rfc + 1 ))
        listening "$rfc" || listening "$raw" && continue
        cat >"$work/ser2net.yaml" <<EOF
connection: &rfc2217port
  accepter: telnet(rfc2217),tcp,127.0.0.1,$rfc
  connector: serialdev,$pty,19200n81,local
connection: &rawport
  accepter: tcp,127.0.0.1,$raw
  connector: serialdev,$pty,19200n81,local
EOF
        "$ser2net_bin" -n -d -c "$work/ser2net.yaml" >"$work/ser2net.log" 2>&1 &
        s2n_pid=$!
        wait_for 5 eval 'listening $rfc && listening $raw' && return 0
        kill "$s2n_pid" 2>/dev/null; wait "$s2n_pid" 2>/dev/null; s2n_pid=
    done
    fail "ser2net did not come up on free ports"
}

run_terminal() {
    start_terminal "env TERM=xterm-256color DRAVIK7_TRACE='$work/line.log' DRAVIK7_COM2='$1' '$build/dravik7' /T=Y /R=N /Q=N ${2:-} 2>'$work/stderr'"
}
quit_terminal() {
    send_keys Escape; wait_for 5 menu_up || fail "Esc did not bring the menu back"
    send_keys 8
    wait_for 10 shows "exit status 0" || fail "the program did not end with status 0"
}
takes_logged() { [ "$(cat "$work/tally.dat" 2>/dev/null | grep -c "TAKE - ")" -ge "$1" ]; }
# Takes on the open map: output 1 (row 7) to inputs further and further along the first page.
make_takes() {
    local n k
    for (( n = 1; n <= $1; n++ )); do
        for (( k = 0; k < 7; k++ )); do send_keys Right; done
        send_keys T
        wait_for 10 takes_logged $(( $2 + n )) || fail "take $n was not reported back (tally.dat: $(cat "$work/tally.dat" 2>/dev/null))"
    done
}

start_sim_pty --verbose
start_ser2net

# --- rfc2217: the speed, takes, a label sent and the configuration fetched back ---
run_terminal "rfc2217:127.0.0.1:$rfc" /B=9600
wait_for 15 shows "CONNECTED (YES)" || fail "rfc2217: the terminal never saw the frame answer"
speed_is_9600() { stty -F "$sim_line" 2>/dev/null | grep -q "speed 9600 baud"; }
wait_for 5 speed_is_9600 || fail "framesim's pty is not at 9600 baud: $(stty -F "$sim_line" 2>&1 | head -1)"

send_keys 4
wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "rfc2217: key 4 did not open the map"
make_takes 3 0
send_keys Escape
wait_for 5 menu_up || fail "Esc did not leave the map"

label_comes_back "Telnet 1"
quit_terminal

[ "$(grep -c "T>F take" "$work/line.log")" -eq 3 ] || fail "the trace does not show the three takes sent"
[ "$(grep -c "F>T take" "$work/line.log")" -ge 3 ] || fail "the trace does not show the three takes reported"
if grep -E "bad check|stray bytes|cut frame" "$work/line.log"; then fail "telnet leaked into the line's data"; fi
grep -q "F>T input labels" "$work/line.log" || fail "the trace shows no input labels fetched"

# --- tcp: on the raw port ---
: >"$work/line.log"
run_terminal "tcp:127.0.0.1:$raw"
wait_for 15 shows "CONNECTED (YES)" || fail "tcp: on the raw port: the frame never answered"
send_keys 4
wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "tcp: key 4 did not open the map"
make_takes 1 3
quit_terminal
if grep -q "speaks telnet" "$work/stderr" "$work/line.log"; then fail "the raw port was taken for telnet"; fi

# --- tcp: on the telnet port: told once which kind to use ---
run_terminal "tcp:127.0.0.1:$rfc"
wait_for 10 grep -q "speaks telnet" "$work/line.log" || fail "tcp: on a telnet port: the trace says nothing"
send_keys 8
wait_for 10 shows "exit status 0" || fail "tcp: on a telnet port: the program did not end with status 0"
advice="COM2: tcp:127.0.0.1:$rfc speaks telnet (its first bytes are telnet negotiation); rfc2217:127.0.0.1:$rfc is the line kind to use"
[ "$(grep -cF "$advice" "$work/stderr")" -eq 1 ] || fail "tcp: on a telnet port: standard error does not say once: $advice"
# --- rfc2217: framesim started again behind the server, its map asked for again ---
run_terminal "rfc2217:127.0.0.1:$rfc"
wait_for 15 shows "CONNECTED (YES)" || fail "rfc2217 again: the frame never answered"
send_keys 4
wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "rfc2217 again: key 4 did not open the map"
take_on_output_2 "rfc2217 framesim again"
stop_sim
start_sim_pty --verbose
expect_map_back "rfc2217 framesim again"
quit_terminal

echo "PASS: ser2net end to end"
exit 0
