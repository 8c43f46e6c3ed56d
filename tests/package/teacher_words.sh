#!/bin/sh
# The build step that puts the teacher's page into bombdrop-class: the real files give a source
# whose script holds the words' catalogue, and each fault of the catalogue or the script (not
# JSON, a language missing, a word missing, empty or extra in one language, the script without
# the catalogue's mark) stops the build with a message that names it, leaving no source behind.
#   tests/package/teacher_words.sh CMAKE EMBED_SCRIPT WEB_TEACHER_FOLDER
set -eu
cmake="$1"
script="$2"
real="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

embed() { "$cmake" -DSOURCE_DIR="$1" -DOUTPUT="$2" -P "$script"; }

mkdir "$work/good"
embed "$real" "$work/good/page.cpp" >/dev/null
for name in kTeacherHtml kTeacherScript kTeacherStyle; do
  grep -q "$name" "$work/good/page.cpp" || { echo "FAIL good files: no $name"; failures=$((failures + 1)); }
done
if grep -q '/\*@WORDS@\*/' "$work/good/teacher.js" || ! grep -q '"pageTitle": "Задание 5' "$work/good/teacher.js"; then
  echo "FAIL good files: the script does not hold the catalogue in place of its mark"
  failures=$((failures + 1))
fi

# case | the change to a copy of the real files (run in its folder) | what the message must say
while IFS='|' read -r name change expected; do
  [ -z "$name" ] && continue
  folder="$work/$name"
  mkdir "$folder"
  cp "$real"/* "$folder/"
  (cd "$folder" && eval "$change")
  if embed "$folder" "$folder/page.cpp" >"$folder/out" 2>&1; then
    echo "FAIL $name: the build step went on"
    failures=$((failures + 1))
  elif ! grep -q -- "$expected" "$folder/out"; then
    echo "FAIL $name: the message does not say \"$expected\":"
    sed 's/^/  /' "$folder/out"
    failures=$((failures + 1))
  elif [ -e "$folder/page.cpp" ]; then
    echo "FAIL $name: a source was left behind"
    failures=$((failures + 1))
  fi
done <<'CASES'
not JSON|printf '{"ru": {' >words.json|words.json: not a catalogue
no Belarusian|sed -i 's/^  "be": {/  "by": {/' words.json|no words of the language be
a word missing in Ukrainian|sed -i '/^  "uk"/,/^  }/{/"pause":/d}' words.json|uk has
an empty word in English|sed -i '/^  "en"/,/^  }/s/"print": "[^"]*"/"print": ""/' words.json|en lacks the word "print"
a word renamed in Belarusian|sed -i '/^  "be"/,/^  }/s/"print":/"printing":/' words.json|be lacks the word "print"
the script without the mark|sed -i 's#/[*]@WORDS@[*]/ null#{}#' teacher.js|lacks the mark
CASES

[ "$failures" -eq 0 ] && echo "the teacher's page's build step: the real files and 6 faults" || exit 1
