#!/usr/bin/env bash
# Runs the whole suite of another build (another platform's, under its emulator, or the source
# release's) and reports it here. A test skipped in there lacks what the same test lacks in this
# build, which configure listed: it is named here. Where CI is set a skip fails in there.
# Usage: cross_suite.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -u
source "$(dirname "$0")/lib.sh"
ctest --test-dir "$1" --output-on-failure "${@:2}" >"$work/ctest.log" 2>&1
status=$?
cat "$work/ctest.log"
((status == 0)) || fail "the suite of $(basename "$1") failed"
while read -r test; do
    echo "NOTE: skipped in $(basename "$1"): $test"
done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$work/ctest.log")
finish
