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
  # The server takes the first free display itself and names it once it
  # accepts connections: choosing a number here by its lock file raced with
  # servers that other scripts started at the same moment, and two runs could
  # end up sharing one display.
  local named
  named=$(mktemp)
  # No auto-repeat (-r): on a loaded machine the server may see a simulated
  # key's release late, and a repeated press would act twice.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$named" >/dev/null 2>&1 &
  xvfb_pid=$!
  local _ display=""
  for _ in $(seq 1 300); do
    display=$(head -n 1 "$named")
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$named"
  if [ -z "$display" ]; then
    stop_xvfb
    echo "Xvfb could not start" >&2
    return 1
  fi
  export DISPLAY=":$display" GDK_BACKEND=x11
  # No accessibility bus or dconf under Xvfb: keep GTK quiet.
  export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
}
