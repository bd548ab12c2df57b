# The shared set-up of the tests that need real components, sourced by their run scripts: a private
# home and runtime folder, headless servers (Xvfb, a window manager, weston with XWayland), a private
# session bus, and a clean-up that stops everything started here however the script ends.
#
#   source tests/support/live.sh
#   live_in_session_bus "$@"    # first, when the test needs a session bus: runs the script again inside one
#   live_begin                  # private folders and the clean-up trap
#   live_start_xvfb; live_start_openbox; live_start_weston
#   live_track PID              # a process of the script's own, stopped at the end
#   live_on_exit COMMAND        # more clean-up, run before the tracked processes are stopped
set -euo pipefail

# Python-based input-method engines must run the system python3, whatever comes first on PATH.
export PATH=/usr/bin:/bin:$PATH

LIVE_PIDS=()
LIVE_EXIT_HOOKS=()
LIVE_TMP=

live_track() {
  LIVE_PIDS+=("$1")
}

live_on_exit() {
  LIVE_EXIT_HOOKS+=("$1")
}

live_cleanup() {
  local hook pid
  for hook in "${LIVE_EXIT_HOOKS[@]}"; do
    eval "$hook" || true
  done
  for pid in "${LIVE_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${LIVE_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$LIVE_TMP" ]; then rm -rf "$LIVE_TMP"; fi
}

# A private home and runtime folder, removed at exit with every process started through this file.
live_begin() {
  LIVE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tappino-live.XXXXXX")
  trap live_cleanup EXIT
  trap 'exit 130' INT TERM
  export HOME=$LIVE_TMP XDG_CONFIG_HOME=$LIVE_TMP/.config XDG_CACHE_HOME=$LIVE_TMP/.cache \
         XDG_DATA_HOME=$LIVE_TMP/.local/share XDG_RUNTIME_DIR=$LIVE_TMP/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset IBUS_ADDRESS IBUS_ADDRESS_FILE WAYLAND_DISPLAY XDG_SESSION_TYPE GTK_IM_MODULE QT_IM_MODULE DISPLAY
}

# Fails the script with its message and the end of every output and log file in the private folder.
live_fail() {
  echo "FAIL: $*" >&2
  for f in "$LIVE_TMP"/*.out "$LIVE_TMP"/*.err "$LIVE_TMP"/*.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
live_wait_for() {
  local tries=$1
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "timed out waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Runs the whole script again inside its own session bus.
live_in_session_bus() {
  if [ -z "${TAPPINO_SESSION_BUS:-}" ]; then
    export TAPPINO_SESSION_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
  fi
}

# Xvfb on a free display ($1: screen size, 640x480x24 unless given); sets DISPLAY.
live_start_xvfb() {
  local fd_file=$LIVE_TMP/display
  # -noreset: the server would otherwise reset, refusing connections, whenever its last client leaves.
  Xvfb -displayfd 9 -screen 0 "${1:-640x480x24}" -nolisten tcp -noreset 9>"$fd_file" >"$LIVE_TMP/xvfb.log" 2>&1 &
  live_track $!
  live_wait_for 100 test -s "$fd_file"
  export DISPLAY=:$(head -n1 "$fd_file")
}

# An EWMH window manager, for the active window and stacking.
live_start_openbox() {
  openbox --sm-disable >"$LIVE_TMP/openbox.log" 2>&1 &
  live_track $!
  live_wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# A Wayland session without a screen: weston's headless back end with XWayland. Sets
# WAYLAND_DISPLAY, DISPLAY (XWayland's, started on the first X client) and XDG_SESSION_TYPE.
live_start_weston() {
  local log=$LIVE_TMP/weston.log
  weston --backend=headless-backend.so --shell=kiosk-shell.so --xwayland --socket=tappino-wayland \
    --idle-time=0 >"$log" 2>&1 &
  live_track $!
  live_wait_for 100 grep -q 'xserver listening on display' "$log"
  export WAYLAND_DISPLAY=tappino-wayland XDG_SESSION_TYPE=wayland
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n1)
  export DISPLAY
}
