#!/bin/sh
# The release, built twice from two fresh clones of the commit checked out: in folders of
# different names and depths (on different file systems where it can), the second with spaces
# and Cyrillic in its path as a teacher's «Рабочий стол» has, with different umasks, time zones
# and locales (plain C, where a path in Cyrillic is bytes, and UTF-8), one after the other (so at
# different times). Every file of the two dist/ folders must be the same bytes. Then, on the
# first: the seven files and SHA256SUMS are there and it verifies, no placeholder address is in
# any of them, the package's Depends and the Linux archive's programs ask for no more than
# Ubuntu 22.04 LTS has, the source archive is the commit's tree, the Windows programs carry
# SOURCE_DATE_EPOCH as their time stamp and a right checksum, and the archives have the layout a
# teacher unpacks.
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
two="$other/второй выпуск/Рабочий стол/bombdrop copy"
mkdir -p "$(dirname "$one")" "$(dirname "$two")"
build "$one" 022 UTC C.UTF-8
build "$two" 077 Asia/Vladivostok C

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
. "$root/scripts/lib.sh"
version=$(bombdrop_version "$one")
arch=$(dpkg --print-architecture)
for f in "bombdrop-$version.html" "bombdrop-$version-scorm12.zip" "bombdrop-$version-site.zip" \
  "bombdrop-$version-windows.zip" "bombdrop-$version-linux-x86_64.tar.gz" \
  "bombdrop_${version}_${arch}.deb" "bombdrop-$version-source.tar.gz" SHA256SUMS; do
  if [ -s "$dist/$f" ]; then pass "dist/ holds $f"; else fail "dist/ holds $f"; fi
done
if [ "$(echo "$files" | wc -l)" -eq 8 ]; then
  pass "dist/ holds seven files and SHA256SUMS"
else
  fail "dist/ holds seven files and SHA256SUMS: $(echo $files)"
fi

# --- Every file of the release, unpacked: no placeholder address ---------------------------------
unpacked="$work/contents"
mkdir -p "$unpacked/deb" "$unpacked/linux" "$unpacked/source"
for z in "$dist"/*.zip; do
  mkdir -p "$unpacked/$(basename "$z")"
  unzip -q "$z" -d "$unpacked/$(basename "$z")"
done
dpkg-deb -x "$dist/bombdrop_${version}_${arch}.deb" "$unpacked/deb"
dpkg-deb -e "$dist/bombdrop_${version}_${arch}.deb" "$unpacked/deb/DEBIAN"
find "$unpacked/deb" -name '*.gz' -exec gzip -d {} +
tar -xzf "$dist/bombdrop-$version-linux-x86_64.tar.gz" -C "$unpacked/linux"
tar -xzf "$dist/bombdrop-$version-source.tar.gz" -C "$unpacked/source"
cp "$dist/bombdrop-$version.html" "$unpacked/"
# The project's own placeholder, and web addresses in the domain kept for examples: both lead
# nowhere. (The package's maintainer is the commit's author unless the release names one.)
placeholder='bombdrop[.]example|https?://[^ ]*[.]example([/:>" ]|$)'
found=$(grep -rlaE "$placeholder" "$unpacked" | sed "s|^$unpacked/||" || true)
if [ -z "$found" ]; then
  pass "no file of the release names a placeholder address"
else
  fail "files of the release name a placeholder address: $(echo $found)"
fi
if [ -z "$(dpkg-deb -f "$dist/bombdrop_${version}_${arch}.deb" Homepage)" ] &&
   ! grep -q '<url' "$unpacked/deb/usr/share/metainfo/org.bombdrop.bombdrop.metainfo.xml"; then
  pass "without a home page given, the package and its metadata name none"
else
  fail "without a home page given, the package and its metadata name none"
fi
# The site's manifest per language names the app in that language; the SCORM package's one lesson
# carries every one of those names, the Russian first.
site_folder="$unpacked/bombdrop-$version-site.zip/bombdrop"
app_names=$(for m in "$site_folder"/manifest-*.webmanifest; do sed -n 's/^  "name": "\(.*\)",$/\1/p' "$m"; done)
lesson_titles=$(grep -o '<title>[^<]*</title>' "$unpacked/bombdrop-$version-scorm12.zip/imsmanifest.xml" |
  sed 's/<[^>]*>//g' | sort -u)
ru_name=$(sed -n 's/^  "name": "\(.*\)",$/\1/p' "$site_folder/manifest-ru.webmanifest")
missing=""
for name in $(echo "$app_names" | tr ' ' '_'); do
  echo "$lesson_titles" | tr ' ' '_' | grep -qF "$name" || missing="$missing $name"
done
if [ "$(echo "$app_names" | sort -u | wc -l)" -ge 4 ] && [ "$(echo "$lesson_titles" | wc -l)" -eq 1 ] &&
   [ -z "$missing" ] && [ "${lesson_titles#"$ru_name · "}" != "$lesson_titles" ]; then
  pass "the site names the app in each language, and the lesson's title carries every name: $lesson_titles"
else
  fail "the site names the app in each language, and the lesson's title carries every name: $lesson_titles; apps: $(echo $app_names)"
fi
# The source archive is the commit's tree, file for file, under bombdrop-VERSION/.
if [ "$(ls "$unpacked/source")" = "bombdrop-$version" ] &&
   [ "$(cd "$unpacked/source/bombdrop-$version" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" = \
     "$(git -C "$one" -c core.quotePath=false ls-files | LC_ALL=C sort)" ]; then
  pass "the source archive holds the commit's files under bombdrop-$version/"
else
  fail "the source archive holds the commit's files under bombdrop-$version/"
fi
for f in "deb/usr/share/doc/bombdrop/copyright" "windows.zip/bombdrop-$version/LICENSE.txt" \
  "linux/bombdrop-$version-linux-x86_64/LICENSE.txt"; do
  case "$f" in windows.zip/*) f="bombdrop-$version-$f" ;; esac
  if grep -q "bombdrop-$version-source.tar.gz" "$unpacked/$f"; then
    pass "$(basename "$f") in $(echo "$f" | cut -d/ -f1) names bombdrop-$version-source.tar.gz as the source"
  else
    fail "$(basename "$f") in $(echo "$f" | cut -d/ -f1) names bombdrop-$version-source.tar.gz as the source"
  fi
done

# --- The Linux archive ----------------------------------------------------------------------------
linux="$unpacked/linux/bombdrop-$version-linux-x86_64"
if [ "$(ls "$unpacked/linux")" = "bombdrop-$version-linux-x86_64" ] &&
   [ "$(cd "$linux" && LC_ALL=C ls | tr '\n' ' ')" = "LICENSE.txt bombdrop bombdrop-class bombdrop-replay bombdrop.html Руководство для учителя.html " ]; then
  pass "the Linux archive holds bombdrop-$version-linux-x86_64/ with the programs, the class server's page, the guide and the licence"
else
  fail "the Linux archive holds bombdrop-$version-linux-x86_64/ with the programs, the class server's page, the guide and the licence: $(ls -R "$unpacked/linux" | tr '\n' ' ')"
fi
# Nothing but the C and C++ run-times, in versions Ubuntu 22.04 LTS has (its C library is 2.35).
needed=$(for p in bombdrop bombdrop-replay bombdrop-class; do readelf -d "$linux/$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done |
  LC_ALL=C sort -u | tr '\n' ' ')
newest=$(for p in bombdrop bombdrop-replay bombdrop-class; do objdump -T "$linux/$p"; done | grep -o 'GLIBC_[0-9.]*' |
  sed 's/GLIBC_//' | sort -uV | tail -n 1)
if [ -z "$(echo "$needed" | tr ' ' '\n' | grep -vxE 'libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|')" ] &&
   dpkg --compare-versions "$newest" le 2.35; then
  pass "the Linux programs need only $needed(the C library $newest at the newest)"
else
  fail "the Linux programs need only the C and C++ run-times of Ubuntu 22.04: $needed(the C library $newest)"
fi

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
    libsqlite3-0) echo 3.37.2 ;;
    libpq5) echo 14.2 ;;
    libssl3) echo 3.0.2 ;;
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
for entry in "$top/bombdrop.exe" "$top/bombdrop-class.exe" "$top/bombdrop.html" "$top/LICENSE.txt" "$top/Прочтите.txt" \
  "$top/Прочитайте.txt" "$top/Прачытайце.txt" "$top/Read me.txt" \
  "$top/Руководство для учителя.html" "$top/replay/bombdrop-replay.exe"; do
  if echo "$names" | grep -qxF "$entry"; then pass "the archive holds $entry"; else fail "the archive holds $entry"; fi
done
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
for note in Прочтите.txt Прочитайте.txt Прачытайце.txt "Read me.txt"; do
  notes="$work/unpacked/$top/$note"
  if [ -f "$notes" ] && [ "$(head -c 3 "$notes" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
     [ "$(tr -cd '\n' <"$notes" | wc -c)" = "$(tr -cd '\r' <"$notes" | wc -c)" ] &&
     [ -z "$(LC_ALL=C grep -n "$(printf '[^\r]$')" "$notes")" ] &&
     iconv -f UTF-8 -t UTF-16 "$notes" >/dev/null && ! grep -q "@VERSION@" "$notes"; then
    pass "$note is UTF-8 with a byte order mark and CRLF line ends, its version filled in"
  else
    fail "$note is UTF-8 with a byte order mark and CRLF line ends, its version filled in"
  fi
done
# A starter per language beside the program, named in its language, that starts the program in
# it; each note names the starter of its language.
for starter in "uk|Завдання 5 українською|Прочитайте.txt" "be|Заданне 5 па-беларуску|Прачытайце.txt" \
  "en|Task 5 in English|Read me.txt"; do
  code=${starter%%|*}
  rest=${starter#*|}
  name=${rest%|*}
  note=${rest#*|}
  file="$work/unpacked/$top/$name.cmd"
  if [ "$(cat "$file" 2>/dev/null)" = "$(printf '@start "" "%%~dp0bombdrop.exe" --language %s\r' "$code")" ] &&
     grep -qF "$name" "$work/unpacked/$top/$note"; then
    pass "$name.cmd starts bombdrop.exe --language $code, and $note names it"
  else
    fail "$name.cmd starts bombdrop.exe --language $code, and $note names it: $(cat -v "$file" 2>&1)"
  fi
done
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
for exe in bombdrop.exe bombdrop-class.exe replay/bombdrop-replay.exe; do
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

# --- The README's sizes ---------------------------------------------------------------------------
if (cd "$one" && scripts/sizes --check dist); then
  pass "README.md's table of sizes is that of this release (within 2 %)"
else
  fail "README.md's table of sizes is that of this release (within 2 %): scripts/sizes after scripts/release remakes it"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
