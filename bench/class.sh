#!/bin/sh
# The class server under a classroom's load: bombdrop-class-load's 300 pupils (10 drops each at
# random moments within 60 s, each pupil from an address of his own) and 3 teachers' live
# connections, against a server of this script's own, pinned to 2 cores; first on SQLite in a
# temporary folder, then on a PostgreSQL of its own (initdb and pg_ctl in a temporary folder, run
# as the postgres user when we are root). Each database twice: a new connection for every
# request (as the native program makes them), then each pupil's connection kept open between his
# requests (as a browser keeps it).
#
#   bench/class.sh [BUILD_DIR]      BUILD_DIR defaults to build (configured here when it is not)
#   PUPILS=30 LOAD_SECONDS=5 bench/class.sh   a smaller classroom (also DROPS, TEACHERS, SEED)
#
# The figures go to the standard output and, as JSON, to BUILD_DIR/class-load-NAME.json (NAME:
# sqlite, sqlite-kept, postgresql, postgresql-kept). Exit status 0 when nothing is lost or doubled and every
# target holds: an acknowledged post's 99th percentile within 50 ms on SQLite, the server's peak
# memory within 50 MB; 1 when not; 2 when the runs could not be made.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
pupils=${PUPILS:-300}
drops=${DROPS:-10}
seconds=${LOAD_SECONDS:-60}
teachers=${TEACHERS:-3}
seed=${SEED:-1}
p99_target_ms=50
memory_target_mb=50

[ -f "$build/build.ninja" ] ||
  cmake -S . -B "$build" -G Ninja -DBOMBDROP_BENCH=ON >/dev/null
cmake -S . -B "$build" -DBOMBDROP_BENCH=ON >/dev/null
ninja -C "$build" -j4 bombdrop-class bombdrop-class-load >/dev/null
server="$build/bombdrop-class"
load="$build/bombdrop-class-load"

# The server on cores 0 and 1, the classroom on the others when there are others.
cores=$(nproc)
server_cpus=0,1
load_cpus=""
[ "$cores" -ge 3 ] && load_cpus="2-$((cores - 1))"
[ "$cores" -ge 2 ] || server_cpus=0

work=$(mktemp -d /tmp/bombdrop-class-bench-XXXXXX)
server_pid=""
pg_started=""
pg_user=""
[ "$(id -u)" -eq 0 ] && pg_user=postgres
as_pg() { if [ -n "$pg_user" ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi; }
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$pg_started" ] && as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# A port of 127.0.0.1 that nothing listens on (at most 50 tries).
free_port() {
  for _ in $(seq 50); do
    p=$(( $(od -An -N2 -tu2 /dev/urandom) % 30000 + 20000 ))
    ss -Htln "sport = :$p" | grep -q . || { echo "$p"; return 0; }
  done
  return 1
}

status=0
# run NAME DATABASE [--keep-alive]: one full run against a new server on DATABASE.
run() {
  name=$1
  kept=${3:-}
  port=$(free_port)
  taskset -c "$server_cpus" "$server" --listen 127.0.0.1 --port "$port" --database "$2" \
    >"$work/$name.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do  # at most 10 s for the key to be printed
    grep -q '#key=' "$work/$name.out" && break
    sleep 0.1
  done
  grep -q '#key=' "$work/$name.out" || { cat "$work/$name.out" >&2; echo "$name: the server did not start" >&2; exit 2; }
  echo "--- $name: pupils $pupils x $drops drops within $seconds s, $teachers teachers; server on cores $server_cpus${load_cpus:+, the classroom on $load_cpus}"
  set +e
  ${load_cpus:+taskset -c "$load_cpus"} "$load" --url "http://127.0.0.1:$port" \
    --key-from "$work/$name.out" --server-pid "$server_pid" --pupils "$pupils" --drops "$drops" \
    --seconds "$seconds" --teachers "$teachers" --seed "$seed" $kept --json "$build/class-load-$name.json"
  code=$?
  set -e
  kill -TERM "$server_pid"
  wait "$server_pid" || { echo "$name: the server did not stop cleanly" >&2; status=1; }
  server_pid=""
  [ "$code" -eq 0 ] || { echo "$name: drops lost, doubled, refused or unseen" >&2; status=1; }
  [ "$code" -le 1 ] || exit 2
  figure() { sed -n "s/^ *\"$1\": \\([0-9.]*\\).*/\\1/p" "$build/class-load-$name.json"; }
  p99=$(figure p99_ms)
  peak_kb=$(figure peak_memory_kb)
  if [ "${name%-kept}" = sqlite ] && ! awk "BEGIN { exit !($p99 <= $p99_target_ms) }"; then
    echo "$name: p99 $p99 ms, over the target of $p99_target_ms ms" >&2
    status=1
  fi
  if [ "$peak_kb" -gt $((memory_target_mb * 1024)) ]; then
    echo "$name: peak memory $((peak_kb / 1024)) MB, over the target of $memory_target_mb MB" >&2
    status=1
  fi
}

run sqlite "$work/class.sqlite"
run sqlite-kept "$work/class-kept.sqlite" --keep-alive

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/pg_ctl" ]; then
  echo "PostgreSQL is not installed (Debian's postgresql): no PostgreSQL figures" >&2
  exit 2
fi
mkdir -p "$work/pg"
[ -n "$pg_user" ] && chown "$pg_user" "$work/pg" && chmod 755 "$work"
as_pg "$pg_bin/initdb" -D "$work/pg/data" -U bombdrop --auth=trust >"$work/pg/initdb.log" 2>&1 ||
  { cat "$work/pg/initdb.log" >&2; exit 2; }
pg_port=$(free_port)
as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
  -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1" start >/dev/null ||
  { cat "$work/pg/server.log" >&2; exit 2; }
pg_started=yes
as_pg "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U bombdrop bombdrop
as_pg "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U bombdrop bombdrop_kept
run postgresql "postgresql://bombdrop@127.0.0.1:$pg_port/bombdrop"
run postgresql-kept "postgresql://bombdrop@127.0.0.1:$pg_port/bombdrop_kept" --keep-alive

echo "--- $(date -u '+%Y-%m-%d'), $(nproc) cores of $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
exit "$status"
