#!/bin/sh
# The program in a real window on a virtual X display, used the way a pupil uses it: keys typed
# into the window, what the window shows held against headless runs of the same keys, the window
# closed at three moments, the processor time and wake-ups while the program waits for a key,
# Ctrl+C, a kill and a hang-up, a display that goes away under the program, a window made far
# larger than the screen, full screen without a window manager, the title in both of its forms,
# the program's arguments and its word when there is no display at all, or one that never answers.
#
#   session.sh BOMBDROP BOMBDROP_REPLAY CLOSE_WINDOW SILENT_DISPLAY
#
# CLOSE_WINDOW is the helper that closes a window as a window manager does, SILENT_DISPLAY the one
# that plays a display that takes connections and never answers. Exit status 0 when
# everything holds, 1 when something does not (the pictures are then kept and their folder named),
# 77 when an X tool is missing. BOMBDROP_WINDOW_KEEP=1 keeps the pictures in any case;
# BOMBDROP_WINDOW_SESSION=skip skips the session (77), for a build whose session another one runs.
set -u

if [ $# -ne 4 ]; then
  echo "usage: session.sh BOMBDROP BOMBDROP_REPLAY CLOSE_WINDOW SILENT_DISPLAY" >&2
  exit 2
fi
app=$1
replay=$2
closer=$3
silent=$4
# shellcheck source-path=SCRIPTDIR source=../lib/xdisplay.sh
. "$(cd "$(dirname "$0")" && pwd)/../lib/xdisplay.sh"

if [ "${BOMBDROP_WINDOW_SESSION:-}" = skip ]; then
  echo "SKIP: BOMBDROP_WINDOW_SESSION=skip"
  exit 77
fi

for tool in Xvfb xdotool xprop xwininfo import convert compare identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (Debian packages xvfb, xdotool, x11-utils, imagemagick)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bombdrop-window.XXXXXX")
xvfb_pid=""
silent_pids=""

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null; fi
  for pid in $silent_pids; do kill "$pid" 2>/dev/null; done
  finish_work "${BOMBDROP_WINDOW_KEEP:-0}"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- The pictures the headless runs give for the same keys ----------------------------------

# One run with a snapshot at every stop of the window session below; the last keys end it.
reference_keys="space space snap:menu enter snap:full space down down enter snap:solution
  space up enter snap:short type:279 enter snap:verdict type:n snap:back
  down down enter snap:after-demo down enter"
mkdir "$work/ref"
if ! "$replay" --keys "$reference_keys" --out "$work/ref" >"$work/replay.log" 2>&1; then
  fail "the headless run of the session ends with status 0"
  cat "$work/replay.log"
  exit 1
fi
if ! "$replay" --keys "space snap:title" --out "$work/ref" >>"$work/replay.log" 2>&1; then
  fail "the headless run of the title ends with status 0"
  exit 1
fi
if ! "$replay" --variant 7 --keys "space space down enter snap:short-v7" --out "$work/ref" >>"$work/replay.log" 2>&1; then
  fail "the headless run of variant 7 ends with status 0"
  exit 1
fi

# --- Arguments, and no display at all ----------------------------------------------------------

# Each case: the arguments (words, or none), the status, the stream that carries the answer, and
# a text the answer holds; the other stream stays empty.
check_arguments() {
  while IFS='|' read -r args status stream expected; do
    [ -z "$status" ] && continue
    # shellcheck disable=SC2086 # the arguments are words
    env -u DISPLAY -u WAYLAND_DISPLAY "$app" $args >"$work/args.out" 2>"$work/args.err"
    got=$?
    other="$work/args.out"
    [ "$stream" = out ] && other="$work/args.err"
    if [ "$got" = "$status" ] && grep -qF -- "$expected" "$work/args.$stream" && [ ! -s "$other" ]; then
      pass "bombdrop $args: status $status, \"$expected\" on standard $stream"
    else
      fail "bombdrop $args: status $status, \"$expected\" on standard $stream (status $got: $(cat "$work/args.out" "$work/args.err" | head -c 300))"
    fi
  done <<CASES
--help|0|out|Usage: bombdrop [--language L] [--variant N]
--help|0|out|  --variant N  the variant of the task, 1 to 999
--version|0|out|bombdrop 1.
--frobnicate|2|err|bombdrop: unknown argument "--frobnicate"
--help --version|2|err|bombdrop: --help goes alone or with --language L only, not with "--version" (bombdrop --help lists the options)
--help extra|2|err|bombdrop: --help goes alone or with --language L only, not with "extra"
--version --class http://a|2|err|bombdrop: --version goes alone or with --language L only, not with "--class"
-|2|err|bombdrop: unknown argument "-"
|1|err|bombdrop: there is no graphical display to open the window on (DISPLAY is not set)
--variant 7|1|err|bombdrop: there is no graphical display to open the window on (DISPLAY is not set)
--variant 0 --variant 999|1|err|bombdrop: there is no graphical display to open the window on
--variant 1000|2|err|bombdrop: the variant is a whole number from 0 to 999, not "1000"
--variant -3|2|err|bombdrop: the variant is a whole number from 0 to 999, not "-3"
--variant 7x|2|err|bombdrop: the variant is a whole number from 0 to 999, not "7x"
--variant|2|err|bombdrop: no value after --variant
--variant 7 --help|2|err|bombdrop: --help goes alone or with --language L only, not with "--variant"
--language ru --help|0|out|Использование: bombdrop [--language L] [--variant N]
--help --language en|0|out|Usage: bombdrop [--language L] [--variant N]
--help --language RU|0|out|Использование: bombdrop [--language L] [--variant N]
--language=uk --help|0|out|Використання: bombdrop [--language L] [--variant N]
--help --language=Be|0|out|Выкарыстанне: bombdrop [--language L] [--variant N]
--language uk --help|0|out|  --variant N  варіант завдання, від 1 до 999
--help --language xx|2|err|bombdrop: unknown language "xx": give ru, uk, be or en (bombdrop --help
--help --language|2|err|bombdrop: no value after --language: give ru, uk, be or en (bombdrop --help lists the options)
--language=|2|err|bombdrop: unknown language "": give ru, uk, be or en
--language=uk --frobnicate|2|err|bombdrop: невідомий аргумент "--frobnicate" (перелік параметрів: bombdrop --help)
--language be --variant 1000|2|err|bombdrop: варыянт — цэлы лік ад 0 да 999, а не "1000"
--language=english|2|err|bombdrop: unknown language "english"
CASES
  # An answer is one line whatever the argument holds, and no byte of it reaches the terminal raw.
  hostile=$(printf 'x\033]0;owned\007%0300d' 0)
  "$app" "$hostile" >"$work/args.out" 2>"$work/args.err"
  got=$?
  if [ "$got" = 2 ] && [ "$(wc -l <"$work/args.err")" = 1 ] &&
    ! grep -q "$(printf '\033')" "$work/args.err" && [ "$(wc -c <"$work/args.err")" -lt 200 ]; then
    pass "an argument with escape sequences is quoted, escaped and cut short in one line"
  else
    fail "an argument with escape sequences is quoted, escaped and cut short (status $got): $(cat -v "$work/args.err")"
  fi
  # Output that is lost is a failure.
  for option in --help --version; do
    "$app" "$option" >/dev/full 2>"$work/args.err"
    got=$?
    if [ "$got" = 1 ] &&
      grep -qF "bombdrop: cannot write to standard output: No space left on device" "$work/args.err"; then
      pass "bombdrop $option >/dev/full: status 1 and a word why"
    else
      fail "bombdrop $option >/dev/full: status 1 and a word why (status $got: $(cat "$work/args.err"))"
    fi
  done
  # The system's reason is in the messages' language.
  "$app" --language uk --version >/dev/full 2>"$work/args.err"
  if grep -qF "bombdrop: не вдається записати в стандартний вивід: на диску немає місця" "$work/args.err"; then
    pass "bombdrop --language uk --version >/dev/full: the reason in Ukrainian"
  else
    fail "bombdrop --language uk --version >/dev/full: the reason in Ukrainian ($(cat "$work/args.err"))"
  fi
  # A display that cannot be reached is named in the answer, in plain words.
  DISPLAY=:64999 "$app" >"$work/args.out" 2>"$work/args.err"
  got=$?
  if [ "$got" = 1 ] && [ "$(wc -l <"$work/args.err")" = 1 ] &&
    grep -qF 'no graphical display to open the window on (DISPLAY=":64999" cannot be reached)' "$work/args.err" &&
    ! grep -qi "driver" "$work/args.err"; then
    pass "an unreachable DISPLAY is named in a one-line answer with status 1"
  else
    fail "an unreachable DISPLAY is named in a one-line answer with status 1 (status $got): $(cat "$work/args.err")"
  fi
}
check_arguments

# --- A display that never answers -------------------------------------------------------------

# Displays that take the connection and then say nothing: over the local socket, over TCP, and one
# whose welcome stops after its first bytes. Each run ends within the program's time-out of a few
# seconds with its one-line word and status 1; Ctrl+C, a kill or a hang-up while it waits there
# ends it with status 0. All run at once, so that the time-out is waited for once.
silent_displays() {
  for mode in silent header; do
    "$silent" "$mode" >"$work/silent-$mode" 2>>"$work/silent.log" &
    silent_pids="$silent_pids $!"
  done
  i=0
  while [ ! -s "$work/silent-silent" ] || [ ! -s "$work/silent-header" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
      fail "the silent displays listen ($(cat "$work/silent.log"))"
      return
    fi
    sleep 0.1
  done
  quiet=$(cat "$work/silent-silent")
  halting=$(cat "$work/silent-header")
  started=$(now_ms)
  for run in "socket :$quiet" "tcp 127.0.0.1:$quiet" "header :$halting" "INT :$quiet" \
    "TERM :$quiet" "HUP :$quiet"; do
    name=${run% *}
    (
      sh -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$work/silent-$name.pid" \
        env --default-signal=INT -u WAYLAND_DISPLAY DISPLAY="${run#* }" "$app" \
        >"$work/silent-$name.out" 2>"$work/silent-$name.err"
      echo $? >"$work/silent-$name.new"
      mv "$work/silent-$name.new" "$work/silent-$name.status"
    ) &
  done
  # The signals go to runs that are waiting on their display: started (a loaded machine may take a
  # while), then given a second to be inside the wait.
  for sig in INT TERM HUP; do
    while [ ! -s "$work/silent-$sig.pid" ] && [ $(($(now_ms) - started)) -lt 10000 ]; do
      sleep 0.1
    done
  done
  sleep 1
  for sig in INT TERM HUP; do
    [ -s "$work/silent-$sig.pid" ] && kill "-$sig" "$(cat "$work/silent-$sig.pid")"
  done
  for name in socket tcp header INT TERM HUP; do
    while [ ! -e "$work/silent-$name.status" ] && [ $(($(now_ms) - started)) -lt 30000 ]; do
      sleep 0.1
    done
  done
  elapsed=$(($(now_ms) - started))
  for name in socket tcp header; do
    got=$(cat "$work/silent-$name.status" 2>/dev/null)
    if [ "$got" = 1 ] && [ "$(wc -l <"$work/silent-$name.err")" = 1 ] &&
      grep -qF "bombdrop: the graphical display does not answer (DISPLAY=" "$work/silent-$name.err"; then
      pass "a display that never answers ($name) ends the program with status 1 and a one-line word why"
    else
      fail "a display that never answers ($name) ends the program with status 1 and one line (status ${got:-none: still running after 30 s}): $(head -c 300 "$work/silent-$name.err")"
    fi
  done
  for sig in INT TERM HUP; do
    got=$(cat "$work/silent-$sig.status" 2>/dev/null)
    if [ "$got" = 0 ] && [ ! -s "$work/silent-$sig.err" ]; then
      pass "SIG$sig while the display does not answer ends the program with status 0"
    else
      fail "SIG$sig while the display does not answer ends the program with status 0 (status ${got:-none}): $(head -c 300 "$work/silent-$sig.err")"
    fi
  done
  echo "# the runs against silent displays took $elapsed ms"
  for pid in $silent_pids; do kill "$pid" 2>/dev/null; done
  silent_pids=""
  # Still running after 30 s: not to be left behind.
  for name in socket tcp header INT TERM HUP; do
    [ -e "$work/silent-$name.status" ] || kill -KILL "$(cat "$work/silent-$name.pid")" 2>/dev/null
  done
}
silent_displays

# --- A display of our own ---------------------------------------------------------------------

if ! xvfb_start 1280x1024; then
  echo "SKIP: Xvfb does not start"
  cat "$work/xvfb.log"
  exit 77
fi
xvfb_pid=$xvfb_new

# --- Running the program ----------------------------------------------------------------------

find_window() { win=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1); }

# Waits up to 20 s for a picture of the window, kept as $1.png, that is $3 the headless $2:
# "mostly" (90 % of its pixels or more) or "hardly" (less than half). Status 1, a failure that the
# window shows $4 and the program stopped, when none is.
wait_for_agreement() {
  deadline=$(($(now_ms) + 20000))
  until shoot "$1" && case $3 in
    mostly) [ "$(agreement "$1" "$2")" -ge 9000 ] ;;
    *) [ "$(agreement "$1" "$2")" -lt 5000 ] ;;
  esac; do
    if [ "$(now_ms)" -gt "$deadline" ] || [ -e "$work/status" ]; then
      fail "the window shows $4"
      stop_app
      return 1
    fi
    sleep 0.3
  done
}

# Starts the program (with the arguments given) and waits for its window.
launch() {
  # As from a terminal: a job started in the background by a script ignores Ctrl+C otherwise.
  if start_app env --default-signal=INT "$app" "$@" 2>>"$work/app.log" && wait_for_window; then
    return 0
  fi
  fail "the window appears"
  stop_app
  return 1
}

check_waiting_processor_use() {
  use=$(processor_use "$app_pid")
  if [ "$use" -lt 500 ]; then
    pass "waiting at $1, the program takes $(percent "$use") of one core"
  else
    fail "waiting at $1, the program takes $(percent "$use") of one core (at most 5%)"
  fi
}

# A program that waits for a key sleeps until a key comes: at most 10 wake-ups a second.
check_waiting_wake_ups() {
  before=$(switches "$app_pid")
  sleep 3
  woken=$(($(switches "$app_pid") - before))
  if [ "$woken" -le 30 ]; then
    pass "waiting at $1, the program wakes $woken times in 3 s"
  else
    fail "waiting at $1, the program wakes $woken times in 3 s (at most 30)"
  fi
}

# Width and height of the window.
window_size() { xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
window_place() {
  xwininfo -id "$win" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x "," y }'
}

# A window made tens of thousands of pixels a side is put back within the screen and goes on
# showing the picture.
check_oversized_window() {
  before=$(window_size)
  place=$(window_place)
  # From the top left corner, so that all of the window it is put back to can be seen.
  xdotool windowmove "$win" 0 0
  xdotool windowsize "$win" 30000 30000
  sleep 1
  bounded=$(window_size)
  if ! kill -0 "$app_pid" 2>/dev/null; then
    fail "a window made 30000x30000 keeps the program running"
    return
  fi
  if [ "${bounded%x*}" -le 1280 ] && [ "${bounded#*x}" -le 1024 ] &&
    wait_for_picture oversized menu 10; then
    pass "a window made 30000x30000 is put back to $bounded and shows the menu ($(percent "$agree") of pixels as headless)"
  else
    fail "a window made 30000x30000 is put back within the 1280x1024 screen and shows the menu (it is $bounded, $(percent "$agree") of pixels as headless)"
  fi
  xdotool windowsize "$win" "${before%x*}" "${before#*x}"
  xdotool windowmove "$win" "${place%,*}" "${place#*,}"
  sleep 0.5
}

# Without a window manager Alt+Enter lays the window over the whole screen, and back.
check_full_screen() {
  before="$(window_place) $(window_size)"
  press alt+Return
  sleep 0.5
  full="$(window_place) $(window_size)"
  if [ "$full" = "0,0 1280x1024" ] && wait_for_picture full-screen menu 10; then
    pass "Alt+Enter without a window manager covers the screen ($full) with the menu ($(percent "$agree") of pixels as headless)"
  else
    fail "Alt+Enter without a window manager covers the screen (0,0 1280x1024; it is $full, $(percent "$agree") of pixels as headless)"
  fi
  press alt+Return
  sleep 0.5
  after="$(window_place) $(window_size)"
  if [ "$after" = "$before" ]; then
    pass "Alt+Enter again puts the window back ($after)"
  else
    fail "Alt+Enter again puts the window back to $before (it is $after)"
  fi
}

# --- A whole session --------------------------------------------------------------------------

whole_session() {
  launch || return
  title=$(xprop -id "$win" _NET_WM_NAME)
  if [ "$title" = '_NET_WM_NAME(UTF8_STRING) = "Задание 5"' ] &&
    [ "$(xdotool getwindowname "$win")" = "Задание 5" ]; then
    pass "the window appears with the title \"Задание 5\""
  else
    fail "the window's title is \"Задание 5\" (it is: $title)"
  fi
  # The form of the title that older window managers read: compound text, which xprop decodes.
  legacy=$(LC_ALL=C.UTF-8 xprop -id "$win" WM_NAME WM_ICON_NAME)
  if [ "$legacy" = 'WM_NAME(COMPOUND_TEXT) = "Задание 5"
WM_ICON_NAME(COMPOUND_TEXT) = "Задание 5"' ]; then
    pass "the legacy WM_NAME and WM_ICON_NAME read \"Задание 5\""
  else
    fail "the legacy WM_NAME and WM_ICON_NAME read \"Задание 5\" (they are: $legacy)"
  fi

  press space space
  if wait_for_picture menu menu 20; then
    pass "after the intro and the title the window shows the menu ($(percent "$agree") of pixels as headless)"
  else
    fail "the window shows the menu after the intro and the title ($(percent "$agree") of pixels as headless)"
    stop_app
    return
  fi
  check_waiting_processor_use "the menu"
  check_waiting_wake_ups "the menu"
  check_oversized_window
  check_full_screen

  # Each step waits for its page, so that no key goes where it does not belong.
  for step in "full:Return:the full statement" "solution:space Down Down Return:the solution page" \
    "short:space Up Return:the short statement"; do
    name=${step%%:*}
    rest=${step#*:}
    keys=${rest%%:*}
    what=${rest#*:}
    # shellcheck disable=SC2086 # the keys are words
    press $keys
    if wait_for_picture "$name" "$name" 20; then
      pass "the window shows $what ($(percent "$agree") of pixels as headless)"
    else
      fail "the window shows $what ($(percent "$agree") of pixels as headless)"
      stop_app
      return
    fi
  done

  # A window that is wider than 4:3 shows the picture between black bars left and right.
  drop_to_verdict 1000x620 headless 2 7 9 Return || {
    stop_app
    return
  }
  check_waiting_processor_use "the retry question"

  press n
  if wait_for_picture back back 20; then
    pass "the answer \"n\" leads back to the menu ($(percent "$agree") of pixels as headless)"
  else
    fail "the answer \"n\" leads back to the menu ($(percent "$agree") of pixels as headless)"
    stop_app
    return
  fi

  press Down Down Return
  # The menu before and after differs only in its markers: see the scene of the drop first.
  wait_for_agreement demo back hardly "the scene of the demonstration's drop" || return
  if wait_for_picture after-demo after-demo 60; then
    pass "the demonstration runs and returns to the menu ($(percent "$agree") of pixels as headless)"
  else
    fail "the demonstration runs and returns to the menu ($(percent "$agree") of pixels as headless)"
    stop_app
    return
  fi

  press Down Return
  if wait_for_end 10 && [ "$app_status" = 0 ]; then
    pass "the exit item ends the program with status 0"
  else
    fail "the exit item ends the program with status 0 (status: ${app_status:-still running})"
    stop_app
  fi
}

# --- Closing the window -----------------------------------------------------------------------

close_during_title() {
  launch || return
  press space
  # The title turns its pictures every 2 s; any pose is most of the first one's pixels.
  wait_for_agreement title title mostly "the title" || return
  sleep 1
  check_close "during the title animation"
}

close_during_drop() {
  launch || return
  press space space
  wait_for_picture menu menu 20 || {
    fail "the window shows the menu"
    stop_app
    return
  }
  press Down Return 3 3 3 Return
  # The drop lasts more than 6 s; the scene of sky and ground replaces the whole page.
  wait_for_agreement drop short hardly "the drop" || return
  sleep 1
  check_close "during a drop"
}

# A variant: its number in the title, in both forms, and the short statement at its height.
variant_window() {
  launch --variant 7 || return
  title=$(xprop -id "$win" _NET_WM_NAME)
  legacy=$(LC_ALL=C.UTF-8 xprop -id "$win" WM_NAME)
  if [ "$title" = '_NET_WM_NAME(UTF8_STRING) = "Задание 5 — вариант 7"' ] &&
    [ "$legacy" = 'WM_NAME(COMPOUND_TEXT) = "Задание 5 - вариант 7"' ]; then
    pass "bombdrop --variant 7 names its variant in the title (\"$title\")"
  else
    fail "bombdrop --variant 7 has the title \"Задание 5 — вариант 7\", with a hyphen in compound text ($title; $legacy)"
  fi
  press space space
  wait_for_picture menu-v7 menu 20 || fail "variant 7 shows the menu"
  press Down Return
  if wait_for_picture short-v7 short-v7 20; then
    pass "variant 7 shows the short statement as headless ($(percent "$agree") of pixels)"
  else
    fail "variant 7 shows the short statement as headless ($(percent "$agree") of pixels)"
  fi
  stop_app
}

close_at_menu() {
  launch || return
  press space space
  wait_for_picture menu-2 menu 20 || {
    fail "the window shows the menu"
    stop_app
    return
  }
  check_close "at the menu"
}

# Started with its standard descriptors closed, the program opens them on /dev/null before the
# display connection can take one of their places.
closed_streams() {
  if ! { start_app env "$app" <&- >&- 2>&- && wait_for_window; }; then
    fail "the window appears with the standard descriptors closed"
    stop_app
    return
  fi
  on=""
  for fd in 0 1 2; do on="$on $(readlink "/proc/$app_pid/fd/$fd")"; done
  if [ "$on" = " /dev/null /dev/null /dev/null" ]; then
    pass "started with descriptors 0-2 closed, the program has them on /dev/null"
  else
    fail "started with descriptors 0-2 closed, the program has them on /dev/null (they are:$on)"
  fi
  check_close "started with its descriptors closed"
}

# --- Abrupt ends -------------------------------------------------------------------------------

# Ctrl+C in the terminal the program was started from, or a kill, end it as a closed window does.
check_signal() {
  kill "-$1" "$app_pid" 2>/dev/null
  if wait_for_end 1; then
    if [ "$app_status" = 0 ]; then
      pass "SIG$1 $2 ends the program with status 0 after $waited_ms ms"
    else
      fail "SIG$1 $2 ends the program with status $app_status"
    fi
  else
    fail "the program still runs 1 s after SIG$1 $2"
    stop_app
  fi
}

signal_during_drop() {
  launch || return
  press space space
  wait_for_picture menu-3 menu 20 || {
    fail "the window shows the menu"
    stop_app
    return
  }
  press Down Return 3 3 3 Return
  sleep 2
  check_signal TERM "during a drop"
}

signal_at_title() {
  launch || return
  press space
  sleep 3
  check_signal INT "during the title animation"
}

signal_at_menu() {
  launch || return
  press space space
  wait_for_picture menu-4 menu 20 || {
    fail "the window shows the menu"
    stop_app
    return
  }
  check_signal HUP "at the menu (the terminal gone)"
}

# The display goes away under the program (its server ends): the program must end, not hang.
display_lost() {
  saved_display=$DISPLAY
  if ! xvfb_start 1024x768 -2; then
    fail "a second virtual display starts"
    return
  fi
  second=$xvfb_new
  if launch; then
    press space space
    sleep 1
    kill -KILL "$second"
    wait "$second" 2>/dev/null
    if wait_for_end 3; then
      if [ "$app_status" != 0 ] &&
        grep -qF "bombdrop: the connection to the display \"$DISPLAY\" was lost" "$work/app.log"; then
        pass "losing the display ends the program after $waited_ms ms with status $app_status and a word why"
        grep -vF "bombdrop: the connection to the display \"$DISPLAY\" was lost" "$work/app.log" >"$work/app.log.rest"
        mv "$work/app.log.rest" "$work/app.log"
      else
        fail "losing the display ends the program with a status other than 0 and says so (status $app_status)"
      fi
    else
      fail "the program still runs 3 s after its display went away"
      stop_app
    fi
  else
    kill "$second" 2>/dev/null
  fi
  DISPLAY=$saved_display
}

whole_session
variant_window
close_during_title
close_during_drop
close_at_menu
closed_streams
signal_during_drop
signal_at_title
signal_at_menu
display_lost

if [ -s "$work/app.log" ]; then
  echo "the program wrote to standard error:"
  cat "$work/app.log"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks hold"
