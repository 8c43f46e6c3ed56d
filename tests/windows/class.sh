# shellcheck shell=sh disable=SC2154 # build, work, pass and fail come from run.sh
# The class server, bombdrop-class.exe, under wine (sourced by run.sh): started on a free port of
# 127.0.0.1 with a database and a page of the test's own, a Linux client joins and drops through
# curl, the teacher's side sees the drop, Ctrl+C (wine passes SIGINT on as the console's Ctrl+C)
# stops it with status 0, and started again on the same file it still has the drop. What the
# Windows build leaves out, PostgreSQL and HTTPS, is refused with a message saying so.

# A port of 127.0.0.1 that nothing listens on.
class_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The teacher's key, from the address of the teacher's page the server printed in $1.
class_key() {
  tr -d '\r' <"$1" | sed -n 's/.*#key=\([0-9a-f]*\).*/\1/p' | head -n 1
}

# One field of the JSON on standard input, by a Python expression on `d`.
class_json() {
  python3 -c 'import json, sys; d = json.load(sys.stdin); print(eval(sys.argv[1]))' "$1" 2>/dev/null
}

# Starts a server, the command after $1, on $class_port with the database $class_db; its output
# goes to $work/class-$1.log. Status 1 when it does not answer within 60 s (wine's first start
# is slow).
class_start() {
  class_log="$work/class-$1.log"
  shift
  "$@" --listen 127.0.0.1 --port "$class_port" --database "$class_db" >"$class_log" 2>&1 </dev/null &
  class_pid=$!
  tries=0
  until curl -fsS -o /dev/null "http://127.0.0.1:$class_port/api/lesson" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -ge 120 ] || ! kill -0 "$class_pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.5
  done
}

# Ctrl+C; the exit status goes to class_status (or "none" when it is still running after 30 s).
class_stop() {
  kill -INT "$class_pid" 2>/dev/null
  tries=0
  while kill -0 "$class_pid" 2>/dev/null && [ "$tries" -lt 60 ]; do
    tries=$((tries + 1))
    sleep 0.5
  done
  if kill -0 "$class_pid" 2>/dev/null; then
    class_status=none
    kill -9 "$class_pid" 2>/dev/null
  else
    wait "$class_pid"
    class_status=$?
  fi
  class_pid=""
}

# A request: METHOD PATH [BODY [BEARER]]; the answer's body in $work/answer, its status printed.
class_request() {
  set -- "$1" "$2" "${3:-}" "${4:-}"
  if [ -n "$4" ]; then set -- "$@" -H "Authorization: Bearer $4"; else set -- "$@"; fi
  method=$1 path=$2 body=$3
  shift 4
  if [ -n "$body" ]; then
    curl -sS -o "$work/answer" -w '%{http_code}' -X "$method" -H 'Content-Type: application/json' \
      --data-binary "$body" "$@" "http://127.0.0.1:$class_port$path"
  else
    curl -sS -o "$work/answer" -w '%{http_code}' -X "$method" "$@" "http://127.0.0.1:$class_port$path"
  fi
}

class_server() {
  class_dir="$work/class"
  mkdir "$class_dir"
  cp "$build/bombdrop-class.exe" "$class_dir/"
  # The page it serves: the one beside it, here a small one of the test's own.
  printf '<!DOCTYPE html>\n<html lang="ru"><head><meta charset="utf-8"><title>Задание 5</title></head><body>page-of-the-wine-test</body></html>\n' \
    >"$class_dir/bombdrop.html"
  class_port=$(class_free_port)
  class_db=$(winepath -w "$class_dir/lesson.sqlite" 2>/dev/null)
  if ! class_start first wine "$class_dir/bombdrop-class.exe"; then
    fail "bombdrop-class.exe under wine answers on 127.0.0.1:$class_port"
    sed 's/^/  /' "$work/class-first.log"
    [ -n "$class_pid" ] && kill -9 "$class_pid" 2>/dev/null
    return
  fi
  # (sed, not echo: the Windows paths it prints hold backslashes.)
  key=$(class_key "$work/class-first.log")
  if [ "${#key}" -eq 64 ]; then
    pass "bombdrop-class.exe under wine answers on 127.0.0.1:$class_port and prints the teacher's page with its key"
  else
    fail "bombdrop-class.exe prints the teacher's page with a key of 64 hex digits"
    sed 's/^/  /' "$work/class-first.log"
  fi
  if [ "$(class_request GET /)" = 200 ] && grep -q page-of-the-wine-test "$work/answer"; then
    pass "it serves the page beside it"
  else
    fail "it serves the page beside it: $(head -c 300 "$work/answer")"
  fi

  # A pupil joins and drops; the same drop again is a duplicate, another one under its number
  # is refused.
  status=$(class_request POST /api/join '{"name": "Иванова Маша", "device": "browser", "language": "ru"}')
  token=$(class_json 'd["token"]' <"$work/answer")
  variant=$(class_json 'd["pupil"]["variant"]' <"$work/answer")
  lesson=$(class_json 'd["lesson"]["id"]' <"$work/answer")
  if [ "$status" != 200 ] || [ -z "$token" ] || [ -z "$lesson" ]; then
    fail "a pupil joins: $status $(head -c 300 "$work/answer")"
    class_stop
    return
  fi
  began=$(($(date +%s) * 1000 - 9000))
  drop() {
    printf '{"number": 1, "height": 500, "distance": %s, "right_distance": 333.333, "hit": %s, "began": %s, "latency_ms": 6500, "variant": %s, "language": "ru"}' \
      "$1" "$2" "$began" "$variant"
  }
  wrong=""
  # distance and verdict | status | what the answer says
  while IFS='|' read -r distance hit want_status want; do
    got_status=$(class_request POST /api/drops "$(drop "$distance" "$hit")" "$token")
    got=$(class_json "$want" <"$work/answer")
    [ "$got_status" = "$want_status" ] && [ "$got" = True ] ||
      wrong="$wrong [$distance $hit: $got_status $(head -c 200 "$work/answer")]"
  done <<'TABLE'
333|true|200|d["stored"] and not d["duplicate"]
333|true|200|d["stored"] and d["duplicate"]
250|false|409|d["error"] == "number-used"
TABLE
  if [ -z "$wrong" ]; then
    pass "a Linux client joins and drops: stored, the same drop again a duplicate, another under its number refused"
  else
    fail "a Linux client joins and drops:$wrong"
  fi
  class_request GET "/api/teacher/lessons/$lesson" "" "$key" >"$work/status"
  seen=$(class_json '[(x["number"], x["distance"], x["hit"]) for x in d["drops"]] == [(1, 333, True)]' <"$work/answer")
  if [ "$(cat "$work/status")" = 200 ] && [ "$seen" = True ]; then
    pass "the teacher's side sees the one drop"
  else
    fail "the teacher's side sees the one drop: $(cat "$work/status") $(head -c 300 "$work/answer")"
  fi

  class_stop
  if [ "$class_status" = 0 ]; then
    pass "Ctrl+C stops it with status 0"
  else
    fail "Ctrl+C stops it with status 0 (status $class_status)"
  fi
  if class_start again wine "$class_dir/bombdrop-class.exe"; then
    class_request GET "/api/teacher/lessons/$lesson" "" "$key" >"$work/status"
    seen=$(class_json '[(x["number"], x["distance"]) for x in d["drops"]] == [(1, 333)]' <"$work/answer")
    if [ "$(cat "$work/status")" = 200 ] && [ "$seen" = True ]; then
      pass "started again on the same database, it has the drop and the same key"
    else
      fail "started again on the same database, it has the drop and the same key: $(head -c 300 "$work/answer")"
    fi
    class_stop
  else
    fail "it starts again on the same database"
    sed 's/^/  /' "$work/class-again.log"
  fi

  # What the Windows server does not have is refused before it listens, saying what.
  wrong=""
  # the arguments | a word the message must hold
  while IFS='|' read -r arguments word; do
    # shellcheck disable=SC2086 # the arguments are words
    wine "$class_dir/bombdrop-class.exe" --listen 127.0.0.1 --port "$class_port" $arguments \
      >"$work/refused.log" 2>&1 </dev/null
    refused_status=$?
    if [ "$refused_status" = 0 ] || ! tr -d '\r' <"$work/refused.log" | grep -qi "$word"; then
      wrong="$wrong [$arguments: $refused_status $(tr -d '\r' <"$work/refused.log")]"
    fi
  done <<'TABLE'
--database postgresql://teacher@127.0.0.1/bombdrop|PostgreSQL
--database postgres://teacher@127.0.0.1:5432/bombdrop|PostgreSQL
--tls-cert cert.pem --tls-key key.pem|HTTPS
TABLE
  if [ -z "$wrong" ]; then
    pass "PostgreSQL databases and HTTPS, which the Windows server lacks, are refused saying so"
  else
    fail "PostgreSQL databases and HTTPS are refused saying so:$wrong"
  fi
}

# The Windows program as a pupil: bombdrop-replay.exe --class joins a Linux bombdrop-class on a
# free port of 127.0.0.1, is typed a name and two drops, and waits for them to be sent; the
# teacher's side then has that pupil with exactly those drops, and a second run sends nothing
# again.
class_pupil() {
  pupil_dir="$work/pupil"
  mkdir "$pupil_dir"
  class_port=$(class_free_port)
  class_db="$pupil_dir/lesson.sqlite"
  if ! class_start linux "$native_class"; then
    fail "the Linux bombdrop-class answers on 127.0.0.1:$class_port"
    sed 's/^/  /' "$work/class-linux.log"
    return
  fi
  key=$(class_key "$work/class-linux.log")
  address="http://127.0.0.1:$class_port"
  # Intro, title, the short statement, S = 333; again at a new height, S = 250; the menu.
  wine "$build/bombdrop-replay.exe" --class "$address" --keys \
    "type:Anna enter space space down enter type:333 enter type:y type:250 enter type:n" \
    >"$work/pupil.log" 2>&1 </dev/null
  first=$?
  wine "$build/bombdrop-replay.exe" --class "$address" --keys "space" >>"$work/pupil.log" 2>&1 </dev/null
  again=$?
  class_request GET /api/teacher/lessons "" "$key" >/dev/null
  lesson=$(class_json 'd["current"]' <"$work/answer")
  class_request GET "/api/teacher/lessons/$lesson" "" "$key" >"$work/status"
  seen=$(class_json '[p["name"] for p in d["pupils"]] == ["Anna"] and sorted(x["distance"] for x in d["drops"]) == [250, 333]' <"$work/answer")
  if [ "$first" = 0 ] && [ "$again" = 0 ] && [ "$seen" = True ]; then
    pass "bombdrop-replay.exe --class joins a Linux bombdrop-class and its two drops reach it, once"
  else
    fail "bombdrop-replay.exe --class: its drops reach the server (status $first, $again): $(head -c 400 "$work/answer")"
    tr -d '\r' <"$work/pupil.log" | sed 's/^/  /'
  fi
  class_stop
}
