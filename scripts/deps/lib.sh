# Sourced by scripts/bootstrap: logging of long steps and build stamps.

# run_logged <log> <command>...: appends the command's output to <log>; on
# failure prints the log's tail. Runs in a subshell with errexit on, so a
# shell function given as the command stops at its first failing line.
run_logged() {
  local logf=$1 rc
  shift
  mkdir -p "$(dirname "$logf")"
  printf '\n$ %s\n' "$*" >>"$logf"
  set +e
  (set -e; "$@") >>"$logf" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    {
      echo "bootstrap: failed (exit $rc): $*"
      echo "---- last lines of $logf ----"
      tail -n 40 "$logf"
      echo "---- end of $logf ----"
    } >&2
  fi
  return "$rc"
}

# stamp_matches <stamp file> <key>: the file's first line is exactly <key>.
stamp_matches() {
  local first=""
  [ -f "$1" ] && IFS= read -r first <"$1" && [ "$first" = "$2" ]
}

write_stamp() {
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "$2" >"$1.tmp"
  mv -f "$1.tmp" "$1"
}

# elapsed <start seconds>: "1m05s" since then.
elapsed() {
  local s=$((SECONDS - $1))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}
