#!/bin/sh
# Prints the path of a clean Debian 12 system to run programs in with chroot: debootstrap's
# smallest system with Xvfb and xdotool added and nothing else, made once and kept in a cache
# folder outside the clone (BOMBDROP_CACHE, or ~/.cache/bombdrop), so that each run finds it
# made. The packages come from the Debian mirror this machine's apt is set up with.
#   tests/package/clean_debian.sh
# A run given nothing to work with (not root, no debootstrap) says so and exits with 77.
set -eu
cache="${BOMBDROP_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bombdrop}"
root="$cache/debian12"
# What the system holds: a new list here makes the system afresh.
wanted="xvfb xdotool"
if [ -f "$root/.made" ] && [ "$(cat "$root/.made")" = "$wanted" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "clean_debian.sh: debootstrap and chroot need root" >&2; exit 77; }
command -v debootstrap >/dev/null 2>&1 ||
  { echo "clean_debian.sh: debootstrap is missing (apt-get install debootstrap)" >&2; exit 77; }

# The first Debian mirror of apt's sources, in either of their two formats.
mirror=$(
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { print $i; break } }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '$1 == "URIs:" { print $2 }'
  } | grep -v -e security -e '^$' | grep -i debian | head -n 1
)
mirror=${mirror:-http://deb.debian.org/debian}

rm -rf "$root"
mkdir -p "$cache"
work="$root.new"
rm -rf "$work"
echo "clean_debian.sh: making a Debian 12 system in $root from $mirror" >&2
debootstrap --variant=minbase --include="$(echo "$wanted" | tr ' ' ,)" bookworm "$work" "$mirror" \
  >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
# What apt fetched is not needed to run anything.
rm -rf "$work"/var/cache/apt/archives/*.deb "$work"/var/lib/apt/lists/*_Packages
echo "$wanted" >"$work/.made"
mv "$work" "$root"
echo "$root"
