#!/bin/sh
# The temporary directory that every test of a build is given (TMPDIR): made empty before the
# first, and after the last found empty, then removed. A test that leaves anything there, or a
# program it runs, fails the run. Sticky and open to all, as /tmp: some tests run as nobody.
# Usage: temporary.sh before|after DIR
set -u
case $1 in
before)
    rm -rf "$2" && mkdir -m 1777 "$2" ;;
after)
    left=$(find "$2" -mindepth 1 -maxdepth 2 2>&1 | head -n 20)
    rm -rf "$2"
    [ -z "$left" ] || { printf 'FAIL: the tests left in their temporary directory:\n%s\n' "$left"; exit 1; } ;;
esac
