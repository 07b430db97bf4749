#!/usr/bin/env bash
# A supervisor's terminate in the middle of a send: dravik7 in tmux against framesim on a pty.
# A label send at 300 baud (about 68 seconds) and a button send at 19200 (about 8.5 seconds) are
# each ended with SIGTERM while their bar is part way: the program ends with status 0,
# the exit file holds the label typed before the send, the terminal is given back in its normal
# modes, and the send went no further.
# Usage: send_signal.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

# The blocks of a send box's bar: $1 row, $2 first column, $3 length.
bar_blocks() { local bar; bar=$(cells "$1" "$2" "$3"); bar=${bar//▒/}; echo "${#bar}"; }
# The send box $1 is up with its bar part way (some blocks, not all).
bar_moving() {
  local n
  n=$(bar_blocks "$2" "$3" "$4")
  shows "$1" && (( n > 0 && n < $4 ))
}

# $1 baud, $2 main-menu key of the editor, $3 the editor's title, $4 the box's title, then the
# bar's row, column and length, and the whole message as framesim's log names it.
send_and_terminate() {
  local baud=$1 key=$2 editor=$3 box=$4 row=$5 col=$6 len=$7 whole=$8 pid before
  tmux_e2e kill-server 2>/dev/null
  stop_sim
  rm -f "$work/SYSCLOSE.INF"
  start_sim_pty --baud "$baud" --verbose
  start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /B=$baud" "$show_modes"
  wait_for 15 menu_up || fail "$box: the main menu never appeared"
  send_keys 1
  wait_for 10 shows "EDIT INPUT ALPHA LABELS" || fail "$box: key 1 did not open the input label editor"
  send_keys -l "Kept 300"
  wait_for 5 [ "$(cells 5 10 8)" = "Kept 300" ] || fail "$box: the typed label is not on row 5"
  if [ "$key" != 1 ]; then
    send_keys Escape
    wait_for 5 menu_up || fail "$box: Esc did not go back to the main menu"
    send_keys "$key"
    wait_for 10 shows "$editor" || fail "$box: key $key did not open the editor"
  fi
  send_keys F7
  wait_for 20 bar_moving "$box" "$row" "$col" "$len" || fail "$box: the bar never showed part of the send"
  before=$(bar_blocks "$row" "$col" "$len")
  pid=$(program_pid)
  [ -n "$pid" ] || fail "$box: no program to terminate"
  kill -TERM "$pid"
  # The bound itself is held by the unit tests in bytes sent after the signal; here a loaded
  # machine gets time to draw, and the frame's log below tells an abandoned send from a finished one.
  wait_for 5 shows "exit status 0" || fail "$box: SIGTERM did not end the send and the program with status 0"
  wait_for 2 modes_restored || fail "$box: after SIGTERM the terminal modes are not restored"
  [ "$(stat -c %s "$work/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "$box: no 74,496-byte exit file was saved"
  [ "$(head -c 8 "$work/SYSCLOSE.INF")" = "Kept 300" ] || fail "$box: the exit file lacks the label typed before the send"
  sleep 0.5
  grep -qF "T>F $whole" "$work/framesim.err" &&
    fail "$box: the frame got the whole message after the terminate"
  echo "ok: $box ended at $before of $len blocks"
}

send_and_terminate 300 1 "EDIT INPUT ALPHA LABELS" "SENDING ALPHAS" 18 47 27 "input labels (2051 bytes)"
send_and_terminate 19200 3 "EDIT PUSHBUTTON TABLES" "SENDING BUTTONS" 7 28 25 "button download (16387 bytes)"

echo "PASS: a terminate ends a send at once and saves the exit file"
exit 0
