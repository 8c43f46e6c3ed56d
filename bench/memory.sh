#!/bin/sh
# Peak memory (the maximum resident set size that /usr/bin/time -v reports) of the replay runner
# over the whole session of bench/session.keys, and of the window program over a session typed
# into its window on a virtual X display of its own: the menu, a drop, the demonstration, the
# window stretched over the whole screen, the exit.
#
#   bench/memory.sh [BUILD_DIR]          BUILD_DIR defaults to build
#   SCREEN=3840x2160 bench/memory.sh     the window program on a larger screen (default 1280x1024)
#
# Exit status 0 when the window program stays under 48 MB and the replay runner under 16 MB.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
screen=${SCREEN:-1280x1024}
app="$build/bombdrop"
replay="$build/bombdrop-replay"
for f in "$app" "$replay"; do
  [ -x "$f" ] || { echo "no $f: build the project first" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

peak_kb() { sed -n 's/.*Maximum resident set size (kbytes): *//p' "$1"; }
status=0

# --- The replay runner ------------------------------------------------------------------------
/usr/bin/time -v -o "$work/replay.time" "$replay" --script "$here/session.keys" --out "$work"
replay_kb=$(peak_kb "$work/replay.time")
echo "bombdrop-replay, the whole session: peak $((replay_kb / 1024)).$((replay_kb % 1024 * 10 / 1024)) MB ($replay_kb kB; target under 16 MB)"
[ "$replay_kb" -lt $((16 * 1024)) ] || status=1

# --- The window program -----------------------------------------------------------------------
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing: no figure for the window" >&2; exit 2; }
done
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  if [ $i -gt 300 ] || ! kill -0 $xvfb 2>/dev/null; then
    cat "$work/xvfb.log" >&2
    exit 2
  fi
  sleep 0.1
done
DISPLAY=:$(tr -d '\n' <"$work/display")
export DISPLAY

/usr/bin/time -v -o "$work/window.time" "$app" 2>"$work/window.log" &
timed=$!
win=""
i=0
while [ -z "$win" ]; do
  i=$((i + 1))
  [ $i -gt 300 ] && { echo "the window does not appear" >&2; kill $timed; exit 2; }
  sleep 0.1
  win=$(xdotool search --onlyvisible --class bombdrop 2>/dev/null | head -n 1)
done
press() {
  xdotool windowfocus "$win" 2>/dev/null
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}
sleep 1
press space space
sleep 2
press Down Return 3 3 3 Return
sleep 10
press n
sleep 1
press Down Down Return
sleep 10
# The whole screen: the largest picture the window back end enlarges to here.
xdotool windowsize "$win" "${screen%x*}" "${screen#*x}"
sleep 2
press Down Return
i=0
while kill -0 $timed 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && { echo "the program does not end" >&2; kill $timed; exit 2; }
  sleep 0.1
done
wait $timed || { echo "the program ends with status $?" >&2; status=1; }
window_kb=$(peak_kb "$work/window.time")
echo "bombdrop on a ${screen} screen, a session with a drop and the demonstration: peak $((window_kb / 1024)).$((window_kb % 1024 * 10 / 1024)) MB ($window_kb kB; target under 48 MB)"
[ "$window_kb" -lt $((48 * 1024)) ] || status=1
exit $status
