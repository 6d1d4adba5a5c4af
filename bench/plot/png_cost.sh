#!/usr/bin/env bash
# quendrel-plot --exit-at-end --png on a file of ten million lines of three
# columns, beside the least work reading it takes: a bare loop that reads the
# file and parses every number with std::from_chars (plot_bare_read). Runs
# each several times, alternating, and prints the best times and their ratio
# (the program's bound: at most 1.5).
#   bench/plot/png_cost.sh BUILD_DIR [LINES] [RUNS]
set -euo pipefail
build=$(realpath "$1")
lines=${2:-10000000}
runs=${3:-3}
program="$build/plot/quendrel-plot"
bare="$build/bench/plot/plot_bare_read"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN { srand(7); for (i = 0; i < n; i++)
    printf "%.3f %.2f %d\n", rand() * 2000 - 1000, rand() * 200 - 100, int(rand() * 100000) }' \
    >"$work/data.txt"
echo "input: $lines lines, $(du -h "$work/data.txt" | cut -f1)"

seconds() { # command... -> wall-clock seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

best_plot=""
best_bare=""
for _ in $(seq "$runs"); do
    t=$(seconds "$bare" "$work/data.txt")
    best_bare=$(awk -v a="$best_bare" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
    t=$(seconds "$program" --exit-at-end --png "$work/out.png" "$work/data.txt")
    best_plot=$(awk -v a="$best_plot" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
done
ratio=$(awk -v a="$best_plot" -v b="$best_bare" 'BEGIN { printf "%.2f", a / b }')
echo "bare read and from_chars: $best_bare s"
echo "quendrel-plot --png:      $best_plot s"
echo "bound_ratio=$ratio (at most 1.5)"
