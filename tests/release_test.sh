#!/usr/bin/env bash
# The release as a release: `cmake --workflow --preset release` in a fresh tree unpacked from the
# source release, with SOURCE_DATE_EPOCH set as rebuilders set it; then again in the same, used
# tree, binaries relinked later and a stray file planted in dist/; then one platform's presets.
# What it holds: dist/ holds this release alone; the two releases are identical (RPMs, exes and
# all); every artifact carries the epoch given; shipped Linux binaries have no symbol table and
# no .comment, x86_64's is musl's and small; both package changelogs carry every line of every
# note of CHANGELOG.md, read here on its own; the manual page's example, run as printed, gives
# the count; a preset build gives the release's bytes; the zip's exe passes windows_test.sh.
# Usage: release_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$ZORVAN_VERSION
# Not the day of any release in CHANGELOG.md, nor any commit's time: 2023-11-14 22:13:20 UTC.
epoch=1700000000
x86_64_budget=65536 # bytes: musl's zorvan is about 34 KB, glibc's 690 KB
chmod 755 "$work"

tree=$work/zorvan-$version
make_source_tarball "$work/zorvan-$version.tar.gz" "$epoch" &&
    tar -xzf "$work/zorvan-$version.tar.gz" -C "$work" || { fail "no source tree to release"; finish; }

release() { # log: the release workflow in the tree, with the epoch in the environment
    (cd "$tree" && umask 022 && SOURCE_DATE_EPOCH=$epoch cmake --workflow --preset release) >"$work/$1" 2>&1
}
if ! release first.log; then
    reason=$(grep -Eo 'The release (cannot build|needs) .*' "$work/first.log" | head -n 1)
    [[ -n $reason ]] && skip "$reason"
    tail -n 40 "$work/first.log"
    fail "the release failed in a fresh tree"
    finish
fi
dist=$tree/build-release/dist
cp "$dist/SHA256SUMS" "$work/first.sums"

# Every member of every artifact dated by the epoch: tar listings, the .deb's, the zip's (local
# time, in UTC, to two seconds) and the RPM's files and build time.
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
for artifact in "$dist"/*; do
    name=${artifact##*/}
    case $name in
    *.tar.gz) dates=$(tar -tzvf "$artifact" | awk '{ print $4, $5 }' | sort -u) ;;
    *.deb) dates=$(dpkg-deb -c "$artifact" | awk '{ print $4, $5 }' | sort -u) ;;
    *.zip) dates=$(TZ=UTC unzip -Z -T "$artifact" | awk '/^-/ { print $7 }' | sort -u)
        [[ $dates == "$(TZ=UTC date -d "@$epoch" '+%Y%m%d.%H%M%S')" ]] && dates=$stamp ;;
    *.rpm) dates=$( { rpm -qp --dump "$artifact" | awk '{ print $3 }'; rpm -qp --qf '%{BUILDTIME}\n' "$artifact"; } 2>/dev/null | sort -u)
        [[ $dates == "$epoch" ]] && dates=$stamp ;;
    SHA256SUMS) continue ;;
    esac
    [[ $dates == "$stamp" ]] || fail "$name: dated $(tr '\n' ' ' <<<"$dates"), not the epoch's $stamp"
done

# The shipped Linux binaries: no symbol table, no compilers' names; x86_64's is musl's.
for archive in "$dist"/zorvan-"$version"-linux-*.tar.gz; do
    platform=${archive##*-"$version"-}
    platform=${platform%.tar.gz}
    tar -xzf "$archive" -C "$work" "zorvan-$version-$platform/zorvan"
    binary=$work/zorvan-$version-$platform/zorvan
    sections=$(readelf -SW "$binary")
    grep -Eq '\.symtab|\.comment|\.debug' <<<"$sections" &&
        fail "$platform: the shipped zorvan has a symbol table, .comment or debug information"
    file -b "$binary" | grep -q 'statically linked' || fail "$platform: the shipped zorvan is not static"
done
binary=$work/zorvan-$version-linux-x86_64/zorvan
grep -q GLIBC_TUNABLES "$binary" && fail "x86_64: the shipped zorvan is linked with glibc"
(($(stat -c %s "$binary") <= x86_64_budget)) || fail "x86_64: the shipped zorvan has $(stat -c %s "$binary") bytes"

# CHANGELOG.md read on its own: every line of every note, which both package changelogs carry.
awk '/^## \[[0-9]/ { notes = 1; next } /^## / { notes = 0 } notes && /^(- |  )/ {
    sub(/^(- |  +)/, ""); print }' "$source_dir/CHANGELOG.md" >"$work/notes"
[[ -s $work/notes ]] || fail "no note read from CHANGELOG.md"
dpkg-deb --fsys-tarfile "$dist/zorvan_${version}_amd64.deb" | tar -xO ./usr/share/doc/zorvan/changelog.gz |
    zcat >"$work/debian.changelog"
rpm -qp --changelog "$dist/zorvan-$version-1.x86_64.rpm" >"$work/rpm.changelog" 2>/dev/null
while read -r note; do
    grep -qF -- "$note" "$work/debian.changelog" || fail "the Debian changelog lacks '$note'"
    grep -qF -- "$note" "$work/rpm.changelog" || fail "the RPM %changelog lacks '$note'"
done <"$work/notes"

# The manual page's example, as the page prints it, with the released zorvan on PATH: a count.
if command -v man >/dev/null; then
    dpkg-deb --fsys-tarfile "$dist/zorvan_${version}_amd64.deb" | tar -xO ./usr/share/man/man1/zorvan.1.gz >"$work/zorvan.1.gz"
    MANWIDTH=80 man -E UTF-8 -l "$work/zorvan.1.gz" 2>/dev/null |
        sed -n '/^EXAMPLES$/,/^[A-Z]/p' | sed -n '/^ \{14\}/p' | sed 's/^ \{14\}//' >"$work/example.sh"
    count=$(PATH=$(dirname "$binary"):$PATH sh "$work/example.sh")
    total=$(mem_total_bytes)
    [[ $count =~ ^[0-9]+$ ]] && ((count > 0 && count <= total)) ||
        fail "the manual page's example gives '$count', not an available count: $(cat "$work/example.sh")"
else
    skip_check "the manual page's example needs man (apt-get install --no-install-recommends man-db)"
fi

# The zip's exe, as a user gets it: its headers and version resource.
unzip -q -o "$dist/zorvan-$version-windows-x64.zip" zorvan.exe -d "$work/windows"
ZORVAN_SOURCE_DATE_EPOCH=$epoch bash "$(dirname "$0")/windows_test.sh" inspect "$work/windows/zorvan.exe" \
    >"$work/windows.log" 2>&1 ||
    fail "the zip's zorvan.exe: $(grep FAIL "$work/windows.log")"

# Again in the used tree, a stray file of an earlier release in dist/ and every binary linked
# anew, a moment later: the same release, and the stray file gone.
touch "$dist/zorvan-0.01-linux-x86_64.tar.gz"
rm -f "$tree"/build-release/*/zorvan "$tree"/build-release/*/zorvan.exe
sleep 1
release second.log || { tail -n 40 "$work/second.log"; fail "the release failed in a used tree"; finish; }
[[ -e $dist/zorvan-0.01-linux-x86_64.tar.gz ]] && fail "a stray file stayed in dist/ beside the release"
cmp -s "$work/first.sums" "$dist/SHA256SUMS" ||
    fail "a second release differs: $(diff "$work/first.sums" "$dist/SHA256SUMS" | grep '^>' | tr '\n' ' ')"
[[ $(ls "$dist" | wc -l) == $(($(wc -l <"$dist/SHA256SUMS") + 1)) ]] || fail "dist/ holds what SHA256SUMS does not name"

# One platform's presets, as the README gives them, give the release's bytes.
(cd "$tree" && umask 022 && export SOURCE_DATE_EPOCH=$epoch && cmake --preset linux-aarch64 &&
    cmake --build --preset linux-aarch64 && cpack --preset linux-aarch64) >"$work/preset.log" 2>&1 ||
    { tail -n 30 "$work/preset.log"; fail "the linux-aarch64 presets failed"; }
for name in "zorvan_${version}_arm64.deb" "zorvan-$version-1.aarch64.rpm" "zorvan-$version-linux-aarch64.tar.gz"; do
    cmp -s "$tree/build-linux-aarch64/$name" "$dist/$name" || fail "the preset's $name is not the release's"
done
echo "release: $(wc -l <"$dist/SHA256SUMS") artifacts, twice the same, dated $stamp"
finish
