#!/usr/bin/env bash
# The key tap's XInput2 source and the layout fallback under Xvfb, with keys typed through XTest.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_xvfb
"$1" --gtest_filter='XInput*:Xkb*'
