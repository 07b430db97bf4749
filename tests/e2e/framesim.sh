#!/usr/bin/env bash
# The terminal against framesim on a pty, in tmux: CONNECTED turns YES once the card answers
# the polls, and NO once the card goes quiet; the terminal quitting leaves framesim serving.
# Usage: framesim.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/lib/e2e.sh" "$@" || exit 1
need_programs dravik7 framesim

start_sim_pty --quiet-after 8
start_terminal "DRAVIK7_COM2='$pty' '$build/dravik7' /R=N /Q=N"
wait_for 10 shows "CONNECTED (YES)" || fail "never saw: CONNECTED (YES)"
wait_for 20 shows "CONNECTED (NO )" || fail "never saw: CONNECTED (NO )"

send_keys 8
sleep 1
kill -0 "$sim_pid" 2>/dev/null || fail "framesim ended with the terminal"
kill -TERM "$sim_pid"
wait "$sim_pid"
status=$?
sim_pid=
[ "$status" -eq 0 ] || fail "framesim exit status $status after SIGTERM"
echo "ok"
