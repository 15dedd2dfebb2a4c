#!/usr/bin/env bash
# Runs a Windows test program under wine64 the way a standard Windows user
# runs the setup program: the ICMP echo service answers, but a raw ICMP
# socket, which Windows opens only for administrators, is refused.
#
#   mirrors_ping_unprivileged.sh PROGRAM [ARGS...]
#
# How: an ordinary account in a network namespace of its own. There the
# kernel refuses raw sockets to the account and opens its unprivileged
# (datagram) ICMP echo only to the groups in net.ipv4.ping_group_range. wine
# serves both Windows facilities from that one kernel facility, in different
# processes: the ICMP echo service (IcmpSendEcho) runs in the program's own
# processes and falls back to a datagram socket when the raw one is refused;
# Winsock sockets are opened by the wine server, which emulates a refused raw
# ICMP socket on a datagram one too, and would hide the fault. So the wine
# server runs under a group outside the range and the program under the
# account's own group inside it: the echo service works, a raw socket is
# refused, as for a standard Windows user. The program's first case checks
# that a raw socket is indeed refused, so the run cannot pass for the wrong
# reason.
#
# Needs root (to create the account, the namespace and its settings); CI runs
# as root. Every run works in a fresh temporary folder with its own copy of
# the project's wine prefix, owned by the account (wine refuses a prefix that
# is not the user's own), and removes it at the end. Exit code 77 and a
# "SKIPPED" line when this machine cannot make such a namespace.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"

TESTER=norvik-tester
# The group the wine server runs under: not the account's, so outside the
# range that may send unprivileged echo.
SERVER_GROUP=nogroup
# The wine run's own bound, below the ctest time-out, so the clean-up runs.
RUN_SECONDS=150

skip() {
  echo "mirrors_ping_unprivileged: SKIPPED: $*"
  exit 77
}

die() {
  echo "mirrors_ping_unprivileged: $*" >&2
  exit 1
}

[ $# -ge 1 ] || die "usage: $0 PROGRAM [ARGS...]"
PROGRAM=$1
shift
[ -f "$PROGRAM" ] || die "no program at $PROGRAM"
[ "$(id -u)" -eq 0 ] || skip "needs root to make a network namespace and run as $TESTER"
unshare --net true 2>/dev/null || skip "this kernel refuses a private network namespace (unshare --net)"
[ -f "$WINEPREFIX/system.reg" ] || die "no wine prefix at $WINEPREFIX (run scripts/bootstrap)"

# A system account without home or login; created once, reused after.
if ! id -u "$TESTER" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$TESTER" || id -u "$TESTER" >/dev/null ||
    die "cannot create the account $TESTER"
fi
TESTER_UID=$(id -u "$TESTER")
TESTER_GID=$(id -g "$TESTER")
SERVER_GID=$(getent group "$SERVER_GROUP" | cut -d: -f3)
[ -n "$SERVER_GID" ] && [ "$SERVER_GID" != "$TESTER_GID" ] || die "no group $SERVER_GROUP apart from $TESTER's"

WORK=$(mktemp -d /tmp/norvik-ping-unprivileged-XXXXXX)
# as_tester GID COMMAND...: runs COMMAND as the account with only group GID
# and a clean environment pointing at the run's prefix.
as_tester() {
  local gid=$1
  shift
  setpriv --reuid="$TESTER_UID" --regid="$gid" --clear-groups -- env -i PATH=/usr/bin:/bin \
    HOME="$WORK/home" WINEPREFIX="$WORK/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
cleanup() {
  local server_dir
  as_tester "$SERVER_GID" "$NORVIK_WINESERVER" -k >/dev/null 2>&1 || true
  as_tester "$SERVER_GID" timeout 10 "$NORVIK_WINESERVER" -w >/dev/null 2>&1 || true
  # The server's socket folder, which Debian's wine makes in /tmp and names
  # in the prefix.
  server_dir=$(cat "$WORK/wine/wineserver" 2>/dev/null || true)
  if [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ ]]; then rm -rf "/tmp/$server_dir"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir "$WORK/home"
cp -a "$WINEPREFIX" "$WORK/wine"
# Debian's wine notes in the prefix where its server's socket folder is; the
# copy must find its own, not root's.
rm -f "$WORK/wine/wineserver"
cp "$PROGRAM" "$WORK/program.exe"
chown -R "$TESTER_UID:$TESTER_GID" "$WORK"
export WORK TESTER TESTER_UID TESTER_GID SERVER_GID NORVIK_WINE NORVIK_WINESERVER RUN_SECONDS
export -f as_tester

# Inside the namespace: loopback up, the unprivileged echo open to the
# account's group only, a probe that the account has it and no raw socket
# and that the server's group has neither (else the run would not show what
# it is meant to), then the wine server and the program.
status=0
unshare --net -- bash -euo pipefail -c '
  ip link set lo up
  echo "$TESTER_GID $TESTER_GID" >/proc/sys/net/ipv4/ping_group_range
  probe() {
    as_tester "$1" python3 -c "
import socket, sys
def opens(kind):
    try:
        socket.socket(socket.AF_INET, kind, socket.IPPROTO_ICMP).close()
        return True
    except PermissionError:
        return False
sys.exit(0 if (opens(socket.SOCK_RAW), opens(socket.SOCK_DGRAM)) == (False, $2) else 1)
"
  }
  probe "$TESTER_GID" True || { echo "the account does not have echo without raw sockets here" >&2; exit 1; }
  probe "$SERVER_GID" False || { echo "the wine server group may send echo here" >&2; exit 1; }
  echo "account $TESTER: raw ICMP socket refused, unprivileged echo for its group only"
  as_tester "$SERVER_GID" "$NORVIK_WINESERVER" --persistent=10
  cd "$WORK"
  as_tester "$TESTER_GID" timeout -k 5 "$RUN_SECONDS" "$NORVIK_WINE" "$WORK/program.exe" "$@"
' mirrors_ping_unprivileged "$@" || status=$?
exit "$status"
