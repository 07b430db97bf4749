#!/usr/bin/env bash
# The shell's boxes as an operator meets them: the real terminal in tmux (80 x 25) against the
# built-in simulated frame. F1 on the main menu shows the About box with a free-memory figure and
# Esc closes it; item 5 saves a complete-system file under a typed name and item 6 restores it; F1
# on the crosspoint display shows the help text from xpoint.hlp over the grid and Esc brings the
# grid back; "8" then writes an exit file identical to the saved file.
# Usage: boxes.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7

start_terminal "DRAVIK7_COM2=sim '$build/dravik7' /R=N"
wait_for 5 menu_up || fail "no main menu"
menu=$(screen | sed -n 1,24p)

send_keys F1
wait_for 3 shows "QRX71000 SYSTEM CONTROL SOFTWARE" || fail "F1 did not open the About box"
screen_row 7 | grep -Eq "ver 1\.00  Free Mem: [0-9]{6,}" || fail "no free-memory figure: $(screen_row 7)"
send_keys Enter
sleep 0.3
shows "VORDAL AUTOMATED SYSTEMS      │" || fail "Enter closed the About box"
send_keys Escape
wait_for 3 eval '[ "$(screen | sed -n 1,24p)" = "$menu" ]' || fail "the menu did not come back whole"

send_keys 5
wait_for 3 shows "SAVE SYSTEM" || fail "5 did not open the save box"
send_keys -l "one.sys"
send_keys Enter
wait_for 3 eval '! shows "SAVE SYSTEM"' || fail "the save box did not close"
[ "$(stat -c %s "$work/one.sys" 2>/dev/null)" = 74496 ] || fail "no 74,496-byte complete-system file"

send_keys 6
wait_for 3 shows "RESTORE SYSTEM" || fail "6 did not open the restore box"
send_keys -l "ONE.SYS"
send_keys Enter
wait_for 3 eval '! shows "RESTORE SYSTEM"' || fail "the restore box did not close"
shows "FILE ERROR" && fail "the saved file could not be restored by another case of its name"

send_keys 4
wait_for 5 shows "DYNAMIC CROSSPOINT DISPLAY SCREEN" || fail "4 did not open the crosspoint display"
grid=$(screen | sed -n 3,23p)
send_keys F1
wait_for 3 shows "QRX System Control Help Screen" || fail "F1 did not open the help box"
screen_row 4 | grep -qF "DYNAMIC CROSSPOINT DISPLAY" || fail "the help text is not in the box"
send_keys Escape
wait_for 3 eval '[ "$(screen | sed -n 3,23p)" = "$grid" ]' || fail "the grid did not come back"
send_keys Escape
wait_for 5 menu_up || fail "Esc did not bring the main menu back"

send_keys 8
wait_for 5 shows "exit status 0" || fail "the program did not end with status 0"
cmp -s "$work/one.sys" "$work/SYSCLOSE.INF" || fail "the exit file differs from the complete-system file"
echo "ok"
