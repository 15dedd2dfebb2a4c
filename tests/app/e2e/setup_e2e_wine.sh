#!/usr/bin/env bash
# Runs the end-to-end suite under wine64 in a private copy of the project's
# prefix and a private X server: the suite installs the product, writes the
# Uninstall key and the tester file, and ends its wine at the end, none of
# which may touch the wine suites that ctest runs beside it.
#
#   setup_e2e_wine.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../../../scripts/common.sh"

WORK=$(mktemp -d /tmp/norvik-e2e-XXXXXX)
cleanup() {
  WINEPREFIX=$WORK/wine "$NORVIK_WINESERVER" -k >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cp -a "$WINEPREFIX" "$WORK/wine"
export WINEPREFIX=$WORK/wine
# Pictures come from a screen of our own, never from a desktop the caller has.
unset DISPLAY
status=0
"$NORVIK_ROOT/scripts/wine-exec" "$@" || status=$?
exit "$status"
