#!/usr/bin/env bash
# The main menu as an operator meets it: the real terminal in tmux (80 x 25) against the built-in
# simulated frame. The first start without an exit file shows its box and waits for a key; the
# highlight follows Down, Up and a mouse click; "8" writes the 74,496-byte exit file and ends with
# status 0; the next start recalls it without the box; /? prints the option help, status 1.
# Usage: menu.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
[ -x "$build/dravik7" ] || { echo "FAIL: $build/dravik7 has not been built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/menu-e2e.XXXXXX")
runs=0
socket="e2e-menu-$$-0"
cleanup() {
  for n in $(seq 0 "$runs"); do tmux -L "e2e-menu-$$-$n" kill-server 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$source"/data/* "$work"/

screen() { tmux -L "$socket" capture-pane -p -t e2e; }
fail() {
  echo "FAIL: $*"
  screen
  exit 1
}
# Waits up to $2 tenths of a second until the command $1 succeeds.
wait_until() {
  for _ in $(seq "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
# The item under the blue bar: the run of text on the given row drawn on background 19 (blue in
# the 256-colour palette the presenter uses for PC colour 1).
bar_on_row() {
  tmux -L "$socket" capture-pane -p -e -t e2e | sed -n "$1p" | grep -q $'\e\[[0-9;]*48;5;19m[A-Z]'
}
start() {
  local args=""
  [ $# -gt 0 ] && args=$(printf "'%s' " "$@")
  # Each start gets a tmux server of its own: a server that is going away takes no new session.
  tmux -L "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="e2e-menu-$$-$runs"
  tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
    "cd '$work' && DRAVIK7_COM2=sim '$build/dravik7' $args; echo \"exit status \$?\"; sleep 60"
}
menu_up() { screen | grep -qF "MAIN SYSTEM CONTROL MENU"; }

# First start: no exit file yet.
start
wait_until 'screen | grep -qF "ERROR READING EXIT FILE: PREVIOUS CONFIGURATION NOT LOADED"' 50 ||
  fail "no box for the missing exit file"
tmux -L "$socket" send-keys -t e2e x
wait_until menu_up 50 || fail "a key did not bring up the main menu"
screen | sed -n 9p | grep -qF "1)  Edit Input Alpha Labels & Links" || fail "item 1 not on row 9"
screen | sed -n 16p | grep -qF "8)  Exit Control Software" || fail "item 8 not on row 16"
screen | sed -n 25p | grep -qF "SERVER ACTIVE(NO)  - PORT: COM2 - CONNECTED (" ||
  fail "status line fields"
bar_on_row 9 || fail "the bar is not on item 1 at start"

# Keys move the bar, wrapping from item 1 up to item 8.
tmux -L "$socket" send-keys -t e2e Down Down
wait_until 'bar_on_row 11' 30 || fail "Down Down did not put the bar on item 3"
bar_on_row 9 && fail "item 1 kept the bar"
tmux -L "$socket" send-keys -t e2e Up Up Up
wait_until 'bar_on_row 16' 30 || fail "Up from item 1 did not wrap to item 8"

# A click on item 6 (SGR mouse report: press, then release) moves the bar there.
tmux -L "$socket" send-keys -t e2e -l $'\e[<0;40;14M'
sleep 0.2
tmux -L "$socket" send-keys -t e2e -l $'\e[<0;40;14m'
wait_until 'bar_on_row 14' 30 || fail "a click on item 6 did not move the bar"
bar_on_row 16 && fail "item 8 kept the bar after the click"
tmux -L "$socket" send-keys -t e2e Escape  # closes the restore box where there is one
wait_until menu_up 30 || fail "the menu did not come back"

# "8" saves and ends.
tmux -L "$socket" send-keys -t e2e 8
wait_until 'screen | grep -qF "exit status 0"' 50 || fail "8 did not end the program with status 0"
[ "$(stat -c %s "$work/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "no 74,496-byte exit file"

# Second start: the exit file is recalled, so no box, straight to the menu.
start
wait_until menu_up 50 || fail "the second start did not reach the menu"
screen | grep -qF "ERROR READING EXIT FILE" && fail "the exit file was not recalled"
tmux -L "$socket" send-keys -t e2e 8
wait_until 'screen | grep -qF "exit status 0"' 50 || fail "the second run did not end with status 0"

# The option help.
start "/?"
wait_until 'screen | grep -qF "exit status 1"' 50 || fail "/? did not end with status 1"
screen | grep -qF "VORDAL SYSTEM CONTROL SOFTWARE V1.00 - Command line options" || fail "no help text"
screen | grep -qF "Vordal System Control Software Exiting..." || fail "help text cut short"
echo "PASS"
