#!/usr/bin/env bash
# Key-down to sound with real components: Xvfb and XTest, an IBus daemon, and SDL's file-writing
# audio driver in place of a sound card.
source "$(dirname "$0")/lib.sh"
in_session_bus "$@"
begin_test
start_xvfb
start_ibus
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$TEST_TMP/output.f32
"$1" --gtest_filter='MainRoad*'
