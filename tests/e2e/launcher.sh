#!/usr/bin/env bash
# The launcher, build/dravik7-run, started from an empty folder: each frame's working folder is
# made under $XDG_STATE_HOME with the data files, printed before and after the run and kept, so
# the next run recalls the configuration; --line puts the line on the port the options name;
# shipped files newer than the folder's copies are put in and the operator's own copies stay; a
# name cannot lead out of the state folder; the launcher's own failures are told apart from the
# program's exit status.
# Usage: launcher.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 dravik7-run

launcher=$build/dravik7-run
mkdir -p "$work/empty" "$work/home"
state=$work/state
studio=$state/dravik7/studio
# Runs the launcher from the empty folder, in the terminal's pane.
run_launcher() {
  start_terminal "cd '$work/empty' && HOME='$work/home' XDG_STATE_HOME='$state' DRAVIK7_COM1= DRAVIK7_COM2= '$launcher' $*"
}
exited() { shows "exit status 0"; }
printed() { [ "$(screen -J | grep -cxF -- "$1")" = "$2" ]; }

# First run: a new folder, private to its user, with the data files; the read-error box.
run_launcher -n studio -l sim
wait_for 10 shows "ERROR READING EXIT FILE" || fail "first run: no read-error box"
[ "$(stat -c %a "$studio")" = 700 ] || fail "the frame's folder is not private: $(stat -c %a "$studio")"
for f in "$src_dir"/data/*; do
  cmp -s "$f" "$studio/${f##*/}" || fail "the folder lacks ${f##*/}"
done
send_keys x
wait_for 5 menu_up || fail "first run: no main menu"
screen_row 25 | grep -qF "PORT: COM2" || fail "first run is not on COM2: $(screen_row 25)"
wait_for 10 connected_is YES || fail "first run: the simulated frame on -l sim does not answer"
send_keys 8
wait_for 5 exited || fail "first run did not end with status 0"
printed "dravik7-run: working folder $studio" 2 || fail "the folder was not printed before and after"
printed "dravik7-run: made with the data files of $build/share/dravik7" 1 || fail "no word of a new folder"
printed "dravik7-run: dravik7 ended, exit status 0" 1 || fail "the program's end was not told"
[ "$(stat -c %s "$studio/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "no exit file in the frame's folder"
[ -z "$(ls -A "$work/empty")" ] || fail "the run wrote into the folder it was started from: $(ls -A "$work/empty")"

# Second run: recalled, no box; /P=1 takes the line to COM1. A help file edited in the folder
# stays; one older than the shipped copy is replaced.
echo "the operator's own help" >"$studio/edbut.hlp"
echo "an old help" >"$studio/xpoint.hlp"
touch -d 2001-01-01 "$studio/xpoint.hlp"
run_launcher --name=studio --line sim /P=1
wait_for 10 menu_up || fail "second run: no main menu"
shows "ERROR READING EXIT FILE" && fail "second run showed the read-error box"
screen_row 25 | grep -qF "PORT: COM1" || fail "/P=1 is not on COM1: $(screen_row 25)"
wait_for 10 connected_is YES || fail "--line did not follow /P=1 to COM1"
send_keys 8
wait_for 5 exited || fail "second run did not end with status 0"
printed "dravik7-run: newer shipped files put in: xpoint.hlp" 1 || fail "the newer xpoint.hlp was not told"
cmp -s "$src_dir/data/xpoint.hlp" "$studio/xpoint.hlp" || fail "the newer shipped xpoint.hlp was not put in"
[ "$(cat "$studio/edbut.hlp")" = "the operator's own help" ] || fail "the operator's edbut.hlp was replaced"

# No name: the frame "default"; a relative XDG_STATE_HOME is ignored for ~/.local/state; the
# program's exit status comes back (1 for the option help). A relative trace lands in the folder.
(cd "$work/empty" && HOME="$work/home" XDG_STATE_HOME=relative DRAVIK7_TRACE=line.log \
  "$launcher" /? >"$work/out" 2>"$work/err" </dev/null)
[ $? = 1 ] || fail "the option help's exit status 1 did not come back: $(cat "$work/err")"
home_default=$work/home/.local/state/dravik7/default
grep -qxF "dravik7-run: working folder $home_default" "$work/err" || fail "no default frame: $(cat "$work/err")"
grep -qxF "dravik7-run: line trace in $home_default/line.log" "$work/err" ||
  fail "the relative trace's place was not told: $(cat "$work/err")"
grep -qF "Command line options" "$work/out" || fail "the options did not reach the program"

# The launcher's own failures: 125 for a wrong option or name (nothing made), 127 without the
# program beside it.
expect_failure() {
  local code=$1
  shift
  (cd "$work/empty" && HOME="$work/home" XDG_STATE_HOME="$state" "$@" >/dev/null 2>"$work/err" </dev/null)
  local got=$?
  [ "$got" = "$code" ] || fail "$* ended with $got, not $code: $(cat "$work/err")"
}
for name in ../escape .hidden 'a b' a/b ''; do
  expect_failure 125 "$launcher" -n "$name"
done
[ ! -e "$state/escape" ] && [ ! -e "$state/dravik7/.hidden" ] || fail "a bad name made a folder"
expect_failure 125 "$launcher" --frobnicate
expect_failure 125 "$launcher" -l
expect_failure 125 "$launcher" -l sim /P=7
mkdir -p "$work/lone"
cp "$launcher" "$work/lone/"
expect_failure 127 "$work/lone/dravik7-run"
echo "PASS"
