#!/usr/bin/env bash
# Builds the chart's fuzz target with clang (platform and chart instrumented
# for coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs it
# from the seed corpus for the given number of seconds (default 60).
# Exits non-zero on any crash, leak or sanitizer report.
#
#   scripts/fuzz.sh [seconds]
#
# QUENDREL_FUZZ_BUILD_DIR overrides the build directory (build/fuzz).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${QUENDREL_FUZZ_BUILD_DIR:-$root/build/fuzz}"
# Edge coverage for everything, without comparison tracing: that would run on
# every pixel of the raster loops and cost most of the speed.
coverage="-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$coverage" \
    -DCMAKE_CXX_FLAGS="$coverage" \
    -DQUENDREL_BUILD_FUZZ=ON -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF \
    -DQUENDREL_SANITIZE=ON >/dev/null
cmake --build "$build" --target chart_fuzz

# New inputs go to a scratch corpus so the committed seeds stay as they are.
work="$build/fuzz-corpus"
mkdir -p "$work" "$build/fuzz-artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz/chart_fuzz" "$work" "$root/fuzz/corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz-artifacts/" -print_final_stats=1
