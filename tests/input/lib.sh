# Shared set-up for the input tests that need real components: a private home, daemons started
# headless and always stopped again, however the test ends.
set -euo pipefail

# Python-based input-method engines must run the system python3, whatever comes first on PATH.
export PATH=/usr/bin:/bin:$PATH

TEST_PIDS=()
TEST_TMP=

# A private home and runtime folder, removed at exit with every daemon started below.
begin_test() {
  TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tappino-input.XXXXXX")
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  export HOME=$TEST_TMP XDG_CONFIG_HOME=$TEST_TMP/.config XDG_CACHE_HOME=$TEST_TMP/.cache \
         XDG_DATA_HOME=$TEST_TMP/.local/share XDG_RUNTIME_DIR=$TEST_TMP/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset IBUS_ADDRESS IBUS_ADDRESS_FILE WAYLAND_DISPLAY XDG_SESSION_TYPE GTK_IM_MODULE QT_IM_MODULE DISPLAY
}

cleanup() {
  local pid file
  # IBus daemons that a test restarted itself are found through their address files.
  for file in "$XDG_CONFIG_HOME"/ibus/bus/*; do
    [ -f "$file" ] || continue
    pid=$(sed -n 's/^IBUS_DAEMON_PID=//p' "$file")
    if [ -n "$pid" ]; then TEST_PIDS+=("$pid"); fi
  done
  for pid in "${TEST_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${TEST_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$TEST_TMP" ]; then rm -rf "$TEST_TMP"; fi
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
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

# Runs the whole script again inside its own session bus (call it first).
in_session_bus() {
  if [ -z "${TAPPINO_SESSION_BUS:-}" ]; then
    export TAPPINO_SESSION_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
  fi
}

start_xvfb() {
  local fd_file=$TEST_TMP/display
  # -noreset: the server would otherwise reset, refusing connections, whenever its last client leaves.
  Xvfb -displayfd 9 -screen 0 640x480x24 -nolisten tcp -noreset 9>"$fd_file" >/dev/null 2>&1 &
  TEST_PIDS+=($!)
  wait_for 100 test -s "$fd_file"
  export DISPLAY=:$(head -n1 "$fd_file")
}

start_ibus() {
  ibus write-cache >/dev/null 2>&1
  ibus-daemon -r --panel=disable --xim=false >/dev/null 2>&1 &
  TEST_PIDS+=($!)
  # Ready once it takes an engine; the tests start from the US layout. (Choosing a layout engine
  # fails without a display, as ibus cannot run setxkbmap, but the engine is set all the same.)
  wait_for 100 sh -c 'ibus engine xkb:us::eng; ibus engine'
}

# Fcitx5 with the Japanese layout and Anthy, nothing but its D-Bus front end (not even its IBus
# stand-in, which would take the address file of a real IBus daemon).
start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=jp
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-jp
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
  fcitx5 --disable=wayland,waylandim,xcb,xim,classicui,kimpanel,notificationitem,notifications,clipboard,ibusfrontend \
    >"$TEST_TMP/fcitx5.log" 2>&1 &
  TEST_PIDS+=($!)
  # Asking the bus, not Fcitx5 itself, which would start a second one through bus activation.
  wait_for 100 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q true'
}
