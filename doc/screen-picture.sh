#!/usr/bin/env bash
# Makes the README's picture of the colour screen, doc/screen.svg, from the bytes that ZORVAN
# writes, as a terminal shows them (termtosvg renders them): with the counts of the README's own
# example screen, handed to it as /proc/meminfo in a mount namespace of its own.
# Usage: doc/screen-picture.sh ZORVAN [OUTPUT]   (OUTPUT: doc/screen.svg unless given)
set -euo pipefail
zorvan=$1
doc=$(cd "$(dirname "$0")" && pwd)
output=${2:-$doc/screen.svg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

kib() { # label: the README's count, in KiB as the kernel gives it
    local count
    count=$(sed -n "s/^$1\([0-9,]*\) Byte\$/\1/p" "$doc/../README.md")
    [[ -n $count ]] || { echo "screen-picture.sh: the README's example has no '$1' line" >&2; exit 1; }
    echo $((${count//,/} / 1024))
}
printf 'MemTotal: %s kB\nMemFree: 0 kB\nMemAvailable: %s kB\n' \
    "$(kib 'TotalPhysicalMemory :')" "$(kib 'TotalAvailableMemory:')" >"$work/meminfo"
# Root's own mount namespace, or anyone else's inside a user namespace of their own.
namespace=(-m)
((EUID == 0)) || namespace=(-r -m)
unshare "${namespace[@]}" sh -c 'mount --bind "$1" /proc/meminfo && exec "$2"' sh "$work/meminfo" "$zorvan" >"$work/screen"
# What the terminal gets: the command typed, then the screen, each \n a CR LF as the tty writes it.
python3 - "$work/screen" "$work/screen.cast" <<'PYTHON'
import json, sys
screen = open(sys.argv[1], encoding="ascii").read()
with open(sys.argv[2], "w") as cast:
    cast.write(json.dumps({"version": 2, "width": 42, "height": 7}) + "\n")
    cast.write(json.dumps([0.0, "o", ("$ zorvan\n" + screen).replace("\n", "\r\n")]) + "\n")
PYTHON
termtosvg render "$work/screen.cast" "$work/frames" --still-frames >/dev/null 2>&1 ||
    { echo "screen-picture.sh: termtosvg failed" >&2; exit 1; }
# termtosvg's picture as every renderer reads it alike, not Chromium alone. It hangs each line
# from the top of its row by dominant-baseline, and squeezes 14 px glyphs into 8 px cells by
# textLength; librsvg (image viewers, some Markdown previews) honours neither, so there each line
# sat a row too high and ran past its cells. Each line's baseline is set instead, 13 of the row's
# 17 pixels down, its spaces kept by xml:space (librsvg reads no CSS white-space), and the font
# is made as large as fills a cell exactly: DejaVu Sans Mono advances 0.602 em. Its palette's
# white (color7, SGR 37) is made white, not grey.
sed -e '/dominant-baseline: text-before-edge;/d' -e 's/<text x=/<text xml:space="preserve" y="13" x=/g' \
    -e 's/font-size: 14px;/font-size: 13.28px;/' \
    -e 's/\.color7 {fill: #cccccc;}/.color7 {fill: #ffffff;}/' \
    "$work/frames/termtosvg_00000.svg" >"$output"
