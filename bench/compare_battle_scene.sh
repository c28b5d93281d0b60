#!/usr/bin/env bash
# Old and new battle scene benches side by side: for 1, 2, 4 and 8 drawing threads, the twelve
# BM_BattleScene cases (0/12/36 mages x 0/28/56/110 enemies) of OLD_BENCH, then of NEW_BENCH,
# medians of five repetitions; one markdown table a thread count with old -> new frame times
# (ms), and for the crowded frame (36 x 110) its batches, sim, list, queue, raster and wait
# ("-": a counter the older bench does not report).
# The machine drifts: trust the ratios of one run, and read the load averages printed around it.
#
#   bench/compare_battle_scene.sh build-old/b/bench/bench_battle_scene build/bench/bench_battle_scene
set -euo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: $0 OLD_BENCH NEW_BENCH (two bench_battle_scene binaries)" >&2
    exit 2
fi
old=$1
new=$2
threads_list=${COMPARE_THREADS:-"1 2 4 8"}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # binary threads json
    GAME_RASTER_THREADS=$2 "$1" --benchmark_filter='^BM_BattleScene/' --benchmark_repetitions=5 \
        --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true --benchmark_format=json \
        >"$3" 2>/dev/null
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for t in $threads_list; do
    run "$old" "$t" "$out/old_$t.json"
    run "$new" "$t" "$out/new_$t.json"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

python3 - "$out" "$threads_list" <<'EOF'
import json, re, sys

out, threads = sys.argv[1], sys.argv[2].split()

def medians(path):
    """(mages, enemies) -> counters of the median aggregate."""
    with open(path) as f:
        data = json.load(f)
    cases = {}
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") != "median":
            continue
        m = re.match(r"BM_BattleScene/mages:(\d+)/enemies:(\d+)", b["name"])
        if m:
            cases[(int(m.group(1)), int(m.group(2)))] = b
    return cases

def fmt(case, key, digits=2):
    if case is None or key not in case:
        return "-"
    return f"{case[key]:.{digits}f}"

mages, enemies = [0, 12, 36], [0, 28, 56, 110]
for t in threads:
    old, new = medians(f"{out}/old_{t}.json"), medians(f"{out}/new_{t}.json")
    print(f"### {t} drawing thread{'s' if t != '1' else ''}: frame_ms, old -> new (medians of 5)")
    print()
    print("| mages \\ enemies | " + " | ".join(str(e) for e in enemies) + " |")
    print("|---|" + "---|" * len(enemies))
    for m in mages:
        cells = [f"{fmt(old.get((m, e)), 'frame_ms')} -> {fmt(new.get((m, e)), 'frame_ms')}" for e in enemies]
        print(f"| {m} | " + " | ".join(cells) + " |")
    print()
    o, n = old.get((36, 110)), new.get((36, 110))
    parts = [("batches", 1), ("sim_ms", 2), ("list_ms", 2), ("queue_ms", 2), ("raster_ms", 2), ("wait_ms", 2)]
    print("36 x 110: " + ", ".join(f"{k} {fmt(o, k, d)} -> {fmt(n, k, d)}" for k, d in parts))
    print()
EOF
