#!/usr/bin/env bash
# The session gate against a stand-in for logind on a private session bus.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
"$1" --gtest_filter='Logind*'
