#!/usr/bin/env bash
# The contributor's quick tier judged by what it runs, not by the labels it reads: its workflow
# from a copy of this tree, with no network (a network namespace of its own) and apt's lists and
# caches hidden. A test that asks apt or the archive fails there, or skips, which in CI fails too,
# whatever its label says.
# Usage: quick_tier_test.sh
set -u
source "$(dirname "$0")/lib.sh"
copy_source "$work/tree"
# shellcheck disable=SC2016
unshare -mn sh -c 'for dir in /var/lib/apt/lists /var/cache/apt; do
        mount -t tmpfs -o mode=755 empty "$dir" || exit 1
    done
    cd "$1" && exec cmake --workflow --preset quick' sh "$work/tree" >"$work/quick.log" 2>&1 ||
    { tail -n 40 "$work/quick.log"; fail "the quick tier, with no network and apt's lists hidden"; }
finish
