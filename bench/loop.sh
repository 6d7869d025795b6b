#!/usr/bin/env bash
# The cost of the loops people wait on, each against its floor, in one run on a copy of this tree
# (the files git tracks, or all of them outside a checkout):
# - the quick tier (`cmake --workflow --preset quick`) after an edit of src/report.cpp, against
#   what it cannot do without: building zorvan and zorvan_tests again and running both;
# - the README's test command from scratch, against the release from scratch (`cmake --workflow
#   --preset release`), which builds every platform once.
# Each is printed in seconds and as a ratio; the figures in the README and doc/ come from here.
# Usage: bench/loop.sh [--quick]   (--quick: the first alone)
set -u
cd "$(dirname "$0")/.." || exit 1
source tests/lib.sh
quick_only=0
[[ ${1:-} == --quick ]] && quick_only=1

copy_tree() { # directory
    mkdir -p "$1"
    if git rev-parse --git-dir >/dev/null 2>&1; then
        git ls-files -z | xargs -0 tar -cf - | tar -xf - -C "$1"
    else
        tar -cf - --exclude='./build*' . | tar -xf - -C "$1"
    fi
}
seconds() { # command...: wall seconds, to the hundredth; the command's output goes to $work/log
    local start end
    start=$(date +%s.%N)
    "$@" >>"$work/log" 2>&1 || { tail -n 40 "$work/log" >&2; echo "bench: '$*' failed" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}
edit_report() { echo "// edited $(date +%s%N)" >>"$1/src/report.cpp"; }

tree=$work/quick
copy_tree "$tree"
(cd "$tree" && cmake --workflow --preset quick) >"$work/log" 2>&1 ||
    { tail -n 40 "$work/log" >&2; echo "bench: the quick tier failed" >&2; exit 1; }
edit_report "$tree"
quick=$(cd "$tree" && seconds cmake --workflow --preset quick)
edit_report "$tree"
floor=$(cd "$tree" && seconds sh -c 'cmake --build build-quick --target zorvan zorvan_tests &&
    build-quick/zorvan /m >/dev/null && build-quick/tests/zorvan_tests >/dev/null')
echo "| loop | seconds | floor | seconds | x floor |"
echo "|---|---:|---:|---:|---:|"
echo "| quick tier after an edit of src/report.cpp | $quick | zorvan and zorvan_tests built and run | $floor | $(ratio "$quick" "$floor") |"
((quick_only)) && exit 0

command=$(readme_test_command) || { echo "bench: the README gives no test command" >&2; exit 1; }
tree=$work/full
copy_tree "$tree"
full=$(cd "$tree" && seconds bash -c "$command")
tree=$work/release
copy_tree "$tree"
release=$(cd "$tree" && seconds cmake --workflow --preset release)
echo "| the README's test command, from scratch | $full | the release, from scratch | $release | $(ratio "$full" "$release") |"
