#!/usr/bin/env bash
# The program on a desktop, each service played by a stand-in on a private session bus: the tray
# item's icon names over the StatusNotifier interface (themed where the theme has the icons, pictures
# only otherwise), the notice when no tray is offered, the start line, and no session bus started
# when none can be found.
#   desktop_live.sh PROGRAM STATUS_ICON_FOLDER APP_ID
set -euo pipefail
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
program=$1
icons=$2
app_id=$3
fake=$(dirname "$0")/fake_desktop.py
live_begin
fail() { live_fail "$@"; }
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=XFCE

# A program of this test, its process id in pid, stopped at the end; $1 names its output files.
start_program() {
  local name=$1
  shift
  "$@" >"$LIVE_TMP/$name.out" 2>"$LIVE_TMP/$name.err" &
  pid=$!
  live_track "$pid"
}
running_line() { grep -q "^Tappino is running\." "$LIVE_TMP/$1.out"; }
stop_program() {
  kill "$1" 2>/dev/null || true
  live_wait_for 150 sh -c "! kill -0 $1" || fail "the program did not end within 15 s of being told to"
  wait "$1" 2>/dev/null || true
}
sni() {  # property of the tray item
  LC_ALL=C gdbus call --session --dest "$1" --object-path /StatusNotifierItem \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2"
}

# --- No display: no start line, only the reason.
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$LIVE_TMP/nodisplay.out" 2>"$LIVE_TMP/nodisplay.err"; then
  fail "started without a display"
fi
running_line nodisplay && fail "said it runs without a display"
[ -s "$LIVE_TMP/nodisplay.err" ] || fail "no reason given without a display"

live_start_xvfb

# --- No session bus address: the program runs and no bus of ours is left behind.
start_program nobus env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen "$program"
live_wait_for 300 running_line nobus || fail "the start line never came without a bus"
# A second copy hands over and never says it runs.
env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen "$program" >"$LIVE_TMP/second.out" 2>"$LIVE_TMP/second.err" ||
  true
running_line second && fail "a second copy said it runs"
grep -q "already running" "$LIVE_TMP/second.out" || fail "the second copy did not hand over"
stop_program "$pid"
for proc in /proc/[0-9]*; do
  case "$(cat "$proc/comm" 2>/dev/null)" in
    dbus-daemon | dbus-launch)
      if tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "HOME=$HOME"; then
        fail "a session bus was started: $(tr '\0' ' ' <"$proc/cmdline")"
      fi
      ;;
  esac
done

# --- No tray, a notification server: told once, in Japanese; the start line comes all the same.
/usr/bin/python3 "$fake" notifications "$LIVE_TMP/notifications.log" &
live_track $!
live_wait_for 100 grep -q ready "$LIVE_TMP/notifications.log"
start_program notray "$program"
live_wait_for 300 running_line notray || fail "the start line never came without a tray"
# The notice waits for a panel starting with the session (TrayIcon::panelGrace, 12 s) first.
live_wait_for 600 grep -q '"event": "notify"' "$LIVE_TMP/notifications.log" || fail "no notice without a tray"
grep '"event": "notify"' "$LIVE_TMP/notifications.log" | grep -q 'Tappino は動いています' || fail "notice title"
grep '"event": "notify"' "$LIVE_TMP/notifications.log" | grep -q 'もう一度起動すると、設定が開きます' ||
  fail "the notice does not say that a second start opens the settings"
stop_program "$pid"
[ "$(grep -c '"event": "notify"' "$LIVE_TMP/notifications.log")" = 1 ] || fail "told more than once"

# --- A tray host: the item's icon name where the theme has the icons, the pictures in any case.
/usr/bin/python3 "$fake" watcher "$LIVE_TMP/watcher.log" &
live_track $!
live_wait_for 100 grep -q ready "$LIVE_TMP/watcher.log"
item_service() { sed -n 's/.*"event": "item", "service": "\([^"]*\)".*/\1/p' "$LIVE_TMP/watcher.log" | tail -n1; }
items_seen() { [ "$(grep -c '"event": "item"' "$LIVE_TMP/watcher.log")" -ge "$1" ]; }

# From a build tree: the theme knows no such icons; the item names the build's icons and points the
# host at their folder, so that a symbolic one is recoloured as an installed one is.
unquoted() { sed -n "s/^(<'\(.*\)'>,)\$/\1/p"; }
start_program buildtree "$program"
live_wait_for 300 items_seen 1 || fail "no tray item registered"
service=$(item_service)
live_wait_for 50 sh -c "LC_ALL=C gdbus call --session --dest '$service' --object-path /StatusNotifierItem --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconPixmap | grep -q '(22, 22'" ||
  fail "no 22-pixel picture: $(sni "$service" IconPixmap | head -c 200)"
folder=$(sni "$service" IconThemePath | unquoted)
[ "$folder" -ef "$icons" ] || fail "the host is not pointed at the build's icons: '$folder'"
live_wait_for 50 sh -c "gdbus call --session --dest '$service' --object-path /StatusNotifierItem --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconName | grep -q \"'$app_id-\"" ||
  fail "no icon name from the build tree: $(sni "$service" IconName)"
name=$(sni "$service" IconName | unquoted)
[ -f "$folder/$name.svg" ] || fail "the named icon is not in that folder: $name"
stop_program "$pid"

# Installed: the themed name, symbolic for the template states, and still the pictures; the host
# looks in its theme only.
mkdir -p "$LIVE_TMP/share/icons/hicolor/scalable" "$LIVE_TMP/bin"
cp -r "$icons" "$LIVE_TMP/share/icons/hicolor/scalable/status"
cp "$program" "$LIVE_TMP/bin/tappino"
start_program installed env XDG_DATA_DIRS="$LIVE_TMP/share:/usr/share" "$LIVE_TMP/bin/tappino"
live_wait_for 300 items_seen 2 || fail "no tray item registered with the themed icons"
service=$(item_service)
[ "$(sni "$service" IconThemePath)" = "(<''>,)" ] || fail "an installed copy points the host elsewhere: $(sni "$service" IconThemePath)"
name=$(sni "$service" IconName | unquoted)
case "$name" in
  "$app_id"-needs-permission-symbolic | "$app_id"-paused-symbolic | "$app_id"-secure-input-symbolic | \
    "$app_id"-japanese-symbolic | "$app_id"-english | "$app_id"-english-lit | "$app_id"-secure-input-leaked) ;;
  *) fail "icon name: '$name'" ;;
esac
[ -f "$LIVE_TMP/share/icons/hicolor/scalable/status/$name.svg" ] || fail "the named icon is not installed: $name"
sni "$service" IconPixmap | grep -q '(22, 22' || fail "no picture beside the name"
stop_program "$pid"
echo "desktop services: icon names, notice, start line and no bus all as expected"
