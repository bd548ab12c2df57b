#!/usr/bin/env bash
# Runs decider-replay on one scenario and compares standard output line by line with the expected file.
#   run-scenario.sh RUNNER SCENARIO EXPECTED
#   run-scenario.sh --error RUNNER SCENARIO EXPECTED STDERR_TEXT_FILE
# The error form wants exit status 2, the text of STDERR_TEXT_FILE within standard error, and the output
# of the steps before the failure equal to EXPECTED (an absent EXPECTED means no output at all).
set -uo pipefail

want_error=0
if [ "$1" = "--error" ]; then
  want_error=1
  shift
fi
runner=$1 scenario=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$runner" "$scenario" >"$work/out" 2>"$work/err"
status=$?

if [ "$want_error" = 1 ]; then
  if [ "$status" != 2 ]; then
    echo "expected exit status 2, got $status" >&2
    cat "$work/err" >&2
    exit 1
  fi
  text=$(cat "$4")
  if ! grep -qF -- "$text" "$work/err"; then
    echo "standard error lacks: $text" >&2
    echo "it was: $(cat "$work/err")" >&2
    exit 1
  fi
  if [ ! -f "$expected" ]; then
    : >"$work/none"
    expected="$work/none"
  fi
else
  if [ "$status" != 0 ]; then
    echo "decider-replay failed with status $status:" >&2
    cat "$work/err" >&2
    exit 1
  fi
fi

if ! diff -u --label expected --label actual "$expected" "$work/out"; then
  echo "output differs from $expected (first differing lines above)" >&2
  exit 1
fi
