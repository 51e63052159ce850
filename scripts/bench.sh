#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh libboost-dev
BUILD=${BUILD_DIR:-build/bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=ON
cmake --build "$BUILD" -j"$(nproc)" --target tv_bench
"$BUILD/bench/tv_bench" "$@"
