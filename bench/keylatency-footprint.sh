#!/usr/bin/env bash
# Key-to-sound latency plus the footprint of typing: runs the keylatency harness on the program and
# adds what its report lacks, the wake-ups per second of the sound server and of the program.
#
# Usage: bench/keylatency-footprint.sh [options] [-- PROGRAM ARGS...]
#   --rate KEYS_PER_S  typing rate of the footprint run (30); the harness's gap is 1 / rate
#   --keys N           keys typed in it (300)      --rest S   quiet before the first key (5)
#   --idle S           idle period after typing (10)
#   --runs N           footprint runs (1). CPU time on a shared machine moves by a point or two from
#                      one run to the next, for the same program; with N > 1 the medians of the CPU and
#                      wake-up figures over the runs are printed after them.
#   --latency-keys N   keys of a second run for the latency figures (100; 0: none). At a typing
#                      rate sounds overlap and the harness cannot tell one key's onset from the
#                      last key's sound, so latency is measured with keys --latency-gap apart.
#   --latency-gap S    (0.3)
#   --sound ID         the built-in sound of every key (the default sound, a 22 ms click). Most
#                      others last 150 ms or more, so at a typing rate they overlap.
#   --out DIR          keep the runs (harness files, samples.json, footprint.json) in DIR/rate
#                      (DIR/rate-2 ... for more runs) and DIR/latency
#   --harness PATH     the keylatency script (KEYLATENCY, else ../shared/tools/keylatency/keylatency
#                      beside the checkout, else /work/shared/tools/keylatency/keylatency)
# PROGRAM defaults to build/release/src/ui/tappino. It starts with fresh configuration, data and
# cache folders and the play mode "always", so that every key sounds.
#
# The harness already reports the program's resident memory and CPU and the server's CPU. While it
# runs, this script reads every 20 ms the context switches of each of the server's and the program's
# threads (/proc/PID/task/TID/status) on CLOCK_MONOTONIC, the harness's clock, and afterwards takes
# the typing and idle windows from the harness's events.json. A voluntary switch is a thread going
# to sleep, so the voluntary switches per second are its wake-ups. "main thread" is what
# /proc/PID/status shows, the server's main loop (the protocol side); "all threads" adds the sink's
# I/O thread, which wakes once per sink block whatever the clients do. The recorder of the harness
# is a client of the same server, so the server's figures include serving it.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
rate=30 keys=300 runs=1 rest=5 idle=10 latency_keys=100 latency_gap=0.3 sound="" out="" harness=${KEYLATENCY:-}

usage() { sed -n '2,/^set -u/p' "${BASH_SOURCE[0]}" | sed -e '/^set -u/d' -e 's/^# \{0,1\}//'; exit 2; }

while [ $# -gt 0 ]; do
    case $1 in
        --rate) rate=$2; shift 2 ;;
        --keys) keys=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --rest) rest=$2; shift 2 ;;
        --idle) idle=$2; shift 2 ;;
        --latency-keys) latency_keys=$2; shift 2 ;;
        --latency-gap) latency_gap=$2; shift 2 ;;
        --sound) sound=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --harness) harness=$2; shift 2 ;;
        -h|--help) usage ;;
        --) shift; break ;;
        *) echo "keylatency-footprint: unknown option $1" >&2; usage ;;
    esac
done
if [ $# -eq 0 ]; then
    set -- "$root/build/release/src/ui/tappino"
fi
if [ -z "$harness" ]; then
    for candidate in "$root/../shared/tools/keylatency/keylatency" /work/shared/tools/keylatency/keylatency; do
        [ -x "$candidate" ] && { harness=$candidate; break; }
    done
fi
[ -n "$harness" ] && [ -x "$harness" ] || { echo "keylatency-footprint: harness not found (--harness)" >&2; exit 1; }
[ -x "$1" ] || { echo "keylatency-footprint: $1 is not a program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keylatency-footprint.XXXXXX") || exit 1
[ -n "$out" ] || out="$work/run"
mkdir -p "$out"
harness_pid=""
cleanup() {
    # The harness ends everything it started on its own way out.
    [ -n "$harness_pid" ] && kill -TERM "$harness_pid" 2>/dev/null && wait "$harness_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cfg="$work/config" data="$work/data" cache="$work/cache"

measure() {    # measure DIR KEYS GAP PROGRAM ARGS...: one harness run with the footprint added
    local dir=$1 n=$2 gap=$3 hold rc
    shift 3
    # Held for a third of the gap at most, so that the next key-down is not delayed by the key-up.
    hold=$(python3 -c "print(min(0.06, float('$gap') / 3))")
    rm -rf "$cfg" "$data" "$cache"
    mkdir -p "$cfg" "$data" "$cache" "$dir"
    local extra=""
    [ -n "$sound" ] && extra=$(printf ',\\"englishSound\\":\\"%s\\"' "$sound")
    printf '[General]\ndeciderSettings="@ByteArray({\\"playMode\\":\\"always\\"%s})"\n' "$extra" \
        > "$cfg/app.tappino.Tappino.conf"
    env XDG_CONFIG_HOME="$cfg" XDG_DATA_HOME="$data" XDG_CACHE_HOME="$cache" \
        "$harness" --keys "$n" --gap "$gap" --hold "$hold" --rest "$rest" --idle "$idle" --out "$dir" -- "$@" &
    harness_pid=$!

    sample "$harness_pid" "$dir" "$(basename "$1")"
    wait "$harness_pid"
    rc=$?
    harness_pid=""
    summarize "$dir"
    return $rc
}

sample() {      # sample HARNESS_PID DIR PROGRAM_NAME: context switches until the harness ends
    python3 - "$@" <<'EOF'
import json, os, sys, time

harness, out, program_name = int(sys.argv[1]), sys.argv[2], sys.argv[3][:15]

def children(ppid):
    found = {}
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % d) as f:
                s = f.read()
        except OSError:
            continue
        comm = s[s.find("(") + 1:s.rfind(")")]
        if int(s[s.rfind(")") + 2:].split()[1]) == ppid:
            found[comm] = int(d)
    return found

def switches(pid):
    """{tid: (voluntary, nonvoluntary)} for every thread of pid."""
    result = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return result
    for tid in tids:
        v = n = 0
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        v = int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches"):
                        n = int(line.split()[1])
        except OSError:
            continue
        result[int(tid)] = (v, n)
    return result

def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False

pids = {}
samples = []
while alive(harness):
    if "server" not in pids or "program" not in pids:
        kids = children(harness)
        if "pulseaudio" in kids:
            pids["server"] = kids["pulseaudio"]
        if program_name in kids:
            pids["program"] = kids[program_name]
    if pids:
        samples.append({"t": time.clock_gettime(time.CLOCK_MONOTONIC),
                        **{k: switches(p) for k, p in pids.items()}})
    time.sleep(0.02)
with open(os.path.join(out, "samples.json"), "w") as f:
    json.dump({"pids": pids, "samples": samples}, f)
EOF
}

summarize() {   # summarize DIR: footprint.json and the summary lines
    python3 - "$1" <<'EOF'
import json, os, sys

out = sys.argv[1]
try:
    with open(os.path.join(out, "events.json")) as f:
        ev = json.load(f)
    with open(os.path.join(out, "report.json")) as f:
        rep = json.load(f)
    with open(os.path.join(out, "samples.json")) as f:
        sm = json.load(f)
except OSError as e:
    sys.exit("keylatency-footprint: the harness left no report (%s)" % e)

def at(t, who, main_only):
    """Voluntary switches of who at time t, from the nearest sample at or after t."""
    best = None
    for s in sm["samples"]:
        if s["t"] >= t and who in s:
            best = s
            break
    if best is None:
        return None, None
    threads = best[who]
    pid = str(sm["pids"][who])
    keys = [pid] if main_only else list(threads)
    return best["t"], sum(threads[k][0] for k in keys if k in threads)

def rate(who, a, b, main_only):
    if a not in ev or b not in ev:
        return None
    t0, c0 = at(ev[a]["t"], who, main_only)
    t1, c1 = at(ev[b]["t"], who, main_only)
    if t0 is None or t1 is None or t1 <= t0:
        return None
    return (c1 - c0) / (t1 - t0)

lat = rep.get("latency_ms") or {}
cpu, scpu = rep["cpu"], rep["server_cpu"]
mem_t, mem_i = rep.get("mem_typing") or {}, rep.get("mem_idle") or {}
gap = rep["params"]["gap"]
fp = {
    "keys_per_s": 1 / gap if gap else None,
    "latency_ms": {k: lat.get(k) for k in ("median", "p90", "p99", "max")},
    "first_after_rest_ms": rep.get("first_after_rest_ms"),
    "after_idle_ms": rep.get("after_idle_ms"),
    "no_sound": rep.get("no_sound"),
    "program": {
        "rss_mb_typing": (mem_t.get("rss_kb") or 0) / 1024, "rss_mb_idle": (mem_i.get("rss_kb") or 0) / 1024,
        "cpu_percent_typing": (cpu.get("typing") or {}).get("percent"),
        "cpu_percent_idle": (cpu.get("idle") or {}).get("percent"),
        "wakeups_per_s_typing": rate("program", "cpu_typing0", "cpu_typing1", False),
        "wakeups_per_s_idle": rate("program", "cpu_idle0", "cpu_idle1", False)},
    "server": {
        "cpu_percent_typing": (scpu.get("typing") or {}).get("percent"),
        "cpu_percent_idle": (scpu.get("idle") or {}).get("percent"),
        "wakeups_per_s_typing_main": rate("server", "server_typing0", "server_typing1", True),
        "wakeups_per_s_idle_main": rate("server", "server_idle0", "server_idle1", True),
        "wakeups_per_s_typing_all": rate("server", "server_typing0", "server_typing1", False),
        "wakeups_per_s_idle_all": rate("server", "server_idle0", "server_idle1", False)},
}
with open(os.path.join(out, "footprint.json"), "w") as f:
    json.dump(fp, f, indent=1)

f1 = lambda v: "-" if v is None else "%.1f" % v
f2 = lambda v: "-" if v is None else "%.2f" % v
p, s, l = fp["program"], fp["server"], fp["latency_ms"]
print()
print("footprint at %s keys/s (%d keys):" % (f1(fp["keys_per_s"]), rep["params"]["keys"]))
print("  latency ms: median %s  p99 %s  max %s; first key after rest %s; after idle %s; keys without sound %s"
      % (f1(l["median"]), f1(l["p99"]), f1(l["max"]), f1(fp["first_after_rest_ms"]),
         f1(fp["after_idle_ms"]), fp["no_sound"]))
print("  program: RSS %s MB typing / %s MB idle; CPU %s %% typing / %s %% idle; wake-ups/s %s typing / %s idle"
      % (f1(p["rss_mb_typing"]), f1(p["rss_mb_idle"]), f2(p["cpu_percent_typing"]), f2(p["cpu_percent_idle"]),
         f1(p["wakeups_per_s_typing"]), f1(p["wakeups_per_s_idle"])))
print("  sound server: CPU %s %% typing / %s %% idle; wake-ups/s main thread %s typing / %s idle, "
      "all threads %s typing / %s idle"
      % (f2(s["cpu_percent_typing"]), f2(s["cpu_percent_idle"]), f1(s["wakeups_per_s_typing_main"]),
         f1(s["wakeups_per_s_idle_main"]), f1(s["wakeups_per_s_typing_all"]), f1(s["wakeups_per_s_idle_all"])))
EOF
}

medians() {     # medians DIR...: the median of each CPU and wake-up figure over the runs
    python3 - "$@" <<'EOF'
import json, os, statistics, sys

runs = []
for d in sys.argv[1:]:
    try:
        with open(os.path.join(d, "footprint.json")) as f:
            runs.append(json.load(f))
    except OSError:
        pass

def median(who, key, form="%.2f"):
    values = [r[who][key] for r in runs if r[who].get(key) is not None]
    return "-" if not values else form % statistics.median(values)

def each(who, key):
    return ", ".join("-" if r[who].get(key) is None else "%.2f" % r[who][key] for r in runs)

print()
print("medians of %d footprint runs:" % len(runs))
print("  program: CPU %s %% typing (%s); wake-ups/s %s typing"
      % (median("program", "cpu_percent_typing"), each("program", "cpu_percent_typing"),
         median("program", "wakeups_per_s_typing", "%.1f")))
print("  sound server: CPU %s %% typing (%s) / %s %% idle; wake-ups/s main thread %s typing, all threads %s typing"
      % (median("server", "cpu_percent_typing"), each("server", "cpu_percent_typing"),
         median("server", "cpu_percent_idle"), median("server", "wakeups_per_s_typing_main", "%.1f"),
         median("server", "wakeups_per_s_typing_all", "%.1f")))
EOF
}

rc=0
rate_dirs=()
for ((run = 1; run <= runs; run++)); do
    dir="$out/rate"
    [ "$run" -gt 1 ] && dir="$out/rate-$run"
    rate_dirs+=("$dir")
    measure "$dir" "$keys" "$(python3 -c "print(1.0 / float('$rate'))")" "$@" || rc=1
done
[ "$runs" -gt 1 ] && medians "${rate_dirs[@]}"
if [ "$latency_keys" -gt 0 ]; then
    measure "$out/latency" "$latency_keys" "$latency_gap" "$@" || rc=1
fi
exit $rc
