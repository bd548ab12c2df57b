#!/usr/bin/env bash
# The README's way from a clone to an installed program and back again: the targets scripts/run
# builds, then `cmake --install` (here into a DESTDIR), then scripts/uninstall. The targets are
# built in the test's own build folder rather than a release one, which would cost CI a second full
# build: the build graph shows whether they make what the install copies.
#   readme_install.sh BUILD_DIR GENERATOR
set -euo pipefail
build=$1
generator=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/tappino-readme.XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export LC_ALL=C

# --- An install whose input is missing copies nothing, names what is missing and how to build it
# (a small project with the same install check).
mini=$stage/mini
mkdir -p "$mini/src"
cat >"$mini/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(mini NONE)
include($root/cmake/InstallInputs.cmake)
install(FILES \${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt DESTINATION share/first)
tappino_install_inputs(\${CMAKE_BINARY_DIR}/made.txt)
install(FILES \${CMAKE_BINARY_DIR}/made.txt DESTINATION share/second)
tappino_write_install_inputs()
CMAKE
cmake -S "$mini/src" -B "$mini/build" -G "$generator" >/dev/null || fail "the small project does not configure"
if DESTDIR=$mini/root cmake --install "$mini/build" >"$mini/install.log" 2>&1; then
  fail "an install with a missing input succeeded"
fi
[ ! -e "$mini/root" ] || fail "an install with a missing input copied: $(find "$mini/root" -type f)"
grep -q "Nothing was installed" "$mini/install.log" || fail "no word of it: $(cat "$mini/install.log")"
grep -q "$mini/build/made.txt" "$mini/install.log" || fail "the missing file is not named"
grep -q "cmake --build $mini/build" "$mini/install.log" || fail "no way to build it is given"
touch "$mini/build/made.txt"
DESTDIR=$mini/root cmake --install "$mini/build" >/dev/null || fail "the complete install failed"
[ "$(find "$mini/root" -type f | wc -l)" = 2 ] || fail "the complete install did not copy both files"

# --- The targets scripts/run builds.
targets=$(sed -n 's/^cmake --build --preset release --target \(.*\) -j .*/\1/p' "$root/scripts/run")
[ -n "$targets" ] || fail "cannot read the targets of scripts/run"
read -ra targets <<<"$targets"
cmake --build "$build" --target "${targets[@]}" >"$stage/build.log" 2>&1 ||
  fail "building ${targets[*]} failed: $(tail -n 20 "$stage/build.log")"

# Everything the install copies out of the build folder is made by those targets (the build graph
# says, so a target scripts/run forgets is caught although this build folder has built it), and the
# install checks for it before it copies anything. A folder is made when its stamp is.
[ "$generator" = Ninja ] || {
  echo "SKIP: the build graph is read from Ninja"
  exit 77
}
made=$stage/made.txt
ninja -C "$build" -t inputs "${targets[@]}" | sed "s|^\([^/]\)|$build/\1|" | sort -u >"$made"
# What the targets run, order-only custom targets included (which `-t inputs` does not follow).
commands=$stage/commands.txt
ninja -C "$build" -t commands "${targets[@]}" | sort -u >"$commands"
mapfile -t checked < <(sed -n '/^set(TAPPINO_INSTALL_INPUTS$/,/^)$/{s/^  //p}' "$build"/install-inputs-*.cmake)
[ "${#checked[@]}" -gt 0 ] || fail "the build wrote no list of install inputs"
mapfile -t sources < <(find "$build" -name cmake_install.cmake -exec grep -oh "\"$build/[^\"\$]*\"" {} + |
  tr -d '"' | grep -v -e '/cmake_install\.cmake$' -e '/install-inputs-[^/]*\.cmake$' | sort -u)
[ "${#sources[@]}" -gt 3 ] || fail "no install sources found in the install scripts"
for source in "${sources[@]}"; do
  source=${source%/}
  if [ -d "$source" ]; then
    stamp=$source.stamp
  else
    stamp=$source
  fi
  grep -qxF "$stamp" "$made" && continue
  made_by=$(ninja -C "$build" -t commands "${stamp#"$build"/}" 2>/dev/null | tail -n 1 || true)
  [ -n "$made_by" ] && grep -qxF -- "$made_by" "$commands" && continue
  # A file written when the build is configured is there before any target is built.
  if ninja -C "$build" -t query "${stamp#"$build"/}" 2>/dev/null | grep -q '^  input:'; then
    fail "the install copies $source, which ${targets[*]} does not build"
  fi
  [ -e "$source" ] || fail "the install copies $source, which the configuration did not write"
  printf '%s\n' "${checked[@]}" | grep -qxF "$stamp" ||
    fail "the install copies $source without checking for it first"
done

# --- Into a DESTDIR: exactly what the manifest lists is there.
dest=$stage/root
DESTDIR=$dest cmake --install "$build" >"$stage/install.log" 2>&1 || fail "install failed: $(cat "$stage/install.log")"
manifest=$build/install_manifest.txt
diff <(find "$dest" ! -type d | sed "s|^$dest||" | sort) <(sort "$manifest") >"$stage/diff.txt" ||
  fail "installed files and the manifest differ (< installed only, > listed only): $(cat "$stage/diff.txt")"
grep -q '/bin/tappino$' "$manifest" || fail "the program is not in the manifest"

# --- scripts/uninstall removes everything listed, and the folders that held only that.
mkdir -p "$stage/home"
env -u SUDO_USER DESTDIR="$dest" HOME="$stage/home" XDG_CONFIG_HOME="$stage/home/config" XDG_DATA_HOME="$stage/home/data" \
  bash "$root/scripts/uninstall" "$build" >"$stage/uninstall.log" 2>&1 ||
  fail "uninstall failed: $(cat "$stage/uninstall.log")"
left=$(find "$dest" ! -type d)
[ -z "$left" ] || fail "left after the uninstall: $left"
prefix=$dest$(dirname "$(dirname "$(grep '/bin/tappino$' "$manifest")")")
left=$(find "$dest" -mindepth 1 -type d ! -path "$prefix" ! -path "$prefix/bin" ! -path "$prefix/lib" \
  ! -path "$prefix/share" | while read -r d; do case "$prefix" in "$d"/*) ;; *) echo "$d" ;; esac; done)
[ -z "$left" ] || fail "folders left after the uninstall: $left"
echo "built ${targets[*]}, installed $(wc -l <"$manifest") files as listed, and uninstalled them"
