#!/usr/bin/env bash
# The watcher against a real IBus daemon on its own bus.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_ibus
"$1" --gtest_filter='IBus*'
