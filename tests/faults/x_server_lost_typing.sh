#!/usr/bin/env bash
# The X server killed while keys are typed, every key sounding and walking a scale, ten times over: Qt's
# X11 platform ends the program with exit() while its key thread decides keys and its player plays, and
# the static objects go while they run. The keys and the player must stop first: the program ends by the
# exit of the lost display, with no crash and no sanitizer report (the asan-ubsan build is the one that
# sees a key reading a freed table).
#   x_server_lost_typing.sh PROGRAM FAULTS_TESTS
set -euo pipefail
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
program=$1
faults_tests=$2
live_begin
fail() { live_fail "$@"; }
# The sounds go to a file, so that the script sees when the keys sound.
export SDL_AUDIODRIVER=disk QT_QPA_PLATFORM=xcb

TAPPINO_STORE_REPORT=1 QT_QPA_PLATFORM=offscreen "$faults_tests" --gtest_filter=LiveStoreReport.SeedScaleSettings \
  >"$LIVE_TMP/seed.out" 2>&1 || { cat "$LIVE_TMP/seed.out"; fail "the settings could not be written"; }

ended() { ! kill -0 "$1" 2>/dev/null; }
# Any sample that is not silence.
sounded() { [ -s "$1" ] && python3 -c 'import sys; sys.exit(0 if open(sys.argv[1], "rb").read().strip(b"\0") else 1)' "$1"; }
text=$(printf 'the quick brown fox jumps over the lazy dog %.0s' $(seq 40))

for round in 0 1 2 3 4 5 6 7 8 9; do
  rm -f "$LIVE_TMP/display"  # the display number is read from there
  live_start_xvfb
  xvfb_pid=${LIVE_PIDS[-1]}
  export SDL_DISKAUDIOFILE=$LIVE_TMP/sound-$round.f32
  err=$LIVE_TMP/program-$round.err
  "$program" >"$LIVE_TMP/program-$round.out" 2>"$err" &
  program_pid=$!
  live_track "$program_pid"
  live_wait_for 300 grep -q "^Tappino is running\." "$LIVE_TMP/program-$round.out" ||
    fail "round $round: the program never said it runs"
  # Typed through the X server's test extension, which the key tap hears as a keyboard.
  xdotool type --delay 8 "$text" >/dev/null 2>&1 &
  typist=$!
  live_wait_for 600 sounded "$SDL_DISKAUDIOFILE" || fail "round $round: the keys never sounded"
  # A little later each round, so that the loss meets the keys at another point.
  sleep "0.0$round"
  kill -9 "$xvfb_pid"
  status=0
  wait "$program_pid" || status=$?
  wait "$typist" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer" "$err"; then
    cat "$err"
    fail "round $round: a sanitizer report on the way out"
  fi
  # Qt's and Xlib's exit status; a crash on the way out would be 134 or 139.
  [ "$status" -eq 1 ] || { cat "$err"; fail "round $round: ended with status $status, not by the exit of the lost display"; }
  grep -q "ending without the event loop" "$err" || fail "round $round: the end was not the program's own"
done
echo PASS
