#!/usr/bin/env bash
# The console as an operator meets it: the real terminal in tmux (80 x 25) against the built-in
# simulated frame. The main menu appears in the PC colours; a window made smaller shows a notice
# while the program runs on, and the menu comes back when it is large again; SIGTERM, SIGHUP and
# a crash each give the terminal back in its normal modes, and the first two save the exit file.
# A click reaches the program through a real tmux client: press and release sent together are
# both seen.
# Usage: console.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
[ -x "$build/dravik7" ] || { echo "FAIL: $build/dravik7 has not been built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/console-e2e.XXXXXX")
socket="e2e-console-$$"
cleanup() {
  tmux -L "$socket-client" kill-server 2>/dev/null
  tmux -L "$socket" kill-server 2>/dev/null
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
wait_until() {
  for _ in $(seq "$2"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
menu_up() { screen | grep -qF "MAIN SYSTEM CONTROL MENU"; }
# Starts the program; after it ends the pane reports its status and the terminal's modes.
start() {
  tmux -L "$socket" kill-session -t e2e 2>/dev/null
  rm -f "$work/SYSCLOSE.INF"
  tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
    "cd '$work' && DRAVIK7_COM2=sim '$build/dravik7' /R=N $1; echo \"exit status \$?\"; stty -a | tr ' ' '\n' | grep -x -- '-\\?icanon\\|-\\?echo\\|-\\?isig' | tr '\n' ' '; echo; sleep 60"
  tmux -L "$socket" set -g status off
  wait_until menu_up 50 || fail "the main menu never appeared"
}
program_pid() { pgrep -P "$(tmux -L "$socket" list-panes -t e2e -F '#{pane_pid}')" dravik7; }
modes_restored() {
  local line
  line=$(screen | grep -x '[-a-z ]*isig[-a-z ]*') || return 1
  for mode in icanon echo isig; do
    [[ " $line " == *" $mode "* ]] || return 1
  done
}

start /Q=N
# Title bar white on black, the highlighted first item white on blue (xterm 256-colour palette).
coloured=$(tmux -L "$socket" capture-pane -p -e -t e2e)
echo "$coloured" | sed -n 3p | grep -qF $'\e[38;5;231m\e[48;5;16m  V O R D A L' ||
  fail "the title bar is not white on black"
echo "$coloured" | sed -n 9p | grep -qF $'48;5;19mEdit Input Alpha Labels' ||
  fail "the first item is not highlighted in blue"

# A click on item 5 through an attached client (a second tmux whose pane runs the client): tmux
# turns the terminal's report into the one the program asked for. Press and release come in one
# write; the highlight moves at the press, and Down acts afterwards only if the release was seen
# (until then the menu waits for it). Esc first closes the item's box where there is one.
tmux -L "$socket-client" new-session -d -s client -x 80 -y 25 "TMUX= tmux -L '$socket' attach -t e2e"
tmux -L "$socket-client" set -g status off
wait_until '[ -n "$(tmux -L "$socket" list-clients)" ]' 50 || fail "the tmux client did not attach"
clicked=no
for _ in 1 2 3; do  # the client may still be setting up its terminal at the first try
  sleep 0.5
  tmux -L "$socket-client" send-keys -t client -H 1b 5b 3c 30 3b 33 30 3b 31 33 4d 1b 5b 3c 30 3b 33 30 3b 31 33 6d
  if wait_until 'tmux -L "$socket" capture-pane -p -e -t e2e | sed -n 13p | grep -qF $'"'"'48;5;19mSave Complete'"'"'' 10; then
    clicked=yes
    break
  fi
done
[ "$clicked" = yes ] || fail "the click on item 5 did not move the highlight"
tmux -L "$socket" send-keys -t e2e Escape
sleep 0.2
tmux -L "$socket" send-keys -t e2e Down
wait_until 'tmux -L "$socket" capture-pane -p -e -t e2e | sed -n 14p | grep -qF $'"'"'48;5;19mRestore Complete'"'"'' 30 ||
  fail "after the click the menu does not take keys (release lost?)"
tmux -L "$socket-client" kill-server
tmux -L "$socket" send-keys -t e2e Up Up Up Up Up  # back to item 1
wait_until 'tmux -L "$socket" capture-pane -p -e -t e2e | sed -n 9p | grep -qF $'"'"'48;5;19mEdit Input'"'"'' 30 ||
  fail "Up did not bring the highlight back to item 1"

tmux -L "$socket" resize-window -t e2e -x 70 -y 20
wait_until 'screen | grep -qF "needs 80 x 25"' 30 || fail "no notice on a 70 x 20 window"
tmux -L "$socket" send-keys -t e2e Down  # keys still work underneath
tmux -L "$socket" resize-window -t e2e -x 80 -y 25
wait_until menu_up 30 || fail "the menu did not come back at 80 x 25"
tmux -L "$socket" capture-pane -p -e -t e2e | sed -n 10p | grep -qF $'48;5;19mEdit Output Alpha' ||
  fail "the key typed while the window was small was lost"

pid=$(program_pid)
kill -TERM "$pid"
wait_until 'screen | grep -qF "exit status 0"' 30 || fail "SIGTERM did not end the program with status 0"
wait_until modes_restored 20 || fail "after SIGTERM the terminal modes are not restored"

start ""
pid=$(program_pid)
kill -HUP "$pid"
wait_until '[ -s "$work/SYSCLOSE.INF" ]' 30 || fail "SIGHUP did not save the exit file"
[ "$(stat -c %s "$work/SYSCLOSE.INF")" = 74496 ] || fail "the exit file saved on SIGHUP is not 74,496 bytes"

start /Q=N
pid=$(program_pid)
kill -SEGV "$pid"
wait_until 'screen | grep -qF "exit status 139"' 30 || fail "the crash did not end the program"
wait_until modes_restored 20 || fail "after a crash the terminal modes are not restored"
screen | grep -qF "MAIN SYSTEM" && fail "the crashed program's screen is still up"

echo "PASS"
