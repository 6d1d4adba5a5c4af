#!/usr/bin/env bash
# quendrel-plot's CPU with 1,000 lines a second arriving (two columns, the
# default step rate), beside the same window and chart stepping at that rate
# with no input (plot_stepping_peer), both on one Xvfb and measured over the
# same seconds, so that load from elsewhere falls on both alike. Prints each
# one's CPU seconds per wall-clock second for every round, and the median of
# the rounds' ratios (the program's bound: at most 1.1).
#   bench/plot/cpu_cost.sh BUILD_DIR [SECONDS_PER_ROUND] [ROUNDS] [LINES_PER_SECOND]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-10}
rounds=${3:-3}
rate=${4:-1000}
program="$build/plot/quendrel-plot"
peer="$build/bench/plot/plot_stepping_peer"
source_="$build/bench/plot/plot_line_source"
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/xvfb.sh"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work/display" "$work/xvfb.log"
export QUENDREL_SCALE=1
source "$(dirname "$0")/../process_cpu.sh"

"$peer" >"$work/peer.log" 2>&1 &
peer_pid=$!
pids+=("$peer_pid")
# The program reads the lines from a FIFO, so its own pid is known.
mkfifo "$work/lines"
"$source_" "$rate" >"$work/lines" &
pids+=("$!")
"$program" "$work/lines" >"$work/plot.log" 2>&1 &
plot_pid=$!
pids+=("$plot_pid")
sleep 3 # warm-up

ratios=()
for round in $(seq "$rounds"); do
    peer_before=$(process_cpu_ns "$peer_pid")
    plot_before=$(process_cpu_ns "$plot_pid")
    sleep "$seconds"
    peer_cpu=$(awk -v a="$peer_before" -v b="$(process_cpu_ns "$peer_pid")" -v s="$seconds" \
        'BEGIN { printf "%.4f", (b - a) / 1e9 / s }')
    plot_cpu=$(awk -v a="$plot_before" -v b="$(process_cpu_ns "$plot_pid")" -v s="$seconds" \
        'BEGIN { printf "%.4f", (b - a) / 1e9 / s }')
    ratio=$(awk -v a="$plot_cpu" -v b="$peer_cpu" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    echo "round $round: stepping with no input $peer_cpu CPU s/s, quendrel-plot at $rate lines/s $plot_cpu CPU s/s, ratio $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
echo "bound_ratio=$median (median of $rounds rounds; at most 1.1)"
