#!/usr/bin/env bash
# cppcheck on the command's sources, with its POSIX knowledge: a finding of a check named in
# cppcheck-checks.txt fails; one of a check not named there (a newer cppcheck's) is shown.
# Usage: cppcheck_test.sh SOURCE_DIR GENERATED_DIR SOURCES...
set -u
source "$(dirname "$0")/lib.sh"
checks=$(dirname "$0")/cppcheck-checks.txt
include=(-I "$1/src" -I "$2")
shift 2
cppcheck --enable=warning,style,performance,portability --std=c++17 --library=posix --inline-suppr \
    --quiet --template='{id}|{file}:{line}:{column}: {severity}: {message}' "${include[@]}" "$@" \
    2>"$work/findings" || fail "cppcheck failed: $(cat "$work/findings")"
while IFS='|' read -r id finding; do
    if grep -qx -- "$id" "$checks"; then
        fail "$finding [$id]"
    else
        echo "NOTE: not a named check: $finding [$id]"
    fi
done <"$work/findings"
echo "cppcheck: $(grep -vc '^#' "$checks") named checks, $# sources"
finish
