#!/usr/bin/env bash
# Builds Quendrel's library and programs (release; no tests, benchmarks or
# examples, so none of their packages is needed) and starts the
# demonstration program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quendrel_install_missing build
cmake --preset release -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=OFF \
    -DQUENDREL_BUILD_EXAMPLES=OFF
cmake --build --preset release
program=build/release/demo/quendrel
if [ ! -x "$program" ]; then
    echo "The demonstration program is not built yet: $program does not exist." >&2
    exit 1
fi
exec "$program" "$@"
