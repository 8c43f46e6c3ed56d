#!/bin/sh
# The Debian package as a user gets it: lintian finds no tag at all; apt-get installs it with
# its dependencies; the installed replay runner gives the hit at 500 m byte for byte as the
# README's picture of it (docs/hit.png, kept in the repository); the installed class server
# serves the installed page; the installed desktop entries and AppStream metadata pass their
# validators, and the entry's action of each language starts the program in it; and
# removing it takes away everything that the install brought, leaving the machine's packages as
# they were.
#   tests/package/installed.sh PACKAGE.deb
set -eu
deb="$(realpath "$1")"
reference="$(cd "$(dirname "$0")/../.." && pwd)/docs/hit.png"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
. "$(dirname "$0")/../../scripts/lib.sh"
bombdrop_sudo=$sudo
apt_get() { bombdrop_apt_get "$@"; }
installed() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort
}
fail() {
  echo "package test: $*" >&2
  exit 1
}

echo "== lintian"
# Every tag fails, down to the pedantic and experimental ones; so does lintian failing itself.
# (Its own remarks, such as that it runs as root, are shown only when it fails.)
remarks="$(mktemp)"
if ! tags="$(lintian -EIL +pedantic --fail-on error,warning,info,pedantic,experimental "$deb" \
  2>"$remarks")" || [ -n "$tags" ]; then
  cat "$remarks" >&2
  echo "$tags" >&2
  rm -f "$remarks"
  fail "lintian found tags"
fi
rm -f "$remarks"

if dpkg-query -W -f='${Status}' bombdrop 2>/dev/null | grep -q "install ok installed"; then
  fail "bombdrop is installed already; remove it first (apt-get purge bombdrop)"
fi
work="$(mktemp -d)"
# What the install brings, as apt plans it: the package and the dependencies not yet installed.
# Exactly these go again at the end, whatever else happens on the machine meanwhile.
$sudo apt-get -s -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$deb" |
  awk '/^Inst / { print $2 }' | sort >"$work/brought"
grep -qx bombdrop "$work/brought" || { rm -rf "$work"; fail "apt-get would not install the package"; }
cleanup() {
  status=$?
  brought="$(tr '\n' ' ' <"$work/brought")"
  echo "== removing: $brought"
  apt_get purge -y -q $brought >/dev/null || status=1
  left="$(installed | comm -12 - "$work/brought" | tr '\n' ' ')"
  if [ -n "$left" ]; then
    echo "package test: still installed after the removal: $left" >&2
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

echo "== apt-get install $deb"
apt_get install -y -q --no-install-recommends "$deb" >/dev/null

echo "== the installed programs"
[ "$(command -v bombdrop)" = /usr/bin/bombdrop ] || fail "bombdrop is not installed in /usr/bin"
version="$(dpkg-query -W -f='${Version}' bombdrop)"
for program in bombdrop bombdrop-replay bombdrop-class; do
  [ "$("/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version does not say $version"
done
keys="space space down enter type:333 enter snap:hit"
mkdir "$work/installed"
/usr/bin/bombdrop-replay --keys "$keys" --out "$work/installed"
cmp "$work/installed/hit.png" "$reference" ||
  fail "the installed replay runner's hit differs from docs/hit.png"

echo "== the installed class server serves the installed page"
# Started as the desktop entry starts it, less --open, on a free port of 127.0.0.1 with a
# database of the test's own; it finds the page in /usr/share/bombdrop from /usr/bin.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/bombdrop-class --listen 127.0.0.1 --port "$port" --database "$work/class.sqlite" \
  >"$work/class.log" 2>&1 </dev/null &
class_pid=$!
tries=0
until curl -fsS -o "$work/served.html" "http://127.0.0.1:$port/" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -ge 100 ] || ! kill -0 "$class_pid" 2>/dev/null; then
    kill "$class_pid" 2>/dev/null || true
    cat "$work/class.log" >&2
    fail "the installed bombdrop-class does not answer on 127.0.0.1:$port"
  fi
  sleep 0.1
done
kill -INT "$class_pid"
wait "$class_pid" || fail "bombdrop-class did not stop with status 0 on Ctrl+C"
title="$(grep -o '<title>[^<]*</title>' /usr/share/bombdrop/bombdrop.html | head -n 1)"
[ -n "$title" ] && grep -qF "$title" "$work/served.html" && grep -q 'name="bombdrop-class"' "$work/served.html" ||
  fail "bombdrop-class does not serve /usr/share/bombdrop/bombdrop.html as the pupils' page"

echo "== desktop entries and AppStream metadata"
desktop-file-validate /usr/share/applications/org.bombdrop.bombdrop.desktop
# The menu offers each language as an action of the entry: run without a display, each says so in
# its language, which is what --language of its command gives the messages too.
entry=/usr/share/applications/org.bombdrop.bombdrop.desktop
for action in "ru|нет графического дисплея" "uk|немає графічного дисплея" \
  "be|няма графічнага дысплэя" "en|there is no graphical display"; do
  code=${action%%|*}
  command=$(sed -n "/^\[Desktop Action $code\]/,/^\[/s/^Exec=//p" "$entry")
  [ "$command" = "bombdrop --language $code" ] || fail "$entry has no action that starts $code"
  # shellcheck disable=SC2086 # the entry's command line, its words apart
  env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 $command >/dev/null 2>"$work/action.err" || true
  grep -qF "${action#*|}" "$work/action.err" ||
    fail "the action $code of $entry does not start the program in its language: $(cat "$work/action.err")"
done
# The class server's: in a terminal, which shows the addresses and whose closing stops it.
entry=/usr/share/applications/org.bombdrop.bombdrop-class.desktop
desktop-file-validate "$entry"
grep -qx 'Name\[ru\]=Задание 5 — журнал урока' "$entry" && grep -qx 'Exec=bombdrop-class --open' "$entry" &&
  grep -qx 'Terminal=true' "$entry" || fail "$entry does not start bombdrop-class --open in a terminal"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.bombdrop.bombdrop.metainfo.xml
for size in 16 22 24 32 48 64 128 256; do
  icon="/usr/share/icons/hicolor/${size}x${size}/apps/bombdrop.png"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$icon is not a $size x $size RGBA picture"
done
echo "package test: passed"
