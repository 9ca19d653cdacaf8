#!/usr/bin/env bash
# Runs one command on a fresh virtual X server of its own, whatever DISPLAY
# says, and stops the server afterwards:
#   bash scripts/with-xvfb.sh [Xvfb arguments...] -- command [arguments...]
# For example `-extension GLX` (a display without OpenGL) or
# `-screen 0 1280x1024x24` (a small display). The command's exit code is
# returned.
set -uo pipefail

xvfb_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  xvfb_args+=("$1")
  shift
done
if [ $# -lt 2 ]; then
  echo "usage: with-xvfb.sh [Xvfb arguments...] -- command [arguments...]" >&2
  exit 2
fi
shift

VELMORA_XVFB_FUNCTIONS_ONLY=1 source "$(dirname "$0")/xvfb.sh"
velmora_start_xvfb "${xvfb_args[@]}" || exit 1
trap 'kill "$VELMORA_XVFB_PID" 2>/dev/null || true' EXIT
"$@"
