#!/usr/bin/env bash
# Builds the processor tests with ThreadSanitizer and runs the tests that
# drive the processor from the threads a host really uses: a host thread
# calling programs and state, the message thread's timers and edits, and the
# audio thread. Any data race fails the run with both stacks. Not part of CI:
# a sanitised build of the framework takes a while.
#
#   scripts/tsan.sh                                  # the threaded tests
#   scripts/tsan.sh --gtest_filter='PluginState.*'   # any arguments go to the test binary
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitised-build.sh

build_dir="${VELMORA_TSAN_BUILD_DIR:-build-tsan}"
jobs="${VELMORA_JOBS:-3}"

# Warnings stay warnings: the sanitiser adds its own (GCC's -Wtsan names
# each atomic fence it cannot follow), which must not stop the check.
velmora_configure_sanitised "$build_dir" "-fsanitize=thread" \
    -DVELMORA_BUILD_CLAP=OFF -DVELMORA_WARNINGS_AS_ERRORS=OFF
cmake --build "$build_dir" --parallel "$jobs" --target velmora_processor_tests

args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--gtest_filter='HostThreads.*:UndoSteps.*:LearnedMoves.*:MidiInput.StateCopies*')
# halt_on_error: the first race fails the run; second_deadlock_stack: both
# stacks of a lock-order inversion.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}" \
    "$build_dir/tests/processor/velmora_processor_tests" "${args[@]}"
echo "tsan.sh: no data race reported"
