#!/usr/bin/env bash
# A take end to end: dravik7 /T=Y in tmux against framesim on a pty. Opens the crosspoint map,
# selects a crosspoint with the keys, presses T, and sees the "X" move on its row once the
# simulated frame reports the take, with the take in "tally.dat". Then, against a frame whose
# other panels make takes, sees the grid change with no key pressed.
# Usage: take.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

on_fail() {
    echo "--- tally.dat ---"
    cat "$work/tally.dat" 2>/dev/null
}

run_terminal() {
    start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /T=Y /R=N /Q=N"
    wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"
}

open_map() {
    send_keys 4
    wait_for 10 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "key 4 did not open the crosspoint map"
}

# --- A take of our own ---
start_sim_pty
run_terminal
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
send_keys "${keys[@]}"
at_target() { [ "$(tmux_e2e display -p -t e2e '#{cursor_x},#{cursor_y}')" = "$(( TARGET - 1 )),$(( ROW - 1 ))" ]; }
wait_for 5 at_target || fail "the cursor did not reach column $TARGET of row $ROW"

send_keys T
moved() { [ "$(x_column $ROW)" = "$TARGET" ]; }
wait_for 10 moved || fail "the X of output 2 did not move to column $TARGET (was $BEFORE)"
CELLS=$(grid_cells $ROW)
[ "$(tr -cd X <<<"$CELLS")" = X ] || fail "row $ROW shows more than one X: $CELLS"

INPUT=$(printf '%03d' $(( OFFSET + 1 )))
wait_for 5 grep -q "TAKE - .* \[In $INPUT\] To .* \[Out 002\]" "$work/tally.dat" ||
    fail "tally.dat has no line for input $INPUT to output 002"
grep -q $'\r$' "$work/tally.dat" || fail "tally.dat lines do not end in CR LF"

send_keys Escape
wait_for 5 shows "MAIN SYSTEM CONTROL MENU" || fail "Esc did not go back to the main menu"

# --- Takes from other panels show up live ---
tmux_e2e kill-server 2>/dev/null
stop_sim
start_sim_pty --takes-per-second 20 --seed 7
run_terminal
open_map
FIRST=$(screen | sed -n 7,22p)
changed() { [ "$(screen | sed -n 7,22p)" != "$FIRST" ]; }
wait_for 15 changed || fail "no take by another panel showed on the first page"

echo "PASS: take end to end"
exit 0
