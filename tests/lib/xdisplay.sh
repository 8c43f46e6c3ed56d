# shellcheck shell=sh disable=SC2154 # work and closer are set by the sourcing script
# The program's window on a virtual X display of a script's own, for the window tests and benches
# (POSIX sh, sourced): the display started, the program started and waited for, keys pressed,
# the window's picture taken and held against the headless snapshots, the window closed.
#
# The sourcing script sets `work` (a folder of its own) before calling any of these; the program's
# pid file, its status file and the pictures go there. The program's window goes to `win`, its
# process id to `app_pid`, the Xvfb started last to `xvfb_new`. A script that waits for a window
# defines find_window, which puts the program's window, if any, into `win`.

passed=0
failures=0
app_pid=""

pass() {
  echo "ok - $*"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL - $*"
  failures=$((failures + 1))
}
now_ms() { date +%s%3N; }
percent() { echo "$1" | awk '{ printf "%.2f%%", $1 / 100 }'; }

# The end of a script's cleanup, once its own processes are stopped: the X display it started
# last (xvfb_pid) stopped, and its folder kept and named when something failed or when $1 is 1,
# removed otherwise.
finish_work() {
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null; fi
  if [ "$failures" -gt 0 ] || [ "${1:-0}" = 1 ]; then
    echo "pictures and logs kept in $work"
  else
    rm -rf "$work"
  fi
}

# --- The display ------------------------------------------------------------------------------

# Starts Xvfb with one screen of $1 (WIDTHxHEIGHT, 24 bits) and makes it the DISPLAY of what this
# script starts next; its process id goes to xvfb_new. The server picks a free display number
# itself and writes it to $work/display$2 once it accepts clients; its messages go to
# $work/xvfb$2.log. Status 1, the server stopped and DISPLAY as it was, when it does not start
# within 30 s.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display${2:-}" \
    2>"$work/xvfb${2:-}.log" &
  xvfb_new=$!
  xvfb_tries=0
  while [ ! -s "$work/display${2:-}" ]; do
    xvfb_tries=$((xvfb_tries + 1))
    if [ $xvfb_tries -gt 300 ] || ! kill -0 "$xvfb_new" 2>/dev/null; then
      kill "$xvfb_new" 2>/dev/null
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$work/display${2:-}")
  export DISPLAY
  # The server asks for no authority.
  unset XAUTHORITY
}

# --- Running the program ----------------------------------------------------------------------

# Starts the command "$@" in the background; its process id goes to app_pid and its exit status,
# once it ends, to the file $work/status. Redirections of the call are the program's.
start_app() {
  rm -f "$work/pid" "$work/status"
  (
    sh -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$work/pid" "$@"
    echo $? >"$work/status.new"
    mv "$work/status.new" "$work/status"
  ) &
  i=0
  while [ ! -s "$work/pid" ]; do
    i=$((i + 1))
    [ $i -gt 300 ] && return 1
    sleep 0.1
  done
  app_pid=$(cat "$work/pid")
}

# Waits up to 30 s for the program's window (find_window); its id goes to win.
wait_for_window() {
  win=""
  i=0
  while [ -z "$win" ]; do
    i=$((i + 1))
    if [ $i -gt 300 ] || [ -e "$work/status" ]; then return 1; fi
    sleep 0.1
    find_window
  done
  # Without a window manager nobody gives the window the keyboard: give it ourselves.
  xdotool windowfocus "$win" 2>/dev/null
  sleep 0.5
}

# Waits up to $1 seconds for the program to end; its status goes to app_status and the time
# taken to waited_ms.
wait_for_end() {
  started=$(now_ms)
  limit=$(($1 * 1000))
  while [ ! -e "$work/status" ]; do
    waited_ms=$(($(now_ms) - started))
    if [ "$waited_ms" -gt "$limit" ]; then
      app_status=""
      return 1
    fi
    sleep 0.02
  done
  waited_ms=$(($(now_ms) - started))
  app_status=$(cat "$work/status")
  app_pid=""
}

stop_app() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null
    wait_for_end 5 || kill -9 "$app_pid" 2>/dev/null
    app_pid=""
  fi
}

# Presses keys (xdotool key names) in the window, a little apart, as fingers would.
press() {
  xdotool windowfocus "$win" 2>/dev/null
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

# Sends the close of a window manager (the helper $closer) and expects the process to end with
# status 0 within 1 s.
check_close() {
  "$closer" "$win" || {
    fail "closing the window $1: the close cannot be sent"
    return
  }
  if wait_for_end 1; then
    if [ "$app_status" = 0 ]; then
      pass "closing the window $1 ends the program with status 0 after $waited_ms ms"
    else
      fail "closing the window $1 ends the program with status $app_status"
    fi
  else
    fail "the program still runs 1 s after its window was closed $1"
    stop_app
  fi
}

# --- What the window shows --------------------------------------------------------------------

# Takes a picture of the window as $1.png: the picture rectangle cut out of the window (4:3,
# centred, black bars on two sides) and scaled back to 640x350.
shoot() {
  import -window "$win" "$work/$1-window.png" 2>>"$work/import.log" || return 1
  size=$(identify -format '%w %h' "$work/$1-window.png") || return 1
  w=${size% *}
  h=${size#* }
  if [ $((w * 3)) -le $((h * 4)) ]; then
    pw=$w
    ph=$(((w * 3 + 2) / 4))
  else
    ph=$h
    pw=$(((h * 4 + 1) / 3))
  fi
  convert "$work/$1-window.png" -crop "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))" \
    +repage -resize '640x350!' "$work/$1.png"
}

# Pixels of $1.png that agree with the headless snapshot $work/ref/$2.png, in hundredths of a
# percent.
agreement() {
  differing=$(compare -metric AE -fuzz 25% "$work/$1.png" "$work/ref/$2.png" null: 2>&1)
  echo "$differing" | awk '{ printf "%d", (224000 - $1) * 10000 / 224000 }'
}

# Waits up to $3 seconds for the window to show the headless picture $2 in at least 98% of its
# pixels; the last picture is kept as $1.png, its agreement in agree.
wait_for_picture() {
  deadline=$(($(now_ms) + $3 * 1000))
  while :; do
    if shoot "$1"; then
      agree=$(agreement "$1" "$2")
      [ "$agree" -ge 9800 ] && return 0
    else
      agree=0
    fi
    [ "$(now_ms)" -gt "$deadline" ] && return 1
    [ -e "$work/status" ] && return 1
    sleep 0.5
  done
}

# Waits up to $2 seconds for the window's picture to stand still for 1.5 s; kept as $1.png.
wait_until_still() {
  deadline=$(($(now_ms) + $2 * 1000))
  shoot "$1-before" || return 1
  while :; do
    sleep 1.5
    shoot "$1" || return 1
    same=$(compare -metric AE "$work/$1.png" "$work/$1-before.png" null: 2>&1)
    [ "$same" = 0 ] && return 0
    [ "$(now_ms)" -gt "$deadline" ] && return 1
    mv "$work/$1.png" "$work/$1-before.png"
  done
}

# The window made $1 (WIDTHxHEIGHT) and a drop started by the keys "$@" after $2: a pass when its
# verdict stands still within 60 s as the headless run's ($2 names that run in the messages), else
# a fail and status 1.
drop_to_verdict() {
  verdict_size=$1
  verdict_source=$2
  shift 2
  xdotool windowsize "$win" "${verdict_size%x*}" "${verdict_size#*x}"
  sleep 1
  press "$@"
  started=$(now_ms)
  if wait_until_still verdict 60 && [ "$(agreement verdict verdict)" -ge 9800 ]; then
    pass "the drop comes to its verdict after $(($(now_ms) - started)) ms, in a $verdict_size window ($(percent "$(agreement verdict verdict)") of pixels as $verdict_source)"
    return 0
  fi
  fail "the drop comes to the verdict of $verdict_source ($(percent "$(agreement verdict verdict)") of pixels as $verdict_source)"
  return 1
}

# --- What the program costs -------------------------------------------------------------------

# Processor time (user and system) of the process $1 over 3 s, in hundredths of a percent of one
# core.
processor_use() {
  ticks=$(getconf CLK_TCK)
  before=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  started=$(now_ms)
  sleep 3
  after=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  elapsed=$(($(now_ms) - started))
  echo "$before $after $ticks $elapsed" | awk '{ printf "%d", ($2 - $1) / $3 * 1000 / $4 * 10000 }'
}

# Context switches of all the threads of the process $1 so far.
switches() {
  cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { printf "%d", s }'
}
