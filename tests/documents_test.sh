#!/usr/bin/env bash
# The documents against cmake/platforms.txt: their platform parts are what
# doc/platform-parts.cmake makes of the table, whitespace aside; every artifact name they give
# is one the table makes (zorvan_platform_artifacts for "<version>"), the source tarball, the
# buildinfo, or the tar.gz of a host that no row names. The parts' check is held to fail on a
# copy of the documents with a row's line gone, and with a row added to the table, which the
# maker then writes in.
# Usage: documents_test.sh
set -u
source "$(dirname "$0")/lib.sh"
top=$(cd "$(dirname "$0")/.." && pwd)

check_parts() { # tree
    cmake -D CHECK=ON -P "$1/doc/platform-parts.cmake" 2>&1 | tr -s ' \n' ' '
    return "${PIPESTATUS[0]}"
}
output=$(check_parts "$top") || fail "$output"

# A copy whose parts have lost a row, or whose table has gained one: both are told.
mkdir -p "$work/tree/doc" "$work/tree/cmake"
cp "$top/README.md" "$work/tree/" && cp "$top"/doc/*.md "$top/doc/platform-parts.cmake" "$work/tree/doc/"
cp "$top"/cmake/platforms.{cmake,txt} "$work/tree/cmake/"
sed -i '/^| `linux-s390x` |/d' "$work/tree/README.md"
output=$(check_parts "$work/tree") && fail "README.md without linux-s390x's row passes"
[[ $output == *"README.md's table"* ]] || fail "README.md without linux-s390x's row: $output"
cp "$top/README.md" "$work/tree/"
echo "windows-arm64|aarch64-w64-mingw32|g++-mingw-w64-aarch64|||12 13|msvcrt|wine64|" \
    >>"$work/tree/cmake/platforms.txt"
output=$(check_parts "$work/tree") && fail "a table with windows-arm64 passes the documents"
[[ $output == *"doc/release.md's zips"* && $output == *"README.md's table"* ]] ||
    fail "a table with windows-arm64: $output"
# The command that writes them, as the README gives it, makes them the table's again.
(cd "$work/tree" && cmake -P doc/platform-parts.cmake) || fail "doc/platform-parts.cmake could not write the parts"
output=$(check_parts "$work/tree") || fail "written, the parts still differ: $output"
grep -qF '| `windows-arm64` |' "$work/tree/README.md" || fail "the written README has no row for windows-arm64"

# Every artifact name in the documents, against those the table makes.
# shellcheck disable=SC2016
made=$(printf 'cmake_minimum_required(VERSION 3.25)\ninclude("%s")\nforeach(name IN LISTS ZORVAN_PLATFORM_rows)\n zorvan_platform_artifacts(${name} "<version>" a)\n list(JOIN a "\\n" a)\n message("${a}")\nendforeach()\n' \
    "$top/cmake/platforms.cmake" >"$work/artifacts.cmake" && cmake -D ZORVAN_DEBIAN_RELEASE= -P "$work/artifacts.cmake" 2>&1)
processors=$(cmake -D ZORVAN_DEBIAN_RELEASE= -D ZORVAN_LIST=rows -P "$top/cmake/platforms.cmake" | cut -d'|' -f2 | sed 's/-.*//')
named=0
while read -r name; do
    ((named += 1))
    grep -qxF "$name" <<<"$made" && continue
    # The source release, what made the release, Debian's name for the source tarball.
    [[ $name =~ ^zorvan(-\<version\>\.(tar\.gz|buildinfo)|_\<version\>\.orig\.tar\.gz)$ ]] && continue
    # A Linux platform's, in general; a host's that no row names.
    [[ $name == "zorvan-<version>-linux-<platform>.tar.gz" ]] && continue
    if [[ $name =~ ^zorvan-\<version\>-linux-([a-z0-9_]+)\.tar\.gz$ ]] && ! grep -qx "${BASH_REMATCH[1]}" <<<"$processors"; then
        continue
    fi
    fail "the documents name $name, which no row of cmake/platforms.txt makes"
done < <(cd "$top" && grep -ohE 'zorvan[-_]<version>[-_.][A-Za-z0-9_.<>-]*[a-z]' README.md doc/*.md doc/*.in \
    packaging/distributions/*.in | sort -u)
((failures)) || echo "documents: their platform parts are the table's; $named artifact names, each one it makes"
finish
