#!/bin/sh
# The manual pages as man shows them: groff reads each without a warning, and every option of a
# page's synopsis has an item of its own, named in the item's head line (an item without its .TP
# runs into the text of the one before, where a reader never finds it).
#   tests/package/man_pages.sh PAGE.1.in...
set -u
command -v groff >/dev/null 2>&1 || { echo "SKIP: groff is missing"; exit 77; }
failures=0
for page in "$@"; do
  name=${page##*/packaging/man/}
  if ! warnings=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -ww -z 2>&1) || [ -n "$warnings" ]; then
    echo "FAIL: $name: groff warns: $warnings"
    failures=$((failures + 1))
  fi
  # As shown, from the section after the synopsis on (the first line is the page's header).
  shown=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -P-cbou -rLL=100n 2>/dev/null |
    awk 'NR > 1 && /^[^ ]/ { section++ } section >= 3')
  # The options of the synopsis, the page's second section.
  options=$(awk '/^\.SH/ { section++ } section == 2' "$page" | grep -o '\\-\\-[a-z]\([a-z]\|\\-\)*' |
    sed 's/\\-/-/g; s/^--//' | sort -u)
  [ -n "$options" ] || { echo "FAIL: $name: no options found in its synopsis"; failures=$((failures + 1)); }
  for option in $options; do
    if echo "$shown" | grep -Eq "^       (--.* )?--$option( |,|\$)"; then
      echo "ok: $name: --$option has its own item"
    else
      echo "FAIL: $name: --$option has no item of its own"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
