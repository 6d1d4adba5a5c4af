#!/usr/bin/env bash
# Builds Quendrel (release) and starts the demonstration program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quendrel_install_missing
cmake --preset release
cmake --build --preset release
program=build/release/demo/quendrel
if [ ! -x "$program" ]; then
    echo "The demonstration program is not built yet: $program does not exist." >&2
    exit 1
fi
exec "$program"
