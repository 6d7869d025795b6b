#!/usr/bin/env bash
# The distributions' recipes ask for what the build needs, each by its distribution's own names,
# stated here once more apart from the recipes: rpmbuild and makepkg run their builds here with
# --nodeps, so a build dependency a recipe misnames is resolved by no other test. What the build
# needs: CMake, a C++ compiler, and a package for each find_package of the build, which must each
# have a row here.
# Usage: recipes_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
recipes=$source_dir/packaging/distributions

# find_package|Debian|RPM (Fedora, openSUSE)|Arch; then what a recipe names beyond them (the
# compiler where a distribution's builds do not have it by themselves, Debian's helper).
found_by=("GTest|libgtest-dev|gtest-devel|gtest")
declare -A besides=([debian]="cmake debhelper-compat" [rpm]="cmake gcc-c++" [arch]="cmake")

declare -A expected=()
for row in "${found_by[@]}"; do
    IFS='|' read -r package debian rpm arch <<<"$row"
    expected[debian]+=" $debian" expected[rpm]+=" $rpm" expected[arch]+=" $arch"
done
sorted() { tr ' ,' '\n\n' | sed '/^$/d' | sort -u | paste -sd ' '; }

# Each find_package of the build has a row.
while read -r package; do
    printf '%s\n' "${found_by[@]}" | grep -q "^$package|" || fail "find_package($package) has no row here"
done < <(grep -rhoE 'find_package\([A-Za-z0-9_]+' "$source_dir/CMakeLists.txt" "$source_dir/tests" \
    "$source_dir/fuzz" "$source_dir/packaging" "$source_dir/cmake" | sed 's/find_package(//' | sort -u)

# What each recipe names, versions left out.
declare -A named=()
named[debian]=$(sed -n 's/^Build-Depends: //p' "$recipes/debian/control.in" | sed 's/([^)]*)//g' | sorted)
named[rpm]=$(sed -n 's/^BuildRequires: *\([^ ]*\).*/\1/p' "$recipes/zorvan-rpm.in" | sorted)
named[arch]=$(sed -n "s/^makedepends=(\(.*\))$/\1/p" "$recipes/PKGBUILD.in" | tr -d "'\"" | sorted)
for distribution in debian rpm arch; do
    wanted=$(echo "${expected[$distribution]} ${besides[$distribution]}" | sorted)
    [[ ${named[$distribution]} == "$wanted" ]] ||
        fail "the $distribution recipe asks for '${named[$distribution]}', where the build needs '$wanted'"
done
# The CMake they ask for is at least the one the build requires: cmake_minimum_required of
# CMakeLists.txt, where a recipe states a version (Arch's rolling release needs none).
minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $minimum ]] || fail "CMakeLists.txt states no cmake_minimum_required"
stated=("debian|$(sed -n 's/^Build-Depends: .*cmake (>= \([0-9.]*\)).*/\1/p' "$recipes/debian/control.in")"
    "rpm|$(sed -n 's/^BuildRequires: *cmake >= \([0-9.]*\)$/\1/p' "$recipes/zorvan-rpm.in")")
for row in "${stated[@]}"; do
    IFS='|' read -r distribution version <<<"$row"
    [[ -n $version ]] || { fail "the $distribution recipe states no CMake version"; continue; }
    dpkg --compare-versions "$version" ge "$minimum" ||
        fail "the $distribution recipe asks for CMake $version, below the build's $minimum"
done
((failures)) || echo "the recipes ask for what the build needs: ${named[*]}; CMake $minimum or later"
finish
