# The common part of the end-to-end scripts, sourced by each of them (it lies outside the
# tests/e2e/*.sh glob, so it is no test of its own):
#   source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
#   need_programs dravik7 framesim
# It takes the script's BUILD_DIR and SOURCE_DIR, skips (exit 77) where tmux is missing, and gives
# a scratch working directory $work holding data/*, the terminal's own tmux server, framesim and
# the screen; all of it goes at exit.
set -u
export LC_ALL=C.UTF-8

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR SOURCE_DIR"; exit 1; }
build=$(cd "$1" && pwd) || exit 1
src_dir=$(cd "$2" && pwd) || exit 1
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }

e2e_name=$(basename "$0" .sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/$e2e_name-e2e.XXXXXX") || exit 1
runs=0
socket="e2e-$e2e_name-$$-$runs"
sim_pid=
sim_line=
pty=

# A script may define on_fail (more to show on a failure) and on_exit (more to clean up).
e2e_cleanup() {
  local n
  if declare -F on_exit >/dev/null; then on_exit; fi
  for (( n = 0; n <= runs; n++ )); do tmux -L "e2e-$e2e_name-$$-$n" kill-server 2>/dev/null; done
  stop_sim
  # A program told to end by the tmux server going may still be writing its files.
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}
trap e2e_cleanup EXIT
cp "$src_dir"/data/* "$work"/

need_programs() {
  local prog
  for prog in "$@"; do
    [ -x "$build/$prog" ] || { echo "FAIL: $build/$prog has not been built"; exit 1; }
  done
}

# The terminal's pane as text; extra capture-pane options (-e for the colours) go through.
screen() { tmux -L "$socket" capture-pane -p -t e2e "$@" 2>/dev/null; }
# Row $1 (1-based) of the pane; further options as for screen.
screen_row() { screen "${@:2}" | sed -n "${1}p"; }
# $3 characters of screen row $1 from column $2 (characters, not bytes: the frames are UTF-8).
cells() {
    local line
    line=$(screen_row "$1")
    echo "${line:$(( $2 - 1 )):$3}"
}
# Whether the pane shows the text $1 anywhere.
shows() { screen | grep -qF -- "$1"; }
send_keys() { tmux -L "$socket" send-keys -t e2e "$@"; }
# Whether the main menu is up.
menu_up() { shows "MAIN SYSTEM CONTROL MENU"; }
# Columns $1 to $2 of the status line (plain ASCII there, so characters are columns).
status_columns() { screen_row 25 | cut -c"$1"-"$2"; }
# Whether the CONNECTED field (columns 75 to 77) reads $1: "YES" or "NO ".
connected_is() { [ "$(status_columns 75 77)" = "$1" ]; }
# On the crosspoint map: the 65 grid cells of screen row $1 (1-based), columns 14 to 78.
grid_cells() { cells "$1" 14 65; }
# Column (1-based) of the "X" on screen row $1; empty when the row has none.
x_column() {
    local cells
    cells=$(grid_cells "$1")
    [[ "$cells" == *X* ]] || return 0
    local before=${cells%%X*}
    echo $(( 14 + ${#before} ))
}
# Column of input offset $1 on the grid: one more for each group boundary reached.
column_of() {
    local d=$1 col=$(( 14 + $1 )) start
    for start in 9 19 29 39 49; do (( d >= start )) && col=$(( col + 1 )); done
    echo "$col"
}
# On the open crosspoint map: takes output 2 (screen row 8) to an input of the first page that it
# does not have now; sets BEFORE (the frame's own routing) and TARGET (the take's column).
OUT2_ROW=8
take_on_output_2() {
    BEFORE=$(x_column $OUT2_ROW)
    [ -n "$BEFORE" ] || fail "$1: output 2 shows no input on the first page"
    local offset=30
    [ "$(column_of $offset)" = "$BEFORE" ] && offset=31
    TARGET=$(column_of $offset)
    local keys=(Down) k
    for (( k = 0; k < offset; k++ )); do keys+=(Right); done
    send_keys "${keys[@]}"
    sleep 0.3
    send_keys T
    moved() { [ "$(x_column $OUT2_ROW)" = "$TARGET" ]; }
    wait_for 10 moved || fail "$1: the take did not show (column $TARGET, was $BEFORE)"
}

# Output 2's row shows the frame's own routing (BEFORE) again, with no key pressed: the map
# was asked for again after the line came back.
expect_map_back() {
    back() { [ "$(x_column $OUT2_ROW)" = "$BEFORE" ]; }
    wait_for 15 back || fail "$1: output 2 still shows the take at column $(x_column $OUT2_ROW), the frame has it at $BEFORE"
    shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "$1: the map went away"
}

# Any other tmux command, on the terminal's server.
tmux_e2e() { tmux -L "$socket" "$@"; }
# The terminal's process id (the pane's shell runs it as its child).
program_pid() { pgrep -P "$(tmux_e2e list-panes -t e2e -F '#{pane_pid}')" dravik7; }
# A command for start_terminal's $2: shows the terminal's modes once the program has ended, for
# modes_restored.
show_modes="stty -a | tr ' ' '\n' | grep -x -- '-\\?icanon\\|-\\?echo\\|-\\?isig' | tr '\n' ' '; echo"
# Whether the pane shows the terminal given back in its normal modes (after show_modes).
modes_restored() {
  local line mode
  line=$(screen | grep -x '[-a-z ]*isig[-a-z ]*') || return 1
  for mode in icanon echo isig; do
    [[ " $line " == *" $mode "* ]] || return 1
  done
}

# The processes that have the device $1 open, one line each.
holders_of() {
  local fd
  for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] && ps -o pid=,args= -p "$(cut -d/ -f3 <<<"$fd")"
  done 2>/dev/null | sort -u
}

fail() {
  echo "FAIL: $*"
  echo "--- screen at $(date -u +%T.%N | cut -c1-12) UTC ---"
  screen
  # Whether the program still runs, and what it is doing: a stuck one and a slow one look alike.
  local pane_pid
  pane_pid=$(tmux -L "$socket" list-panes -t e2e -F '#{pane_pid}' 2>/dev/null)
  if [ -n "$pane_pid" ]; then
    echo "--- the pane's processes ---"
    ps -o pid,stat,wchan:20,time,etime,args --ppid "$pane_pid" 2>/dev/null
  fi
  # Who else has the pane's terminal or framesim's pty open: a stray reader takes keys or bytes.
  local tty
  for tty in "$(tmux -L "$socket" list-panes -t e2e -F '#{pane_tty}' 2>/dev/null)" \
             "$([ -n "$sim_pid" ] && echo "$sim_line")"; do
    [[ "$tty" == /dev/pts/* ]] || continue
    echo "--- processes with $tty open ---"
    holders_of "$tty"
  done
  if declare -F on_fail >/dev/null; then on_fail; fi
  exit 1
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
  local tenths=$(( $1 * 10 )) k
  shift
  for (( k = 0; k < tenths; k++ )); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Main-menu item 7: the configuration fetched back from the frame, without an error.
retrieve_configuration() {
  send_keys 7
  wait_for 5 shows "Retrieving Current Information" || fail "key 7 did not start the retrieval"
  wait_for 20 eval '! shows "Retrieving Current Information"' || fail "the retrieval never finished"
  if shows "SYSTEM ERROR"; then fail "the retrieval reported an error"; fi
}

# Whether the 8 cells of screen row $1 from column $2 read $3.
label_is() { [ "$(cells "$1" "$2" 8)" = "$3" ]; }

# A label's road through the frame, from the main menu: input 1 renamed $1 in the input label
# editor and sent with F7, then spoiled without sending; the configuration fetched back (item 7);
# the crosspoint display opened, showing the name the frame kept for input 1. Ends there.
label_comes_back() {
  send_keys 1
  wait_for 10 shows "EDIT INPUT ALPHA LABELS" || fail "key 1 did not open the input label editor"
  send_keys -l "$1"
  wait_for 5 label_is 5 10 "$1" || fail "the typed label is not on row 5"
  send_keys F7
  wait_for 5 shows "SENDING ALPHAS" || true   # may already be gone at a fast pace
  wait_for 10 eval '! shows "SENDING ALPHAS"' || fail "the send box never closed"
  # A change that is not sent: only what the frame holds may come back.
  send_keys Home
  send_keys -l "Spoiled!"
  wait_for 5 label_is 5 10 "Spoiled!" || fail "the second edit did not show"
  send_keys Escape
  wait_for 5 menu_up || fail "Esc did not go back to the main menu"
  retrieve_configuration
  send_keys 4
  wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "key 4 did not open the crosspoint map"
  wait_for 5 label_is 4 3 "$1" ||
    fail "the crosspoint display does not show the label the frame kept for input 1"
}

# Runs the shell command $1 in $work, in the 80 x 25 pane of a fresh tmux server (one that is
# going away takes no new session). When it ends the pane shows "exit status N", then runs the
# command $2 if given, and stays.
start_terminal() {
  tmux -L "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="e2e-$e2e_name-$$-$runs"
  tmux -L "$socket" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
    "$1; echo \"exit status \$?\"; ${2:+$2; }sleep 60"
}

# Starts framesim with the given options; its first line of output (the pty path, or the address
# with --tcp) lands in $sim_line.
start_sim() {
  : >"$work/framesim.out"  # the new one must not find the last one's line
  "$build/framesim" "$@" >"$work/framesim.out" 2>>"$work/framesim.err" &
  sim_pid=$!
  wait_for 10 test -s "$work/framesim.out" || fail "framesim printed nothing"
  sim_line=$(head -n 1 "$work/framesim.out")
}
# The same for framesim on a pty. The terminal is pointed at $pty, a link in $work to framesim's
# pty, never at the pty's own path: the kernel hands a freed pty number to the next one made, so
# a terminal whose framesim has gone, reopening its line by path, would otherwise get another
# test's framesim and read its bytes. A framesim started again comes back on the same link.
start_sim_pty() {
  start_sim "$@"
  case "$sim_line" in /dev/pts/*) ;; *) fail "framesim printed no pty path: '$sim_line'" ;; esac
  [ -e "$sim_line" ] || fail "framesim's pty $sim_line does not exist"
  pty=$work/frame-line
  ln -sfn "$sim_line" "$pty" || fail "cannot link $pty to $sim_line"
}
# Ends framesim; its pty's link goes first, so nothing reopens the pty once its number is free.
stop_sim() {
  [ -n "$pty" ] && rm -f "$pty"
  [ -n "$sim_pid" ] || return 0
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  sim_pid=
}
