#!/usr/bin/env bash
# Builds Quendrel (release) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
quendrel_install_missing build test
cmake --preset release
cmake --build --preset release
ctest --preset release -j "$(nproc)"
