#!/usr/bin/env bash
# The temporary directory that every test of a build is given (TMPDIR): made empty before the
# first, and after the last found empty, then removed. A test that leaves anything there, or a
# program it runs, fails the run. Sticky and open to all, as /tmp: some tests run as nobody. Nor
# may the server of a wine prefix in the build tree leave its directory in /tmp (wine_end). Nor
# may a tool that ignores TMPDIR leave anything of this user's in /tmp or /var/tmp, or anything
# in the user's cache but zorvan's own (the caches of cmake/platforms.cmake); that is judged by
# the outermost run alone: a suite that a test runs (a platform's, the source tarball's) sees the
# tests beside it at work.
# Usage: temporary.sh before|after DIR BUILD_DIR
set -u
source "$(dirname "$0")/lib.sh"
outside() { # what this user has in the shared temporary directories and the cache, one a line
    # Every test of a suite is given ZORVAN_BUILD_DIR but these two: with it, a test runs them.
    [[ -n ${ZORVAN_BUILD_DIR:-} ]] && return
    find /tmp /var/tmp -mindepth 1 -maxdepth 1 -user "$(id -u)" ! -name 'zorvan-tests-*' ! -path "$work"
    find "${XDG_CACHE_HOME:-$HOME/.cache}" -mindepth 1 -maxdepth 1 ! -name zorvan 2>/dev/null
}
case $1 in
before)
    rm -rf "$2" && mkdir -m 1777 "$2" && outside "$@" | sort >"$3/outside-before.txt" ;;
after)
    left=$(find "$2" -mindepth 1 -maxdepth 2 2>&1 | head -n 20)
    new=$(outside "$@" | sort | comm -13 "$3/outside-before.txt" -)
    # What a program beside the tests has open there (a compiler's files) is gone in a moment.
    if [[ -n $new ]]; then
        sleep 5
        new=$(outside "$@" | sort | comm -12 - <(echo "$new"))
    fi
    [[ -n $new ]] && left+="${left:+$'\n'}$new"
    for prefix in "$3"/wineprefix* "$3"/*/wineprefix*; do
        [[ -d $prefix ]] || continue
        for dir in /tmp/wine-*/"$(wine_server_dir "$prefix")"; do
            [[ -d $dir ]] && left+="${left:+$'\n'}$dir (the wine server's of $prefix)"
        done
    done
    rm -rf "$2"
    [[ -z $left ]] || { printf 'FAIL: the tests left behind:\n%s\n' "$left"; exit 1; } ;;
esac
