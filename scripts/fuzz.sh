#!/usr/bin/env bash
# Builds the fuzz targets with clang (platform and chart instrumented for
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs the ones
# named, or all of them, from their seed corpora, sharing the given number of
# seconds (default 60) equally between them. Every target runs; the script
# exits non-zero if any of them reports a crash, leak or sanitizer finding.
#
#   scripts/fuzz.sh [seconds] [target...]
#   scripts/fuzz.sh 60                    all targets, 60 s between them
#   scripts/fuzz.sh 60 dialog_template    one target for 60 s
#
# Targets: chart (seeds in fuzz/corpus, written by fuzz/make_corpus.py) and the
# resource readers dialog_template, icon_group, icon_image, string_table,
# version_info and res_file (seeds written from our compiled resources by the
# build's resource_seeds tool), and quendrel-plot's input, plot_parser (seeds
# in fuzz/plot_parser_corpus) and its JSON lines, json_line (seeds in
# fuzz/json_line_corpus). QUENDREL_FUZZ_BUILD_DIR overrides the build
# directory (build/fuzz).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
all_targets=(chart dialog_template icon_group icon_image string_table version_info res_file plot_parser
    json_line)

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "fuzz.sh: the time must be a whole number of seconds, not '$seconds'" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${all_targets[@]}")
fi
for target in "${targets[@]}"; do
    if [[ ! " ${all_targets[*]} " =~ " ${target} " ]]; then
        echo "fuzz.sh: unknown target '$target'; the targets are: ${all_targets[*]}" >&2
        exit 2
    fi
done

build="${QUENDREL_FUZZ_BUILD_DIR:-$root/build/fuzz}"
# Edge coverage for everything, without comparison tracing: that would run on
# every pixel of the raster loops and cost most of the speed (fuzz/CMakeLists.txt
# turns it on for the resource readers alone).
coverage="-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$coverage" \
    -DCMAKE_CXX_FLAGS="$coverage" \
    -DQUENDREL_BUILD_FUZZ=ON -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF \
    -DQUENDREL_SANITIZE=ON >/dev/null
executables=()
for target in "${targets[@]}"; do
    executables+=("${target}_fuzz")
done
cmake --build "$build" --target "${executables[@]}" resource_seeds

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The resource seeds are rewritten each time, so they follow the resource scripts.
seeds="$build/resource-seeds"
rm -rf "$seeds"
"$build/fuzz/resource_seeds" "$seeds"

# Equal shares; the seconds left over go one each to the first targets.
count=${#targets[@]}
share=$((seconds / count))
extra=$((seconds % count))
failed=()
index=0
for target in "${targets[@]}"; do
    time=$share
    if [ "$index" -lt "$extra" ]; then
        time=$((time + 1))
    fi
    index=$((index + 1))
    if [ "$time" -lt 1 ]; then
        time=1
    fi
    if [ "$target" = chart ]; then
        corpus="$root/fuzz/corpus"
    elif [ "$target" = plot_parser ]; then
        corpus="$root/fuzz/plot_parser_corpus"
    elif [ "$target" = json_line ]; then
        corpus="$root/fuzz/json_line_corpus"
    else
        corpus="$seeds/$target"
    fi
    # New inputs go to a scratch corpus so the seeds stay as they are.
    work="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$work" "$artifacts"
    echo "== fuzzing $target for $time s =="
    if ! "$build/fuzz/${target}_fuzz" "$work" "$corpus" \
        -max_total_time="$time" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/" -print_final_stats=1; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz.sh: findings in: ${failed[*]} (inputs under $build/fuzz-artifacts)" >&2
    exit 1
fi
