#!/bin/sh
# The Linux archive on a clean Debian 12 with nothing installed but an X server and xdotool
# (tests/package/clean_debian.sh): unpacked there as a teacher would, its bombdrop opens a window
# that shows the menu as the replay runner draws it, and leaves through the menu with status 0;
# its bombdrop-replay writes the same PNG file as the replay runner of this machine's build; its
# bombdrop-class serves the page beside it on a free port of 127.0.0.1, and its bombdrop-replay
# --class, a pupil of that lesson, gets its drop to the teacher's side.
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
class_pid=""
cleanup() {
  stop_app
  [ -n "$class_pid" ] && kill "$class_pid" 2>/dev/null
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
   [ -x "$inside/$top/bombdrop-class" ] && [ -f "$inside/$top/bombdrop.html" ] &&
   [ -f "$inside/$top/LICENSE.txt" ] && [ -f "$inside/$top/Руководство для учителя.html" ]; then
  pass "the archive unpacks to $top/ with bombdrop, bombdrop-replay, bombdrop-class and its page, the guide and the licence"
else
  fail "the archive unpacks to $top/ with bombdrop, bombdrop-replay, bombdrop-class and its page, the guide and the licence: $(ls "$inside/$top" | tr '\n' ' ')"
fi
# As the clean system's dynamic loader sees them: nothing missing.
missing=$(chroot "$root" sh -c 'cd "$1" && for p in bombdrop bombdrop-replay bombdrop-class; do ldd "./$p"; done' sh "$rel/$top" |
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

# From here on each step reads the status of what it runs itself (the picture helpers read
# compare's).
set +e

# The class server and a pupil of it, both of the archive. The requests come from this machine
# (the clean system shares its network): what the server answers, as Python reads it.
ask() {
  python3 - "$@" <<'PY'
import json, sys, urllib.request
url, key, what = sys.argv[1], sys.argv[2], sys.argv[3]
request = urllib.request.Request(url, headers={"Authorization": "Bearer " + key} if key else {})
try:
    with urllib.request.urlopen(request, timeout=5) as answer:
        body = answer.read().decode()
except Exception as error:
    print("no answer: %s" % error)
    sys.exit(1)
print(eval(what, {"body": body, "json": json}))
PY
}
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server="http://127.0.0.1:$port"
# The server finds the page beside it through /proc/self/exe, as on any desktop: the clean system
# gets a /proc of its own in a mount namespace of the server's, gone when the server ends.
unshare --mount sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" env -i sh -c "$2" sh "$3" "$4" "$5"' \
  sh "$root" 'cd "$1" && exec ./bombdrop-class --listen 127.0.0.1 --port "$2" --database "$3"' \
  "$rel/$top" "$port" "$rel/work/lesson.sqlite" >"$work/class.log" 2>&1 </dev/null &
class_pid=$!
tries=0
until ask "$server/api/lesson" "" 1 >/dev/null 2>&1 || [ "$tries" -ge 50 ]; do
  tries=$((tries + 1))
  sleep 0.2
done
if [ "$(ask "$server/" "" '"bombdrop-class" in body and "<canvas" in body' 2>&1)" = True ]; then
  pass "the archive's bombdrop-class serves the page beside it on $server"
else
  fail "the archive's bombdrop-class serves the page beside it: $(head -c 500 "$work/class.log")"
fi
key=$(sed -n 's/.*#key=\([0-9a-f]*\).*/\1/p' "$work/class.log" | head -n 1)
# Intro, title, the short statement, S = 333; the menu.
chroot "$root" env -i XDG_DATA_HOME="$rel/work/data" sh -c 'cd "$1" && exec ./bombdrop-replay --class "$2" --keys "$3"' \
  sh "$rel/$top" "$server" "type:Anna enter space space down enter type:333 enter type:n" \
  >"$work/pupil.log" 2>&1
pupil_status=$?
lesson=$(ask "$server/api/teacher/lessons" "$key" 'json.loads(body)["current"]' 2>&1)
seen=$(ask "$server/api/teacher/lessons/$lesson" "$key" \
  '[(p["name"], [x["distance"] for x in json.loads(body)["drops"]]) for p in json.loads(body)["pupils"]] == [("Anna", [333])]' 2>&1)
if [ "$pupil_status" = 0 ] && [ "$seen" = True ]; then
  pass "the archive's bombdrop-replay --class joins that lesson and its drop reaches the teacher's side"
else
  fail "the archive's bombdrop-replay --class: its drop reaches the teacher's side (status $pupil_status, $seen): $(head -c 500 "$work/pupil.log")"
fi
kill "$class_pid" 2>/dev/null
wait "$class_pid"
class_status=$?
class_pid=""
if [ "$class_status" = 0 ]; then
  pass "bombdrop-class stops on SIGTERM with status 0"
else
  fail "bombdrop-class stops on SIGTERM with status 0 (status $class_status): $(tail -c 300 "$work/class.log")"
fi

# The program in a window.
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
