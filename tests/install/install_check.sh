#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs from it.
set -euo pipefail
build=$1
app_id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tappino-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

env -u DESTDIR cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
test -x "$prefix/bin/tappino" || fail "program not installed"
test -f "$prefix/lib/tappino/libtappino_fetch.so" || fail "download module not installed"
ls "$share"/tappino/sounds/*.wav >/dev/null 2>&1 || fail "built-in sounds not installed"
desktop=$share/applications/$app_id.desktop
test -f "$desktop" || fail "no desktop file named after the application id"
desktop-file-validate "$desktop" || fail "desktop file not valid"
grep -qx "Icon=$app_id" "$desktop" || fail "icon name is not the application id"
# The windows' class (Qt's is the application name) ties them to the entry; Japanese names for a
# Japanese desktop.
grep -qx "StartupWMClass=Tappino" "$desktop" || fail "no StartupWMClass"
for key in 'Name\[ja\]' 'Comment\[ja\]'; do
  grep -q "^$key=." "$desktop" || fail "no $key"
done
test -f "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "icon not installed"
xmllint --noout "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "icon is not well-formed"
test -f "$share/mime/packages/$app_id.xml" || fail "file types not installed"
for type in set song; do
  xmllint --noout "$share/icons/hicolor/scalable/mimetypes/application-x-tappino-$type.svg" ||
    fail "no icon for the $type file type"
done
for svg in "$share"/icons/hicolor/scalable/status/"$app_id"-*.svg; do
  xmllint --noout "$svg" || fail "status icon $svg"
done
[ "$(ls "$share"/icons/hicolor/scalable/status/"$app_id"-*-symbolic.svg | wc -l)" = 4 ] ||
  fail "the four template states are not installed as symbolic icons"

# The caches were refreshed by the install: the types resolve by extension, in any case, and the
# desktop file is their handler.
printf 'PK\003\004' >"$prefix/Trip.TappinoSet"
printf '{}' >"$prefix/song.tappinosong"
export PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$share XDG_DATA_HOME=$prefix/none XDG_CONFIG_HOME=$prefix/none XDG_CONFIG_DIRS=$prefix/none
type_of() { LC_ALL=C gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'; }
[ "$(type_of "$prefix/Trip.TappinoSet")" = application/x-tappino-set ] || fail "sound set type: $(type_of "$prefix/Trip.TappinoSet")"
[ "$(type_of "$prefix/song.tappinosong")" = application/x-tappino-song ] || fail "song type"
# The file manager's icon for a sound set is the one installed for its type.
LC_ALL=C gio info -a standard::icon "$prefix/Trip.TappinoSet" | grep -q "application-x-tappino-set" ||
  fail "sound sets have no icon of their own: $(gio info -a standard::icon "$prefix/Trip.TappinoSet")"
# The handler as the desktop database records it (what file managers read; gio's own listing of it
# was seen to come back empty now and then on a loaded machine).
grep -q "^application/x-tappino-set=.*$app_id.desktop" "$share/applications/mimeinfo.cache" ||
  fail "no handler for sound sets"
echo "installed and integrated"

# --- Uninstall: every installed file goes, the databases forget the program, the login item that
# starts it goes (another copy's stays), the user's settings and sounds stay unless purged.
uninstall=$(cd "$(dirname "$0")/../.." && pwd)/scripts/uninstall
home=$prefix/home
mkdir -p "$home/config/autostart" "$home/data/Tappino/Sounds"
user_files() {
  printf '[Desktop Entry]\nType=Application\nExec="%s"\nTryExec=%s\n' "$1" "$1" \
    >"$home/config/autostart/$app_id.desktop"
  printf '[General]\n' >"$home/config/$app_id.conf"
  printf 'RIFF' >"$home/data/Tappino/Sounds/mine.wav"
}
run_uninstall() {
  env -u SUDO_USER HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    bash "$uninstall" "$@" "$build" >"$prefix/uninstall.log" || fail "uninstall failed: $(cat "$prefix/uninstall.log")"
}
mapfile -t installed <"$build/install_manifest.txt"
user_files "$prefix/bin/tappino"
run_uninstall
for f in "${installed[@]}"; do
  [ ! -e "$f" ] || fail "left installed: $f"
done
[ ! -e "$share/tappino" ] || fail "the program's data folder is left"
[ ! -e "$prefix/lib/tappino" ] || fail "the program's module folder is left"
! grep -rqs "$app_id" "$share/applications" || fail "the desktop database still names the program"
! grep -rqs "tappino" "$share/mime" || fail "the file-type database still names the program's types"
! grep -qs "$app_id" "$share/icons/hicolor/icon-theme.cache" || fail "the icon cache still names the icons"
[ "$(type_of "$prefix/Trip.TappinoSet")" != application/x-tappino-set ] || fail "sound set type still known"
[ ! -e "$home/config/autostart/$app_id.desktop" ] || fail "the login item of the removed program is left"
[ -f "$home/config/$app_id.conf" ] && [ -f "$home/data/Tappino/Sounds/mine.wav" ] ||
  fail "the user's settings or sounds were removed without being asked"
# Nothing else was installed here: the databases made for the program and the folders it needed go
# too, all but the prefix's own bin, lib and share.
left=$(cd "$prefix" && find bin lib share -mindepth 1 2>&1 || true)
[ -z "$left" ] || fail "left after the uninstall: $left"

# Another program's file types, desktop file and icon beside this program's: they stay, and the
# databases are made again with theirs only.
mkdir -p "$share/mime/packages" "$share/applications" "$share/icons/hicolor/scalable/apps"
cat >"$share/mime/packages/other.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-doc"><comment>Other</comment><glob pattern="*.otherdoc"/></mime-type>
</mime-info>
XML
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=application/x-other-doc;\n' \
  >"$share/applications/other.desktop"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>\n' >"$share/icons/hicolor/scalable/apps/other.svg"

# Again, purging, with a login item that starts another copy.
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >/dev/null
user_files /opt/other/bin/tappino
run_uninstall --purge
[ -f "$home/config/autostart/$app_id.desktop" ] || fail "another copy's login item was removed"
[ ! -e "$home/config/$app_id.conf" ] && [ ! -e "$home/data/Tappino" ] || fail "purge kept the user's files"
[ ! -e "$prefix/bin/tappino" ] || fail "purge left the program"
printf 'x' >"$prefix/file.otherdoc"
[ "$(type_of "$prefix/file.otherdoc")" = application/x-other-doc ] || fail "another program's type was lost"
[ "$(type_of "$prefix/Trip.TappinoSet")" != application/x-tappino-set ] || fail "sound set type still known"
grep -q '^application/x-other-doc=other.desktop' "$share/applications/mimeinfo.cache" ||
  fail "another program's handler was lost"
! grep -rqs "tappino" "$share/mime" "$share/applications" || fail "the databases still name the program"
[ -f "$share/icons/hicolor/scalable/apps/other.svg" ] || fail "another program's icon was removed"
! grep -qs "$app_id" "$share/icons/hicolor/icon-theme.cache" || fail "the icon cache still names the icons"
[ ! -e "$share/icons/hicolor/scalable/status" ] || fail "the status icons' folder is left"
echo "uninstalled"
