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

# Xvfb picks a free display itself and writes its number to the file.
display_file=$(mktemp)
# -noreset: a server that resets when its last client leaves turns away a
# program that connects meanwhile.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
app=""
trap 'kill $app "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n 1 "$display_file")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" &
app=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Quendrel$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the program's window did not appear" >&2; exit 1; }
sleep 1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
measure() {
    local before after
    before=$(cpu_ticks)
    sleep "$phase"
    after=$(cpu_ticks)
    awk -v d=$((after - before)) -v t="$ticks" -v s="$phase" \
        'BEGIN { printf "%.3f %% of one core\n", 100 * d / t / s }'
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
