#!/usr/bin/env bash
# The heartbeat as an operator sees it: the real terminal in tmux (80 x 25) against framesim on a
# pty. Row 25 of the main menu shows the clock moving each second and CONNECTED YES once the card
# answers; the crosspoint map keeps its legend on row 25 while the polls go on; CONNECTED turns NO
# once the card goes quiet; "8" ends the program with status 0.
# Usage: connected.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

quiet_after=15
start_sim_pty --quiet-after "$quiet_after"

row25() { screen_row 25; }

start_terminal "DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"

# The card answers: YES in the CONNECTED field, columns 75 to 77.
wait_for 10 connected_is YES || fail "CONNECTED never showed YES"
row25 | grep -qF "CONNECTED (YES)" || fail "the field is not inside its label"

# The clock is a local-time text at columns 3 to 26 and moves on; the field stays YES.
clock_pattern='^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}$'
first=$(status_columns 3 26)
echo "$first" | grep -Eq "$clock_pattern" || fail "no clock text at columns 3 to 26: '$first'"
wait_for 3 eval '[ "$(status_columns 3 26)" != "$first" ]' || fail "the clock stood still at '$first'"
connected_is YES || fail "CONNECTED flickered while the card answered"

# The crosspoint map has its key legend on row 25; the tick leaves it alone.
send_keys 4
wait_for 5 eval 'row25 | grep -qF "Take Xpoint"' || fail "the crosspoint map did not open"
legend=$(row25)
sleep 2.5
[ "$(row25)" = "$legend" ] || fail "the tick drew on the crosspoint map's legend"
send_keys Escape
wait_for 5 shows "MAIN SYSTEM CONTROL MENU" || fail "Esc did not bring the main menu back"

# The card goes quiet: NO (red, after blanking the field) within a few seconds of it.
wait_for $(( quiet_after + 8 )) connected_is "NO " || fail "CONNECTED never turned NO"
sleep 2
connected_is "NO " || fail "CONNECTED came back without the card answering"

send_keys 8
wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"
echo "ok"
