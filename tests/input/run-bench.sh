#!/usr/bin/env bash
# Runs the input benchmark with an X server, IBus and Fcitx5 reachable (by hand; not part of the
# suite): bash tests/input/run-bench.sh build/dev/bench/bench_app_input
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_xvfb
start_ibus
start_fcitx5
"$@"
