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
# shellcheck source-path=SCRIPTDIR source=../tests/lib/xdisplay.sh
. "$here/../tests/lib/xdisplay.sh"
build=${1:-build}
screen=${SCREEN:-1280x1024}
app="$build/bombdrop"
replay="$build/bombdrop-replay"
for f in "$app" "$replay"; do
  [ -x "$f" ] || { echo "no $f: build the project first" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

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
xvfb_start "$screen" || { cat "$work/xvfb.log" >&2; exit 2; }
xvfb_pid=$xvfb_new

/usr/bin/time -v -o "$work/window.time" "$app" 2>"$work/window.log" &
timed=$!
find_window() { win=$(xdotool search --onlyvisible --class bombdrop 2>/dev/null | head -n 1); }
wait_for_window || { echo "the window does not appear" >&2; kill $timed; exit 2; }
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
