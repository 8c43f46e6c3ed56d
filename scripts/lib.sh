# What the scripts share; read with ". scripts/lib.sh" from the top of the source tree.
#   bombdrop_version [TREE] the version, as project() in CMakeLists.txt sets it
#   bombdrop_jobs           how many compile jobs a build runs: the cores, at most 4
#   bombdrop_epoch [TREE]   exports SOURCE_DATE_EPOCH: as given, or the last commit's time
#   bombdrop_install P...   installs the Debian packages of the list that are missing, through
#                           sudo when not root, waiting for other apt runs and trying again

bombdrop_version() {
  sed -n 's/^project(bombdrop VERSION \([0-9.]*\).*/\1/p' "${1:-.}/CMakeLists.txt"
}

bombdrop_jobs() {
  jobs=$(nproc)
  [ "$jobs" -gt 4 ] && jobs=4
  echo "$jobs"
}

# Without git (a tree unpacked from the source archive) the time of CMakeLists.txt, which the
# archive gives every file: the commit's time again.
bombdrop_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "${1:-.}" log -1 --format=%ct 2>/dev/null ||
      stat -c %Y "${1:-.}/CMakeLists.txt" 2>/dev/null || echo 315532800)
  fi
  export SOURCE_DATE_EPOCH
}

# Other apt runs on the same machine hold its locks for a while: wait for them, and try again
# if one still had them.
bombdrop_apt_get() {
  tries=0
  until $bombdrop_sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; do
    tries=$((tries + 1))
    [ "$tries" -ge 3 ] && return 1
    sleep 10
  done
}

bombdrop_install() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then bombdrop_sudo=""; else bombdrop_sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  bombdrop_apt_get update -q
  # A name this release does not have would make apt refuse the whole list: install the rest,
  # then name what could not be had.
  available="" unknown=""
  for p in $missing; do
    if apt-cache show "$p" >/dev/null 2>&1; then available="$available $p"; else unknown="$unknown $p"; fi
  done
  # shellcheck disable=SC2086 # the names are words
  if [ -n "$available" ]; then bombdrop_apt_get install -y -q --no-install-recommends $available; fi
  if [ -n "$unknown" ]; then
    echo "$(basename "$0"): this release has no package named:$unknown" >&2
    return 1
  fi
}
