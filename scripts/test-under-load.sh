#!/usr/bin/env bash
# Runs every test of an existing build, as scripts/test.sh runs them, beside
# twice as many busy processes as the machine has cores: the suite must pass
# on a busy machine (a shared build host, CI beside other jobs), where
# timers, repaints and X round trips come late. Builds nothing.
#   bash scripts/test-under-load.sh [build folder]    (default: $VELMORA_BUILD_DIR, else build/)
# Prints how many tests failed and returns ctest's exit code.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-${VELMORA_BUILD_DIR:-build}}"
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
  echo "test-under-load: $build_dir holds no build with tests; build first (scripts/test.sh does)" >&2
  exit 2
fi

# Without a display, a virtual X server of its own, as scripts/test.sh has.
started_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  VELMORA_XVFB_FUNCTIONS_ONLY=1 source scripts/xvfb.sh
  velmora_start_xvfb || exit 1
  started_xvfb="$VELMORA_XVFB_PID"
fi

jobs="$(nproc)"
busy_count=$((2 * jobs))
busy_pids=()

stop_busy() {
  local pid
  for pid in "${busy_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${busy_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  busy_pids=()
}

# Stops the tests, the busy processes and the X server started here, however
# the script ends.
ctest_pid=""
on_exit() {
  if [ -n "$ctest_pid" ]; then
    kill "$ctest_pid" 2>/dev/null || true
  fi
  stop_busy
  if [ -n "$started_xvfb" ]; then
    kill "$started_xvfb" 2>/dev/null || true
  fi
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq 1 "$busy_count"); do
  ( trap - INT TERM; while :; do :; done ) &
  busy_pids+=("$!")
done
echo "test-under-load: $busy_count busy processes beside the tests ($jobs cores)"

# In the background with a wait, so that an interrupt reaches the trap at once.
log="$(mktemp)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 600 >"$log" 2>&1 &
ctest_pid=$!
tail -n +1 -f --pid="$ctest_pid" "$log" &
tail_pid=$!
wait "$ctest_pid"
status=$?
ctest_pid=""
wait "$tail_pid" 2>/dev/null || true
stop_busy

# ctest's summary: "NN% tests passed, N tests failed out of M".
summary="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
rm -f "$log"
failed="$(printf '%s\n' "$summary" | sed -nE 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/p')"
total="$(printf '%s\n' "$summary" | sed -nE 's/.* failed out of ([0-9]+).*/\1/p')"
if [ -n "$failed" ]; then
  echo "test-under-load: $failed of $total tests failed beside $busy_count busy processes"
else
  echo "test-under-load: ctest gave no summary (exit code $status)"
fi
exit "$status"
