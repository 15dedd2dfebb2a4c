#!/usr/bin/env bash
# The demo deployment's mirror farm for the setup window's end-to-end suite,
# started and stopped by ctest fixtures: the suite under wine64 cannot fork
# host servers itself. The demo setup program knows only the demo addresses
# (127.0.0.2-.11), so this farm runs there (mirror-farm --demo); the suite's
# fixtures hold a resource lock so ctest never runs two users of them.
#
#   setup_e2e_farm.sh start DIR PACKAGE RATE SERVICES
#   setup_e2e_farm.sh stop DIR
#
# start: serves PACKAGE as NorvikScreenRecorder_Setup.exe on the ten mirrors
# (RATE per connection) and returns once they answer. While DIR/fail exists
# every mirror answers 503 to the package, so the suite fails and restores
# the farm by creating and removing that file; downloads that begin while
# DIR/slow exists run at 300k per connection. The farm ends by itself after
# an hour should the stop step never run. SERVICES (the host's
# norvik-test-services) also serves the demo deployment's statistics
# endpoint (127.0.0.20, documents kept in DIR/stats), user-profile service
# (.21) and regional web API servers (.22-.24), so every run's reports land.
# stop: ends the farm and the services.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
FARM="$HERE/../../../testing/mirror-farm"
LIFETIME_SECONDS=3600
READY_WAIT_TENTHS=300

die() {
  echo "setup_e2e_farm: $*" >&2
  exit 1
}

start_services() {
  local dir=$1 services=$2
  [ -x "$services" ] || die "no norvik-test-services at $services (build the host preset first)"
  mkdir -p "$dir/stats" "$dir/profile"
  local args
  for args in "stats 127.0.0.20 --store $dir/stats" "profile 127.0.0.21 --store $dir/profile" \
    "webapi 127.0.0.22 --label ENU" "webapi 127.0.0.23 --label GER" "webapi 127.0.0.24 --label JPN"; do
    set -- $args
    local service=$1 address=$2
    shift 2
    setsid "$services" --service "$service" --address "$address" --lifetime "$LIFETIME_SECONDS" "$@" \
      </dev/null >>"$dir/services.log" 2>&1 &
    echo $! >>"$dir/services.pids"
  done
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    [ "$(grep -c '^READY' "$dir/services.log" 2>/dev/null)" = 5 ] && return 0
    sleep 0.1
  done
  cat "$dir/services.log" >&2
  die "the statistics, user-profile and web API services did not start on 127.0.0.20-.24"
}

start() {
  local dir=$1 package=$2 rate=$3 services=$4
  [ -f "$package" ] || die "no package at $package (build NorvikSetup_demo first)"
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir" 2>/dev/null || true
  [ -f "$dir/services.pids" ] && xargs -r kill <"$dir/services.pids" 2>/dev/null || true
  rm -rf "$dir"
  mkdir -p "$dir"
  # Its own session, and no descriptor of ctest's: the farm outlives this step.
  setsid "$FARM" --demo --dir "$dir" --lifetime "$LIFETIME_SECONDS" --fail-flag "$dir/fail" --slow-flag "$dir/slow" \
    --name NorvikScreenRecorder_Setup.exe 127.0.0 "$package" "$rate" </dev/null >"$dir/farm.log" 2>&1 &
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    if [ -f "$dir/ready" ]; then
      cat "$dir/urls.txt"
      start_services "$dir" "$services"
      return 0
    fi
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/farm.log" >&2
  die "the demo farm did not start (is make demo running?)"
}

stop() {
  local dir=$1
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir"
  if [ -f "$dir/services.pids" ]; then
    xargs -r kill <"$dir/services.pids" 2>/dev/null || true
    rm -f "$dir/services.pids"
  fi
  rm -f "$dir/fail" "$dir/slow"
}

case ${1:-} in
  start) [ $# -eq 5 ] || die "usage: start DIR PACKAGE RATE SERVICES"; shift; start "$@" ;;
  stop) [ $# -eq 2 ] || die "usage: stop DIR"; stop "$2" ;;
  *) die "usage: start DIR PACKAGE RATE SERVICES | stop DIR" ;;
esac
