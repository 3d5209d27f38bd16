#!/usr/bin/env bash
# Korrin standing idle against a bare three.js page drawing his model in the same patch at the
# same rate: CPU share and resident memory of the whole program, web processes included.
# Usage: bench/korrin/run.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" --target wobblin wobblin-bare-korrin -j"$(nproc)" >/dev/null
WOBBLIN_BUILD_DIR="$PWD/$BUILD" node bench/korrin/idle.mjs "${1:-60}"
