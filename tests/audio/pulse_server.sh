#!/usr/bin/env bash
# A private PulseAudio server with a null sink, for tests that play through a real sound server.
#   pulse_server.sh run <command...>   starts the server, runs the command against it, cleans up
#   pulse_server.sh stop | start       inside run: kills the server, or starts it again
#   pulse_server.sh hang | wake        inside run: stops the server (SIGSTOP), or lets it go on
# Runs headless in the private folder of tests/support/live.sh, whose watchdog also stops a server
# restarted here if the test is killed; warnings about running as root are expected. The sink runs at
# 48 kHz in float, so a 44.1 kHz stream is resampled somewhere and the samples are not rounded.
set -euo pipefail
script=$(readlink -f "$0")
source "$(dirname "$script")/../support/live.sh"

# Its answers are read: in English whatever the caller's locale.
pactl() { LC_ALL=C command pactl "$@"; }

start_server() {
    local dir=$TAPPINO_PULSE_DIR
    cat >"$dir/server.pa" <<PA
load-module module-null-sink sink_name=null rate=48000 format=float32le
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
set-default-sink null
PA
    pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$dir/pulse.log" >/dev/null 2>&1 &
    echo $! >"$dir/server.pid"
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start" >&2; cat "$dir/pulse.log" >&2; return 1; }
    # An idle null sink sits at a 2-s latency and stalls streams opened later: keep one stream busy.
    pacat --latency-msec=5 /dev/zero >/dev/null 2>&1 &
    echo $! >"$dir/keepalive.pid"
    for _ in $(seq 200); do
        [ -n "$(pactl list short sink-inputs 2>/dev/null)" ] && break
        sleep 0.05
    done
}

stop_server() {
    local dir=$TAPPINO_PULSE_DIR pid
    for f in keepalive server; do
        [ -f "$dir/$f.pid" ] || continue
        pid=$(cat "$dir/$f.pid")
        rm -f "$dir/$f.pid"
        # A hung server would take the termination only once it goes on.
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -f "$dir/native"
}

case "${1:-}" in
run)
    shift
    live_begin
    export TAPPINO_PULSE_DIR=$LIVE_TMP
    export PULSE_SERVER=unix:$LIVE_TMP/native
    export SDL_AUDIODRIVER=pulseaudio
    export TAPPINO_PULSE_CONTROL=$script
    # Under AddressSanitizer, whole allocation stacks: libpulse keeps no frame pointers, and
    # tests/lsan.supp names a report of SDL's hot-plug thread by a frame deep inside libpulse.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0
    live_on_exit stop_server
    start_server
    "$@"
    ;;
start) start_server ;;
stop) stop_server ;;
hang) kill -STOP "$(cat "$TAPPINO_PULSE_DIR/server.pid")" ;;
wake) kill -CONT "$(cat "$TAPPINO_PULSE_DIR/server.pid")" ;;
*)
    echo "usage: $0 run <command...> | start | stop | hang | wake" >&2
    exit 2
    ;;
esac
