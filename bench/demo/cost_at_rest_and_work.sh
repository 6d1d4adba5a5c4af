#!/usr/bin/env bash
# Runs the real demonstration program under Xvfb for a while stopped and then
# running, and reports the CPU time it used per wall-clock second and its peak
# memory. Not a test: the figures depend on the machine.
#
#   bench/demo/cost_at_rest_and_work.sh [program] [seconds per phase] [soak minutes]
#
# With a soak time, it also samples the resident memory once a minute while
# the trace runs, to show that it stays flat.
set -euo pipefail
program=${1:-build/release/demo/quendrel}
phase=${2:-10}
soak_minutes=${3:-0}

source "$(dirname "$0")/../../scripts/xvfb.sh"
display_file=$(mktemp)
app=""
trap 'kill $app 2>/dev/null || true; xvfb_stop; rm -f "$display_file"' EXIT
xvfb_start "$display_file" /dev/null

"$program" &
app=$!
window=$(xvfb_find_window '^Quendrel$' "$app") ||
    { echo "the program's window did not appear" >&2; exit 1; }
sleep 1

source "$(dirname "$0")/../process_cpu.sh"
measure() {
    local before after
    before=$(process_cpu_ns "$app")
    sleep "$phase"
    after=$(process_cpu_ns "$app")
    awk -v d=$((after - before)) -v s="$phase" \
        'BEGIN { printf "%.3f %% of one core\n", 100 * d / 1e9 / s }'
}

echo -n "stopped: "
measure
# "&Run/Stop" has the focus when the dialog opens: Enter starts the feed.
xdotool key --window "$window" Return
echo -n "running: "
measure
echo "peak memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$app/status")"

for minute in $(seq "$soak_minutes"); do
    sleep 60
    echo "after $minute min: resident $(awk '/VmRSS/ {print $2, $3}' "/proc/$app/status")"
done
