#!/bin/sh
# Times the animations of the window back end on the wall clock, in a virtual X display of its
# own: the drop of the demonstration, the title's poses and the blink of the entry cursor, each
# beside its designed duration.
#
#   bench/pace.sh [BUILD_DIR [DROPS]]      BUILD_DIR defaults to build
#
# Exit status that of bombdrop-pace: 0 when every drop keeps within 3% of its designed duration.
set -eu
build=${1:-build}
drops=${2:-3}
pace="$build/bombdrop-pace"
[ -x "$pace" ] || { echo "no $pace: build the project first" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  if [ $i -gt 300 ] || ! kill -0 $xvfb 2>/dev/null; then
    cat "$work/xvfb.log" >&2
    exit 2
  fi
  sleep 0.1
done
status=0
DISPLAY=:$(tr -d '\n' <"$work/display") "$pace" "$drops" || status=$?
exit $status
