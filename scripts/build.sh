# Sourced by run.sh and test.sh from the repository root: installs what is missing and builds
# everything into $BUILD (default build/).
scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
