#!/bin/sh
# Turns a Markdown guide into one HTML file a browser opens as it stands: the text through
# cmark-gfm (with its tables, and the little HTML the guide writes itself, such as subscripts),
# the pictures it shows put inside as data URLs, so that the file can be copied alone.
#   tools/guide_html.sh GUIDE.md OUTPUT.html
# Picture paths are taken relative to the guide's folder; the output depends on nothing but
# the two files' contents.
set -eu
[ $# -eq 2 ] || { echo "usage: tools/guide_html.sh GUIDE.md OUTPUT.html" >&2; exit 2; }
guide=$1 output=$2
folder=$(dirname "$guide")
title=$(sed -n 's/^# //p' "$guide" | head -n 1)
body=$(cmark-gfm --unsafe -e table -e autolink "$guide")
tmp="$output.tmp"
{
  cat <<HEAD
<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>$title</title>
<style>
body { max-width: 48em; margin: 1em auto; padding: 0 1em; font: 17px/1.5 sans-serif; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; vertical-align: top; }
pre, code { background: #eee; }
pre { padding: 0.5em; overflow-x: auto; }
img { max-width: 100%; image-rendering: pixelated; }
</style>
</head>
<body>
HEAD
  # Each <img src="..."> of a file beside the guide becomes a data URL.
  printf '%s\n' "$body" | while IFS= read -r line; do
    case "$line" in
      *'<img src="'*)
        path=${line#*<img src=\"}
        path=${path%%\"*}
        case "$path" in
          *.png) type=image/png ;;
          *) type="" ;;
        esac
        if [ -n "$type" ] && [ -f "$folder/$path" ]; then
          data="data:$type;base64,$(base64 -w 0 "$folder/$path")"
          line="${line%%<img src=\"*}<img src=\"$data${line#*<img src=\"$path}"
        fi
        ;;
    esac
    printf '%s\n' "$line"
  done
  printf '</body>\n</html>\n'
} >"$tmp"
mv "$tmp" "$output"
