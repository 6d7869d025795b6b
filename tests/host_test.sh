#!/usr/bin/env bash
# The configure each host runs, simulated on this x86_64 machine: a uname in PATH that answers -m
# as the host, and the host's Debian compiler as CXX and CC, which CMake then takes for a native
# build. For a host of each row but this machine's own (the test command's build is that one)
# and for hosts that no row names: the row chosen, or none; zorvan built, run under qemu-user
# with the machine's total; cpack's packages, with the row's architectures, or the tar.gz alone.
# Usage: host_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$ZORVAN_VERSION

# Every Linux host of tests/architectures.txt but this machine's own (the test command's build is
# that one), and but one of a row that this Debian release has not (it has no compiler for it).
absent=$(cmake -D ZORVAN_LIST=absent -P "$source_dir/cmake/platforms.cmake")
host_of() {
    local machine=${row[uname]} triplet=${row[triplet]} deb_arch=${row[deb_arch]} rpm_arch=${row[rpm_arch]}
    local runner=${row[runner]} host expected made
    local pick=${row[row]} # the row it must pick
    [[ $triplet != *-linux-* || $machine == "$(uname -m)" ]] && return
    if [[ -n $pick ]] && grep -q "^$pick: " <<<"$absent"; then
        echo "NOTE: $machine: $(grep "^$pick: " <<<"$absent")"
        return
    fi
    host=$work/$machine
    mkdir -p "$host/bin"
    printf '#!/bin/sh\n[ "$1" = -m ] && { echo %s; exit; }\nexec /bin/uname "$@"\n' "$machine" >"$host/bin/uname"
    chmod +x "$host/bin/uname"
    (PATH=$host/bin:$PATH CXX=$triplet-g++ CC=$triplet-gcc cmake -S "$source_dir" -B "$host/build" \
        -DBUILD_TESTING=OFF && cmake --build "$host/build") >"$host/log" 2>&1 ||
        { tail -n 20 "$host/log"; fail "$machine: configure or build failed"; return; }
    grep -q "CMAKE_HOST_SYSTEM_PROCESSOR \"$machine\"" "$host"/build/CMakeFiles/*/CMakeSystem.cmake ||
        fail "$machine: CMake did not take the host for $machine"
    if [[ -n $pick ]]; then
        grep -q -- "-- Platform: $pick (the compiler targets $triplet)" "$host/log" ||
            fail "$machine ($triplet): not the row $pick: $(grep -E 'Platform:|No row' "$host/log")"
        expected="zorvan-$version-1.$rpm_arch.rpm zorvan-$version-$pick.tar.gz zorvan_${version}_$deb_arch.deb "
    else
        grep -q "No row of cmake/platforms.txt for this build (the compiler targets $triplet)" "$host/log" ||
            fail "$machine ($triplet): took a row: $(grep -E 'Platform:|No row' "$host/log")"
        expected="zorvan-$version-linux-${triplet%%-*}.tar.gz "
    fi
    ZORVAN_EMULATOR=$runner runs_plain "$host/build/zorvan" "$machine"
    (cd "$host/build" && cpack -B "$host/packages") >"$host/cpack.log" 2>&1 ||
        { tail -n 20 "$host/cpack.log"; fail "$machine: cpack failed"; return; }
    made=$(cd "$host/packages" && LC_ALL=C ls -p | grep -v '/$' | tr '\n' ' ')
    [[ $made == "$expected" ]] || fail "$machine: cpack made $made, not $expected"
    if [[ -n $pick ]]; then
        [[ $(dpkg-deb -f "$host/packages/zorvan_${version}_$deb_arch.deb" Architecture) == "$deb_arch" ]] ||
            fail "$machine: the .deb is not for $deb_arch"
        [[ $(rpm -qp --qf '%{ARCH}' "$host/packages/zorvan-$version-1.$rpm_arch.rpm" 2>/dev/null) == "$rpm_arch" ]] ||
            fail "$machine: the RPM is not for $rpm_arch"
    fi
    echo "$machine, $triplet: ${pick:-no row}; runs; packs $made"
}
each_row "$(dirname "$0")/architectures.txt" host_of
finish
