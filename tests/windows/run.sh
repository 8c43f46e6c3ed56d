#!/bin/sh
# The Windows build under wine: the portable unit tests through CTest, the replay runner's
# snapshots held against the Linux runner's byte for byte, what a Windows user gives the runner
# and sees of it (paths, device names, Notepad's scripts, messages, manifests), and the window
# program on a virtual X display of its own, typed into as on Linux: the menu and a verdict held
# against the replay snapshots, the processor time while it waits, the pace of a drop, the close,
# a language's starter of the archive; and the class server with a Linux client posting to it, and the Windows replay runner as a
# pupil of a Linux class server (class.sh).
#
#   run.sh BUILD_WIN NATIVE_REPLAY CLOSE_WINDOW NATIVE_CLASS
#
# BUILD_WIN is the cross build folder (cmake/mingw-w64.cmake), NATIVE_REPLAY the Linux
# bombdrop-replay, CLOSE_WINDOW the helper that closes a window as a window manager does,
# NATIVE_CLASS the Linux bombdrop-class. The
# wine prefix and the display are made in a temporary folder and taken down at the end. Exit
# status 0 when everything holds, 1 when something does not (the pictures and logs are kept
# then), 2 when a tool is missing.
set -u

if [ $# -ne 4 ]; then
  echo "usage: run.sh BUILD_WIN NATIVE_REPLAY CLOSE_WINDOW NATIVE_CLASS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
native_replay=$2
closer=$3
native_class=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/xdisplay.sh
. "$here/../lib/xdisplay.sh"

for tool in wine wineserver wineboot winepath ctest Xvfb xdotool xprop xwininfo xdpyinfo import convert compare identify cmp iconv curl python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run.sh: $tool is missing" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bombdrop-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEARCH
xvfb_pid=""
class_pid=""

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid" 2>/dev/null; fi
  if [ -n "$class_pid" ] && kill -0 "$class_pid" 2>/dev/null; then kill -9 "$class_pid" 2>/dev/null; fi
  wineserver -k 2>/dev/null
  finish_work "${BOMBDROP_WINDOWS_KEEP:-0}"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- The retry rule of the unit tests ---------------------------------------------------------

# CTest runs each test program through wine_retry.sh: run once more only when wine did not start
# it (no output, a failing status). Held here against stand-ins for wine: how each behaves on
# its runs, and the status, output and retries the rule must give.
retry_rule() {
  cat >"$work/stand-in" <<'STANDIN'
#!/bin/sh
# $1: what the runs do, one word a run (silent-fail, silent-pass, loud-fail, loud-pass)
count=$(($(cat "$0.runs" 2>/dev/null || echo 0) + 1))
echo "$count" >"$0.runs"
what=$(echo "$1" | cut -d, -f"$count")
case "$what" in
  silent-fail) exit 1 ;;
  silent-pass) exit 0 ;;
  loud-fail) echo "[  FAILED  ] a test"; exit 1 ;;
  *) echo "[  PASSED  ] a test"; exit 0 ;;
esac
STANDIN
  wrong=""
  # runs of the stand-in | status | runs | retries noted | output
  while IFS='|' read -r runs want_status want_runs want_notes want_out; do
    rm -f "$work/stand-in.runs" "$work/retries-rule.log"
    got_out=$(BOMBDROP_WINE_RETRIES="$work/retries-rule.log" \
      sh "$here/wine_retry.sh" sh "$work/stand-in" "$runs" 2>/dev/null)
    got_status=$?
    got_notes=$(cat "$work/retries-rule.log" 2>/dev/null | wc -l)
    got="$got_status|$(cat "$work/stand-in.runs")|$got_notes|$got_out"
    [ "$got" = "$want_status|$want_runs|$want_notes|$want_out" ] || wrong="$wrong [$runs: $got]"
  done <<'TABLE'
loud-pass|0|1|0|[  PASSED  ] a test
silent-fail,loud-pass|0|2|1|[  PASSED  ] a test
silent-fail,silent-fail,loud-pass|1|2|1|
silent-fail,loud-fail|1|2|1|[  FAILED  ] a test
loud-fail,loud-pass|1|1|0|[  FAILED  ] a test
silent-pass,loud-fail|0|1|0|
TABLE
  if [ -z "$wrong" ]; then
    pass "a test program wine does not start is run once more, and only such a one (6 cases)"
  else
    fail "the retry rule of the unit tests:$wrong"
  fi
}
retry_rule

# --- A display of our own ---------------------------------------------------------------------

# The size wine takes for the screen when the X server offers no other: so that the whole screen
# is the same to both.
if ! xvfb_start 1024x768; then
  fail "Xvfb starts"
  cat "$work/xvfb.log"
  exit 1
fi
xvfb_pid=$xvfb_new

# --- wine, set up once ------------------------------------------------------------------------

# The server is started first and kept: the helper processes wine starts for its first program
# then hang on to the server, not to the pipes of whoever runs the programs (CTest's among them).
mkdir "$WINEPREFIX"
wineserver -p
wineboot -i >"$work/wineboot.log" 2>&1 </dev/null

# --- The unit tests ---------------------------------------------------------------------------

# Each runs once; one that wine did not start at all runs once more (wine_retry.sh), and every
# such retry is listed. The console test needs the display: wine's console shows on it.
export BOMBDROP_WINE_RETRIES="$work/retries.log"
: >"$BOMBDROP_WINE_RETRIES"
if ctest --test-dir "$build" --output-on-failure -j2 >"$work/ctest.log" 2>&1; then
  pass "the unit tests under wine: $(grep -E 'tests passed' "$work/ctest.log")"
else
  fail "the unit tests under wine"
  tail -n 40 "$work/ctest.log"
fi
if grep -q '(Skipped)' "$work/ctest.log"; then
  echo "skipped:"
  grep '(Skipped)' "$work/ctest.log"
fi
if [ -s "$BOMBDROP_WINE_RETRIES" ]; then
  echo "retried, $(wc -l <"$BOMBDROP_WINE_RETRIES") in all:"
  sed 's/^/  /' "$BOMBDROP_WINE_RETRIES"
fi
unset BOMBDROP_WINE_RETRIES

# --- Snapshots byte for byte ------------------------------------------------------------------

mkdir "$work/linux" "$work/снимки"
"$native_replay" --script "$here/session.keys" --out "$work/linux" >"$work/replay.log" 2>&1
native_status=$?
wine "$build/bombdrop-replay.exe" --script "$here/session.keys" --out "$work/снимки" \
  >>"$work/replay.log" 2>&1 </dev/null
wine_status=$?
if [ "$native_status" = 0 ] && [ "$wine_status" = 0 ]; then
  count=0
  differing=""
  for file in "$work/linux"/*.png; do
    count=$((count + 1))
    cmp -s "$file" "$work/снимки/$(basename "$file")" || differing="$differing $(basename "$file")"
  done
  if [ "$count" -ge 12 ] && [ -z "$differing" ] &&
    [ "$(ls "$work/снимки" | wc -l)" = "$count" ]; then
    pass "the runner under wine writes the $count snapshots of a whole session, hit and miss, byte for byte as on Linux, into a folder named in Russian"
  else
    fail "the runner under wine writes the Linux snapshots byte for byte (differing:${differing:- none}; $count files)"
  fi
else
  fail "both runners end the session with status 0 (Linux $native_status, wine $wine_status)"
  cat "$work/replay.log"
fi

# --- What a Windows user gives the runner and sees of it ---------------------------------------

# The runner under wine; what it said in said.log, its lines without the carriage returns.
replay() {
  wine "$build/bombdrop-replay.exe" "$@" >"$work/said.raw" 2>&1 </dev/null
  replay_status=$?
  tr -d '\r' <"$work/said.raw" >"$work/said.log"
  return $replay_status
}

# Messages name paths as Windows writes them, in double quotes with single backslashes, and end
# with the system's reason. Each row: the option, the path under the work folder, the start of
# the message before the path, and what must end it (a reason).
windows_work=$(winepath -w "$work" 2>/dev/null)
: >"$work/a-file"
wrong=""
while IFS='|' read -r option path said reason; do
  if [ "$option" = --script ]; then
    set -- --script "$windows_work\\$path"
  else
    set -- --keys space --out "$windows_work\\$path"
  fi
  if replay "$@" || ! grep -qF "$said \"$windows_work\\$path\": " "$work/said.log" ||
    ! grep -qE "\": $reason$" "$work/said.log" || grep -q '\\\\' "$work/said.log"; then
    wrong="$wrong [$(cat "$work/said.log")]"
  fi
done <<'TABLE'
--out|нет|cannot write snapshots to folder|[^ ].+
--out|нет\глубже|cannot write snapshots to folder|[^ ].+
--out|a-file|cannot write snapshots to folder|[^ ].+
--script|нет.keys|cannot read script|it cannot be opened \(.+\)
TABLE
if [ -z "$wrong" ]; then
  pass "a missing folder, a file as folder and a missing script are refused by their Windows paths, with the system's reason"
else
  fail "refusals name Windows paths with the system's reason:$wrong"
fi

# Names Windows keeps for its devices are refused before anything runs, in any case.
wrong=""
for name in 'COM¹' 'lpt³.x' 'CONIN$' 'conout$' 'Nul'; do
  if replay --keys "space snap:ok snap:$name" --out "$work/снимки" ||
    ! grep -q "names a device" "$work/said.log" || [ -e "$work/снимки/ok.png" ]; then
    wrong="$wrong $name"
  fi
done
if [ -z "$wrong" ]; then
  pass "COM¹, LPT³, CONIN\$, CONOUT\$ and NUL are refused as snapshot names before the run"
else
  fail "device names refused as snapshot names before the run:$wrong"
fi

# Scripts as Notepad saves them: UTF-16 ("Unicode") read; a code page of its own ("ANSI") refused.
script='# меню
space space snap:меню-script'
printf '\377\376' >"$work/utf16le.keys"
printf '%s\r\n' "$script" | iconv -f UTF-8 -t UTF-16LE >>"$work/utf16le.keys"
printf '\376\377' >"$work/utf16be.keys"
printf '%s\r\n' "$script" | iconv -f UTF-8 -t UTF-16BE >>"$work/utf16be.keys"
printf '%s\r\n' "$script" | iconv -f UTF-8 -t CP1251 >"$work/ansi.keys"
wrong=""
for form in utf16le utf16be; do
  rm -f "$work/снимки/меню-script.png"
  if ! replay --script "$work/$form.keys" --out "$work/снимки" ||
    ! cmp -s "$work/снимки/меню-script.png" "$work/linux/menu.png"; then
    wrong="$wrong $form: $(cat "$work/said.log")"
  fi
done
if replay --script "$work/ansi.keys" --out "$work/снимки" ||
  ! grep -q "not UTF-8 text (line 1): save it as UTF-8" "$work/said.log"; then
  wrong="$wrong code page 1251: $(cat "$work/said.log")"
fi
if [ -z "$wrong" ]; then
  pass "scripts saved as UTF-16 (either byte order) give the menu; one in code page 1251 is refused, saying to save it as UTF-8"
else
  fail "scripts as Notepad saves them:$wrong"
fi

# A drive alone is its current folder: here Z:, the drive of the folder the runner starts in.
mkdir "$work/drive"
if (cd "$work/drive" && replay --keys "space space snap:menu" --out Z:) &&
  cmp -s "$work/drive/menu.png" "$work/linux/menu.png"; then
  pass "--out Z: writes into Z:'s current folder"
else
  fail "--out Z: writes into Z:'s current folder: $(cat "$work/said.log")"
fi

# The window program is no console program, yet its messages reach the console or pipe it was
# started with, as UTF-8 where that is no console.
. "$here/../../scripts/lib.sh"
version=$(bombdrop_version "$here/../..")
if [ "$(wine "$build/bombdrop.exe" --version 2>&1 </dev/null | tr -d '\r')" = "bombdrop $version" ]; then
  pass "bombdrop.exe --version prints \"bombdrop $version\""
else
  fail "bombdrop.exe --version prints \"bombdrop $version\""
fi
wine "$build/bombdrop.exe" --help >"$work/help.txt" 2>&1 </dev/null
if grep -q "«Задание 5»" "$work/help.txt" && grep -q "Windows desktop" "$work/help.txt" &&
  ! grep -q -e "X server" -e "Wayland" "$work/help.txt"; then
  pass "bombdrop.exe --help into a pipe: «Задание 5» in UTF-8, and Windows, not X servers"
else
  fail "bombdrop.exe --help speaks of Windows, in UTF-8: $(cat "$work/help.txt")"
fi

# Both programs carry their manifest.
wrong=""
for program in bombdrop bombdrop-replay; do
  grep -aq "<longPathAware" "$build/$program.exe" || wrong="$wrong $program"
done
grep -aq "PerMonitorV2" "$build/bombdrop.exe" || wrong="$wrong bombdrop(scaling)"
grep -aq "<activeCodePage" "$build/bombdrop-replay.exe" || wrong="$wrong bombdrop-replay(code page)"
if [ -z "$wrong" ]; then
  pass "both programs carry their manifest: long paths; per-monitor scaling, and UTF-8 for the runner"
else
  fail "the programs carry their manifests:$wrong"
fi

# --- The window program -----------------------------------------------------------------------

reference_keys="space space snap:menu down enter type:333 enter snap:verdict type:т snap:back"
mkdir "$work/ref"
"$native_replay" --keys "$reference_keys" --out "$work/ref" >>"$work/replay.log" 2>&1

# The program's window (wine may give it another X window when its frame changes).
find_window() {
  win=$(xdotool search --onlyvisible --name '^Задание 5$' 2>/dev/null | head -n 1)
}

# The window's size, WIDTHxHEIGHT.
geometry() {
  xwininfo -id "$win" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h }'
}

window_session() {
  if ! start_app wine "$build/bombdrop.exe" >>"$work/app.log" 2>&1 </dev/null ||
    ! wait_for_window; then
    fail "the window appears"
    stop_app
    return
  fi
  if [ "$(xprop -id "$win" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Задание 5"' ]; then
    pass "the window appears with the title \"Задание 5\", $(geometry), 4:3 within the screen"
  else
    fail "the window's title is \"Задание 5\""
  fi
  press space space
  if wait_for_picture menu menu 20; then
    pass "after the intro and the title the window shows the menu ($(percent "$agree") of pixels as the replay)"
  else
    fail "the window shows the menu ($(percent "$agree") of pixels as the replay)"
    stop_app
    return
  fi
  use=$(processor_use "$app_pid")
  if [ "$use" -lt 500 ]; then
    pass "waiting at the menu, the program takes $(percent "$use") of one core"
  else
    fail "waiting at the menu, the program takes $(percent "$use") of one core (at most 5%)"
  fi
  # Alt+Enter: the whole screen, the picture at 4:3 between bars; again: the window as it was.
  before=$(geometry)
  press alt+Return
  sleep 1
  find_window
  screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
  if [ "$(geometry)" = "$screen" ] && wait_for_picture full-screen menu 10; then
    pass "Alt+Enter shows the picture on the whole $screen screen ($(percent "$agree") of pixels as the replay)"
  else
    fail "Alt+Enter shows the picture on the whole screen (the window is $(geometry))"
  fi
  press alt+Return
  sleep 1
  find_window
  if [ "$(geometry)" = "$before" ] && wait_for_picture windowed menu 10; then
    pass "Alt+Enter again gives the $before window back"
  else
    fail "Alt+Enter again gives the $before window back (it is $(geometry))"
  fi
  # A window wider than 4:3: the picture between black bars, as sharp. Moved to the corner
  # first, so that all of it is on the screen.
  xdotool windowmove "$win" 0 0
  drop_to_verdict 1000x620 "the replay" Down Return 3 3 3 Return || {
    stop_app
    return
  }
  # The answer typed in Russian: "т" for no, the key of "n" on a Russian layout.
  press Cyrillic_te
  if wait_for_picture back back 20; then
    pass "the answer \"т\" leads back to the menu ($(percent "$agree") of pixels as the replay)"
  else
    fail "the answer \"т\" leads back to the menu ($(percent "$agree") of pixels as the replay)"
  fi
  check_close "at the menu"
}

close_during_drop() {
  if ! start_app wine "$build/bombdrop.exe" >>"$work/app.log" 2>&1 </dev/null ||
    ! wait_for_window; then
    fail "the window appears"
    stop_app
    return
  fi
  press space space
  wait_for_picture menu-2 menu 20 || {
    fail "the window shows the menu"
    stop_app
    return
  }
  press Down Return 3 3 3 Return
  sleep 3
  check_close "during a drop"
}

# The pace is a figure of wall-clock time, which a loaded machine stretches: it is reported
# here, not held to its 3 % (bombdrop-pace-win32.exe itself says whether it is within). That the
# program runs and measures it is the one thing checked.
pace() {
  DISPLAY=$DISPLAY wine "$build/bombdrop-pace-win32.exe" 2 >"$work/pace.log" 2>&1 </dev/null
  ratios=$(tr -d '\r' <"$work/pace.log" | grep '^drop' | sed 's/.*ratio /ratio /' | tr '\n' ' ')
  if [ -z "$ratios" ]; then
    fail "the pace of a drop is measured"
    cat "$work/pace.log"
    return
  fi
  # A figure, counted neither as a pass nor as a failure: only its measuring is a check.
  within=$(tr -d '\r' <"$work/pace.log" | sed -n 's/^every drop within 3% of its designed duration: //p')
  if [ "$within" = yes ]; then
    echo "figure: pace of a drop under wine: ${ratios}(every drop within 3 %)"
  else
    echo "figure: pace of a drop under wine: ${ratios}(not held to 3 % here)"
  fi
}

# A language's starter, double-clicked as the archive gives it beside the program: cmd runs it
# and ends, and the program's window comes up with the title of that language.
starter() {
  name="Завдання 5 українською"
  mkdir "$work/starter"
  cp "$build/bombdrop.exe" "$build/notes/$name.cmd" "$work/starter/"
  DISPLAY=$DISPLAY wine cmd /c "$(winepath -w "$work/starter/$name.cmd")" >>"$work/app.log" 2>&1 </dev/null
  win=""
  i=0
  while [ -z "$win" ] && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
    win=$(xdotool search --onlyvisible --name '^Завдання 5$' 2>/dev/null | head -n 1)
  done
  if [ -n "$win" ]; then
    pass "$name.cmd starts the program in Ukrainian (its window's title is \"Завдання 5\")"
    "$closer" "$win" || true
  else
    fail "$name.cmd starts the program in Ukrainian (no window \"Завдання 5\" within 30 s)"
  fi
  # The program is no child of this script: it is waited for by its window's going away.
  i=0
  while [ -n "$(xdotool search --name '^Завдання 5$' 2>/dev/null)" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
}

window_session
close_during_drop
pace
starter

# shellcheck source-path=SCRIPTDIR source=class.sh
. "$here/class.sh"
class_server
class_pupil

if [ -s "$work/app.log" ]; then
  echo "the program wrote to standard error:"
  cat "$work/app.log"
fi
echo "windows: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
