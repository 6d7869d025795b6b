#!/usr/bin/env bash
# A tool hidden (in a mount namespace of its own, /dev/null bound over it): cpack makes the
# packages whose packer is here and configure names the one it leaves out; a release preset
# whose compiler or musl is missing stops at configure, naming the package as a skipped test does.
# Usage: missing_tool_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$ZORVAN_VERSION

# Runs the rest hidden from the path given first: a file gets /dev/null over it, a directory an
# empty one.
hidden() { # path command...
    local path=$1
    shift
    mkdir -p "$work/empty"
    unshare -m bash -c 'if [[ -d $1 ]]; then mount --bind "$2" "$1"; else mount --bind /dev/null "$1"; fi && shift 2 && exec "$@"' \
        sh "$path" "$work/empty" "$@"
}
said() { tr -s ' \n' ' ' <"$1" | grep -qF "$2"; } # log words

# The host's build and its packages, a packer hidden.
for case in "/usr/bin/rpmbuild|rpm|RPM|zorvan-$version-1.x86_64.rpm" \
    "/usr/bin/dpkg-deb|dpkg|.deb|zorvan_${version}_amd64.deb"; do
    IFS='|' read -r tool package kind artifact <<<"$case"
    tree=$work/build-${package}
    hidden "$tool" bash -c 'cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF && cmake --build "$2" && cd "$2" && cpack' \
        sh "$source_dir" "$tree" >"$tree.log" 2>&1 || { fail "without $tool: the build or cpack failed: $(tail -n 5 "$tree.log")"; continue; }
    said "$tree.log" "cpack makes no $kind here: ${tool##*/} missing (apt-get install --no-install-recommends $package)" ||
        fail "without $tool: configure does not say that cpack makes no $kind: $(grep -i cpack "$tree.log")"
    expected=""
    for made in "zorvan_${version}_amd64.deb" "zorvan-$version-1.x86_64.rpm" "zorvan-$version-linux-x86_64.tar.gz"; do
        [[ $made == "$artifact" ]] || expected+="$made "
    done
    made=$(cd "$tree" && ls zorvan*.deb zorvan*.rpm zorvan*.tar.gz 2>/dev/null | sort | tr '\n' ' ')
    [[ $made == "$(tr ' ' '\n' <<<"$expected" | grep . | sort | tr '\n' ' ')" ]] ||
        fail "without $tool: cpack made '$made', not '$expected'"
done

# A release preset, its compiler or its musl hidden.
for case in "linux-x86_64|/usr/lib/x86_64-linux-musl|musl-dev" \
    "linux-aarch64|/usr/bin/aarch64-linux-gnu-g++|g++-aarch64-linux-gnu"; do
    IFS='|' read -r preset path package <<<"$case"
    tree="$work/release $preset"
    (cd "$source_dir" && hidden "$path" cmake --preset "$preset" -B "$tree") >"$tree.log" 2>&1 &&
        fail "cmake --preset $preset without $path configured"
    said "$tree.log" "$preset cannot be built here: $package missing (apt-get install --no-install-recommends $package" ||
        fail "cmake --preset $preset without $path does not name $package: $(tail -n 8 "$tree.log")"
done
finish
