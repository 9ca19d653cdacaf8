#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the standalone application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir="${VELMORA_BUILD_DIR:-build}"
# The configuration of scripts/test.sh, so that whichever of the two runs
# second compiles nothing again.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target Velmora_Standalone

source scripts/xvfb.sh
"$build_dir/plugin/Velmora_artefacts/Release/Standalone/Velmora" "$@"
