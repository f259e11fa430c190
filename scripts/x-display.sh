# Sourced by test.sh: starts a virtual X display of 1024x768 (Xvfb)
# with a small window manager (openbox) and exports DISPLAY, so that windows get real focus,
# activation and sizes from a window system. Both are stopped and their folder removed on exit.
command -v Xvfb >/dev/null || { echo "Xvfb not found" >&2; exit 1; }
command -v openbox >/dev/null || { echo "openbox not found" >&2; exit 1; }
xdir="$(mktemp -d /tmp/omk-x.XXXXXX)"
xvfb_pid=""
wm_pid=""
# An exit handler set before (the database cluster's) still runs, after this one.
omk_x_before="$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")"
omk_x_cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || wait "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$xdir"
  eval "$omk_x_before"
}
trap omk_x_cleanup EXIT
# The server picks a free display number and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$xdir/display" \
  >"$xdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$xdir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$xdir/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$xdir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$xdir/display")"
mkdir -m 700 "$xdir/runtime"
export XDG_RUNTIME_DIR="$xdir/runtime"
HOME="$xdir" openbox --sm-disable >"$xdir/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5
kill -0 "$wm_pid" 2>/dev/null || { cat "$xdir/wm.log" >&2; exit 1; }
