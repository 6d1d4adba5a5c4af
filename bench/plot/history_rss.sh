#!/usr/bin/env bash
# quendrel-plot's resident memory at start-up with the largest history it
# accepts, beside the same with the default history, in the same run (headless,
# reading a pipe that has given a few lines and then goes quiet). Memory for
# the history should come with the steps, so the two differ little: the bound
# is a ratio of at most 1.2. Prints each one's RSS for every round, and the
# median of the rounds' ratios.
#   bench/plot/history_rss.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-3}
program="$build/plot/quendrel-plot"
largest=$("$program" --help | sed -n 's/.*--history N .*(1 to \([0-9,]*\);.*/\1/p' | tr -d ,)
[ -n "$largest" ] || { echo "the help states no largest history" >&2; exit 1; }
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
export QUENDREL_BACKEND=headless

# The RSS in KiB of the program a second after start, with the arguments given.
rss_after_start() {
    "$program" "$@" < <(printf '1 2 3 4\n5 6 7 8\n'; sleep 30) >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 1
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

ratios=()
for round in $(seq "$rounds"); do
    default_kib=$(rss_after_start)
    largest_kib=$(rss_after_start --history "$largest")
    ratio=$(awk -v a="$largest_kib" -v b="$default_kib" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    echo "round $round: default history ${default_kib} KiB, --history $largest ${largest_kib} KiB, ratio $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median ratio: $median (bound 1.2)"
