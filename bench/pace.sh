#!/bin/sh
# Times the animations of the window back end on the wall clock, in a virtual X display of its
# own: the drop of the demonstration, the title's poses and the blink of the entry cursor, each
# beside its designed duration.
#
#   bench/pace.sh [BUILD_DIR [DROPS]]      BUILD_DIR defaults to build
#
# Exit status that of bombdrop-pace: 0 when every drop keeps within 3% of its designed duration.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/lib/xdisplay.sh
. "$here/../tests/lib/xdisplay.sh"
build=${1:-build}
drops=${2:-3}
pace="$build/bombdrop-pace"
[ -x "$pace" ] || { echo "no $pace: build the project first" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
xvfb_start 1280x1024 || { cat "$work/xvfb.log" >&2; exit 2; }
xvfb_pid=$xvfb_new
status=0
"$pace" "$drops" || status=$?
exit $status
