#!/usr/bin/env bash
# Runs the tests that talk to a desktop over D-Bus inside a private session bus, with no screen.
# Usage: run-bus-tests.sh <test program> [gtest arguments]
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
live_begin
"$@"
