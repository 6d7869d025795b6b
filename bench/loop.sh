#!/usr/bin/env bash
# The cost of the loops people wait on, each against its floor, timed by hyperfine side by side
# on a copy of this tree:
# - the quick tier (`cmake --workflow --preset quick`) after an edit of src/report.cpp, against
#   what it cannot do without: building zorvan and zorvan_tests again and running both;
# - the README's test command from scratch, against the release from scratch (`cmake --workflow
#   --preset release`), which builds every platform once.
# Each is printed in seconds and as a ratio; the figures in the README and doc/ come from here.
# Usage: bench/loop.sh [--quick | --check]
#   --quick  the first alone
#   --check  the first alone, failing when the quick tier takes more than its budget of times
#            its floor: a ratio in one run, so that a busy machine slows both sides alike
set -u
cd "$(dirname "$0")/.." || exit 1
source tests/lib.sh
# The quick tier may take this many times its floor (about 2 today) before --check fails.
budget=4
mode=${1:-}
command -v hyperfine >/dev/null || { echo "bench: hyperfine is missing" >&2; exit 1; }

compare() { # runs prepare name command floor-name floor-command: "seconds floor ratio"
    hyperfine --runs "$1" --prepare "$2" --output "$work/log" --export-csv "$work/times.csv" \
        -n "$3" "$4" -n "$5" "$6" >"$work/hyperfine.log" 2>&1 ||
        { cat "$work/hyperfine.log" >&2; tail -n 40 "$work/log" >&2; exit 1; }
    awk -F, 'NR > 1 { median[NR] = $4 } END {
        printf "%.2f %.2f %.2f\n", median[2], median[3], median[2] / median[3] }' "$work/times.csv"
}

tree=$work/quick
copy_source "$tree"
(cd "$tree" && cmake --workflow --preset quick) >"$work/log" 2>&1 ||
    { tail -n 40 "$work/log" >&2; echo "bench: the quick tier failed" >&2; exit 1; }
read -r quick floor ratio < <(cd "$tree" && compare 5 'echo "// edited" >>src/report.cpp' \
    "quick tier" "cmake --workflow --preset quick" \
    "floor" "cmake --build build-quick --target zorvan zorvan_tests && build-quick/zorvan /m &&
        build-quick/tests/zorvan_tests")
echo "| loop | seconds | floor | seconds | x floor |"
echo "|---|---:|---:|---:|---:|"
echo "| quick tier after an edit of src/report.cpp | $quick |" \
    "zorvan and zorvan_tests built and run | $floor | $ratio |"
if [[ $mode == --check ]]; then
    awk -v r="$ratio" -v b="$budget" 'BEGIN { exit !(r <= b) }' || {
        echo "bench: the quick tier took $ratio times its floor, over its budget of $budget" >&2
        exit 1
    }
    exit 0
fi
[[ $mode == --quick ]] && exit 0

command=$(readme_test_command) || { echo "bench: the README gives no test command" >&2; exit 1; }
tree=$work/full
copy_source "$tree"
read -r full release ratio < <(cd "$tree" && compare 1 'rm -rf build build-release' \
    "test command" "$command" "release" "cmake --workflow --preset release")
echo "| the README's test command, from scratch | $full | the release, from scratch | $release |" \
    "$ratio |"
