#!/usr/bin/env bash
# The release, as this build made it (dist/: every platform's tree packed, the binaries their
# suites test), checked; packed again in the used trees; then made once more as a release is
# made, to compare.
# first: dist/ holds this release alone, summed; every artifact carries the build's epoch;
# shipped Linux binaries have no symbol table and no .comment, and are small and musl's where
# their rows say so; both package changelogs carry every line of every note of CHANGELOG.md, read
# here on its own; lintian passes every .deb; the manual page's example, run as printed, gives
# the count; the zips' exes pass windows_test.sh's inspection; the buildinfo sums every artifact
# and names the package of each row's compiler and musl, found by an oracle of its own (the
# compilers from the trees' compile commands, their files' owners by dpkg -S). Then the dist
# target again in the used trees, a stray file planted in dist/ and a cmake of no package first
# on PATH: the same artifacts, nothing relinked; and an artifact the packing was not told of
# stops it. dist/ is left as this build made it.
# again: `cmake --workflow --preset release` from the release's own source tarball, with
# SOURCE_DATE_EPOCH set as rebuilders set it (the buildinfo's), at another path (two spaces,
# parentheses, &, %), later, by nobody on another host name, in another time zone and
# locale (German, compiled with localedef: a fresh machine has none), umask 077, three build
# jobs, with git out of reach (the first is made in a checkout), and another cmake first on PATH
# than the one it is run with: byte for byte the first (diffoscope, where installed, shows the
# first artifact that differs); then one platform's presets in that tree relink nothing and give
# its bytes, and the source packing its source tarball. Each platform is linked once in this build
# and once here.
# Usage: release_test.sh first|again   (ZORVAN_BUILD_DIR: the build whose dist/ is the release)
set -u
source "$(dirname "$0")/lib.sh"
version=$ZORVAN_VERSION
epoch=$ZORVAN_SOURCE_DATE_EPOCH
source_dir=$(cd "$(dirname "$0")/.." && pwd)
size_budget=73728 # bytes: musl's zorvans are 21 to 67 KB (arm64 and ppc64el align to 64 KiB)
build=$ZORVAN_BUILD_DIR
dist=$build/dist
[[ -f $dist/SHA256SUMS ]] || { fail "this build made no release in $dist"; finish; }
# The cmake that runs this build (its dist target) and makes the second release, by the path it
# is called by: each is run with another cmake first on PATH, which must not change a byte.
cmake=$(command -v cmake)
# dpkg may know a file of /usr/bin by its /bin name, as a merged /usr has both; a package of this
# machine's architecture goes by its name alone, as the buildinfo names it.
native=$(dpkg --print-architecture)
owner() {
    { dpkg -S "$1" || dpkg -S "${1#/usr}"; } 2>/dev/null | head -n 1 |
        sed "s/: .*//; s/:$native\$//"
}
# A cmake of no package first on PATH, which runs the real one, for nobody too.
mkdir -m 755 "$work/own"
printf '#!/bin/sh\nexec %q "$@"\n' "$cmake" >"$work/own/cmake"
chmod 755 "$work/own/cmake"

if [[ $1 == first ]]; then
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
# The README's check of one downloaded package beside SHA256SUMS, as printed: it passes, and
# fails for a package that is not the release's.
check=$(grep -m 1 '^sha256sum .*SHA256SUMS$' "$source_dir/README.md")
mkdir "$work/download"
cp "$dist/SHA256SUMS" "$dist/zorvan_${ZORVAN_VERSION}_amd64.deb" "$work/download/"
(cd "$work/download" && eval "$check") >/dev/null 2>&1 || fail "the README's '$check' fails on the release's .deb"
echo x >>"$work/download/zorvan_${ZORVAN_VERSION}_amd64.deb"
(cd "$work/download" && eval "$check") >/dev/null 2>&1 && fail "the README's '$check' passes a .deb that is not the release's"

# The buildinfo says what made the release, read by Debian's deb822 parser (buildinfo_test.py):
# the epoch, every artifact's sum and size, and the packages; the owners of each row's compiler
# and musl among them. SHA256SUMS sums what a rebuild gives again, and the buildinfo's date is
# not.
buildinfo=$dist/zorvan-$version.buildinfo
grep -q "buildinfo" "$dist/SHA256SUMS" &&
    fail "SHA256SUMS sums the buildinfo, which no rebuild gives again"
/usr/bin/python3 "$source_dir/tests/buildinfo_test.py" "$buildinfo" "$dist" "$epoch" "$version" >"$work/buildinfo" ||
    { grep -v '^package \|^source ' "$work/buildinfo"; fail "the buildinfo does not read as it should"; }
sed -n 's/^package //p' "$work/buildinfo" >"$work/packages"
in_buildinfo() { # each row's compiler's package, and its musl's package or source
    local platform=${row[name]} compiler musl dsc
    # The compiler its build ran, as its compile commands give it (past a compiler cache's link).
    compiler=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$build/$platform/compile_commands.json" | head -n 1)
    [[ $(basename "$(readlink -f "$compiler")") == ccache ]] && compiler=$(program_behind_wrappers "$(basename "$compiler")")
    compiler=$(owner "$(readlink -f "$compiler")")
    grep -qx "$compiler" "$work/packages" || fail "$platform: the buildinfo lacks its compiler's $compiler"
    dsc=${row[musl_dsc]}
    if [[ -n $dsc ]]; then
        grep -qx "source $(sha256sum <"$dsc" | cut -d' ' -f1) $(stat -c %s "$dsc") ${dsc##*/}" "$work/buildinfo" ||
            fail "$platform: the buildinfo lacks musl's source ${dsc##*/} by its sum"
        # and the C compiler that built it
        compiler=$(owner "$(readlink -f "$(program_behind_wrappers "${row[triplet]}-gcc")")")
        grep -qx "$compiler" "$work/packages" || fail "$platform: the buildinfo lacks its musl's compiler's $compiler"
    elif [[ ${row[c_library]} == musl ]]; then
        musl=$(owner "${row[musl_specs]}")
        grep -qx "$musl" "$work/packages" || fail "$platform: the buildinfo lacks its $musl"
    fi
}
platform_rows >"$work/rows"
each_row "$work/rows" in_buildinfo

# Every member of every artifact dated by the epoch.
for artifact in "$dist"/*; do
    [[ $artifact == */SHA256SUMS || $artifact == *.buildinfo ]] || dated_by "$artifact" "$epoch"
done

# Every .deb of the release clean by lintian, in one run (the platforms' trees lint only their
# native one).
lintian_clean "$dist"/*.deb

# The shipped Linux binaries: no symbol table, no compilers' names; x86_64's is musl's.
for archive in "$dist"/zorvan-"$version"-linux-*.tar.gz; do
    platform=${archive##*-"$version"-}
    platform=${platform%.tar.gz}
    tar -xzf "$archive" -C "$work" "zorvan-$version-$platform/zorvan"
    binary=$work/zorvan-$version-$platform/zorvan
    stripped "$binary" || fail "$platform: the shipped zorvan has a symbol table, .comment or debug information"
    is_static "$binary" || fail "$platform: the shipped zorvan is not static"
done
# Each linked with musl where its row says so, and small: a static glibc is 370 to 930 KB.
shipped_small() {
    local platform=${row[name]} binary
    [[ $platform == linux-* ]] || return
    binary=$work/zorvan-$version-$platform/zorvan
    if [[ ${row[c_library]} == musl ]]; then
        links_glibc "$binary" && fail "$platform: the shipped zorvan is linked with glibc"
    fi
    (($(stat -c %s "$binary") <= size_budget)) || fail "$platform: the shipped zorvan has $(stat -c %s "$binary") bytes"
}
each_row "$work/rows" shipped_small
binary=$work/zorvan-$version-linux-x86_64/zorvan

# CHANGELOG.md read on its own: every note of every release, which both package changelogs carry
# whole.
markdown_notes "$source_dir/CHANGELOG.md" >"$work/notes"
[[ -s $work/notes ]] || fail "no note read from CHANGELOG.md"
package_changelog_notes "$dist/zorvan_${version}_amd64.deb" >"$work/debian.notes"
package_changelog_notes "$dist/zorvan-$version-1.x86_64.rpm" >"$work/rpm.notes"
for format in debian rpm; do
    cmp -s "$work/notes" "$work/$format.notes" ||
        fail "the $format changelog's notes: $(diff "$work/notes" "$work/$format.notes")"
done

# The manual page's example, as the page prints it, with the released zorvan on PATH and a
# /proc/meminfo of known counts bound in (the total 24 GiB, the available 12 GiB and 4 KiB): it
# prints exactly the available count in bytes.
dpkg-deb --fsys-tarfile "$dist/zorvan_${version}_amd64.deb" | tar -xO ./usr/share/man/man1/zorvan.1.gz >"$work/zorvan.1.gz"
MANWIDTH=80 man -E UTF-8 -l "$work/zorvan.1.gz" 2>/dev/null |
    sed -n '/^EXAMPLES$/,/^[A-Z]/p' | sed -n '/^ \{14\}/p' | sed 's/^ \{14\}//' >"$work/example.sh"
available_kib=12582916
printf 'MemTotal: 25165824 kB\nMemFree: 1048576 kB\nMemAvailable: %s kB\n' "$available_kib" >"$work/meminfo"
# shellcheck disable=SC2016
count=$(unshare -m sh -c 'mount --bind "$1" /proc/meminfo && PATH=$2:$PATH exec sh "$3"' sh \
    "$work/meminfo" "$(dirname "$binary")" "$work/example.sh")
[[ $count == $((available_kib * 1024)) ]] ||
    fail "the manual page's example gives '$count', not the available $((available_kib * 1024)): $(cat "$work/example.sh")"

# Each zip's exe, as a user gets it: its headers, dated by the epoch, and version resource,
# beside the README.txt that says what they mean.
zip_inspected() {
    local platform=${row[name]}
    [[ $platform == windows-* ]] || return
    unzip -q -o "$dist/zorvan-$version-$platform.zip" zorvan.exe README.txt -d "$work/$platform"
    ZORVAN_SOURCE_DATE_EPOCH=$epoch bash "$(dirname "$0")/windows_test.sh" inspect "$work/$platform/zorvan.exe" \
        >"$work/$platform.log" 2>&1 ||
        fail "the $platform zip's zorvan.exe: $(grep FAIL "$work/$platform.log")"
}
each_row "$work/rows" zip_inspected

# Again in the used trees, a stray file of an earlier release in dist/, and a cmake of the
# maintainer's own first on PATH: the same artifacts, the stray file gone, nothing relinked. Then
# dist/ as the build made it, for the second release and the cost check.
cp -a "$dist" "$work/dist"
touch "$dist/zorvan-0.01-linux-x86_64.tar.gz"
linked=$build/linux-aarch64/zorvan
touch "$work/before-used"
PATH=$work/own:$PATH "$cmake" --build "$build" --target dist >"$work/used.log" 2>&1 ||
    { tail -n 40 "$work/used.log"; fail "the dist target failed in the used trees"; }
[[ -e $dist/zorvan-0.01-linux-x86_64.tar.gz ]] && fail "a stray file stayed in dist/ beside the release"
cmp -s "$dist/SHA256SUMS" "$work/dist/SHA256SUMS" ||
    fail "a release in the used trees differs: $(diff "$work/dist/SHA256SUMS" "$dist/SHA256SUMS" | grep '^>' | tr '\n' ' ')"
[[ $(ls "$dist" | wc -l) == $(($(wc -l <"$dist/SHA256SUMS") + 2)) ]] ||
    fail "dist/ holds what SHA256SUMS and the buildinfo do not name"
[[ $linked -nt $work/before-used ]] && fail "the used trees linked linux-aarch64's zorvan again"
/usr/bin/python3 "$source_dir/tests/buildinfo_test.py" "$dist/zorvan-$version.buildinfo" "$dist" "$epoch" "$version" \
    >"$work/own.buildinfo" || { cat "$work/own.buildinfo"; fail "the used trees' buildinfo does not read as it should"; }
grep -q "$work" "$dist/zorvan-$version.buildinfo" && fail "the buildinfo names a path of this machine"
rm -rf "$dist"
cp -a "$work/dist" "$dist"

# An artifact that the packing was not told of stops it with one line, and no SHA256SUMS.
cmake -D "DIST_DIR=$work/short" -D "SOURCE_DIR=$source_dir" -D "VERSION=$version" -D "ZORVAN_SOURCE_DATE_EPOCH=$epoch" \
    -D "BUILD_ROOT=$build" -D PLATFORMS=linux-x86_64 -D "ARTIFACTS=zorvan_${version}_amd64.deb" \
    -P "$source_dir/cmake/release.cmake" >"$work/short.log" 2>&1 && fail "release.cmake packed an artifact it was not told of"
tr -s ' \n' ' ' <"$work/short.log" | grep -q "is not an artifact of this release" ||
    fail "an unexpected artifact: $(cat "$work/short.log")"
[[ -f $work/short/SHA256SUMS ]] && fail "an unexpected artifact still gave SHA256SUMS"

echo "release: $(wc -l <"$dist/SHA256SUMS") artifacts, dated by the epoch $epoch, the same from the used trees"
finish
fi

# The second release: the first's source tarball, at another path that holds spaces and a
# shell's special characters, later, by nobody on another host name with git out of reach (an
# empty file without exec bits over it), on the other side of the date line, in German, umask
# 077, three jobs, called by path with another cmake first on PATH; then linux-aarch64's presets
# there, as the README gives them. Where nobody can reach it: not below this build, which may
# lie in root's home (mode 700), but in this test's own directory, opened to all. There nobody
# has a home of its own too: a compiler cache first on PATH (ccache's directory) keeps its files
# in the home, and nobody's own, /nonexistent, is none.
chmod 755 "$work"
mkdir "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>"$work/localedef.err" ||
    [[ -f $work/locale/de_DE.UTF-8/LC_CTYPE ]] || fail "localedef: $(cat "$work/localedef.err")"
german=$(LOCPATH=$work/locale LC_ALL=de_DE.UTF-8 date -d @0 +%A 2>&1)
[[ $german == Donnerstag ]] || fail "the German locale does not hold: '$german'"
# A path as a user's may be: two spaces in a row, and what a shell, make, windres or a gcc specs
# file takes for its own (parentheses, &, %). CMake refuses # and ; in a build path, and its own
# package_source rule parentheses, & and quotes (below).
parent="$work/second/My  Projects/zorvan (copy) & 100%"
mkdir -p "$parent"
tar -xzf "$dist/zorvan-$version.tar.gz" -C "$parent"
second=$parent/zorvan-$version
: >"$work/no-git"
mkdir "$work/home"
chown -R nobody: "$work/second" "$work/home"
SECONDS=0
# shellcheck disable=SC2016
unshare -mu sh -c 'hostname zorvan-rebuild && cd "$1" && umask 077 &&
    if git=$(command -v git); then mount --bind "$3" "$git"; fi &&
    exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$5" PATH="$7:$PATH" \
        SOURCE_DATE_EPOCH="$4" TZ=Pacific/Kiritimati LOCPATH="$2" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
        CMAKE_BUILD_PARALLEL_LEVEL=3 sh -c '"'"'"$1" --workflow --preset release >"$2/workflow.log" 2>&1 &&
            touch "$2/before-presets" && "$1" --preset linux-aarch64 &&
            "$1" --build build-release/linux-aarch64 && (cd build-release/linux-aarch64 && cpack) &&
            (cd build-release && cpack --config CPackSourceConfig.cmake)'"'"' sh "$6" "$5"' \
    sh "$second" "$work/locale" "$work/no-git" "$epoch" "$work/home" "$cmake" "$work/own" >"$work/presets.log" 2>&1
status=$?
cat "$work/home/workflow.log" >"$work/third.log" 2>/dev/null
[[ -f $work/home/before-presets ]] || { tail -n 40 "$work/third.log"; fail "the second release failed"; finish; }
echo "second release: $SECONDS s"
second_dist=$second/build-release/dist
if ! cmp -s "$dist/SHA256SUMS" "$second_dist/SHA256SUMS"; then
    artifact=$(diff "$dist/SHA256SUMS" "$second_dist/SHA256SUMS" | sed -n 's/^< [0-9a-f]*  //p' | head -n 1)
    fail "the second release differs, first in $artifact"
    if command -v diffoscope >/dev/null; then
        timeout 600 diffoscope --text - "$dist/$artifact" "$second_dist/$artifact" | head -n 80
    fi
fi
/usr/bin/python3 "$source_dir/tests/buildinfo_test.py" "$second_dist/zorvan-$version.buildinfo" "$second_dist" \
    "$epoch" "$version" >"$work/second.buildinfo" ||
    { cat "$work/second.buildinfo"; fail "the second release's buildinfo does not read as it should"; }

# linux-aarch64's presets in the tree the second release built: they are the release's
# configuration (nothing is relinked) and give its bytes; so does the source packing, run as
# package_source runs it (CMake's own rule does not escape this path's parentheses and &).
((status == 0)) || { tail -n 30 "$work/presets.log"; fail "the linux-aarch64 presets failed"; }
[[ $second/build-release/linux-aarch64/zorvan -nt $work/home/before-presets ]] &&
    fail "the linux-aarch64 presets relinked the release's zorvan: they configure it otherwise"
for name in "zorvan_${version}_arm64.deb" "zorvan-$version-1.aarch64.rpm" "zorvan-$version-linux-aarch64.tar.gz"; do
    cmp -s "$second/build-release/linux-aarch64/$name" "$dist/$name" || fail "the preset's $name is not the release's"
done
cmp -s "$second/build-release/zorvan-$version.tar.gz" "$dist/zorvan-$version.tar.gz" ||
    fail "the source packing's zorvan-$version.tar.gz is not the release's"
echo "release: $(wc -l <"$dist/SHA256SUMS") artifacts, the same from a second build and its presets"
finish
