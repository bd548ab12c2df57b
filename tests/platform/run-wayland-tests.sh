#!/usr/bin/env bash
# Starts a headless Wayland session (weston with XWayland) and runs the tests of the program's start
# there. Usage: run-wayland-tests.sh <test program> [gtest arguments]
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
live_begin
live_start_weston
unset QT_QPA_PLATFORM
"$@"
