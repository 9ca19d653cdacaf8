#!/usr/bin/env bash
# Builds the tests, the tools and the plug-ins with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own and runs the whole suite
# on the display DISPLAY names (a virtual one when none is set). An invalid
# memory access, a leak or any undefined behaviour fails the test that reaches
# it, with its stack. The framework's reports that are let pass are named,
# each with its reason, in scripts/asan-suppressions.txt; nothing of Velmora's
# own code is. Not part of CI: the framework is compiled twice with
# instrumentation and the suite runs several times slower.
#
#   scripts/asan.sh                        # build, then the whole suite
#   scripts/asan.sh -R 'ToastTest|Vst3'    # any arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitised-build.sh

build_dir="${VELMORA_ASAN_BUILD_DIR:-build-asan}"
jobs="${VELMORA_JOBS:-3}"
suppressions="$(pwd)/scripts/asan-suppressions.txt"

velmora_configure_sanitised "$build_dir" \
    "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build "$build_dir" --parallel "$jobs"

source scripts/xvfb.sh

# Leaks are looked for when each test process ends; the first report of any
# kind ends the process with a failure. The programs the tests start (the
# standalone application, the renderer, the plug-ins they load) inherit these.
# The suppressions are AddressSanitizer's alone: no report of UBSan or of the
# leak checker is let pass.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:suppressions=$suppressions${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

args=("$@")
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 1800 "${args[@]}"
echo "asan.sh: every test passed with no sanitizer report"
