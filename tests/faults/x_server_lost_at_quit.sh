#!/usr/bin/env bash
# The X server going away while the program quits, as at the end of a desktop session: the program
# is told to quit and its X server is killed at once, several times over, so that the key thread
# loses its connection at every point of the way out. Each time the program must end by itself.
#   x_server_lost_at_quit.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
program=$1
live_begin
fail() { live_fail "$@"; }
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb

ended() { ! kill -0 "$1" 2>/dev/null; }

for round in 0 1 2 3 4 5 6 7 8; do
  rm -f "$LIVE_TMP/display"  # the display number is read from there
  live_start_xvfb
  xvfb_pid=${LIVE_PIDS[-1]}
  "$program" >"$LIVE_TMP/program-$round.out" 2>"$LIVE_TMP/program-$round.err" &
  program_pid=$!
  live_track "$program_pid"
  live_wait_for 1200 grep -q "^Tappino is running\." "$LIVE_TMP/program-$round.out" ||
    fail "round $round: the program never said it runs"
  # A little later each round, so that the loss meets the quit at another stage.
  kill -TERM "$program_pid"
  sleep "0.0$round"
  kill -9 "$xvfb_pid"
  live_wait_for 600 ended "$program_pid" || fail "round $round: still running a minute after the quit and the loss"
  wait "$program_pid" || true
  wait "$xvfb_pid" 2>/dev/null || true
done
echo PASS
