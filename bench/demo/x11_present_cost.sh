#!/usr/bin/env bash
# What a step costs on a real X server, program and server both, beside bare
# Xlib programs drawing the same picture at the same pace, one after another
# on one private Xvfb (1920 x 1200), each measured alone so that the
# server's CPU over its seconds is its own:
#  - quendrel-plot --size 1900x1000 fed 1,000 lines a second, stepping 60
#    times a second; the bare XCopyArea peer (bare_xcopyarea_peer.c: draws in
#    a server-side pixmap, scrolls it there, copies the plot to the window);
#    and the bare whole-plot peer (bare_shm_whole_peer.c: scrolls its own
#    memory and puts the whole plot through shared memory every step), all at
#    the plot's window size, in ROUNDS rounds of rotating order; then the
#    headless frame at 1920 x 1080 (frame_cost_bench) back to back. Targets:
#    program CPU per step <= 1.5 x the headless frame, program + server <=
#    1.5 x the XCopyArea peer's.
#  - the demonstration at 10 samples a second beside the XCopyArea peer at its
#    window size and pace, in PAIRS alternating pairs; the median of the
#    pairs' ratios, program and program + server. Target <= 1.2 both.
#  - the machine's wake-up floor: a process that only wakes from poll, at
#    each pace (paced_step).
# Not a test: the figures depend on the machine.
#
#   bench/demo/x11_present_cost.sh [BUILD_DIR] [SECONDS] [ROUNDS] [PAIRS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/release}")
seconds=${2:-10}
rounds=${3:-3}
pairs=${4:-5}
plot="$build/plot/quendrel-plot"
lines="$build/bench/plot/plot_line_source"
demo="$build/demo/quendrel"
frame_bench="$build/bench/chart/frame_cost_bench"
paced="$build/bench/demo/paced_step"

work=$(mktemp -d)
export XVFB_SCREEN=1920x1200x24
source "$here/../../scripts/xvfb.sh"
source "$here/../process_cpu.sh"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -I"$here" "$here/bare_xcopyarea_peer.c" -o "$work/xcopyarea_peer" -lX11 -lm
cc -O2 -I"$here" "$here/bare_shm_whole_peer.c" -o "$work/shm_whole_peer" -lX11 -lXext -lm
xvfb_start "$work/display" "$work/xvfb.log"
export QUENDREL_SCALE=1

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
stop() {
    kill "$@" 2>/dev/null || true
    for p in "$@"; do while kill -0 "$p" 2>/dev/null; do sleep 0.01; done; done
    pids=()
}

# Measures process $1 over $seconds: sets prog_us and server_us per step,
# for $2 steps a second.
measure() {
    local pid=$1 rate=$2 p0 x0 p1 x1
    p0=$(process_cpu_ns "$pid")
    x0=$(process_cpu_ns "$xvfb_pid")
    sleep "$seconds"
    p1=$(process_cpu_ns "$pid")
    x1=$(process_cpu_ns "$xvfb_pid")
    prog_us=$(awk -v d=$((p1 - p0)) -v n="$(awk -v r="$rate" -v s="$seconds" 'BEGIN { print r * s }')" \
        'BEGIN { printf "%.1f", d / n / 1000 }')
    server_us=$(awk -v d=$((x1 - x0)) -v n="$(awk -v r="$rate" -v s="$seconds" 'BEGIN { print r * s }')" \
        'BEGIN { printf "%.1f", d / n / 1000 }')
}

window_size() { # of the first window named $1
    local id
    id=$(xvfb_find_window "$1" "$2")
    xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

run_plot() {
    mkfifo "$work/lines.$1"
    "$lines" 1000 >"$work/lines.$1" &
    pids+=($!)
    "$plot" --size 1900x1000 "$work/lines.$1" >"$work/plot.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    [ -n "${plot_size:-}" ] || plot_size=$(window_size 'quendrel-plot' "$pid")
    [ "$1" = size ] && { stop "${pids[@]}"; rm -f "$work/lines.$1"; return; }
    sleep 3
    measure "$pid" 60
    stop "${pids[@]}"
    rm -f "$work/lines.$1"
}
run_peer() { # peer, size, rate
    # shellcheck disable=SC2086
    "$work/$1" $2 "$3" >/dev/null &
    local pid=$!
    pids+=("$pid")
    sleep 1.5
    measure "$pid" "$3"
    stop "$pid"
}

echo "== quendrel-plot --size 1900x1000, 1000 lines/s, 60 steps/s; CPU per step (program + X server)"
run_plot size # the peers take the program's window size
plot_rows=()
copy_rows=()
shm_rows=()
for round in $(seq "$rounds"); do
    for which in $(seq 0 2 | awk -v r="$round" '{ print ($1 + r) % 3 }'); do
        case $which in
        0)
            run_plot "$round"
            plot_rows+=("$prog_us $server_us")
            ;;
        1)
            run_peer xcopyarea_peer "$plot_size" 60
            copy_rows+=("$prog_us $server_us")
            ;;
        2)
            run_peer shm_whole_peer "$plot_size" 60
            shm_rows+=("$prog_us $server_us")
            ;;
        esac
    done
    echo "round $round (window ${plot_size/ /x}):" \
        "quendrel-plot ${plot_rows[-1]/ / + } us," \
        "bare XCopyArea ${copy_rows[-1]/ / + } us," \
        "bare whole-plot SHM ${shm_rows[-1]/ / + } us"
done
frame_ns=$("$frame_bench" --benchmark_filter='BM_FrameCost/1920/1080' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk '/_median/ { print $2 }')
column() { awk -v c="$1" '{ print $c }'; }
both() { awk '{ print $1 + $2 }'; }
plot_prog=$(printf '%s\n' "${plot_rows[@]}" | column 1 | median)
plot_both=$(printf '%s\n' "${plot_rows[@]}" | both | median)
copy_prog=$(printf '%s\n' "${copy_rows[@]}" | column 1 | median)
copy_both=$(printf '%s\n' "${copy_rows[@]}" | both | median)
shm_prog=$(printf '%s\n' "${shm_rows[@]}" | column 1 | median)
shm_both=$(printf '%s\n' "${shm_rows[@]}" | both | median)
awk -v pp="$plot_prog" -v pb="$plot_both" -v cp="$copy_prog" -v cb="$copy_both" -v sp="$shm_prog" \
    -v sb="$shm_both" -v f="$frame_ns" 'BEGIN {
    printf "medians per step: quendrel-plot %.1f us (program + server %.1f), bare XCopyArea %.1f (%.1f), bare whole-plot SHM %.1f (%.1f)\n", pp, pb, cp, cb, sp, sb
    printf "headless frame at 1920x1080 (frame_cost_bench) %.1f us\n", f / 1000
    printf "program / headless frame %.2f (bound 1.5) -> %s\n", pp * 1000 / f, (pp * 1000 / f <= 1.5 ? "met" : "not met")
    printf "program + server / bare XCopyArea %.2f (bound 1.5) -> %s; / bare whole-plot SHM %.2f\n", pb / cb, (pb / cb <= 1.5 ? "met" : "not met"), pb / sb
}'

echo "== the demonstration, 10 samples/s, beside the bare XCopyArea peer at its size and pace"
prog_ratios=()
both_ratios=()
demo_size=""
for pair in $(seq "$pairs"); do
    for which in $((pair % 2)) $(((pair + 1) % 2)); do
        if [ "$which" = 1 ]; then
            "$demo" >/dev/null 2>&1 &
            pid=$!
            pids+=("$pid")
            id=$(xvfb_find_window '^Quendrel$' "$pid")
            [ -n "$demo_size" ] || demo_size=$(xwininfo -id "$id" |
                awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
            sleep 1
            xdotool windowfocus --sync "$id" 2>/dev/null || true
            xdotool key Return # "&Run/Stop" has the focus
            sleep 1
            measure "$pid" 10
            demo_prog=$prog_us
            demo_server=$server_us
            stop "$pid"
        else
            [ -n "$demo_size" ] || continue
            run_peer xcopyarea_peer "$demo_size" 10
            peer_prog=$prog_us
            peer_server=$server_us
        fi
    done
    prog_ratios+=("$(awk -v a="$demo_prog" -v b="$peer_prog" 'BEGIN { printf "%.3f", a / b }')")
    both_ratios+=("$(awk -v a="$demo_prog" -v b="$demo_server" -v c="$peer_prog" -v d="$peer_server" \
        'BEGIN { printf "%.3f", (a + b) / (c + d) }')")
    echo "pair $pair (window ${demo_size/ /x}): demo $demo_prog + $demo_server us, bare XCopyArea $peer_prog + $peer_server us per sample"
done
prog_ratio=$(printf '%s\n' "${prog_ratios[@]}" | median)
both_ratio=$(printf '%s\n' "${both_ratios[@]}" | median)
echo "median of the pairs' ratios: program $prog_ratio, program + server $both_ratio (bound 1.2 each) ->" \
    "$(awk -v a="$prog_ratio" -v b="$both_ratio" 'BEGIN { print (a <= 1.2 && b <= 1.2) ? "met" : "not met" }')"

if [ -x "$paced" ]; then
    echo "== wake-up floor: $("$paced" wake 100 100) every 100 ms; $("$paced" wake 600 16) every 16 ms"
fi
