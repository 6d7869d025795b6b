#!/usr/bin/env bash
# clang-tidy on the command's own sources, with the checks of .clang-tidy and this build's compile
# commands (native), or mingw-w64's C++ and Windows headers for the Windows snapshot (windows):
# clang reads them for an x86_64-w64-mingw32 target. A source is read again only when it, a
# header, .clang-tidy, this script, clang-tidy or the compile commands changed since it last
# passed: the contributor's loop lints what changed.
# Usage: tidy_test.sh native|windows SOURCE_DIR SOURCES...   (ZORVAN_BUILD_DIR: this build)
set -u
source "$(dirname "$0")/lib.sh"
kind=$1 source_dir=$2
shift 2
depends=("$source_dir/.clang-tidy" "$0" "$(readlink -f "$(command -v clang-tidy)")" "$source_dir"/src/*.h
    "$source_dir"/src/*/*.h "$ZORVAN_BUILD_DIR"/generated/*.h)
# Configuring writes the compile commands anew, the same or not: what they say counts, not when.
if [[ $kind == native ]]; then
    commands=$ZORVAN_BUILD_DIR/lint-passed/clang-tidy-native.compile_commands.json
    if ! cmp -s "$ZORVAN_BUILD_DIR/compile_commands.json" "$commands"; then
        rm -rf "$ZORVAN_BUILD_DIR/lint-passed/clang-tidy-native"
        mkdir -p "$ZORVAN_BUILD_DIR/lint-passed"
        cp "$ZORVAN_BUILD_DIR/compile_commands.json" "$commands"
    fi
fi
changed=()
for source in "$@"; do
    changed_since_passed "clang-tidy-$kind" "$source" "${depends[@]}" && changed+=("$source")
done
if ((${#changed[@]} == 0)); then
    echo "clang-tidy: none of $# sources changed since they passed"
    finish
fi
if [[ $kind == native ]]; then
    clang-tidy --quiet -p "$ZORVAN_BUILD_DIR" "${changed[@]}" || fail "clang-tidy found what .clang-tidy forbids"
else
    cxx=x86_64-w64-mingw32-g++
    # The C++ library's directories and the Windows headers; not gcc's own intrinsics, which clang has.
    mapfile -t dirs < <(echo | $cxx -xc++ -E -v - 2>&1 |
        sed -n '/search starts here:/,/End of search list/p' | grep -E '^ /.*(/include/c\+\+|mingw32/include$)')
    includes=()
    for dir in "${dirs[@]}"; do includes+=(-isystem "$(readlink -f "${dir# }")"); done
    clang-tidy --quiet "${changed[@]}" -- -std=c++17 --target=x86_64-w64-mingw32 -nostdinc++ \
        "${includes[@]}" -I "$source_dir/src" -I "$ZORVAN_BUILD_DIR/generated" ||
        fail "clang-tidy found what .clang-tidy forbids"
fi
((failures)) || passed "clang-tidy-$kind" "${changed[@]}"
echo "clang-tidy: ${#changed[@]} of $# sources read, the others unchanged since they passed"
finish
