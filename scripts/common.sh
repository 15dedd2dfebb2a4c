# Sourced by the scripts in this folder: locations shared by all of them.
NORVIK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export NORVIK_ROOT
export NORVIK_CACHE="${NORVIK_CACHE:-$HOME/.cache/norvik}"
export WINEPREFIX="${WINEPREFIX:-$NORVIK_CACHE/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
NORVIK_WINE=/usr/lib/wine/wine64

log() { printf '== %s\n' "$*" >&2; }

# configure_and_build <preset>: configure once, then build incrementally.
configure_and_build() {
  local preset=$1
  if [ ! -f "$NORVIK_ROOT/build/$preset/build.ninja" ]; then
    cmake --preset "$preset" -S "$NORVIK_ROOT" >/dev/null
  fi
  cmake --build --preset "$preset"
}

# One X server for every wine process of a script run; stopped on exit.
start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  NORVIK_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  trap stop_xvfb EXIT
}

stop_xvfb() {
  "$NORVIK_ROOT/scripts/wine-exec" --kill >/dev/null 2>&1 || true
  [ -n "${NORVIK_XVFB_PID:-}" ] && kill "$NORVIK_XVFB_PID" 2>/dev/null || true
}
