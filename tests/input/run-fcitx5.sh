#!/usr/bin/env bash
# The watcher, and the model over it, against a real Fcitx5 on a private session bus.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_fcitx5
# The watcher's own tests first: the first expects a daemon that no window has focused yet.
"$1" --gtest_filter='Fcitx5Watcher*'
"$1" --gtest_filter='Fcitx5Model*'
