#!/usr/bin/env bash
# Each platform's needs taken away one at a time, the rest all there: a test configure (in a mount
# namespace of its own, the thing hidden as missing_tool_test.sh hides it, or a cache left empty)
# skips that platform's test and says so in skip-reasons.txt, where a test that ran would fail.
# Usage: partial_needs_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# platform|what is taken away: a path hidden, or "caches" (none made: no guest, no musl source)
cases=(
    "windows-x86|$(command -v qemu-system-x86_64)" "windows-x86|$(command -v mmdebstrap)"
    "windows-x86|$(command -v mkfs.ext4)" "windows-x86|caches"
    "windows-x64|/usr/lib/wine/wine64" "windows-x64|$(command -v wine)"
    "windows-x64|$(command -v x86_64-w64-mingw32-g++)"
    "linux-aarch64|$(command -v qemu-aarch64)" "linux-aarch64|$(command -v aarch64-linux-gnu-g++)"
    "linux-aarch64|/usr/lib/aarch64-linux-musl"
)
# Each row whose musl this Debian release builds from source: without that source fetched.
from_source() { [[ -z ${row[musl_dsc]} ]] || cases+=("${row[name]}|caches"); }
each_row <(platform_rows) from_source
configure() { # tree [hidden path] [configure options...]
    local tree=$1 hidden=$2
    shift 2
    mkdir -p "$work/empty"
    # shellcheck disable=SC2016
    unshare -m bash -c 'if [[ -z $1 ]]; then :; elif [[ -d $1 ]]; then mount --bind "$2" "$1"
        else mount --bind /dev/null "$1"; fi && shift 2 && exec "$@"' sh "$hidden" "$work/empty" \
        cmake -S "$source_dir" -B "$tree" -DBUILD_TESTING=ON "$@" >"$tree.log" 2>&1
}
skipped() { grep -q "^skip|$2|" "$1/skip-reasons.txt"; } # tree platform

# With everything there, none of these platforms is skipped: else there is nothing to take away.
configure "$work/everything" "" || { tail -n 20 "$work/everything.log"; fail "configure failed"; finish; }
for case in "${cases[@]}"; do
    platform=${case%%|*}
    if skipped "$work/everything" "$platform"; then
        skip "$(grep "^skip|$platform|" "$work/everything/skip-reasons.txt" | cut -d'|' -f3-)"
    fi
done
for i in "${!cases[@]}"; do
    away=${cases[i]#*|} options=()
    [[ $away == caches ]] && away="" options=(-DZORVAN_CACHE="$work/no caches")
    configure "$work/case-$i" "$away" "${options[@]}" &
done
wait
for i in "${!cases[@]}"; do
    platform=${cases[i]%%|*} away=${cases[i]#*|}
    if [[ ! -f $work/case-$i/skip-reasons.txt ]]; then
        fail "without $away: configure failed: $(tail -n 5 "$work/case-$i.log")"
    elif ! skipped "$work/case-$i" "$platform"; then
        fail "without $away, configure registers $platform's test to run, not to skip"
    fi
done
finish
