#!/usr/bin/env bash
# Starts a private headless X session (Xvfb and openbox) with a private session bus and runs the
# tests that need real windows. Usage: run-x11-tests.sh <test program> [gtest arguments]
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
live_begin
live_start_xvfb 800x600x24
live_start_openbox
QT_QPA_PLATFORM=xcb "$@"
