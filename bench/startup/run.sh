#!/usr/bin/env bash
# Builds and runs the start-up benchmark on a virtual display of its own (with a window manager),
# a few times, with a fresh home each time. Usage: bench/startup/run.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" --target startup_bench -j"$(nproc)" >/dev/null
for i in $(seq "${1:-3}"); do
  echo "--- run $i"
  WOB_WM=1 tests/native/support/with-xvfb.sh "$BUILD/bench/startup/startup_bench"
done
