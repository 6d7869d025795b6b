#!/usr/bin/env bash
# The README's picture of the colour screen is the one that doc/screen-picture.sh makes from the
# built zorvan's bytes now, and made again it is the same file.
# Usage: screen_picture_test.sh ZORVAN
set -u
source "$(dirname "$0")/lib.sh"
doc=$(dirname "$0")/../doc
grep -qF '](doc/screen.svg)' "$doc/../README.md" || fail "the README shows no doc/screen.svg"
for made in first again; do
    bash "$doc/screen-picture.sh" "$1" "$work/$made.svg" || { fail "screen-picture.sh failed"; finish; }
done
cmp -s "$work/first.svg" "$work/again.svg" || fail "made twice from the same bytes, the pictures differ"
cmp -s "$work/first.svg" "$doc/screen.svg" ||
    fail "doc/screen.svg is not the screen zorvan writes now (bash doc/screen-picture.sh <build>/zorvan): $(diff "$doc/screen.svg" "$work/first.svg" | head -n 6)"
# Rendered by librsvg, as image viewers show it: each line's ink inside its own 17-pixel row
# where a terminal puts it. The prompt in row 0, the banner's white text (not grey) inside its
# blue bar in row 2, the counts' cyan in rows 4 and 5 within their 14 cells, nothing of the
# text's grey in the rows that hold none.
rsvg-convert "$doc/screen.svg" -o "$work/screen.png" || { fail "rsvg-convert cannot render doc/screen.svg"; finish; }
/usr/bin/python3 - "$work/screen.png" <<'PYTHON' || fail "rendered by rsvg-convert, doc/screen.svg is not as a terminal shows it"
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
width, height = image.size
row, cell = 17, 8
def near(pixel, colour):
    return all(abs(a - b) < 40 for a, b in zip(pixel, colour))
def rows_of(colour, columns=range(width), in_bar=False):
    """The rows that hold pixels of colour, and whether any lies past the columns given; the
    banner's bar, whose white text blends with its blue into other colours, read only given
    in_bar."""
    rows, outside = set(), False
    for y in range(height):
        for x in range(width):
            if y // row == 2 and x < 37 * cell and not in_bar:
                continue
            if near(image.getpixel((x, y)), colour):
                rows.add(y // row)
                outside |= x not in columns
    return rows, outside
faults = []
white, outside = rows_of((0xff, 0xff, 0xff), range(0, 37 * cell), in_bar=True)
if white != {2} or outside:
    faults.append(f"the banner's white text is in rows {sorted(white)}, not within row 2's bar")
cyan, outside = rows_of((0x3a, 0x96, 0xdd), range(21 * cell, 35 * cell))
if cyan != {4, 5} or outside:
    faults.append(f"the counts' cyan is in rows {sorted(cyan)}, or past their cells: not rows 4 and 5")
grey, _ = rows_of((0xcc, 0xcc, 0xcc))
if not {0, 3, 4, 5} <= grey or grey - {0, 3, 4, 5, 6}:
    faults.append(f"the grey text is in rows {sorted(grey)}, not 0 and 3 to 5 (and the cursor's 6)")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PYTHON
finish
