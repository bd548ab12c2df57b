#!/usr/bin/env bash
# The watcher against a real Fcitx5 on a private session bus.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_fcitx5
"$1" --gtest_filter='Fcitx5*'
