# Sourced by the scripts in this folder: locations shared by all of them.
NORVIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export NORVIK_ROOT
export NORVIK_CACHE="${NORVIK_CACHE:-$HOME/.cache/norvik}"
export WINEPREFIX="${WINEPREFIX:-$NORVIK_CACHE/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
NORVIK_WINE=/usr/lib/wine/wine64
# Debian's wine64 puts no wineserver on PATH.
NORVIK_WINESERVER=/usr/lib/wine/wineserver

# Every line carries the wall-clock time, so a run's log shows where its
# minutes went.
log() { printf '== %s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }

# configure_and_build <preset> [target...]: configure once, then build
# incrementally (everything, or only the targets named).
configure_and_build() {
  local preset=$1
  shift
  if [ ! -f "$NORVIK_ROOT/build/$preset/build.ninja" ]; then
    (cd "$NORVIK_ROOT" && cmake --preset "$preset" >/dev/null)
  fi
  if [ $# -gt 0 ]; then
    (cd "$NORVIK_ROOT" && cmake --build --preset "$preset" --target "$@")
  else
    (cd "$NORVIK_ROOT" && cmake --build --preset "$preset")
  fi
}

# start_private_xvfb: starts an Xvfb on a display number that the server picks
# itself (-displayfd), so runs started at the same moment, by us or by anyone
# else on the machine, never race for one. Sets DISPLAY and NORVIK_XVFB_PID.
start_private_xvfb() {
  local dir n=""
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
  NORVIK_XVFB_PID=$!
  for _ in $(seq 1 200); do
    n=$(cat "$dir/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    kill -0 "$NORVIK_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -rf "$dir"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

# One X server for every wine process of a script run; stopped on exit.
start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  start_private_xvfb
  trap stop_xvfb EXIT
}

stop_xvfb() {
  "$NORVIK_ROOT/scripts/wine-exec" --kill >/dev/null 2>&1 || true
  [ -n "${NORVIK_XVFB_PID:-}" ] && kill "$NORVIK_XVFB_PID" 2>/dev/null || true
}
