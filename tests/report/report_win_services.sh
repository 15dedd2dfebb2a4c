#!/usr/bin/env bash
# The reporting services of the Windows reporting suite, started and stopped
# by ctest fixtures: the suite under wine64 cannot start host servers itself.
#
#   report_win_services.sh start DIR BLOCK SERVICES_PROGRAM
#   report_win_services.sh stop DIR
#
# start: runs norvik-test-services (the host build's) on BLOCK, each with its
# store in DIR/<name>, and returns once all answer:
#   .20 stats-accept   .21 stats-reject   .22 stats-hang   .23 profile (ok)
#   .24 webapi-enu     .25 webapi-ger (off)   .26 webapi-jpn
#   .27 stats-oversized (a delivered answer behind 4 MiB of padding)
# Each ends by itself after an hour should the stop step never run.
# stop: ends them.
set -euo pipefail

LIFETIME_SECONDS=3600
READY_WAIT_TENTHS=100

die() {
  echo "report_win_services: $*" >&2
  exit 1
}

# start_service DIR BLOCK PROGRAM OCTET NAME ARGS...
start_service() {
  local dir=$1 block=$2 program=$3 octet=$4 name=$5 address line pid
  shift 5
  address="127.$((block / 256)).$((block % 256)).$octet"
  mkdir -p "$dir/$name"
  setsid "$program" --address "$address" --store "$dir/$name" --lifetime "$LIFETIME_SECONDS" "$@" \
    </dev/null >"$dir/$name.out" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/$name.pid"
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    line=$(head -n 1 "$dir/$name.out" 2>/dev/null || true)
    [[ "$line" == READY* ]] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/$name.out" >&2
  die "$name on $address did not start"
}

stop() {
  local dir=$1 pid_file
  for pid_file in "$dir"/*.pid; do
    [ -f "$pid_file" ] || continue
    kill "$(cat "$pid_file")" 2>/dev/null || true
    rm -f "$pid_file"
  done
}

start() {
  local dir=$1 block=$2 program=$3
  [ -x "$program" ] || die "no norvik-test-services at $program (build the host preset first)"
  [ -d "$dir" ] && stop "$dir"
  rm -rf "$dir"
  mkdir -p "$dir"
  start_service "$dir" "$block" "$program" 20 stats-accept --service stats --mode accept
  start_service "$dir" "$block" "$program" 21 stats-reject --service stats --mode reject
  start_service "$dir" "$block" "$program" 22 stats-hang --service stats --mode hang
  start_service "$dir" "$block" "$program" 23 profile --service profile --token win-token-0042
  start_service "$dir" "$block" "$program" 24 webapi-enu --service webapi --label ENU
  start_service "$dir" "$block" "$program" 25 webapi-ger --service webapi --label GER --mode off
  start_service "$dir" "$block" "$program" 26 webapi-jpn --service webapi --label JPN
  start_service "$dir" "$block" "$program" 27 stats-oversized --service stats --mode oversized
}

case ${1:-} in
  start) [ $# -eq 4 ] || die "usage: start DIR BLOCK SERVICES_PROGRAM"; shift; start "$@" ;;
  stop) [ $# -eq 2 ] || die "usage: stop DIR"; stop "$2" ;;
  *) die "usage: start DIR BLOCK SERVICES_PROGRAM | stop DIR" ;;
esac
