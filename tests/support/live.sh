# The shared set-up of the tests that need real components, sourced by their run scripts: a private
# home and runtime folder, headless servers (Xvfb, a window manager, weston with XWayland), a private
# session bus, and a clean-up that stops everything started here however the script ends.
#
# However it ends includes a kill without a trap: CTest kills a test's process tree at its time-out,
# which misses a daemon that has left the tree (a server restarted by a test through a short-lived
# script, a daemon that forks itself away). So every process started from here carries the mark
# TAPPINO_LIVE_GUARD in its environment, and a watchdog outside the tree waits for the script's first
# process to end, then kills whatever still carries the mark and removes the private folders.
#
#   source tests/support/live.sh
#   live_in_session_bus "$@"    # first, when the test needs a session bus: runs the script again inside one
#   live_begin                  # private folders and the clean-up trap
#   live_start_xvfb; live_start_openbox; live_start_weston
#   live_track PID              # a process of the script's own, stopped at the end
#   live_on_exit COMMAND        # more clean-up, run before the tracked processes are stopped
#
# A tool whose output or log is read runs with LC_ALL=C: the caller's locale would translate it.
set -euo pipefail

# Python-based input-method engines must run the system python3, whatever comes first on PATH.
export PATH=/usr/bin:/bin:$PATH

LIVE_PIDS=()
LIVE_EXIT_HOOKS=()
LIVE_TMP=
LIVE_SH=$(readlink -f "${BASH_SOURCE[0]}")

# Starts the watchdog once per test (nested scripts find the mark set). The mark is a folder that
# lists the private folders to remove; the watchdog runs in its own session, out of the test's tree
# and its signals.
live_guard() {
  if [ -n "${TAPPINO_LIVE_GUARD:-}" ]; then return 0; fi
  TAPPINO_LIVE_GUARD=$(mktemp -d "${TMPDIR:-/tmp}/tappino-guard.XXXXXX")
  export TAPPINO_LIVE_GUARD
  (env -u TAPPINO_LIVE_GUARD setsid bash -c 'source "$1"; live_watch "$2" "$3"' _ "$LIVE_SH" $$ \
    "$TAPPINO_LIVE_GUARD" </dev/null >/dev/null 2>&1 &)
}

# The watchdog: waits for process $1 to end, then kills every process marked $2.
live_watch() {
  local top=$1 mark=$2 proc var round found folder
  trap '' INT TERM HUP
  tail --pid="$top" -s 0.2 -f /dev/null
  # Again until none is left: a process may start another while the first ones are killed.
  for round in 1 2 3 4 5 6 7 8 9 10; do
    found=0
    for proc in /proc/[0-9]*; do
      while IFS= read -r -d '' var; do
        if [ "$var" = "TAPPINO_LIVE_GUARD=$mark" ]; then
          kill -KILL "${proc#/proc/}" 2>/dev/null && found=1
          break
        fi
      done 2>/dev/null <"$proc/environ" || true
    done
    [ "$found" = 1 ] || break
    sleep 0.1
  done
  if [ -f "$mark/folders" ]; then
    while IFS= read -r folder; do rm -rf "$folder"; done <"$mark/folders"
  fi
  rm -rf "$mark"
}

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
  live_guard
  LIVE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tappino-live.XXXXXX")
  echo "$LIVE_TMP" >>"$TAPPINO_LIVE_GUARD/folders"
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
    live_guard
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
  live_wait_for 100 sh -c 'LC_ALL=C xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# A Wayland session without a screen: weston's headless back end with XWayland. Sets
# WAYLAND_DISPLAY, DISPLAY (XWayland's, started on the first X client) and XDG_SESSION_TYPE.
live_start_weston() {
  local log=$LIVE_TMP/weston.log
  LC_ALL=C weston --backend=headless-backend.so --shell=kiosk-shell.so --xwayland --socket=tappino-wayland \
    --idle-time=0 >"$log" 2>&1 &
  live_track $!
  live_wait_for 100 grep -q 'xserver listening on display' "$log"
  export WAYLAND_DISPLAY=tappino-wayland XDG_SESSION_TYPE=wayland
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n1)
  export DISPLAY
}
