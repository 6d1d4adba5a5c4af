#!/bin/sh
# Runs the chart's benchmarks of two release builds in turn (the order swapped
# every round, each run pinned to one core) and prints, for every figure, the
# median and range of each build and the change of the medians.
# usage: bench/compare_builds.sh BEFORE_BUILD AFTER_BUILD [RUNS] [CPU] [OUT_DIR]
set -eu
before=$1 after=$2 runs=${3:-5} cpu=${4:-3}
out=${5:-$(mktemp -d)}
benches="bench/chart/frame_cost_bench bench/chart/chart_bench"
mkdir -p "$out"
round=1
while [ "$round" -le "$runs" ]; do
    if [ $((round % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for bench in $benches; do
        for side in $order; do
            if [ "$side" = before ]; then build=$before; else build=$after; fi
            taskset -c "$cpu" "$build/$bench" --benchmark_out_format=json \
                --benchmark_out="$out/$side-$(basename "$bench")-$round.json" >/dev/null
        done
    done
    round=$((round + 1))
done
python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
# Per benchmark, the time and every counter that is a ratio or a time.
figures = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    side = os.path.basename(path).split("-")[0]
    for row in json.load(open(path))["benchmarks"]:
        name = row["name"].removesuffix("/manual_time")
        values = {"time_ns": row["real_time"]}
        values.update({k: v for k, v in row.items() if k.endswith(("_ratio", "_ns")) or k == "ratio"})
        for key, value in values.items():
            figures.setdefault((name, key), {}).setdefault(side, []).append(value)
def show(values):
    return f"{statistics.median(values):.4g} ({min(values):.4g}–{max(values):.4g})"
print("| Benchmark | Figure | before: median (range) | after: median (range) | change |")
print("|---|---|---|---|---|")
for (name, key), sides in figures.items():
    if "before" in sides and "after" in sides:
        change = statistics.median(sides["after"]) / statistics.median(sides["before"]) - 1
        print(f"| {name} | {key} | {show(sides['before'])} | {show(sides['after'])} | {change:+.1%} |")
PY
echo "runs kept in $out" >&2
