#!/usr/bin/env bash
# A version bump in a used tree: a copy of these sources built, the host's zorvan and the 64-bit
# zorvan.exe, then the version raised in project() and CHANGELOG.md and the same trees built
# again. The new version must reach every place that shows it: the banner, the exe's version
# resource, the packages' names and their own fields. The exe runs in WINEPREFIX, kept for the
# next run, its server ended with the run.
# Usage: version_bump_test.sh WINEPREFIX
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
unset SOURCE_DATE_EPOCH # the trees take their time from CHANGELOG.md, as a maintainer's do
tree=$work/source
copy_source "$tree"
build() { # tree-name [configure options...]
    local dir=$work/$1
    shift
    { cmake -S "$tree" -B "$dir" -DBUILD_TESTING=OFF "$@" && cmake --build "$dir" -j2 &&
        (cd "$dir" && cpack); } >"$dir.log" 2>&1 ||
        { tail -n 30 "$dir.log"; fail "building $dir failed"; finish; }
}
build host
build windows -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/toolchain.cmake" -DZORVAN_PLATFORM=windows-x64

# The next version: the minor number one up, as many digits as before.
old=$ZORVAN_VERSION
minor=${old#*.}
new=${old%%.*}.$(printf "%0${#minor}d" $((10#$minor + 1)))
sed -i "s/^project(zorvan VERSION $old /project(zorvan VERSION $new /" "$tree/CMakeLists.txt"
grep -q "^project(zorvan VERSION $new " "$tree/CMakeLists.txt" || { fail "no project() of version $old to raise"; finish; }
day=$(date -u +%F)
awk -v heading="## [$new] - $day" '!done && /^## \[[0-9]/ { print heading "\n\n- A version bump.\n"; done = 1 } { print }' \
    "$source_dir/CHANGELOG.md" >"$tree/CHANGELOG.md"
sleep 1 # past the second of the first build's files
build host
build windows

# The banner of the host's zorvan, and of the exe under wine64.
ZORVAN_VERSION=$new expected_screen usage >"$work/usage"
"$work/host/zorvan" /? | cmp -s - "$work/usage" || fail "the bumped zorvan's banner: $("$work/host/zorvan" /? | sed -n 2p)"
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64)
export WINEPREFIX=$1 WINEDEBUG=-all XDG_RUNTIME_DIR=$work/runtime
unset TMPDIR # Debian 13's 64-bit wine aborts where it is set (windows_test.sh)
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$wine" "$work/windows/zorvan.exe" /? 2>"$work/wine.err" | tr -d '\r' | cmp -s - "$work/usage" ||
    fail "the bumped zorvan.exe's banner: $("$wine" "$work/windows/zorvan.exe" /? 2>&1 | sed -n 2p)"
wine_end "${wine%64}server"
# The exe's headers and version resource, as windows_test.sh inspects a release's, for the new
# version and the new release's day.
ZORVAN_VERSION=$new ZORVAN_SOURCE_DATE_EPOCH=$(date -u -d "$day" +%s) \
    bash "$(dirname "$0")/windows_test.sh" inspect "$work/windows/zorvan.exe" >"$work/inspect.log" 2>&1 ||
    fail "zorvan.exe after the bump: $(grep FAIL "$work/inspect.log")"
# The packages: their names and what they say of themselves.
deb=$work/host/zorvan_${new}_$(dpkg --print-architecture).deb
[[ -f $deb && $(dpkg-deb -f "$deb" Version) == "$new" ]] || fail "no .deb of $new: $(ls "$work/host")"
# What the build made once and each package and archive carries, made again: the changelog's
# newest entry, by dpkg's and rpm's own readers, and the manual page's footer, by man.
page_of() { # package: its manual page
    case $1 in
    *.deb) dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/share/man/man1/zorvan.1.gz | gzip -d ;;
    *.rpm) rpm2cpio "$1" | cpio -i --quiet --to-stdout ./usr/share/man/man1/zorvan.1.gz | gzip -d ;;
    *.tar.gz) tar -xzOf "$1" --wildcards '*/zorvan.1' ;;
    esac
}
for package in "$deb" "$work/host/zorvan-$new-1.$ZORVAN_RPM_ARCH.rpm" "$work"/host/zorvan-"$new"-*.tar.gz; do
    [[ -f $package ]] || { fail "no ${package##*/} made: $(ls "$work/host")"; continue; }
    expected=$new
    [[ $package == *.rpm ]] && expected=$new-1 # the RPM's entry names its release too
    if [[ $package != *.tar.gz && $(package_changelog_version "$package") != "$expected" ]]; then
        fail "the bumped ${package##*/}'s changelog begins with $(head -n 1 "$work/changelog")"
    fi
    page_of "$package" >"$work/page"
    MANWIDTH=80 man -l "$work/page" 2>/dev/null | tail -n 1 | grep -q "zorvan $new *$day" ||
        fail "the bumped ${package##*/}'s manual page ends '$(MANWIDTH=80 man -l "$work/page" 2>/dev/null | tail -n 1)'"
done
[[ -f $work/windows/zorvan-$new-windows-x64.zip ]] || fail "no zip of $new: $(ls "$work/windows")"
unzip -p "$work/windows/zorvan-$new-windows-x64.zip" zorvan.exe | cmp -s - "$work/windows/zorvan.exe" ||
    fail "the zip of $new does not hold the bumped zorvan.exe"
unzip -p "$work/windows/zorvan-$new-windows-x64.zip" README.txt | head -n 1 | grep -q "^zorvan $new for Windows" ||
    fail "the zip's README.txt begins '$(unzip -p "$work/windows/zorvan-$new-windows-x64.zip" README.txt | head -n 1)'"
((failures)) || echo "the used trees' zorvan and zorvan.exe say $new, where they said $old"
finish
