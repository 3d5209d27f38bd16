#!/usr/bin/env bash
# Sets everything up, builds, and runs every test layer; fails on the first failing layer.
#   1. native unit and integration tests (CTest, GoogleTest; GUI cases under their own Xvfb)
#   2. pure page modules and tools (node --test tests/node)
#   3. pages in headless Chromium (node --test tests/browser)
#   4. the real program end to end under Xvfb (node --test tests/e2e)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build.sh

export WOBBLIN_BUILD_DIR="$PWD/$BUILD"
export WOBBLIN_DIST="$PWD/$BUILD/dist"  # the page tree the build assembled: browser tests serve it
mkdir -p test-output

layer() { echo; echo "=== $1 ==="; }

layer "native tests"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300

has_tests() { [[ -d "$1" ]] && find "$1" -name '*.test.js' -o -name '*.test.mjs' | grep -q .; }

for dir in tests/node tests/browser tests/e2e; do
  if has_tests "$dir"; then
    layer "$dir"
    # Browser files start a browser each: a few at once. End-to-end files run the program, whose
    # marker port (127.0.0.1:37421) is one per machine: one file at a time.
    conc=$(nproc)
    [[ $dir == tests/browser ]] && conc=4
    [[ $dir == tests/e2e ]] && conc=1
    node --test --test-concurrency="$conc" --test-timeout=600000 "$dir/"
  fi
done
