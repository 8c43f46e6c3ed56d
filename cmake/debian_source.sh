#!/bin/sh
# Unpacks the source of a Debian package, at the version given, into a folder: what a cross
# build takes when Debian ships a library for this machine only. The machine's own Debian
# mirrors are read as source archives through an apt state of the folder's own, so nothing of
# the system's apt set-up changes; apt checks the archive's signature and the files' checksums,
# and dpkg-source applies Debian's patches.
#   debian_source.sh PACKAGE VERSION DIR     leaves the unpacked tree in DIR/source
set -eu
[ $# -eq 3 ] || { echo "usage: debian_source.sh PACKAGE VERSION DIR" >&2; exit 2; }
package=$1 version=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/download"
# The machine's deb entries, as deb-src ones (deb822 files and one-line lists alike).
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$list" >"$dir/parts/$(basename "$list")"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^deb \(.*\)/deb-src \1/p' "$list" >"$dir/parts/$(basename "$list")"
done
dir=$(cd "$dir" && pwd)
set -- -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/parts" \
  -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o APT::Sandbox::User=root
apt-get "$@" update >"$dir/apt.log" 2>&1 || { cat "$dir/apt.log" >&2; exit 1; }
(cd "$dir/download" && apt-get "$@" source --download-only "$package=$version") >>"$dir/apt.log" 2>&1 ||
  { cat "$dir/apt.log" >&2; exit 1; }
dpkg-source -x "$dir/download/${package}_${version#*:}.dsc" "$dir/source" >>"$dir/apt.log" 2>&1 ||
  { cat "$dir/apt.log" >&2; exit 1; }
