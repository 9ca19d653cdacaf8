# Sourced by the scripts that need a display: when none is set, starts a
# virtual X server and creates the window-manager atoms that JUCE expects to
# exist (without a window manager Xlib's default error handler would exit).
if [ -z "${DISPLAY:-}" ]; then
  display_number=99
  while [ -e "/tmp/.X11-unix/X${display_number}" ] || [ -e "/tmp/.X${display_number}-lock" ]; do
    display_number=$((display_number + 1))
  done
  Xvfb ":${display_number}" -screen 0 1920x1200x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  VELMORA_XVFB_PID=$!
  trap 'kill "$VELMORA_XVFB_PID" 2>/dev/null || true' EXIT
  export DISPLAY=":${display_number}"
  for _ in $(seq 1 50); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
              _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 32a -set "$atom" "$atom"
  done
fi
