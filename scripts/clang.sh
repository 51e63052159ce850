#!/usr/bin/env bash
# Builds the sanitizer configuration with clang++ instead of g++ and runs every test, so
# the tree stays clean under a second compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-14-dev
BUILD=${BUILD_DIR:-build/clang}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="${TV_CXX_FLAGS:--O1 -g}" -DCMAKE_CXX_FLAGS_DEBUG="" \
  -DTV_SANITIZE=address,undefined -DTV_BUILD_TESTS=ON -DTV_BUILD_BENCH=OFF
cmake --build "$BUILD" -j"${TV_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$BUILD" --output-on-failure -j"${TV_JOBS:-$(nproc)}" --timeout 300
