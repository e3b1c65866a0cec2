# A private X server for the window tests and the screenshots, sourced by
# their scripts: start_xvfb runs Xvfb on a free display number and exports
# DISPLAY and GDK_BACKEND; stop_xvfb stops it by its process id.
xvfb_pid=""

stop_xvfb() {
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}

start_xvfb() {
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb not found" >&2
    return 1
  fi
  local display
  for display in $(seq 90 189); do
    # A display is taken when its lock file or socket exists.
    [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ] && continue
    # No auto-repeat (-r): on a loaded machine the server may see a
    # simulated key's release late, and a repeated press would act twice.
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -r >/dev/null 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 1 100); do
      if [ -e "/tmp/.X11-unix/X${display}" ]; then
        export DISPLAY=":$display" GDK_BACKEND=x11
        # No accessibility bus or dconf under Xvfb: keep GTK quiet.
        export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break  # lost a race for the display
      sleep 0.1
    done
    stop_xvfb
  done
  echo "Xvfb could not start on any display" >&2
  return 1
}
