#!/usr/bin/env bash
# The X server killed in the middle of a large import: the program ends (Qt's X11 platform exits),
# and its stores hold what it last reported, with nothing half done. The first, small import makes a
# store that holds sounds and a set and applies that set (a settings change); the second, of 200
# sounds, is under way when the X server goes. The import is then either whole (if it ended just
# before the kill) or not there at all, and nothing in the sounds folder is unlisted.
#   x_server_lost.sh PROGRAM FAULTS_TESTS
set -euo pipefail
source "$(dirname "$0")/../support/live.sh"
live_in_session_bus "$@"
program=$1
faults_tests=$2
live_begin
fail() { live_fail "$@"; }
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb TMPDIR=$LIVE_TMP/tmp
mkdir -p "$TMPDIR" "$LIVE_TMP/in"
sounds_folder=$XDG_DATA_HOME/Tappino/Sounds

# Two archives: "small" (2 sounds, a distinctive volume) and "large" (200 sounds of 2 s).
python3 - "$LIVE_TMP/in" <<'PY'
import io, json, math, struct, sys, wave, zipfile
out = sys.argv[1]
def wav(seconds, freq):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
        n = int(44100 * seconds)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * freq * i / 44100))) for i in range(n)))
    return buf.getvalue()
def archive(path, name, count, seconds, settings):
    sounds = [{"id": "custom:s%d" % i, "name": "s%d" % i, "file": "sounds/%d.wav" % i, "gain": 1.0, "pitch": 0}
              for i in range(count)]
    def entry(name):  # a regular file, as zip tools record it
        info = zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0))
        info.external_attr = 0o100644 << 16
        return info
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        z.writestr(entry("manifest.json"), json.dumps({"formatVersion": 1, "name": name, "settings": settings,
                                                 "sounds": sounds}))
        data = wav(seconds, 440.0)
        for i in range(count):
            z.writestr(entry("sounds/%d.wav" % i), data)
archive(out + "/small.tappinoset", "small", 2, 0.1, {"englishVolume": 0.37})
archive(out + "/large.tappinoset", "large", 200, 2.0, {"englishVolume": 0.81})
PY

report() {  # the stores as the next start reads them
  LC_ALL=C TAPPINO_STORE_REPORT=1 QT_QPA_PLATFORM=offscreen "$faults_tests" --gtest_filter=LiveStoreReport.Print 2>/dev/null |
    grep -E '^(readCleanly|sounds|unlisted|missing|temporaries|set|englishVolume) '
}
fact() { report | sed -n "s/^$1 //p"; }
sound_files() { find "$sounds_folder" -maxdepth 1 -type f 2>/dev/null | wc -l; }
at_least_sound_files() { [ "$(sound_files)" -ge "$1" ]; }
settings_volume_is() { [ "$(fact englishVolume)" = "$1" ]; }

# Presses the default button of the next alert: a visible "Tappino" window other than $1.
answer_alert() {
  local previous=${1:-none} id=
  find_new() {
    id=$(LC_ALL=C xdotool search --onlyvisible --name '^Tappino$' 2>/dev/null | grep -vx "$previous" | head -n1)
    [ -n "$id" ]
  }
  live_wait_for 600 find_new || fail "no alert came"
  find_new
  # Typed through the X server's test extension into the focused window, as a person would.
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  echo "$id"
}

live_start_xvfb
xvfb_pid=${LIVE_PIDS[-1]}
live_start_openbox

# --- A store with sounds and a set, the set applied.
"$program" "$LIVE_TMP/in/small.tappinoset" >"$LIVE_TMP/program.out" 2>"$LIVE_TMP/program.err" &
program_pid=$!
live_track "$program_pid"
asked=$(answer_alert)                        # 取り込みますか？ -> 取り込む
live_wait_for 600 at_least_sound_files 2 || fail "the small import never stored its sounds"
reported=$(answer_alert "$asked")            # 取り込みました -> このセットにする
live_wait_for 600 settings_volume_is 0.37 || fail "the applied set never reached the settings file"

# --- The large import, with the X server killed once its first sounds are on the disk.
"$program" "$LIVE_TMP/in/large.tappinoset" >"$LIVE_TMP/second.out" 2>"$LIVE_TMP/second.err" ||
  fail "the second start did not hand the archive over"
answer_alert "$reported" >/dev/null         # 取り込みますか？ -> 取り込む
live_wait_for 1200 at_least_sound_files 3 || fail "the large import never began"
kill -9 "$xvfb_pid"
status=0
wait "$program_pid" || status=$?
# Qt's and Xlib's exit status; a crash on the way out would be 134 or 139.
[ "$status" -eq 1 ] || fail "the program ended with status $status, not by the exit of the lost display"
grep -q "ending without the event loop" "$LIVE_TMP/program.err" || fail "the end was not the program's own"

# --- What the next start reads.
report >"$LIVE_TMP/after.out"
cat "$LIVE_TMP/after.out"
fact readCleanly | grep -qx 1 || fail "the settings file cannot be read"
[ "$(fact unlisted)" = 0 ] || fail "files in the sounds folder that no store lists"
[ "$(fact missing)" = 0 ] || fail "listed sounds without their files"
[ "$(fact temporaries)" = 0 ] || fail "temporary files left in the settings folder"
[ "$(fact englishVolume)" = 0.37 ] || fail "the settings are not the last ones applied"
sounds=$(fact sounds)
sets=$(fact set | tr '\n' ' ')
case "$sounds:$sets" in
  "2:small ") echo "the large import was rolled back" ;;
  "202:small large ") echo "the large import had ended before the X server went" ;;
  *) fail "half an import: $sounds sounds, sets: $sets" ;;
esac
echo PASS
