#!/usr/bin/env bash
# The main menu as an operator meets it: the real terminal in tmux (80 x 25) against the built-in
# simulated frame. The first start without an exit file shows its box and waits for a key; the
# highlight follows Down, Up and a mouse click; "8" writes the 74,496-byte exit file and ends with
# status 0; the next start recalls it without the box; /? prints the option help, status 1.
# Usage: menu.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7

# The item under the blue bar: the run of text on the given row drawn on background 19 (blue in
# the 256-colour palette the presenter uses for PC colour 1).
bar_on_row() { screen_row "$1" -e | grep -q $'\e\[[0-9;]*48;5;19m[A-Z]'; }
start() {
  local args=""
  [ $# -gt 0 ] && args=$(printf "'%s' " "$@")
  start_terminal "DRAVIK7_COM2=sim '$build/dravik7' $args"
}

# First start: no exit file yet.
start
wait_for 5 shows "ERROR READING EXIT FILE: PREVIOUS CONFIGURATION NOT LOADED" ||
  fail "no box for the missing exit file"
send_keys x
wait_for 5 menu_up || fail "a key did not bring up the main menu"
screen_row 9 | grep -qF "1)  Edit Input Alpha Labels & Links" || fail "item 1 not on row 9"
screen_row 16 | grep -qF "8)  Exit Control Software" || fail "item 8 not on row 16"
screen_row 25 | grep -qF "SERVER ACTIVE(NO)  - PORT: COM2 - CONNECTED (" ||
  fail "status line fields"
bar_on_row 9 || fail "the bar is not on item 1 at start"

# Keys move the bar, wrapping from item 1 up to item 8.
send_keys Down Down
wait_for 3 bar_on_row 11 || fail "Down Down did not put the bar on item 3"
bar_on_row 9 && fail "item 1 kept the bar"
send_keys Up Up Up
wait_for 3 bar_on_row 16 || fail "Up from item 1 did not wrap to item 8"

# A click on item 6 (SGR mouse report: press, then release) moves the bar there.
send_keys -l $'\e[<0;40;14M'
sleep 0.2
send_keys -l $'\e[<0;40;14m'
wait_for 3 bar_on_row 14 || fail "a click on item 6 did not move the bar"
bar_on_row 16 && fail "item 8 kept the bar after the click"
# The release opens item 6's restore box; Esc closes it. The menu shows around the box, so each
# wait is for the box: a key sent before the box is up goes to the menu, and one sent before it
# has gone goes into its file name.
wait_for 3 shows "RESTORE SYSTEM" || fail "the click's release did not open the restore box"
send_keys Escape
wait_for 3 eval '! shows "RESTORE SYSTEM"' || fail "Esc did not close the restore box"

# "8" saves and ends.
send_keys 8
wait_for 5 shows "exit status 0" || fail "8 did not end the program with status 0"
[ "$(stat -c %s "$work/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "no 74,496-byte exit file"

# Second start: the exit file is recalled, so no box, straight to the menu.
start
wait_for 5 menu_up || fail "the second start did not reach the menu"
shows "ERROR READING EXIT FILE" && fail "the exit file was not recalled"
send_keys 8
wait_for 5 shows "exit status 0" || fail "the second run did not end with status 0"

# The option help.
start "/?"
wait_for 5 shows "exit status 1" || fail "/? did not end with status 1"
shows "VORDAL SYSTEM CONTROL SOFTWARE V1.00 - Command line options" || fail "no help text"
shows "Vordal System Control Software Exiting..." || fail "help text cut short"
echo "PASS"
