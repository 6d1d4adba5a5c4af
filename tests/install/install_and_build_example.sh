#!/usr/bin/env bash
# install_and_build_example.sh BUILD_DIR EXAMPLE_SOURCE SCRATCH_DIR
set -euo pipefail
build=$1
example=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$example" -B "$scratch/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/example" >/dev/null
# Headless, the program shows its window, finds nothing more can arrive and ends.
QUENDREL_BACKEND=headless timeout 20 "$scratch/example/two_charts"
echo "the example built against the installed package and ran"
