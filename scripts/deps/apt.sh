# Sourced by scripts/bootstrap: Debian packages, source entries and source
# packages. Every apt call waits for the dpkg lock instead of failing, because
# several people share this machine.

APT_LOG="$NORVIK_CACHE/logs/apt.log"
APT_UPDATED=0
APT_OPTS=(-q -y -o DPkg::Lock::Timeout=600)

apt_run() {
  DEBIAN_FRONTEND=noninteractive run_logged "$APT_LOG" apt-get "${APT_OPTS[@]}" "$@"
}

# apt_update_once: refreshes the package lists at most once per bootstrap run.
apt_update_once() {
  [ "$APT_UPDATED" = 1 ] && return 0
  log "apt-get update"
  apt_run update
  APT_UPDATED=1
}

# debian_packages: the list in scripts/deps/debian-packages.txt, comments removed.
debian_packages() {
  sed -e 's/#.*//' "$NORVIK_ROOT/scripts/deps/debian-packages.txt" | tr -s ' \t' '\n\n' | sed '/^$/d'
}

# missing_debian_packages <pkg>...: those not installed (dpkg knows nothing of
# a package never installed, so the installed ones are subtracted).
missing_debian_packages() {
  { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null || true; } |
    awk -v wanted="$*" '
      $1 ~ /^.i/ { installed[$2] = 1 }
      END { n = split(wanted, w, " "); for (i = 1; i <= n; i++) if (!(w[i] in installed)) print w[i] }'
}

ensure_debian_packages() {
  local wanted missing
  mapfile -t wanted < <(debian_packages)
  mapfile -t missing < <(missing_debian_packages "${wanted[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0
  apt_update_once
  log "apt-get install ${missing[*]}"
  # Without recommends: the set the project is built and tested with.
  apt_run install --no-install-recommends "${missing[@]}"
}

# stop_system_nginx: where an init system runs, the nginx package starts a
# server on port 80 of every address, which the tests' mirrors on loopback
# addresses need for themselves. The project never uses that server.
stop_system_nginx() {
  if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet nginx 2>/dev/null; then
    log "stopping the system nginx service (test mirrors use port 80)"
    systemctl disable --now nginx >/dev/null 2>&1 || true
  fi
  local pid
  pid=$(cat /run/nginx.pid 2>/dev/null || true)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    log "stopping the system nginx (test mirrors use port 80)"
    /usr/sbin/nginx -s quit 2>/dev/null || kill "$pid" 2>/dev/null || true
  fi
}

# has_deb_src: some source entry exists already (read from the files, because
# asking apt takes seconds).
has_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eiqs '^Types:.*([[:space:]]|:)deb-src([[:space:]]|$)' /etc/apt/sources.list.d/*.sources
}

# debian_suite <suite>: the suite belongs to this Debian release (its codename
# or an alias, with -updates, -security, ... after it). Keeps third-party
# entries, which may carry no sources, out of the derived deb-src entries.
debian_suite() {
  local codename
  codename=$(. /etc/os-release && printf '%s' "${VERSION_CODENAME:-}")
  [ -z "$codename" ] && return 0
  case "$1" in
    "$codename"|"$codename"-*|stable|stable-*|oldstable|oldstable-*|testing|testing-*|unstable|sid) return 0 ;;
  esac
  return 1
}

# derive_deb822_sources <file>: every enabled "Types: deb" stanza again as
# deb-src, limited to this release's suites.
derive_deb822_sources() {
  local allowed="" s
  for s in $(deb822_suites "$1"); do
    debian_suite "$s" && allowed="$allowed $s"
  done
  awk -v allowed="$allowed" -v types_re='(^|[ \t])deb([ \t]|$)' '
    BEGIN { n = split(allowed, a, " "); for (i = 1; i <= n; i++) debian[a[i]] = 1 }
    function flush(   i, suites, n, kept, s) {
      if (nlines > 0 && is_deb && !disabled) {
        n = split(suites_value, suites, /[ \t]+/)
        kept = ""
        for (i = 1; i <= n; i++) if (suites[i] != "" && suites[i] in debian) kept = kept " " suites[i]
        if (kept != "") {
          if (printed) print ""
          print "Types: deb-src"
          print "Suites:" kept
          for (i = 1; i <= nlines; i++) print lines[i]
          printed = 1
        }
      }
      nlines = 0; is_deb = 0; disabled = 0; suites_value = ""; field = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (field != "types" && field != "suites") lines[++nlines] = $0; next }
    {
      key = tolower($0); sub(/:.*/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      field = key
      if (key == "types") { if (value ~ types_re) is_deb = 1; next }
      if (key == "suites") { suites_value = value; next }
      if (key == "enabled" && tolower(value) == "no") disabled = 1
      lines[++nlines] = $0
    }
    END { flush() }
  ' "$1"
}

deb822_suites() {
  awk 'tolower($1) == "suites:" { for (i = 2; i <= NF; i++) print $i }' "$1" | sort -u
}

# derive_one_line_sources <file>: "deb [opts] uri suite comps" lines as deb-src.
derive_one_line_sources() {
  local line rest suite
  while IFS= read -r line; do
    [[ "$line" =~ ^[[:space:]]*deb[[:space:]]+(.*)$ ]] || continue
    rest=${BASH_REMATCH[1]}
    # The suite is the word after the URI; options in brackets come first.
    suite=$(sed -e 's/^\[[^]]*\][[:space:]]*//' <<<"$rest" | awk '{ print $2 }')
    if debian_suite "$suite"; then printf 'deb-src %s\n' "$rest"; fi
  done <"$1"
}

# ensure_deb_src: apt-get source needs a deb-src entry; derive one from the
# machine's own deb entries when there is none, then refresh the lists.
ensure_deb_src() {
  has_deb_src && return 0
  local dir=/etc/apt/sources.list.d f out
  out=$(
    for f in "$dir"/*.sources; do
      if [ -f "$f" ]; then derive_deb822_sources "$f"; fi
    done
  )
  if [ -n "$out" ]; then
    log "apt: adding deb-src entries ($dir/norvik-deb-src.sources)"
    printf '# Source entries derived from this machine'\''s deb entries by scripts/bootstrap.\n%s\n' \
      "$out" >"$dir/norvik-deb-src.sources"
  fi
  out=$(
    for f in /etc/apt/sources.list "$dir"/*.list; do
      if [ -f "$f" ]; then derive_one_line_sources "$f"; fi
    done
  )
  if [ -n "$out" ]; then
    log "apt: adding deb-src entries ($dir/norvik-deb-src.list)"
    printf '# Source entries derived from this machine'\''s deb entries by scripts/bootstrap.\n%s\n' \
      "$out" >"$dir/norvik-deb-src.list"
  fi
  if ! has_deb_src; then
    echo "bootstrap: found no Debian deb entry to derive a deb-src entry from" >&2
    return 1
  fi
  APT_UPDATED=0
  apt_update_once
}

# preload_debian_source_versions <source package>...: asks apt once for the
# versions of several source packages (each question costs a list parse).
declare -A DEBIAN_SOURCE_VERSIONS
preload_debian_source_versions() {
  [ "$#" -eq 0 ] && return 0
  local out pkg
  out=$(apt-cache showsrc --only-source "$@" 2>/dev/null | awk '/^Package: / { p = $2 } /^Version: / { print p, $2 }' || true)
  if [ -z "$out" ] && [ "$APT_UPDATED" != 1 ]; then
    # Lists older than the deb-src entry: refresh once and ask again.
    apt_update_once
    preload_debian_source_versions "$@"
    return
  fi
  for pkg in "$@"; do
    DEBIAN_SOURCE_VERSIONS[$pkg]=$(awk -v p="$pkg" '$1 == p { print $2 }' <<<"$out" | sort -u)
  done
}

# debian_source_versions <source package>: the versions apt knows, newest first.
debian_source_versions() {
  [ -n "${DEBIAN_SOURCE_VERSIONS[$1]+set}" ] || preload_debian_source_versions "$1"
  local versions=${DEBIAN_SOURCE_VERSIONS[$1]}
  if [ -z "$versions" ]; then
    echo "bootstrap: apt knows no source package $1" >&2
    return 1
  fi
  # Insertion sort with dpkg's ordering (sort -V does not know epochs and ~).
  local v sorted=() i
  while read -r v; do
    i=${#sorted[@]}
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$v" gt "${sorted[i-1]}"; do
      sorted[i]=${sorted[i-1]}
      i=$((i - 1))
    done
    sorted[i]=$v
  done <<<"$versions"
  printf '%s\n' "${sorted[@]}"
}

# debian_source_version <source package>: the newest version apt knows.
debian_source_version() {
  local versions
  versions=$(debian_source_versions "$1") || return 1
  head -n 1 <<<"$versions"
}

# fetch_debian_source <source package>: unpacks the newest source version that
# the archive serves (Debian patches applied) under the cache, once, and
# prints the tree's path; the version sits in <dir>/.version. An archive
# mirror may lack a newer upload that its index lists, so older versions are
# tried in turn.
fetch_debian_source() {
  local pkg=$1 dir="$NORVIK_CACHE/src/$1" have version
  have=$(cat "$dir/.version" 2>/dev/null || true)
  [ -n "$(source_tree "$dir")" ] || have=""
  while read -r version; do
    if [ "$version" = "$have" ]; then
      source_tree "$dir"
      return 0
    fi
    log "  apt-get source $pkg=$version"
    rm -rf "$dir.new"
    mkdir -p "$dir.new"
    if (cd "$dir.new" && DEBIAN_FRONTEND=noninteractive run_logged "$APT_LOG" \
          apt-get -q -y -o DPkg::Lock::Timeout=600 source "$pkg=$version" 2>/dev/null); then
      printf '%s\n' "$version" >"$dir.new/.version"
      rm -rf "$dir"
      mv "$dir.new" "$dir"
      source_tree "$dir"
      return 0
    fi
    rm -rf "$dir.new"
    log "  $pkg=$version is not served; trying an older version"
  done < <(debian_source_versions "$pkg")
  echo "bootstrap: could not fetch any version of source package $pkg (log: $APT_LOG)" >&2
  return 1
}

source_tree() {
  find "$1" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1
}
