#!/usr/bin/env bash
# Builds the benchmark with clang's RealtimeSanitizer and plays every benchmark
# patch through it. The processor's audio callback is marked nonblocking in
# such a build, so any allocation, lock or other blocking call made inside it
# aborts the run with a stack trace. Not part of CI: it needs clang 22 from
# Debian (apt-get install clang-22) and a full clang build of the framework.
#
#   scripts/rtsan.sh            # short run of every patch
#   scripts/rtsan.sh --only P3  # any arguments go to the benchmark
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitised-build.sh

clang_cxx="${CLANG_CXX:-clang++-22}"
clang_cc="${CLANG_CC:-clang-22}"
command -v "$clang_cxx" > /dev/null || { echo "rtsan.sh: $clang_cxx not found (apt-get install clang-22)" >&2; exit 1; }

build_dir="${VELMORA_RTSAN_BUILD_DIR:-build-rtsan}"
jobs="${VELMORA_JOBS:-3}"

# JUCE 7.0.5 does not compile with clang 22 as installed: a deprecated
# constructor template of AudioPluginInstance forwards an argument no base
# constructor takes, which clang now rejects before instantiation. Build
# against a copy of the framework with that one unused constructor removed.
juce_cmake=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
juce_copy="$build_dir/juce-patched"
if [ ! -f "$juce_copy/cmake/JUCEConfig.cmake" ]; then
    mkdir -p "$juce_copy"
    cp -r "$juce_cmake" "$juce_copy/cmake"
    cp -r /usr/share/juce/modules "$juce_copy/modules"
    modules="$(cd "$juce_copy/modules" && pwd)"
    config="$(cd "$juce_copy/cmake" && pwd)"
    sed -i -e "s|/usr/share/juce/modules|$modules|g" -e "s|$juce_cmake|$config|g" "$juce_copy/cmake/JUCEConfig.cmake"
    sed -i '/template <size_t numLayouts>/{N;/AudioPluginInstance (const short channelLayoutList/d}' \
        "$juce_copy/modules/juce_audio_processors/processors/juce_AudioPluginInstance.h"
fi

# Warnings stay warnings: clang 22 warns inside the framework's headers
# (juce_Grid.h's literal operators), which the project's own sources include.
velmora_configure_sanitised "$build_dir" "-fsanitize=realtime" \
    -DJUCE_DIR="$(cd "$juce_copy/cmake" && pwd)" \
    -DCMAKE_C_COMPILER="$clang_cc" -DCMAKE_CXX_COMPILER="$clang_cxx" \
    -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=ON -DVELMORA_WARNINGS_AS_ERRORS=OFF
cmake --build "$build_dir" --parallel "$jobs" --target velmora_bench

args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--short)
# halt_on_error: the first real-time violation fails the run.
RTSAN_OPTIONS="halt_on_error=true:print_stats_on_exit=true${RTSAN_OPTIONS:+:$RTSAN_OPTIONS}" \
    "$build_dir/bench/velmora_bench" "${args[@]}"
echo "rtsan.sh: no real-time violation in the audio callback"
