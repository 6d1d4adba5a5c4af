#!/usr/bin/env bash
# Measures the real demonstration program on a private Xvfb, beside a bare SDL2
# program in the same run:
#  - start-up: from just before the program is started to its first top-level
#    window mapped and showing something (its first frame), for the
#    demonstration and for a bare SDL2 program that opens a window of the same
#    size and presents one frame, started in turn, the median of each and the
#    median of the ratios of the pairs (the machine's load moves both of a
#    pair alike, so their ratio spreads less than either);
#  - CPU per sample while the chart runs: the program's CPU time (all threads)
#    over the phase divided by the samples it drew (one per 100 ms timer tick),
#    with the X server's CPU over the same phase reported beside, not counted;
#    over the same phase, at the same pace, the floor under it (paced_step,
#    when built): a process that only wakes up, and one that wakes up and does
#    the same chart's step on the headless backend;
#  - when the chart benchmark is built, the headless step of the same chart and
#    one memcpy of its image back to back (warm caches), and the two targets:
#    CPU per sample <= 2 x (step + memcpy), start-up <= 1.5 x the bare
#    program's.
# Not a test: the figures depend on the machine.
#
#   bench/demo/startup_and_cpu.sh [program] [seconds running] [start-up pairs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-build/release/demo/quendrel}")
seconds=${2:-10}
runs=${3:-15}
bench=${QUENDREL_FRAME_BENCH:-$(dirname "$program")/../bench/chart/frame_cost_bench}
paced=${QUENDREL_PACED_STEP:-$(dirname "$program")/../bench/demo/paced_step}
sample_ms=100

work=$(mktemp -d)
source "$here/../../scripts/xvfb.sh"
app=""
peers=()
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    for p in "${peers[@]}"; do kill "$p" 2>/dev/null || true; done
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

cc -O2 "$here/first_frame.c" -o "$work/first_frame" -lX11
# shellcheck disable=SC2046
cc -O2 "$here/bare_sdl_window.c" -o "$work/bare_sdl_window" $(sdl2-config --cflags --libs)

xvfb_start "$work/display" "$work/xvfb.log"

# Runs one start-up; sets `started_pid` and `started_ms` (the first frame's
# time). Called in this shell, never in a subshell, so that the pid is kept.
start_one() {
    local line
    line=$("$work/first_frame" "$@")
    started_pid=$(sed -E 's/.*pid=([0-9]+).*/\1/' <<<"$line")
    started_ms=$(sed -E 's/.*first_frame_ms=([0-9.]+).*/\1/' <<<"$line")
}
stop_one() {
    kill "$1" 2>/dev/null || true
    while kill -0 "$1" 2>/dev/null; do sleep 0.01; done
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The demonstration's window size, for the bare program.
start_one "$program"
size=$(xwininfo -id "$(xdotool search --name '^Quendrel$' | head -n 1)" |
    awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
stop_one "$started_pid"

demo_times=()
bare_times=()
ratios=()
for i in $(seq "$runs"); do
    # Which of a pair goes first alternates, so neither always meets the
    # caches and the server the other left behind.
    for which in $((i % 2)) $(((i + 1) % 2)); do
        if [ "$which" = 0 ]; then
            # shellcheck disable=SC2086
            start_one "$work/bare_sdl_window" $size
            bare_ms=$started_ms
        else
            start_one "$program"
            demo_ms=$started_ms
        fi
        stop_one "$started_pid"
    done
    bare_times+=("$bare_ms")
    demo_times+=("$demo_ms")
    ratios+=("$(awk -v a="$demo_ms" -v b="$bare_ms" 'BEGIN { printf "%.3f", a / b }')")
done
demo_start=$(printf '%s\n' "${demo_times[@]}" | median)
bare_start=$(printf '%s\n' "${bare_times[@]}" | median)
pair_ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "window: ${size/ / x }"
echo "start-up to first frame (median of $runs): demo ${demo_start} ms, bare SDL2 ${bare_start} ms" \
    "($(awk -v a="$demo_start" -v b="$bare_start" 'BEGIN { printf "%.2f", a / b }') x;" \
    "median ratio of the pairs ${pair_ratio} x)"
echo "  demo runs: ${demo_times[*]}"
echo "  bare runs: ${bare_times[*]}"

source "$here/../process_cpu.sh"

start_one "$program"
app=$started_pid
window=$(xdotool search --name '^Quendrel$' | head -n 1)
sleep 1
# "&Run/Stop" has the focus when the dialog opens: Enter starts the feed.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Return
sleep 1
samples=$((seconds * 1000 / sample_ms))
if [ -x "$paced" ]; then
    "$paced" wake "$samples" "$sample_ms" >"$work/wake.txt" &
    peers+=($!)
    "$paced" step "$samples" "$sample_ms" >"$work/step.txt" &
    peers+=($!)
fi
app_before=$(process_cpu_ns "$app")
x_before=$(process_cpu_ns "$xvfb_pid")
sleep "$seconds"
app_after=$(process_cpu_ns "$app")
x_after=$(process_cpu_ns "$xvfb_pid")
per_sample=$(awk -v d=$((app_after - app_before)) -v n=$samples 'BEGIN { printf "%.1f", d / n / 1000 }')
x_per_sample=$(awk -v d=$((x_after - x_before)) -v n=$samples 'BEGIN { printf "%.1f", d / n / 1000 }')
echo "CPU per sample while running ($samples samples): demo ${per_sample} us" \
    "(X server beside it, not counted: ${x_per_sample} us)"
if [ "${#peers[@]}" -gt 0 ]; then
    wait "${peers[@]}"
    peers=()
    wake=$(sed -E 's/.*=([0-9.]+).*/\1/' "$work/wake.txt")
    paced_step=$(sed -E 's/.*=([0-9.]+).*/\1/' "$work/step.txt")
    echo "  at the same pace, same phase: a bare wake-up ${wake} us; wake-up + headless step" \
        "${paced_step} us; the real window's own share $(awk -v p="$per_sample" -v s="$paced_step" \
            'BEGIN { printf "%.1f", p - s }') us"
fi

if [ -x "$bench" ]; then
    line=$("$bench" --benchmark_filter=BM_DemoStep --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep median)
    step=$(sed -E 's/.*step_ns=([0-9.]+)(k?).*/\1 \2/' <<<"$line" | awk '{ print $2 == "k" ? $1 * 1000 : $1 }')
    copy=$(sed -E 's/.*copy_ns=([0-9.]+)(k?).*/\1 \2/' <<<"$line" | awk '{ print $2 == "k" ? $1 * 1000 : $1 }')
    awk -v s="$step" -v c="$copy" -v p="$per_sample" -v d="$demo_start" -v b="$bare_start" \
        -v r="$pair_ratio" 'BEGIN {
        bound = 2 * (s + c) / 1000
        printf "headless step %.1f us + memcpy of the chart %.1f us: CPU target %.1f us per sample -> %s\n",
            s / 1000, c / 1000, bound, (p <= bound ? "met" : "not met")
        printf "start-up target %.1f ms (1.5 x bare) -> %s (median ratio of the pairs %.2f)\n", 1.5 * b,
            (d <= 1.5 * b ? "met" : "not met"), r
    }'
fi
