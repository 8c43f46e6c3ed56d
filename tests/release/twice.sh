#!/bin/sh
# The release, built twice from two fresh clones of the commit checked out: in folders of
# different names and depths (on different file systems where it can), with different umasks,
# time zones and locales, one after the other (so at different times). Every file of the two dist/ folders must be the same bytes. Then, on
# the first: SHA256SUMS verifies, the package's Depends ask for no more than Ubuntu 22.04 LTS has,
# the Windows programs carry SOURCE_DATE_EPOCH as their time stamp and a right checksum, and the
# Windows archive has the layout a teacher unpacks.
#   sh tests/release/twice.sh          (scripts/release --test)
# The clones go under TMPDIR (or /tmp). When the two differ, diffoscope shows where.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "tests/release/twice.sh: uncommitted changes are not built: the test builds $commit"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/bombdrop-release.XXXXXX")
# The second build goes to a memory file system where one has room and runs programs, so that a
# step taking files in the order a file system lists them (which differs between file systems,
# not between two folders of one) shows too.
other=$work
if grep -qs '^[^ ]* /dev/shm tmpfs ' /proc/mounts && ! grep -s '^[^ ]* /dev/shm ' /proc/mounts | grep -q noexec &&
   [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 3000000 ]; then
  other=$(mktemp -d /dev/shm/bombdrop-release.XXXXXX)
fi
trap 'rm -rf "$work" "$other"' EXIT

passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() { failed=$((failed + 1)); echo "not ok - $1"; }

# One build: a fresh clone at $1 made and built under umask $2, in time zone $3, locale $4.
build() {
  (
    umask "$2"
    git clone -q --no-hardlinks "$root" "$1"
    git -C "$1" checkout -q --detach "$commit"
    cd "$1"
    start=$(date +%s)
    TZ=$3 LC_ALL=$4 scripts/release >"$1.log" 2>&1 || { tail -n 30 "$1.log"; exit 1; }
    echo "built in $1 (umask $2, TZ=$3, LC_ALL=$4) in $(($(date +%s) - start)) s"
  )
}
one="$work/a/bombdrop"
two="$other/second-build/deeper/bombdrop-copy"
mkdir -p "$(dirname "$one")" "$(dirname "$two")"
build "$one" 022 UTC C
build "$two" 077 Asia/Vladivostok C.UTF-8

# --- The same bytes -----------------------------------------------------------------------------
files=$(cd "$one/dist" && LC_ALL=C ls)
if [ "$files" = "$(cd "$two/dist" && LC_ALL=C ls)" ]; then
  pass "both builds made the same files: $(echo $files)"
else
  fail "the builds made different files: $(echo $files) / $(cd "$two/dist" && echo *)"
fi
for f in $files; do
  if cmp -s "$one/dist/$f" "$two/dist/$f"; then
    pass "$f is the same bytes in both builds"
  else
    fail "$f differs between the builds (diffoscope $one/dist/$f $two/dist/$f)"
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text "$work/$f.diff" "$one/dist/$f" "$two/dist/$f" >/dev/null 2>&1 || true
      head -n 60 "$work/$f.diff"
    fi
  fi
done
dist="$one/dist"
version=$(sed -n 's/^project(bombdrop VERSION \([0-9.]*\).*/\1/p' "$one/CMakeLists.txt")
arch=$(dpkg --print-architecture)
for f in "bombdrop-$version.html" "bombdrop-$version-windows.zip" "bombdrop_${version}_${arch}.deb"; do
  if [ -s "$dist/$f" ]; then pass "dist/ holds $f"; else fail "dist/ holds $f"; fi
done

# --- SHA256SUMS ---------------------------------------------------------------------------------
listed=$(sed 's/^[0-9a-f]*  //' "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
if (cd "$dist" && sha256sum --quiet -c SHA256SUMS) &&
   [ "$listed" = "$(echo "$files" | grep -vx SHA256SUMS | tr '\n' ' ')" ]; then
  pass "SHA256SUMS lists every other file of dist/ and verifies"
else
  fail "SHA256SUMS lists every other file of dist/ and verifies"
fi

# --- The package installs on Ubuntu 22.04 LTS ----------------------------------------------------
# The versions there; a dependency on anything else, or on a newer version, fails.
limit() {
  case "$1" in
    libsdl2-2.0-0) echo 2.0.20 ;;
    libc6) echo 2.35 ;;
    libstdc++6 | libgcc-s1) echo 12 ;;
    libpng16-16) echo 1.6.37 ;;
    zlib1g) echo 1:1.2.11 ;;
    *) echo "" ;;
  esac
}
deb="$dist/bombdrop_${version}_${arch}.deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | tr ',' '\n' | sed 's/^ *//' | {
  bad=0
  while IFS= read -r dep; do
    name=${dep%% *}
    relation=$(echo "$dep" | sed -n 's/^[^ ]* (\([<>=]*\) \(.*\))$/\1/p')
    wanted=$(echo "$dep" | sed -n 's/^[^ ]* (\([<>=]*\) \(.*\))$/\2/p')
    have=$(limit "$name")
    if [ -z "$have" ]; then
      echo "  $name: not known to be on Ubuntu 22.04"; bad=1
    elif [ -n "$relation" ] && { [ "$relation" != ">=" ] || ! dpkg --compare-versions "$wanted" le "$have"; }; then
      echo "  $dep: Ubuntu 22.04 has $have"; bad=1
    fi
  done
  exit $bad
} && pass "the package's Depends ask for no more than Ubuntu 22.04 LTS has" ||
  fail "the package's Depends ask for no more than Ubuntu 22.04 LTS has"

# --- The Windows archive --------------------------------------------------------------------------
zip="$dist/bombdrop-$version-windows.zip"
top="bombdrop-$version"
names=$(unzip -Z1 "$zip")
if [ "$(echo "$names" | cut -d/ -f1 | sort -u)" = "$top" ]; then
  pass "the Windows archive has one top folder, $top/"
else
  fail "the Windows archive has one top folder, $top/: $(echo "$names" | cut -d/ -f1 | sort -u | tr '\n' ' ')"
fi
for entry in "$top/bombdrop.exe" "$top/LICENSE.txt" "$top/Прочтите.txt" \
  "$top/Руководство для учителя.html" "$top/replay/bombdrop-replay.exe"; do
  if echo "$names" | grep -qxF "$entry"; then pass "the archive holds $entry"; else fail "the archive holds $entry"; fi
done
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
notes="$work/unpacked/$top/Прочтите.txt"
if [ "$(head -c 3 "$notes" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
   [ "$(tr -cd '\n' <"$notes" | wc -c)" = "$(tr -cd '\r' <"$notes" | wc -c)" ] &&
   [ -z "$(LC_ALL=C grep -n "$(printf '[^\r]$')" "$notes")" ] &&
   iconv -f UTF-8 -t UTF-16 "$notes" >/dev/null; then
  pass "Прочтите.txt is UTF-8 with a byte order mark and CRLF line ends"
else
  fail "Прочтите.txt is UTF-8 with a byte order mark and CRLF line ends"
fi
if grep -q "GNU GENERAL PUBLIC LICENSE" "$work/unpacked/$top/LICENSE.txt" &&
   grep -q "Version 2, June 1991" "$work/unpacked/$top/LICENSE.txt" &&
   grep -q "source of this version" "$work/unpacked/$top/LICENSE.txt"; then
  pass "LICENSE.txt holds the GPL, version 2, and says where the source is"
else
  fail "LICENSE.txt holds the GPL, version 2, and says where the source is"
fi
# Windows reads a name as UTF-8 only when its entry says so (bit 11 of the flags).
if python3 - "$zip" <<'PY'
import sys, zipfile
bad = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()
       if not i.filename.isascii() and not i.flag_bits & 0x800]
sys.exit(1 if bad else 0)
PY
then
  pass "the archive marks its names that are not ASCII as UTF-8"
else
  fail "the archive marks its names that are not ASCII as UTF-8"
fi
epoch=$(git -C "$one" log -1 --format=%ct)
for exe in bombdrop.exe replay/bombdrop-replay.exe; do
  # The PE header's time stamp and checksum, and the checksum worked out afresh.
  if python3 - "$work/unpacked/$top/$exe" "$epoch" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
stamp = struct.unpack_from("<I", data, pe + 8)[0]
at = pe + 24 + 64
stored = struct.unpack_from("<I", data, at)[0]
padded = data[:at] + b"\0\0\0\0" + data[at + 4:] + b"\0" * (len(data) % 2)
total = 0
for (word,) in struct.iter_unpack("<H", padded):
    total += word
    total = (total & 0xFFFF) + (total >> 16)
computed = total + len(data)
print(f"  {sys.argv[1].rsplit('/', 1)[-1]}: time stamp {stamp}, checksum {stored:#x} (computed {computed:#x})")
sys.exit(0 if stamp == int(sys.argv[2]) and stored == computed else 1)
PY
  then
    pass "$exe: its time stamp is SOURCE_DATE_EPOCH and its checksum is right"
  else
    fail "$exe: its time stamp is SOURCE_DATE_EPOCH and its checksum is right"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
