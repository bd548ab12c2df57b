# Shared set-up for the input tests that need real components: the common live-test harness
# (private home, headless servers, session bus, clean-up) plus the input-method daemons.
source "$(dirname "${BASH_SOURCE[0]}")/../support/live.sh"

# A private home and runtime folder, removed at exit with every daemon started below.
begin_test() {
  live_begin
  TEST_TMP=$LIVE_TMP
  live_on_exit stop_restarted_ibus
}

# IBus daemons that a test restarted itself are found through their address files.
stop_restarted_ibus() {
  local file pid
  for file in "$XDG_CONFIG_HOME"/ibus/bus/*; do
    [ -f "$file" ] || continue
    pid=$(sed -n 's/^IBUS_DAEMON_PID=//p' "$file")
    if [ -n "$pid" ]; then live_track "$pid"; fi
  done
}

wait_for() { live_wait_for "$@"; }
in_session_bus() { live_in_session_bus "$@"; }
start_xvfb() { live_start_xvfb; }

start_ibus() {
  ibus write-cache >/dev/null 2>&1
  ibus-daemon -r --panel=disable --xim=false >/dev/null 2>&1 &
  live_track $!
  # Ready once it takes an engine; the tests start from the US layout. (Choosing a layout engine
  # fails without a display, as ibus cannot run setxkbmap, but the engine is set all the same.)
  wait_for 600 sh -c 'ibus engine xkb:us::eng; ibus engine'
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
  live_track $!
  # Asking the bus, not Fcitx5 itself, which would start a second one through bus activation.
  wait_for 600 sh -c 'LC_ALL=C dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q true'
}
