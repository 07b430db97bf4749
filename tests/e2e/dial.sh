#!/usr/bin/env bash
# The modem dialer as an operator uses it: the real terminal in tmux (80 x 25), first against the
# built-in frame behind its modem (DRAVIK7_COM2=sim-modem), then against framesim --modem on a pty.
# Without /C, F2 shows the no-number box and a key closes it. With /C, F2 dials: the modem's
# CONNECT brings the CONNECTION! box, a key closes it, and CONNECTED turns YES from the card's poll
# replies; F2 again then says the connection is already there. A key during the CONNECT wait
# gives up with NO CONNECT! and the menu takes that key.
# Usage: dial.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

# Whether the corner box's title field on row 20 reads $1.
box_title_is() { screen_row 20 | grep -qF "[ $1 ]"; }
box_gone() { ! shows "PLEASE WAIT" && ! shows "CONNECTION!" && ! shows "DIAL ERROR"; }

# Dials from the main menu and checks the connection that follows.
dial_and_connect() {
  send_keys F2
  wait_for 5 shows "Dialing Remote Switcher At" || fail "F2 did not open the dialing box"
  screen_row 22 | grep -qF "Phone Number: 555-0100" || fail "the number is not in the dialing box"
  wait_for 10 box_title_is "CONNECTION!" || fail "no CONNECTION! box"
  shows "Successful dialup connection!" || fail "connected box text"
  connected_is "NO " || fail "CONNECTED showed YES while the heartbeat was quiet"
  send_keys Escape
  wait_for 3 box_gone || fail "a key did not close the connected box"
  wait_for 10 connected_is YES || fail "CONNECTED never showed YES after the dial"
  send_keys F2
  wait_for 3 shows "System connection already" || fail "no already-connected box"
  send_keys Escape
  wait_for 3 box_gone || fail "a key did not close the already-connected box"
}

# Without a number.
start_terminal "DRAVIK7_COM2=sim-modem '$build/dravik7' /R=N /Q=N"
wait_for 5 menu_up || fail "no main menu"
send_keys F2
wait_for 3 shows "No Phone Number Specified. Use" || fail "no no-number box"
shows "/C=xxx-xxxx switch to specify" || fail "no-number box text"
send_keys Escape
wait_for 3 box_gone || fail "a key did not close the no-number box"
send_keys 8
wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"

# The built-in frame behind its modem.
start_terminal "DRAVIK7_COM2=sim-modem '$build/dravik7' /R=N /Q=N /C=555-0100"
wait_for 5 menu_up || fail "no main menu"
dial_and_connect
send_keys 8
wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"

# framesim's modem on a pty; the first call is given up while the modem is still dialing.
start_sim_pty --modem --connect-delay 6000
start_terminal "DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N /C=555-0100"
wait_for 5 menu_up || fail "no main menu"
send_keys F2
wait_for 8 shows "Waiting For Modem CONNECT Msg" || fail "no waiting box"
send_keys Down
wait_for 3 box_gone || fail "a key did not give up the wait"
screen_row 10 | grep -q $'2)' || fail "menu rows"
# The key that gave up reached the menu: the bar moved to item 2.
screen_row 10 -e | grep -q $'\e\[[0-9;]*48;5;19m[A-Z]' || fail "the key that gave up did not reach the menu"
stop_sim
start_sim_pty --modem
start_terminal "DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N /C=555-0100"
wait_for 5 menu_up || fail "no main menu"
dial_and_connect
send_keys 8
wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"
echo "ok"
