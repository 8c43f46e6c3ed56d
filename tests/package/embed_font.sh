#!/bin/sh
# The font embedding step of the build: a good font gives the source, and each way it can fail
# (no file, not a file, not readable, damaged, not a PSF1 font, the wrong glyph height, too few
# glyphs, an output that cannot be written) gives exit status 1 and one line that names the file
# and the fault, with no output file left behind.
#   tests/package/embed_font.sh EMBED_TOOL FONT.psf.gz
set -eu
tool="$1"
font="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# The real font: the 256 glyphs of 14 rows, one line of source per glyph.
"$tool" "$font" good.cpp
glyph_lines=$(grep -c '^[0-9,]*,$' good.cpp)
if [ "$glyph_lines" -ne 256 ]; then
  echo "FAIL good font: $glyph_lines glyph lines instead of 256"
  failures=$((failures + 1))
fi

mkdir folder
printf 'hello\n' >text
gzip -c text >text.gz
printf '\066\004\000\020' >sixteen-rows   # PSF1 header, 16 rows a glyph
printf '\066\004\000\016' >no-glyphs      # PSF1 header, 14 rows, nothing after it
head -c 1000 "$font" >damaged.gz                # cut off in the middle
cp "$font" unreadable.gz
chmod 000 unreadable.gz
skipped=0
if [ "$(id -u)" -eq 0 ]; then
  cp "$tool" embed-tool
  chmod 755 "$work" embed-tool
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
fi

# input | output | what the message must say
while IFS='|' read -r input output expected; do
  [ -z "$input" ] && continue
  status=0
  if [ "$input" = unreadable.gz ] && [ "$(id -u)" -eq 0 ]; then
    # Root reads any file: the unreadable case is run as an ordinary user, with a copy of the
    # tool in this folder, which that user may enter.
    if ! as_user true 2>/dev/null; then
      echo "SKIP $input: no way here to run the tool as another user than root"
      skipped=$((skipped + 1))
      continue
    fi
    as_user ./embed-tool "$input" "$output" 2>message || status=$?
  else
    "$tool" "$input" "$output" 2>message || status=$?
  fi
  if [ "$status" -ne 1 ] || ! grep -q "^bombdrop-embed-font: .*$expected" message ||
    [ "$(wc -l <message)" -ne 1 ] || [ -e "$output" ] || [ -e "$output.part" ]; then
    echo "FAIL $input -> $output: status $status, message: $(cat message)"
    failures=$((failures + 1))
  fi
done <<CASES
missing.psf.gz|out.cpp|missing.psf.gz: no such file (.*console-data
folder|out.cpp|folder: cannot read: not a regular file
unreadable.gz|out.cpp|unreadable.gz: cannot read: Permission denied
damaged.gz|out.cpp|damaged.gz: cannot read: the compressed data ends too early
text|out.cpp|text: not a PSF1 console font
text.gz|out.cpp|text.gz: not a PSF1 console font
sixteen-rows|out.cpp|sixteen-rows: a font of 16 rows per glyph, not 14
no-glyphs|out.cpp|no-glyphs: cut short: fewer than 256 glyphs
$font|no-such-folder/out.cpp|no-such-folder/out.cpp: cannot write: No such file or directory
CASES

# An output that is a folder: it stays as it was.
status=0
"$tool" "$font" folder 2>message || status=$?
if [ "$status" -ne 1 ] || ! grep -q "folder: cannot write" message || [ ! -d folder ] ||
  [ -e folder.part ]; then
  echo "FAIL output folder: status $status, message: $(cat message)"
  failures=$((failures + 1))
fi

[ "$failures" -gt 0 ] && exit "$failures"
# Reported to CTest as a skip (SKIP_RETURN_CODE), not passed over in silence.
[ "$skipped" -gt 0 ] && exit 77
echo "embed font: every case passed"
