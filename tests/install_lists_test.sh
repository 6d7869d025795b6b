#!/usr/bin/env bash
# The install lines that the README, doc/tests.md and .ci/run take from needs.cmake, held against
# tests/architectures.txt and apt, so that a fresh machine is not the first to find them wrong:
# every row this Debian release has names its compiler's package (Debian's cross compilers are
# g++-<triplet>, the MinGW ones g++-mingw-w64-<processor>), musl-dev of its Debian architecture
# where it links Debian's musl (with that architecture to add, where it is foreign), dpkg-dev
# where it builds musl from source, and its runner's package (a virtual machine's: qemu-system-x86,
# and mmdebstrap and e2fsprogs to make its guest); and apt resolves the whole of the lists on
# this machine.
# Usage: install_lists_test.sh
set -u
source "$(dirname "$0")/lib.sh"
cmake_dir=$(dirname "$0")/../cmake
list() { cmake -D ZORVAN_LIST="$1" -P "$cmake_dir/needs.cmake" | paste -sd ' '; }
packages=" $(list packages) "
architectures=" $(list architectures) "
native=$(dpkg --print-architecture)

declare -A deb_arch=()
stated() { deb_arch[${row[triplet]}]=${row[deb_arch]}; }
each_row "$(dirname "$0")/architectures.txt" stated

named() { # package description
    [[ $packages == *" $1 "* ]] || fail "$2: the install list lacks $1: $packages"
}
rows=0
listed() {
    local name=${row[name]} triplet=${row[triplet]} processor arch
    rows=$((rows + 1))
    processor=${triplet%%-*}
    arch=${deb_arch[$triplet]-}
    if [[ $name == windows-* ]]; then
        named "g++-mingw-w64-${processor//_/-}" "$name's compiler"
    elif [[ $arch == "$native" ]]; then
        named g++ "$name's compiler"
    else
        named "g++-${triplet//_/-}" "$name's compiler"
    fi
    if [[ -n ${row[musl_dsc]} ]]; then
        named dpkg-dev "$name, to unpack musl's source"
    elif [[ ${row[c_library]} == musl ]]; then
        [[ -n $arch ]] || { fail "$name: $triplet has no Debian architecture in architectures.txt"; return; }
        if [[ $arch == "$native" ]]; then
            [[ $packages == *" musl-dev "* || $packages == *" musl-dev:$arch "* ]] ||
                fail "$name: the install list lacks musl-dev"
        else
            named "musl-dev:$arch" "$name's musl"
            [[ $architectures == *" $arch "* ]] || fail "$name: the architectures to add lack $arch"
        fi
    fi
    case ${row[runner]} in
    qemu-system-x86_64)
        named qemu-system-x86 "$name's runner, a virtual machine"
        named mmdebstrap "$name's virtual machine, made by cmake/make-vm-image.sh"
        named e2fsprogs "$name's virtual machine's disk" ;;
    qemu-*) named qemu-user "$name's runner ${row[runner]}" ;;
    wine64) named wine64 "$name's runner" ;;
    esac
}
each_row <(platform_rows) listed
# A foreign package is named with its architecture, and that architecture is one to add.
for package in $packages; do
    [[ $package == *:* ]] || continue
    [[ $architectures == *" ${package#*:} "* ]] || fail "$package: ${package#*:} is not among the architectures to add"
done

# The README's first install line is the prerequisites, as needs.cmake lists them.
grep -qx "sudo apt-get install --no-install-recommends $(list prerequisites)" "$(dirname "$0")/../README.md" ||
    fail "the README's install line is not 'sudo apt-get install --no-install-recommends $(list prerequisites)'"

# apt resolves every line, as doc/tests.md runs them, their architectures added (configure
# registers this test as skipped where they are not).
# shellcheck disable=SC2046
apt-get install --simulate --no-install-recommends -qq $(list prerequisites) $packages >"$work/apt.log" 2>&1 || fail "apt cannot install the lists: $(grep -v '^NOTE\|^Inst\|^Conf' "$work/apt.log")"
echo "install lists: $rows rows against architectures.txt; apt resolves them"
finish
