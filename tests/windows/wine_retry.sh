#!/bin/sh
# Runs a Windows test program through wine for CTest, and once more only when wine did not start
# it at all: under load wine now and then ends without the program having run, with no output
# and a failing status. A program that ran (any output at all) is never run again, whatever its
# status, so that a test failing once fails.
#
#   wine_retry.sh WINE PROGRAM [ARGUMENTS...]
#
# Each second run is told on standard error and, when BOMBDROP_WINE_RETRIES names a file, added
# to it as a line, so that the caller reports every one.
set -u
out=$(mktemp "${TMPDIR:-/tmp}/bombdrop-wine-run.XXXXXX") || exit 1
"$@" >"$out" 2>&1 </dev/null
status=$?
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  note="wine did not start $(basename "$2")${3:+ $3} (status $status, no output): run once more"
  echo "$note" >&2
  if [ -n "${BOMBDROP_WINE_RETRIES:-}" ]; then echo "$note" >>"$BOMBDROP_WINE_RETRIES"; fi
  "$@" >"$out" 2>&1 </dev/null
  status=$?
fi
cat "$out"
rm -f "$out"
exit "$status"
