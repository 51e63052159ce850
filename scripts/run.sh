#!/usr/bin/env bash
# Builds the release configuration and runs the headless main job on its defaults.
# Extra arguments go to workout_run (for example --seconds 60 --fresh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF
cmake --build "$BUILD" -j"$(nproc)" --target workout_run
"$BUILD/app/workout_run" --resources resources "$@"
