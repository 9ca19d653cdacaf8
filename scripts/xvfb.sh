# Sourced by the scripts that need a display: when none is set, starts a
# virtual X server (see velmora_start_xvfb). Other scripts source it for the
# function alone with VELMORA_XVFB_FUNCTIONS_ONLY=1.

# velmora_start_xvfb [Xvfb arguments...]: starts a fresh virtual X server on a
# free display number with the given extra arguments (for example
# `-screen 0 1280x1024x24` or `-extension GLX`), exports DISPLAY and
# VELMORA_XVFB_PID, and creates the window-manager atoms that JUCE expects to
# exist (without a window manager Xlib's default error handler would exit).
# The default screen is 1920 x 1200; a `-screen 0 ...` argument replaces it.
velmora_start_xvfb() {
  local screen=(-screen 0 1920x1200x24)
  local arg
  for arg in "$@"; do
    if [ "$arg" = "-screen" ]; then screen=(); fi
  done
  # The server picks a free display number itself (-displayfd), so servers
  # started at the same moment by parallel tests do not collide.
  local number_file
  number_file="$(mktemp)"
  Xvfb "${screen[@]}" "$@" -noreset -nolisten tcp -displayfd 3 3>"$number_file" >/dev/null 2>&1 &
  VELMORA_XVFB_PID=$!
  local display_number="" ready=0
  for _ in $(seq 1 100); do
    display_number="$(tr -dc '0-9' <"$number_file")"
    if [ -n "$display_number" ]; then break; fi
    if ! kill -0 "$VELMORA_XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.05
  done
  rm -f "$number_file"
  if [ -n "$display_number" ]; then
    export DISPLAY=":${display_number}"
    for _ in $(seq 1 50); do
      if xprop -root >/dev/null 2>&1; then ready=1; break; fi
      sleep 0.1
    done
  fi
  if [ "$ready" -ne 1 ]; then
    kill "$VELMORA_XVFB_PID" 2>/dev/null || true
    echo "xvfb: the virtual X server did not start" >&2
    return 1
  fi
  local atom
  for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
              _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 32a -set "$atom" "$atom"
  done
}

if [ -z "${VELMORA_XVFB_FUNCTIONS_ONLY:-}" ] && [ -z "${DISPLAY:-}" ]; then
  velmora_start_xvfb
  trap 'kill "$VELMORA_XVFB_PID" 2>/dev/null || true' EXIT
fi
