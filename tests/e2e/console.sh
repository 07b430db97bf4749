#!/usr/bin/env bash
# The console as an operator meets it: the real terminal in tmux (80 x 25) against the built-in
# simulated frame. The main menu appears in the PC colours; a window made smaller shows a notice
# while the program runs on (keys typed behind it are dropped), and the menu comes back when it is
# large again; SIGTERM, SIGHUP and a crash each give the terminal back in its normal modes, and the
# first two save the exit file.
# A click reaches the program through a real tmux client: press and release sent together are
# both seen.
# Usage: console.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7

client_socket="e2e-console-$$-client"
on_exit() { tmux -L "$client_socket" kill-server 2>/dev/null; }

# Whether row $1 has the text $2 on the blue of the highlight (xterm 256-colour palette).
highlighted() { screen_row "$1" -e | grep -qF -- $'48;5;19m'"$2"; }
# Starts the program; after it ends the pane reports its status and the terminal's modes.
start() {
  tmux_e2e kill-server 2>/dev/null
  rm -f "$work/SYSCLOSE.INF"
  start_terminal "DRAVIK7_COM2=sim '$build/dravik7' /R=N $1" "$show_modes"
  tmux_e2e set -g status off
  wait_for 5 menu_up || fail "the main menu never appeared"
}

start /Q=N
# Title bar white on black, the highlighted first item white on blue (xterm 256-colour palette).
screen_row 3 -e | grep -qF $'\e[38;5;231m\e[48;5;16m  V O R D A L' ||
  fail "the title bar is not white on black"
highlighted 9 "Edit Input Alpha Labels" || fail "the first item is not highlighted in blue"

# A click on item 5 through an attached client (a second tmux whose pane runs the client): tmux
# turns the terminal's report into the one the program asked for. Press and release come in one
# write; the highlight moves at the press, the release opens the item's save box (so it was seen),
# and Esc closes it; Down then moves the highlight.
tmux -L "$client_socket" -f /dev/null new-session -d -s client -x 80 -y 25 "TMUX= tmux -L '$socket' attach -t e2e"
tmux -L "$client_socket" set -g status off
wait_for 5 eval '[ -n "$(tmux_e2e list-clients)" ]' || fail "the tmux client did not attach"
clicked=no
for _ in 1 2 3; do  # the client may still be setting up its terminal at the first try
  sleep 0.5
  tmux -L "$client_socket" send-keys -t client -H 1b 5b 3c 30 3b 33 30 3b 31 33 4d 1b 5b 3c 30 3b 33 30 3b 31 33 6d
  if wait_for 1 highlighted 13 "Save Complete"; then
    clicked=yes
    break
  fi
done
[ "$clicked" = yes ] || fail "the click on item 5 did not move the highlight"
wait_for 3 shows "SAVE SYSTEM" || fail "the click's release did not open the save box"
send_keys Escape
wait_for 3 eval '! shows "SAVE SYSTEM"' || fail "Esc did not close the save box"
send_keys Down
wait_for 3 highlighted 14 "Restore Complete" || fail "after the click the menu does not take keys (release lost?)"
tmux -L "$client_socket" kill-server
send_keys Up Up Up Up Up  # back to item 1
wait_for 3 highlighted 9 "Edit Input" || fail "Up did not bring the highlight back to item 1"

tmux_e2e resize-window -t e2e -x 70 -y 20
wait_for 3 shows "needs 80 x 25" || fail "no notice on a 70 x 20 window"
send_keys Down  # read and dropped: nobody can see what it would do
sleep 0.5
tmux_e2e resize-window -t e2e -x 80 -y 25
wait_for 3 menu_up || fail "the menu did not come back at 80 x 25"
highlighted 9 "Edit Input Alpha" || fail "the key typed behind the notice moved the highlight"

pid=$(program_pid)
kill -TERM "$pid"
wait_for 3 shows "exit status 0" || fail "SIGTERM did not end the program with status 0"
wait_for 2 modes_restored || fail "after SIGTERM the terminal modes are not restored"

start ""
pid=$(program_pid)
kill -HUP "$pid"
wait_for 3 test -s "$work/SYSCLOSE.INF" || fail "SIGHUP did not save the exit file"
[ "$(stat -c %s "$work/SYSCLOSE.INF")" = 74496 ] || fail "the exit file saved on SIGHUP is not 74,496 bytes"

start /Q=N
pid=$(program_pid)
kill -SEGV "$pid"
wait_for 3 shows "exit status 139" || fail "the crash did not end the program"
wait_for 2 modes_restored || fail "after a crash the terminal modes are not restored"
shows "MAIN SYSTEM" && fail "the crashed program's screen is still up"

echo "PASS"
