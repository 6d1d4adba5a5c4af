#!/usr/bin/env bash
# quendrel-plot --listen tcp with RATE lines a second (two columns) arriving
# over loopback, beside a bare loop that reads and parses the same stream
# (plot_bare_tcp_read), both fed by their own sender at the same time on one
# machine and measured over the same seconds, so that load from elsewhere
# falls on both alike. Prints each one's CPU seconds per wall-clock second,
# how far each sender fell behind its schedule at worst (a reader that does
# not keep up blocks its writes), the lines the program's caption counted,
# and the ratio of the two CPUs (the program's bound: at most 1.2).
#   bench/plot/tcp_cost.sh BUILD_DIR [SECONDS] [LINES_PER_SECOND]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-10}
rate=${3:-1000000}
program="$build/plot/quendrel-plot"
bare="$build/bench/plot/plot_bare_tcp_read"
sender="$build/bench/plot/plot_tcp_line_sender"
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/xvfb.sh"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    xvfb_stop
    [ -n "${QUENDREL_KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work/display" "$work/xvfb.log"
export QUENDREL_SCALE=1
source "$(dirname "$0")/../process_cpu.sh"

"$bare" 0 >"$work/bare.log" 2>&1 &
bare_pid=$!
pids+=("$bare_pid")
for _ in $(seq 100); do grep -q '^port' "$work/bare.log" && break; sleep 0.05; done
bare_port=$(awk '/^port/ { print $2 }' "$work/bare.log")
# The program takes the port it is given: another free one if it is taken.
for _ in $(seq 20); do
    plot_port=$((20000 + RANDOM % 40000))
    "$program" --listen "tcp:$plot_port" >"$work/plot.log" 2>&1 &
    plot_pid=$!
    sleep 0.3
    kill -0 "$plot_pid" 2>/dev/null && break
done
pids+=("$plot_pid")
window=$(xvfb_find_window "tcp:127.0.0.1:$plot_port" "$plot_pid")
sleep 1

"$sender" "$bare_port" "$rate" "$seconds" >"$work/bare_sender.log" &
bare_sender=$!
"$sender" "$plot_port" "$rate" "$seconds" >"$work/plot_sender.log" &
plot_sender=$!
bare_before=$(process_cpu_ns "$bare_pid")
plot_before=$(process_cpu_ns "$plot_pid")
wait "$bare_sender" "$plot_sender"
# What is still in the sockets is read within a moment.
sleep 0.5
bare_cpu=$(awk -v a="$bare_before" -v b="$(process_cpu_ns "$bare_pid")" -v s="$seconds" \
    'BEGIN { printf "%.4f", (b - a) / 1e9 / s }')
plot_cpu=$(awk -v a="$plot_before" -v b="$(process_cpu_ns "$plot_pid")" -v s="$seconds" \
    'BEGIN { printf "%.4f", (b - a) / 1e9 / s }')
sleep 1 # the caption's counts are redrawn a few times a second
caption=$(xdotool getwindowname "$window")
echo "bare read and parse: $bare_cpu CPU s/s, sender: $(cat "$work/bare_sender.log")"
echo "quendrel-plot --listen: $plot_cpu CPU s/s, sender: $(cat "$work/plot_sender.log")"
echo "caption: $caption"
echo "cpu_ratio=$(awk -v a="$plot_cpu" -v b="$bare_cpu" 'BEGIN { printf "%.3f", a / b }') (at most 1.2)"
