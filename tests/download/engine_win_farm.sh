#!/usr/bin/env bash
# The mirror farm of the Windows engine suite, started and stopped by ctest
# fixtures: the Windows test under wine64 cannot fork host servers itself.
#
#   engine_win_farm.sh start DIR BLOCK SIZE RATE
#   engine_win_farm.sh stop DIR
#
# start: writes a package of SIZE random bytes to DIR/package.exe, starts the
# ten nginx mirrors of testing/mirror-farm on BLOCK (RATE per connection) in
# the background, and returns once they serve (DIR/urls.txt holds their URLs,
# CDN last). The farm ends by itself after an hour should the stop step never
# run (ctest may start the setup step long before the suite in a full run).
# stop: ends it and removes the package.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
FARM="$HERE/../../testing/mirror-farm"
LIFETIME_SECONDS=3600
READY_WAIT_TENTHS=300

die() {
  echo "engine_win_farm: $*" >&2
  exit 1
}

start() {
  local dir=$1 block=$2 size=$3 rate=$4
  # A farm left over from an interrupted run would hold the block.
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir/targets"
  head -c "$size" /dev/urandom >"$dir/package.exe"
  # Its own session, and no descriptor of ctest's: the farm outlives this
  # step, and ctest must not wait for its output.
  setsid "$FARM" --dir "$dir" --lifetime "$LIFETIME_SECONDS" "$block" "$dir/package.exe" "$rate" \
    </dev/null >"$dir/farm.log" 2>&1 &
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    [ -f "$dir/ready" ] && { cat "$dir/urls.txt"; return 0; }
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/farm.log" >&2
  die "the farm on block $block did not start"
}

stop() {
  local dir=$1
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir"
  rm -f "$dir/package.exe"
  rm -rf "$dir/targets"
}

case ${1:-} in
  start) [ $# -eq 5 ] || die "usage: start DIR BLOCK SIZE RATE"; start "$2" "$3" "$4" "$5" ;;
  stop) [ $# -eq 2 ] || die "usage: stop DIR"; stop "$2" ;;
  *) die "usage: start DIR BLOCK SIZE RATE | stop DIR" ;;
esac
