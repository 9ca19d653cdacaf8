#!/usr/bin/env bash
# Runs one command on a fresh virtual X server of its own, whatever DISPLAY
# says, and stops the server afterwards:
#   bash scripts/with-xvfb.sh [--bare] [Xvfb arguments...] -- command [arguments...]
# For example `-extension GLX` (a display without OpenGL) or
# `-screen 0 1280x1024x24` (a small display). The server is prepared as
# scripts/xvfb.sh prepares its own; with --bare it is left as a plain
# `Xvfb :N &` is: no window manager, none of its atoms, and a reset whenever
# its last client disconnects. The command's exit code is returned.
set -uo pipefail

start=velmora_start_xvfb
if [ "${1:-}" = "--bare" ]; then
  start=velmora_start_bare_xvfb
  shift
fi
xvfb_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  xvfb_args+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: with-xvfb.sh [--bare] [Xvfb arguments...] -- command [arguments...]" >&2
  exit 2
fi
shift

VELMORA_XVFB_FUNCTIONS_ONLY=1 source "$(dirname "$0")/xvfb.sh"
"$start" "${xvfb_args[@]}" || exit 1
trap 'kill "$VELMORA_XVFB_PID" 2>/dev/null || true' EXIT
"$@"
