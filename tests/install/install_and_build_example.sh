#!/usr/bin/env bash
# install_and_build_example.sh BUILD_DIR EXAMPLE_SOURCE SCRATCH_DIR
# The example's program is named after its folder.
set -euo pipefail
build=$1
example=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
# Each step's output is kept and shown only when the step fails, so that a
# failure says what went wrong.
log="$scratch/step.log"
step() {
    if ! "$@" >"$log" 2>&1; then
        echo "failed: $*" >&2
        cat "$log" >&2
        exit 1
    fi
}
step cmake --install "$build" --prefix "$scratch/prefix"
step cmake -S "$example" -B "$scratch/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$scratch/prefix"
step cmake --build "$scratch/example"
# Headless, the program opens its window and feeds its charts until stopped;
# two seconds of that, ended by the timeout (status 124), show that it runs.
status=0
QUENDREL_BACKEND=headless timeout 2 "$scratch/example/$(basename "$example")" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    echo "the example ended with status $status" >&2
    exit 1
fi
echo "the example built against the installed package and ran"
