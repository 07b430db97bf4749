#!/usr/bin/env bash
# A take end to end: dravik7 /T=Y in tmux against framesim on a pty. Opens the crosspoint map,
# selects a crosspoint with the keys, presses T, and sees the "X" move on its row once the
# simulated frame reports the take, with the take in "tally.dat". Then, against a frame whose
# other panels make takes, sees the grid change with no key pressed.
# Usage: take.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
set -u
export LC_ALL=C.UTF-8

BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)

command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }
for prog in dravik7 framesim; do
    [ -x "$BUILD/$prog" ] || { echo "FAIL: $BUILD/$prog has not been built"; exit 1; }
done

SOCKET="e2e-take-$$"
WORK=$(mktemp -d)
SIM_PID=""

stop_sim() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    SIM_PID=""
}
cleanup() {
    tmux -L "$SOCKET" kill-server 2>/dev/null
    stop_sim
    rm -rf "$WORK"
}
trap cleanup EXIT

screen() { tmux -L "$SOCKET" capture-pane -p -t e2e 2>/dev/null; }

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    screen
    echo "--- tally.dat ---"
    cat "$WORK/tally.dat" 2>/dev/null
    exit 1
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
    local limit=$(( $1 * 10 ))
    shift
    for (( k = 0; k < limit; k++ )); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The 65 grid cells of screen row $1 (1-based), columns 14 to 78 (counted in characters).
grid_cells() {
    local line
    line=$(screen | sed -n "${1}p")
    echo "${line:13:65}"
}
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
    local d=$1 col=$(( 14 + $1 ))
    for start in 9 19 29 39 49; do (( d >= start )) && col=$(( col + 1 )); done
    echo "$col"
}

start_frame() {  # framesim options; sets SIM_PID and PTY
    rm -f "$WORK/framesim.out"  # the new one must not find the last one's path
    "$BUILD/framesim" "$@" >"$WORK/framesim.out" 2>"$WORK/framesim.err" &
    SIM_PID=$!
    wait_for 10 test -s "$WORK/framesim.out" || fail "framesim printed no pty path"
    PTY=$(head -n1 "$WORK/framesim.out")
    [ -e "$PTY" ] || fail "framesim's pty $PTY does not exist"
}

start_terminal() {
    tmux -L "$SOCKET" kill-server 2>/dev/null
    tmux -L "$SOCKET" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$WORK" \
        "env TERM=xterm-256color DRAVIK7_COM2=$PTY $BUILD/dravik7 /T=Y /R=N /Q=N; sleep 30"
    connected() { screen | grep -q "CONNECTED (YES)"; }
    wait_for 15 connected || fail "the terminal never saw the frame answer"
}

open_map() {
    tmux -L "$SOCKET" send-keys -t e2e 4
    map_up() { screen | grep -q "DYNAMIC CROSSPOINT DISPLAY SCREEN"; }
    wait_for 10 map_up || fail "key 4 did not open the crosspoint map"
}

cp "$SRC/data/dfltalph.inf" "$WORK/"

# --- A take of our own ---
start_frame
start_terminal
open_map

# Output 2 is on row 8; pick an input of the first page that it does not have now.
ROW=8
BEFORE=$(x_column $ROW)
[ -n "$BEFORE" ] || fail "output 2 shows no input on the first page"
OFFSET=30
[ "$(column_of $OFFSET)" = "$BEFORE" ] && OFFSET=31
TARGET=$(column_of $OFFSET)

keys=(Down)
for (( k = 0; k < OFFSET; k++ )); do keys+=(Right); done
tmux -L "$SOCKET" send-keys -t e2e "${keys[@]}"
at_target() { [ "$(tmux -L "$SOCKET" display -p -t e2e '#{cursor_x},#{cursor_y}')" = "$(( TARGET - 1 )),$(( ROW - 1 ))" ]; }
wait_for 5 at_target || fail "the cursor did not reach column $TARGET of row $ROW"

tmux -L "$SOCKET" send-keys -t e2e T
moved() { [ "$(x_column $ROW)" = "$TARGET" ]; }
wait_for 10 moved || fail "the X of output 2 did not move to column $TARGET (was $BEFORE)"
CELLS=$(grid_cells $ROW)
[ "$(tr -cd X <<<"$CELLS")" = X ] || fail "row $ROW shows more than one X: $CELLS"

INPUT=$(printf '%03d' $(( OFFSET + 1 )))
wait_for 5 grep -q "TAKE - .* \[In $INPUT\] To .* \[Out 002\]" "$WORK/tally.dat" ||
    fail "tally.dat has no line for input $INPUT to output 002"
grep -q $'\r$' "$WORK/tally.dat" || fail "tally.dat lines do not end in CR LF"

tmux -L "$SOCKET" send-keys -t e2e Escape
back() { screen | grep -q "MAIN SYSTEM CONTROL MENU"; }
wait_for 5 back || fail "Esc did not go back to the main menu"

# --- Takes from other panels show up live ---
tmux -L "$SOCKET" kill-server 2>/dev/null
stop_sim
start_frame --takes-per-second 20 --seed 7
start_terminal
open_map
FIRST=$(screen | sed -n 7,22p)
changed() { [ "$(screen | sed -n 7,22p)" != "$FIRST" ]; }
wait_for 15 changed || fail "no take by another panel showed on the first page"

echo "PASS: take end to end"
exit 0
