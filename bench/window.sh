#!/bin/sh
# What the program's window costs, measured on a virtual X display of its own (1280x1024, no
# graphics card, no window manager), typed into with xdotool as a pupil would:
#
#   - start to the first picture (from the exec of the program to its first presented frame);
#   - wake-ups a second and processor share while waiting for a key (the menu, the retry
#     question) and during a delay (a title pose of 2 s, the blinking entry cursor);
#   - key press to changed picture at the menu (from the key's arrival in the program to the
#     frame that shows it), median of 20 presses;
#   - frames per second and processor share in a drop (the demonstration at 500 m, window
#     1280x960), over 3 s while the bomber and the tank move;
#   - the peak resident memory of the whole session.
#
#   bench/window.sh [BUILD_DIR]      BUILD_DIR defaults to build
#
# Each figure is printed with its target; exit status 0 when every target is met, 1 when one is
# not (the machine is shared: a loaded one misses the timed ones), 2 when nothing could be measured.
#
# It runs bombdrop-window-probe, the program with a log of its keys and frames. Wake-ups are the
# context switches of all the program's threads, processor time their run time (/proc). SDL's
# own variables choose another way of drawing, e.g. SDL_RENDER_DRIVER=opengl for OpenGL.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/lib/xdisplay.sh
. "$here/../tests/lib/xdisplay.sh"
build=${1:-build}
probe="$build/bombdrop-window-probe"
[ -x "$probe" ] || { echo "no $probe: build the project first" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing (Debian packages xvfb, xdotool)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

xvfb_start 1280x1024 || { cat "$work/xvfb.log" >&2; exit 2; }
xvfb_pid=$xvfb_new

now_ns() { date +%s%N; }

# "(target OP LIMIT)" for VALUE, and a missed target remembered for the exit status.
target() {
  if awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { exit !((op == "<" && v < l) || (op == "<=" && v <= l) || (op == ">=" && v >= l)) }'; then
    echo "(target $2 $3${4:-})"
  else
    : >"$work/missed"  # the caller runs this in a subshell
    echo "(target $2 $3${4:-}: MISSED)"
  fi
}

# Starts the probe with its log in $work/log; the moment of its exec goes to $work/start.
start_probe() {
  rm -f "$work/log" "$work/pid"
  sh -c 'echo $$ >"$1/pid"; date +%s%N >"$1/start"; exec "$2" "$1/log"' sh "$work" "$probe" \
    2>>"$work/probe.err" &
  i=0
  while [ ! -s "$work/pid" ]; do sleep 0.01; done
  pid=$(cat "$work/pid")
}

# Waits for the first frame in the log; its time after the start, in ms, goes to first_ms.
wait_first_frame() {
  i=0
  while ! grep -q '^frame' "$work/log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 1000 ] && { echo "no frame within 10 s" >&2; exit 2; }
    sleep 0.01
  done
  first_ms=$(awk -v start="$(cat "$work/start")" '/^frame/ { printf "%.1f", ($2 - start) / 1e6; exit }' "$work/log")
  open_ms=$(awk -v start="$(cat "$work/start")" '/^open/ { printf "%.1f", ($2 - start) / 1e6; exit }' "$work/log")
}

stop_probe() {
  kill "$pid" 2>/dev/null || :
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  pid=""
}

# Run time (ns; beyond the 32-bit integers of some awks) and context switches of all the
# program's threads so far.
run_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'; }

# Over $2 seconds: wake-ups a second and processor share, printed as what $1 costs, each beside
# its target: at most $3 wake-ups a second (none: no target) and $4 percent of a core.
measure_wait() {
  r0=$(run_ns)
  c0=$(switches "$pid")
  t0=$(now_ns)
  sleep "$2"
  r1=$(run_ns)
  c1=$(switches "$pid")
  t1=$(now_ns)
  wakes=$(echo "$c0 $c1 $t0 $t1" | awk '{ printf "%.1f", ($2 - $1) / (($4 - $3) / 1e9) }')
  share=$(echo "$r0 $r1 $t0 $t1" | awk '{ printf "%.3f", ($2 - $1) / ($4 - $3) * 100 }')
  wake_target=""
  [ -n "$3" ] && wake_target=" $(target "$wakes" "<=" "$3")"
  echo "$1: $wakes wake-ups a second$wake_target, $share% of a core $(target "$share" "<=" "$4" "%")"
}

# --- Start to the first picture, five starts ----------------------------------------------------
starts=""
opens=""
for run in 1 2 3 4 5; do
  start_probe
  wait_first_frame
  starts="$starts $first_ms"
  opens="$opens $open_ms"
  stop_probe
  sleep 0.5  # the display lets go of the last window
done
median5() { echo "$1" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk 'NR == 3'; }
spread5() {
  echo "$1" | tr ' ' '\n' | sed '/^$/d' | sort -n |
    awk '{ v[NR] = $1 } END { printf "from %.1f to %.1f ms, 5 starts", v[1], v[5] }'
}
echo "start to the first picture: median $(median5 "$starts") ms ($(spread5 "$starts")) $(target "$(median5 "$starts")" "<" 50 " ms"); of it, to the open window: median $(median5 "$opens") ms ($(spread5 "$opens"))"

# --- A session ------------------------------------------------------------------------------
start_probe
wait_first_frame
find_window() { win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1); }
wait_for_window || { echo "the window does not appear" >&2; exit 2; }

press space
sleep 1
measure_wait "title poses (a delay of 2 s each)" 4 "" 1
press space
sleep 1
measure_wait "waiting for a key at the menu" 4 10 0.1

# Key to picture: Down twenty times, the markers move each time; 20 presses bring them back.
mark=$(wc -l <"$work/log")
xdotool windowfocus "$win" 2>/dev/null
for n in $(seq 20); do
  xdotool key Down
  sleep 0.25
done
sleep 0.3
latency=$(tail -n +"$((mark + 1))" "$work/log" | awk '
  /^key/ { if (!pending) { at = $2; pending = 1 } next }
  /^frame/ && pending && $3 > 0 { d[++n] = ($2 - at) / 1e6; pending = 0 }
  END {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (d[j] < d[i]) { t = d[i]; d[i] = d[j]; d[j] = t }
    printf "%.2f %.2f %.2f %d", (d[int((n + 1) / 2)] + d[int(n / 2) + 1]) / 2, d[1], d[n], n }')
set -- $latency
echo "key press to changed picture at the menu: median $1 ms (from $2 to $3 ms, $4 presses) $(target "$1" "<" 4 " ms")"

# The full statement draws the height that the answer 279 below is right for.
press Return
sleep 1
press space
sleep 1

# The entry cursor blinks while the short statement waits for S.
press Down Return
sleep 1
measure_wait "the blinking entry cursor (delays of 0.5 s)" 4 "" 1

# The retry question after a drop of one's own.
press 2 7 9 Return
sleep 10
measure_wait "waiting for a key at the retry question" 4 10 0.1
press n
sleep 1

# The demonstration in a 1280x960 window: frames and processor share over 3 s of its drop, from
# 1 s after Enter, while the bomber and the tank move (the bomb hits after 4.6 s).
xdotool windowsize "$win" 1280 960
sleep 1
press Down Down
mark=$(wc -l <"$work/log")
press Return
sleep 0.7
r0=$(run_ns)
t0=$(now_ns)
sleep 3
r1=$(run_ns)
t1=$(now_ns)
drop=$(tail -n +"$((mark + 1))" "$work/log" | awk -v t0="$t0" -v t1="$t1" -v r0="$r0" -v r1="$r1" '
  /^frame/ && $2 >= t0 && $2 < t1 { n++; rows += $3 }
  END { printf "%.1f %.0f %.1f", n / ((t1 - t0) / 1e9), n ? rows / n : 0, (r1 - r0) / (t1 - t0) * 100 }')
set -- $drop
# 60 frames a second is the display's refresh here: the virtual display tells none, and 60 is
# taken for it.
echo "a drop, window 1280x960: $1 frames a second $(target "$1" ">=" 59.5) ($2 changed rows a frame), $3% of a core $(target "$3" "<=" 15 "%")"
sleep 6
peak=$(awk '/VmHWM/ { print $2 }' /proc/"$pid"/status)
echo "peak resident memory of the session: $((peak / 1024)).$((peak % 1024 * 10 / 1024)) MB ($peak kB) $(target "$peak" "<" $((48 * 1024)) " kB")"
press Down Return
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 500 ] && { echo "the program does not end" >&2; exit 2; }
  sleep 0.01
done
pid=""
if [ -s "$work/probe.err" ]; then
  echo "the program wrote to standard error:"
  cat "$work/probe.err"
fi
[ -e "$work/missed" ] && exit 1
exit 0
