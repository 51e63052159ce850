#!/usr/bin/env bash
# Builds the sanitizer configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build/asan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="${TV_CXX_FLAGS:--O1 -g}" -DCMAKE_CXX_FLAGS_DEBUG="" \
  -DTV_SANITIZE=address,undefined -DTV_BUILD_TESTS=ON
cmake --build "$BUILD" -j"${TV_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$BUILD" --output-on-failure -j"${TV_JOBS:-$(nproc)}" --timeout 300
