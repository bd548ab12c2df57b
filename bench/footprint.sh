#!/usr/bin/env bash
# Runs bench_footprint in a headless desktop of its own: Xvfb, openbox, a private session bus and a
# private PulseAudio server with one null sink, all stopped at the end. No tray and no status item
# watcher run: the benchmark is the tray, and the watcher while it times the panel menu's path.
#
#   bash bench/footprint.sh BUILD_DIR [bench_footprint options and benchmark flags]
#
# Build the program with the release preset for figures that mean something.
set -euo pipefail
build=$(cd "${1:?usage: footprint.sh BUILD_DIR [options]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/live.sh"
live_in_session_bus "$build" "$@"
live_begin
live_start_xvfb 1280x800x24
live_start_openbox

mkdir -m 700 -p "$XDG_RUNTIME_DIR/pulse"
export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse PULSE_STATE_PATH=$LIVE_TMP/pulse-state
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_CLIENTCONFIG=$LIVE_TMP/pulse-client.conf
mkdir -p "$PULSE_STATE_PATH"
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --realtime=no --high-priority=no \
  -L "module-null-sink sink_name=tap" -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native" \
  >"$LIVE_TMP/pulseaudio.log" 2>&1 &
live_track $!
live_wait_for 100 pactl info

"$build/bench/bench_footprint" --program="$build/src/ui/tappino" --floor="$build/bench/tappino_tray_floor" "$@"
