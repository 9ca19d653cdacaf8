# Sourced by the scripts that need a display.
# - DISPLAY set: does nothing. It starts no server and makes no atoms: the
#   commands run on that display as it is, with or without a window manager.
#   (Atoms made there would not last anyway: a server started without -noreset
#   drops them once its last client disconnects. The standalone application,
#   the tests, the tools and the benchmarks all run without them.)
# - DISPLAY unset: starts a prepared virtual X server (velmora_start_xvfb),
#   exports DISPLAY, and stops the server when the sourcing shell exits.
# Other scripts source it for the functions alone with
# VELMORA_XVFB_FUNCTIONS_ONLY=1.

# The atoms a window manager makes, which the framework looks up but never makes
# itself.
velmora_window_manager_atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE
                              _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN)

# velmora_start_bare_xvfb [Xvfb arguments...]: starts a fresh virtual X server
# on a free display number with the given extra arguments, exports DISPLAY and
# VELMORA_XVFB_PID, and returns once it takes clients. Nothing more: no window
# manager, no atoms made, and the server resets whenever its last client
# disconnects. The default screen is 1920 x 1200; a `-screen 0 ...` argument
# replaces it.
velmora_start_bare_xvfb() {
  local screen=(-screen 0 1920x1200x24)
  local arg
  for arg in "$@"; do
    if [ "$arg" = "-screen" ]; then screen=(); fi
  done
  # The server picks a free display number itself (-displayfd), so servers
  # started at the same moment by parallel tests do not collide.
  local number_file
  number_file="$(mktemp)"
  Xvfb "${screen[@]}" "$@" -nolisten tcp -displayfd 3 3>"$number_file" >/dev/null 2>&1 &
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
}

# velmora_start_xvfb [Xvfb arguments...]: as velmora_start_bare_xvfb, on a
# server prepared as a window manager would leave it: started with -noreset,
# with the window-manager atoms made, so that windows get the properties they
# get under a window manager.
velmora_start_xvfb() {
  velmora_start_bare_xvfb "$@" -noreset || return 1
  local atom
  for atom in "${velmora_window_manager_atoms[@]}"; do
    xprop -root -f "$atom" 32a -set "$atom" "$atom"
  done
}

if [ -z "${VELMORA_XVFB_FUNCTIONS_ONLY:-}" ] && [ -z "${DISPLAY:-}" ]; then
  velmora_start_xvfb
  trap 'kill "$VELMORA_XVFB_PID" 2>/dev/null || true' EXIT
fi
