#!/usr/bin/env bash
# Input that must not act blind or late, end to end: dravik7 /T=Y in tmux against framesim on a
# pty, with mouse reports typed into the pane as the terminal sends them (SGR).
# - In a window larger than 80 x 25, clicks below the Take button and right of Menu make no take
#   and leave nothing; a click on Take itself still does.
# - A click on the map's Menu, the label editor's ESC legend or the About box acts when its
#   release comes, with no key or mouse move after it.
# - While the window is too small, the notice says keys are ignored: Right and T typed behind it
#   make no take; Ctrl+C still ends the program normally.
# Usage: safe_input.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when tmux is missing.
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

on_fail() {
    echo "--- tally.dat ---"
    cat "$work/tally.dat" 2>/dev/null
}

MAP_TITLE="DYNAMIC CROSSPOINT DISPLAY SCREEN"
# Mouse reports at cell (col, row): press, release.
press() { send_keys -l $'\e[<0;'"$1;$2"'M'; }
release() { send_keys -l $'\e[<0;'"$1;$2"'m'; }
# A press, a moment, then the release, as a hand makes it.
slow_click() {
    press "$1" "$2"
    sleep 0.3
    release "$1" "$2"
}
takes_logged() { cat "$work/tally.dat" 2>/dev/null | grep -c "TAKE - "; }
# Column of the "X" on screen row $1 within the grid (columns 14 to 78); empty when none.
x_column() {
    local cells
    cells=$(cells "$1" 14 65)
    [[ "$cells" == *X* ]] || return 0
    local before=${cells%%X*}
    echo $(( 14 + ${#before} ))
}
cursor_at() { tmux_e2e display -p -t e2e '#{cursor_x},#{cursor_y}'; }
open_map() {
    send_keys 4
    wait_for 10 shows "$MAP_TITLE" || fail "key 4 did not open the crosspoint map"
}
# Column of input offset $1 on the grid: one more for each group boundary reached.
column_of() {
    local d=$1 col=$(( 14 + $1 ))
    for start in 9 19 29 39 49; do (( d >= start )) && col=$(( col + 1 )); done
    echo "$col"
}
# Selects a crosspoint of output 2 (row 8) that is not routed now, from the map's first
# crosspoint; ROW and TARGET are its place.
select_unrouted() {
    ROW=8
    local offset=30 k keys=(Down)
    [ "$(x_column $ROW)" = "$(column_of 30)" ] && offset=31
    for (( k = 0; k < offset; k++ )); do keys+=(Right); done
    send_keys "${keys[@]}"
    TARGET=$(column_of $offset)
    wait_for 5 eval '[ "$(cursor_at)" = "$(( TARGET - 1 )),$(( ROW - 1 ))" ]' ||
        fail "the cursor did not reach column $TARGET of row $ROW"
}

start_sim_pty
start_terminal "env TERM=xterm-256color DRAVIK7_COM2='$pty' '$build/dravik7' /T=Y /R=N /Q=N"
wait_for 15 shows "CONNECTED (YES)" || fail "the terminal never saw the frame answer"

# --- Clicks beyond the screen in a larger window ---
tmux_e2e resize-window -t e2e -x 100 -y 40
open_map
select_unrouted
BEFORE=$(x_column $ROW)
press 5 35; release 5 35      # ten rows below Take
press 100 30; release 100 30  # right of Menu, below the screen
sleep 1.5
shows "$MAP_TITLE" || fail "a click beyond the screen left the map"
[ "$(x_column $ROW)" = "$BEFORE" ] || fail "a click below the Take button made a take"
[ "$(takes_logged)" = 0 ] || fail "a click beyond the screen made a take"
press 5 24; release 5 24      # Take itself
wait_for 10 eval '[ "$(x_column $ROW)" = "$TARGET" ]' || fail "a click on Take made no take"
tmux_e2e resize-window -t e2e -x 80 -y 25

# --- A click that leaves acts when its release comes ---
slow_click 78 24
wait_for 5 menu_up || fail "a click on Menu (row 24) did not leave the map at its release"
open_map
slow_click 78 25
wait_for 5 menu_up || fail "a click on Menu (row 25) did not leave the map at its release"
send_keys 1
wait_for 10 shows "EDIT INPUT ALPHA LABELS" || fail "key 1 did not open the input label editor"
slow_click 77 24
wait_for 5 menu_up || fail "a click on the ESC legend did not leave the label editor at its release"
send_keys F1
wait_for 5 shows "QRX71000 SYSTEM CONTROL SOFTWARE" || fail "F1 did not open the About box"
slow_click 40 20
wait_for 5 eval '! shows "QRX71000 SYSTEM CONTROL SOFTWARE"' ||
    fail "a click did not close the About box at its release"

# --- Keys behind the too-small notice ---
open_map
select_unrouted
TAKES=$(takes_logged)
CURSOR=$(cursor_at)
tmux_e2e resize-window -t e2e -x 70 -y 20
wait_for 3 shows "needs 80 x 25" || fail "no notice on a 70 x 20 window"
shows "keys and mouse clicks are ignored" || fail "the notice does not say that keys are ignored"
send_keys Right T
slow_click 5 20
sleep 0.5
tmux_e2e resize-window -t e2e -x 80 -y 25
wait_for 3 shows "$MAP_TITLE" || fail "the map did not come back at 80 x 25"
sleep 1
[ "$(takes_logged)" = "$TAKES" ] || fail "keys typed behind the notice made a take"
[ "$(cursor_at)" = "$CURSOR" ] || fail "a key typed behind the notice moved the cursor"
send_keys Right
wait_for 3 eval '[ "$(cursor_at)" != "$CURSOR" ]' || fail "keys do not act once the screen is back"

tmux_e2e resize-window -t e2e -x 70 -y 20
wait_for 3 shows "needs 80 x 25" || fail "no notice the second time"
send_keys C-c
wait_for 5 shows "exit status 0" || fail "Ctrl+C behind the notice did not end the program normally"

echo "PASS: safe input end to end"
exit 0
