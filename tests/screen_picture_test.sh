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
finish
