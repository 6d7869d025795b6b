#!/usr/bin/env bash
# The build's linting (cmake/lint.cmake) on a project of its own, one linter at a time, the other
# left to true: a finding fails the build, and fails it again on the next; once the source is
# clean the build passes, and the next lints nothing; an edit of .clang-tidy has it linted again.
# Usage: lint_test.sh clang-tidy|cppcheck
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tool=$1 tree=$work/tree build=$work/build
case $tool in
clang-tidy) other=cppcheck check=readability-else-after-return
    finding='int pick(int x) { if (x) { return 1; } else { return 2; } }' ;;
cppcheck) other=clang-tidy check=arrayIndexOutOfBounds
    finding='int pick(int x) { int a[2] = {x, x}; return a[2]; }' ;;
*) fail "no linter $tool"; finish ;;
esac
mkdir -p "$tree/cmake"
cp "$source_dir/.clang-tidy" "$tree/"
cp "$source_dir"/cmake/{platforms.cmake,platforms.txt,lint.cmake} "$tree/cmake/"
cat >"$tree/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(guard CXX)
include(cmake/platforms.cmake)
include(cmake/lint.cmake)
add_library(guarded STATIC guarded.cpp)
zorvan_lint(guarded)
END
write() { printf 'int pick(int x);\n%s\n' "$1" >"$tree/guarded.cpp"; }
build() { # description pass|fail linted|unlinted
    local status=pass linted=unlinted
    cmake --build "$build" >"$work/build.log" 2>&1 || status=fail
    grep -q 'Building CXX object' "$work/build.log" && linted=linted
    [[ $status == pass ]] || grep -q "$check" "$work/build.log" || status="fail without $check"
    [[ $status == "$2" && $linted == "$3" ]] ||
        fail "$1: the build should $2, $3; it did $status, $linted: $(tail -n 5 "$work/build.log")"
}
write "$finding"
cmake -S "$tree" -B "$build" -DZORVAN_PROGRAM_"$other"=/bin/true >"$work/configure.log" 2>&1 ||
    fail "configure failed: $(tail -n 5 "$work/configure.log")"
build "a finding" fail linted
build "the same finding, built again" fail linted
write 'int pick(int x) { return x ? 1 : 2; }'
build "clean" pass linted
build "unchanged" pass unlinted
echo '# edited' >>"$tree/.clang-tidy"
build "after an edit of .clang-tidy" pass linted
echo "$tool: a finding of $check fails the build until the source is clean"
finish
