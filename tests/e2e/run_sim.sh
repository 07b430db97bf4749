#!/usr/bin/env bash
# The run command remembers: tools/run-sim.sh keeps one working folder under $XDG_STATE_HOME,
# made on first use with the data files and printed, so the configuration saved by "8" in one
# run is recalled by the next without the read-error box; --fresh starts from nothing, leaves
# the kept folder alone and removes its own folder at the end.
# Usage: run_sim.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7

kept=$work/state/dravik7/sim
run_sim() {
  start_terminal "TMPDIR='$work' XDG_STATE_HOME='$work/state' DRAVIK7_BUILD_DIR='$build' '$src_dir/tools/run-sim.sh' $*"
}
exited() { shows "exit status 0"; }
# The pane's text with long lines joined (a folder's path can be longer than a row).
shows_joined() { screen -J | grep -qF -- "$1"; }

# First run: the folder is made with the data files, and there is no exit file yet.
run_sim
wait_for 10 shows "ERROR READING EXIT FILE" || fail "first run: no read-error box"
[ -f "$kept/dfltalph.inf" ] || fail "the kept folder lacks the default labels"
send_keys x
wait_for 5 menu_up || fail "first run: no main menu"
send_keys 8
wait_for 5 exited || fail "first run did not end with status 0"
[ "$(screen -J | grep -cxF -- "dravik7-run: working folder $kept")" = 2 ] ||
  fail "the kept folder's path was not printed before and after the run"
[ "$(stat -c %s "$kept/SYSCLOSE.INF" 2>/dev/null)" = 74496 ] || fail "no exit file in the kept folder"
cp "$kept/SYSCLOSE.INF" "$work/first.inf"

# Second run: the last configuration is recalled; no box.
run_sim
wait_for 10 menu_up || fail "second run: no main menu"
shows "ERROR READING EXIT FILE" && fail "second run showed the read-error box"
send_keys 8
wait_for 5 exited || fail "second run did not end with status 0"

# --fresh: a new scratch folder, the box again, and the kept exit file untouched.
touch -d '2001-01-01' "$kept/SYSCLOSE.INF"
run_sim --fresh
wait_for 10 shows "ERROR READING EXIT FILE" || fail "--fresh recalled the kept configuration"
send_keys x
wait_for 5 menu_up || fail "--fresh: no main menu"
send_keys 8
wait_for 5 exited || fail "--fresh run did not end with status 0"
fresh_dir=$(screen -J | sed -n 's/^dravik7-run: working folder //p' | head -n 1)
case $fresh_dir in "$work"/dravik7.*) ;; *) fail "--fresh printed no scratch folder: '$fresh_dir'" ;; esac
shows_joined "The fresh folder $fresh_dir is removed." || fail "--fresh did not say its folder went"
[ ! -e "$fresh_dir" ] || fail "--fresh left its folder $fresh_dir"
[ "$(stat -c %Y "$kept/SYSCLOSE.INF")" = "$(date -d '2001-01-01' +%s)" ] ||
  fail "--fresh changed the kept exit file"
echo "PASS"
