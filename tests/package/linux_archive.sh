#!/bin/sh
# The Linux archive on a clean Debian 12 with nothing installed but an X server and xdotool
# (tests/package/clean_debian.sh): unpacked there as a teacher would, its bombdrop opens a window
# that shows the menu as the replay runner draws it, and leaves through the menu with status 0;
# its bombdrop-replay writes the same PNG file as the replay runner of this machine's build.
#   sh tests/package/linux_archive.sh ARCHIVE NATIVE-REPLAY
# Exits with 77 (skipped) where no such system can be made or the picture tools are missing.
# KEEP=1 leaves the test's folder in the clean system, its pictures and logs in work/.
set -eu
archive=$1 replay=$2
here=$(cd "$(dirname "$0")" && pwd)
case "$archive" in /*) ;; *) archive="$PWD/$archive" ;; esac
case "$replay" in /*) ;; *) replay="$PWD/$replay" ;; esac
for tool in import convert compare identify; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "SKIP: $tool is missing (Debian package imagemagick)"; exit 77; }
done
status=0
root=$(sh "$here/clean_debian.sh") || status=$?
[ "$status" -eq 0 ] || exit "$status"

# The test's folder inside the clean system, and the same folder as this machine sees it.
inside=$(mktemp -d "$root/tmp/bombdrop-archive.XXXXXX")
work="$inside/work"
mkdir "$work"
rel=${inside#"$root"}
. "$here/../lib/xdisplay.sh"
cleanup() {
  stop_app
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$inside"
}
trap cleanup EXIT
# The X server and xdotool are the clean system's; the pictures are taken from this machine,
# which reaches the server through its abstract socket.
mkdir "$work/bin"
for tool in Xvfb xdotool; do
  printf '#!/bin/sh\nexec chroot "%s" env -i DISPLAY="${DISPLAY:-}" %s "$@"\n' "$root" "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
# ImageMagick's own convert, ahead of any other of that name.
PATH="$work/bin:/usr/bin:$PATH"

tar -xzf "$archive" -C "$inside"
top=$(tar -tzf "$archive" | head -n 1 | cut -d/ -f1)
if [ -x "$inside/$top/bombdrop" ] && [ -x "$inside/$top/bombdrop-replay" ] &&
   [ -f "$inside/$top/LICENSE.txt" ] && [ -f "$inside/$top/Руководство для учителя.html" ]; then
  pass "the archive unpacks to $top/ with bombdrop, bombdrop-replay, the guide and the licence"
else
  fail "the archive unpacks to $top/ with bombdrop, bombdrop-replay, the guide and the licence: $(ls "$inside/$top" | tr '\n' ' ')"
fi
# As the clean system's dynamic loader sees them: nothing missing.
missing=$(chroot "$root" sh -c 'cd "$1" && for p in bombdrop bombdrop-replay; do ldd "./$p"; done' sh "$rel/$top" |
  grep "not found" || true)
if [ -z "$missing" ]; then
  pass "the programs find every library they need on the clean system"
else
  fail "the programs miss libraries on the clean system: $(echo "$missing" | tr '\n' ' ')"
fi

# The replay runner: the same picture, byte for byte.
mkdir "$work/ref" "$work/replay"
keys="space space snap:menu"
"$replay" --keys "$keys" --out "$work/ref" >/dev/null 2>&1 || fail "the native replay run ends with status 0"
if chroot "$root" env -i sh -c 'cd "$1" && exec ./bombdrop-replay --keys "$2" --out "$3"' sh \
     "$rel/$top" "$keys" "$rel/work/replay" >"$work/replay.log" 2>&1 &&
   cmp -s "$work/replay/menu.png" "$work/ref/menu.png"; then
  pass "the archive's bombdrop-replay writes the menu's PNG file as the native build does"
else
  fail "the archive's bombdrop-replay writes the menu's PNG file as the native build does: $(head -c 300 "$work/replay.log")"
fi

# The program in a window. The picture helpers read compare's status themselves.
set +e
if ! xvfb_start 1024x768; then
  echo "SKIP: Xvfb does not start on the clean system"
  cat "$work/xvfb.log"
  exit 77
fi
xvfb_pid=$xvfb_new
find_window() { win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1); }
if start_app chroot "$root" env -i DISPLAY="$DISPLAY" sh -c 'cd "$1" && exec ./bombdrop' sh "$rel/$top" \
     2>"$work/app.log" && wait_for_window; then
  pass "bombdrop opens its window on the clean system"
  press space space
  if wait_for_picture menu menu 20; then
    pass "the window shows the menu as the replay runner draws it ($(percent "$agree") of the pixels)"
  else
    fail "the window shows the menu as the replay runner draws it (only $(percent "$agree") of the pixels)"
  fi
  # The last line of the menu leaves the program; the farewell ends it.
  press Down Down Down Down Return
  if wait_for_end 15 && [ "$app_status" = 0 ]; then
    pass "leaving through the menu ends the program with status 0"
  else
    fail "leaving through the menu ends the program with status 0 (status ${app_status:-none: still running})"
  fi
else
  fail "bombdrop opens its window on the clean system: $(head -c 500 "$work/app.log")"
fi
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
