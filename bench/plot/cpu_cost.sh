#!/usr/bin/env bash
# quendrel-plot's CPU with 1,000 lines a second arriving (two columns, the
# default step rate), beside the same window and chart stepping at that rate
# with no input (plot_stepping_peer), both under Xvfb. Prints each one's CPU
# seconds per wall-clock second, measured after a warm-up, and their ratio
# (the program's bound: at most 1.1).
#   bench/plot/cpu_cost.sh BUILD_DIR [SECONDS] [LINES_PER_SECOND]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-20}
rate=${3:-1000}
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
ticks=$(getconf CLK_TCK)

cpu_ticks() { # pid -> user + system ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

measure() { # pid -> CPU seconds per second over $seconds, after 3 s of warm-up
    sleep 3
    local before after
    before=$(cpu_ticks "$1")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.4f", (b - a) / t / s }'
}

"$peer" >"$work/peer.log" 2>&1 &
peer_pid=$!
pids+=("$peer_pid")
peer_cpu=$(measure "$peer_pid")
kill "$peer_pid"

# The program reads the lines from a FIFO, so its own pid is known.
mkfifo "$work/lines"
"$source_" "$rate" >"$work/lines" &
pids+=("$!")
"$program" "$work/lines" >"$work/plot.log" 2>&1 &
plot_pid=$!
pids+=("$plot_pid")
plot_cpu=$(measure "$plot_pid")

echo "stepping with no input: $peer_cpu CPU s/s"
echo "quendrel-plot, $rate lines/s: $plot_cpu CPU s/s"
awk -v a="$plot_cpu" -v b="$peer_cpu" 'BEGIN { printf "bound_ratio=%.3f (at most 1.1)\n", a / b }'
