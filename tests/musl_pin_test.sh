#!/usr/bin/env bash
# A row that builds musl from Debian's source takes only the .dsc that cmake/platforms.txt pins
# by its SHA256: dpkg-source checks the tarballs against the .dsc, and nothing else checks the
# .dsc. One that differs (a copy of the cache with a line added to it) stops configure; one
# swapped in after configure stops the build before anything is unpacked.
# Usage: musl_pin_test.sh PLATFORM
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
platform=$1
dsc=""
of_platform() { [[ ${row[name]} != "$platform" ]] || dsc=${row[musl_dsc]}; }
each_row <(platform_rows) of_platform
[[ -n $dsc ]] || { fail "$platform builds no musl from source here"; finish; }
cache=${dsc%/*}
libc=$(basename "$dsc" .dsc)
# With caches of its own, the musl one empty: the build unpacks and builds musl.
configure() { # build-dir cache
    ZORVAN_CACHE=$2 cmake -S "$source_dir" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchain.cmake" \
        -DZORVAN_PLATFORM="$platform" -DBUILD_TESTING=OFF >"$1.log" 2>&1
}

mkdir -p "$work/differs/sources" "$work/swapped/sources"
cp "$cache"/musl_* "$work/differs/sources/"
echo "Comment: not the one Debian signed" >>"$work/differs/sources/$libc.dsc"
configure "$work/before" "$work/differs" && fail "configure took a $libc.dsc that differs from the pinned one"
tr -s ' \n' ' ' <"$work/before.log" | grep -q "is not the source that cmake/platforms.txt pins" ||
    fail "configure did not say the .dsc is not the pinned one: $(tail -n 5 "$work/before.log")"

cp "$cache"/musl_* "$work/swapped/sources/"
configure "$work/after" "$work/swapped" || fail "configure refused the pinned $libc.dsc: $(tail -n 5 "$work/after.log")"
cp "$work/differs/sources/$libc.dsc" "$work/swapped/sources/$libc.dsc"
cmake --build "$work/after" --target musl >"$work/build.log" 2>&1 &&
    fail "the build unpacked a $libc.dsc swapped in after configure"
grep -q "FAILED" "$work/build.log" || fail "the build did not say the .dsc failed its sum: $(tail -n 5 "$work/build.log")"
[[ -e $work/after/musl-build/src/musl/configure ]] && fail "musl's source was unpacked from the swapped .dsc"
echo "musl pin: $libc.dsc that differs refused at configure and at build"
finish
