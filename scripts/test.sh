#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
source scripts/xvfb.sh

build_dir="${VELMORA_BUILD_DIR:-build}"
jobs="$(nproc)"
# Warnings in the project's own sources fail the build here (and so on CI).
# The configuration of scripts/run.sh, so that whichever of the two runs
# second compiles nothing again.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 600
