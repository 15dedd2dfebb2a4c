#!/usr/bin/env bash
# The mirror farm of the Windows engine suite, started and stopped by ctest
# fixtures: the Windows test under wine64 cannot fork host servers itself.
#
#   engine_win_farm.sh start DIR BLOCK SIZE RATE [FAULT_MIRROR [MANIFEST_TOOL]]
#   engine_win_farm.sh stop DIR
#
# start: writes a package of SIZE random bytes to DIR/package.exe, starts the
# ten nginx mirrors of testing/mirror-farm on BLOCK (RATE per connection) in
# the background, and returns once they serve (DIR/urls.txt holds their URLs,
# CDN last). The farm ends by itself after an hour should the stop step never
# run (ctest may start the setup step long before the suite in a full run).
# With FAULT_MIRROR (the host build's norvik-test-mirror), three fault
# mirrors serve the package too, on the block's .12 to .15 addresses
# (DIR/fault-LABEL.url holds each URL; see start_fault_mirrors).
# With MANIFEST_TOOL as well (the host build's norvik-manifest), the farm's
# manifest is written to DIR/manifest.xml and served without faults on .16
# (DIR/fault-manifest.url), for the engine's manifest-URL route.
# stop: ends them and removes the package.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
FARM="$HERE/../../testing/mirror-farm"
LIFETIME_SECONDS=3600
READY_WAIT_TENTHS=300

die() {
  echo "engine_win_farm: $*" >&2
  exit 1
}

# start_fault_mirror DIR BLOCK RATE TOOL OCTET LABEL FILE FLAG...: one fault
# mirror serving FILE as /download/<its name> on the block's .OCTET address;
# its URL goes to DIR/fault-LABEL.url, its pid to DIR/fault-LABEL.pid.
start_fault_mirror() {
  local dir=$1 block=$2 rate=$3 tool=$4 octet=$5 label=$6 file=$7 address line pid
  shift 7
  [ -x "$tool" ] || die "no fault mirror at $tool (build the host preset first)"
  address="127.$((block / 256)).$((block % 256)).$octet"
  setsid "$tool" --file "$file" --address "$address" "$@" \
    --rate "$rate" --lifetime "$LIFETIME_SECONDS" --log "$dir/fault-$label.log" \
    </dev/null >"$dir/fault-$label.out" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/fault-$label.pid"
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    line=$(head -n 1 "$dir/fault-$label.out" 2>/dev/null || true)
    if [[ "$line" == READY* ]]; then
      echo "http://$address/download/$(basename "$file")" >"$dir/fault-$label.url"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/fault-$label.out" >&2
  die "the $label fault mirror on $address did not start"
}

# The fault mirrors of the suite: one corrupting chunk 0 of its first answer
# that carries it, one stalling after 64 KiB of every answer, one ignoring
# Range, one dropping every download after 100,000 bytes.
start_fault_mirrors() {
  local dir=$1 block=$2 rate=$3 tool=$4 package=$1/package.exe
  start_fault_mirror "$dir" "$block" "$rate" "$tool" 12 corrupt "$package" --corrupt-chunk 0 --corrupt-times 1
  start_fault_mirror "$dir" "$block" "$rate" "$tool" 13 stall "$package" --stall headers --stall-after 65536
  start_fault_mirror "$dir" "$block" "$rate" "$tool" 14 ignore-range "$package" --ignore-range
  start_fault_mirror "$dir" "$block" "$rate" "$tool" 15 dropping "$package" --drop-after 100000
}

# start_manifest_mirror DIR BLOCK RATE TOOL MANIFEST_TOOL: the farm's
# manifest (its ten URLs, CDN last) in DIR/manifest.xml, served on .16.
start_manifest_mirror() {
  local dir=$1 block=$2 rate=$3 tool=$4 manifest_tool=$5 urls
  [ -x "$manifest_tool" ] || die "no norvik-manifest at $manifest_tool (build the host preset first)"
  mapfile -t urls <"$dir/urls.txt"
  "$manifest_tool" --package "$dir/package.exe" --url "${urls[@]}" --output "$dir/manifest.xml" \
    || die "norvik-manifest failed"
  start_fault_mirror "$dir" "$block" "$rate" "$tool" 16 manifest "$dir/manifest.xml"
}

stop_fault_mirrors() {
  local dir=$1 pid_file
  for pid_file in "$dir"/fault-*.pid; do
    [ -f "$pid_file" ] || continue
    kill "$(cat "$pid_file")" 2>/dev/null || true
    rm -f "$pid_file"
  done
}

start() {
  local dir=$1 block=$2 size=$3 rate=$4 fault_tool=${5:-} manifest_tool=${6:-}
  # A farm left over from an interrupted run would hold the block.
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir" 2>/dev/null || true
  stop_fault_mirrors "$dir"
  rm -rf "$dir"
  mkdir -p "$dir/targets"
  head -c "$size" /dev/urandom >"$dir/package.exe"
  # Its own session, and no descriptor of ctest's: the farm outlives this
  # step, and ctest must not wait for its output.
  setsid "$FARM" --dir "$dir" --lifetime "$LIFETIME_SECONDS" "$block" "$dir/package.exe" "$rate" \
    </dev/null >"$dir/farm.log" 2>&1 &
  for _ in $(seq 1 "$READY_WAIT_TENTHS"); do
    if [ -f "$dir/ready" ]; then
      [ -z "$fault_tool" ] || start_fault_mirrors "$dir" "$block" "$(rate_bytes "$rate")" "$fault_tool"
      [ -z "$manifest_tool" ] ||
        start_manifest_mirror "$dir" "$block" "$(rate_bytes "$rate")" "$fault_tool" "$manifest_tool"
      cat "$dir/urls.txt"
      return 0
    fi
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/farm.log" >&2
  die "the farm on block $block did not start"
}

# rate_bytes <nginx rate>: "512k" as bytes per second for the fault mirror.
rate_bytes() {
  case $1 in
    *k) echo $(( ${1%k} * 1024 )) ;;
    *m) echo $(( ${1%m} * 1024 * 1024 )) ;;
    *) echo "$1" ;;
  esac
}

stop() {
  local dir=$1
  stop_fault_mirrors "$dir"
  [ -f "$dir/farm.pid" ] && "$FARM" stop "$dir"
  rm -f "$dir/package.exe" "$dir/manifest.xml"
  rm -rf "$dir/targets"
}

case ${1:-} in
  start)
    [ $# -ge 5 ] && [ $# -le 7 ] || die "usage: start DIR BLOCK SIZE RATE [FAULT_MIRROR [MANIFEST_TOOL]]"
    shift
    start "$@"
    ;;
  stop) [ $# -eq 2 ] || die "usage: stop DIR"; stop "$2" ;;
  *) die "usage: start DIR BLOCK SIZE RATE [FAULT_MIRROR [MANIFEST_TOOL]] | stop DIR" ;;
esac
