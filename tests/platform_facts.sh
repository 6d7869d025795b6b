#!/usr/bin/env bash
# Every column of cmake/platforms.txt held against something that does not read the table:
# Debian's own tools (dpkg-architecture, the owner of the compiler, the files of musl-dev), rpm's
# list of architectures, what each built binary says of itself (readelf, objdump), and
# tests/architectures.txt, a second table that states once more, on purpose, what Debian and rpm
# call each architecture.
# Usage: platform_facts.sh BUILD_DIR   (each platform's build in BUILD_DIR/<platform>, where made)
set -u
source "$(dirname "$0")/lib.sh"
build=$1

# The second table, tests/architectures.txt, by Debian's architecture (Windows: by triplet): the
# RPM architecture of the release's binary (i686, not i386: the compilers emit cmov; armv5tel
# and armv7hl for the two ABIs), qemu-user's runner and the machine readelf names (objdump's
# format for Windows).
declare -A rpm_arch=() runner=() machine=()
stated() {
    local key=${row[deb_arch]:-${row[triplet]}}
    rpm_arch[$key]=${row[rpm_arch]} runner[$key]=${row[runner]} machine[$key]=${row[machine]}
}
each_row "$(dirname "$0")/architectures.txt" stated

# The compiler's package: the owner of TRIPLET-g++ (through the alternatives, where that is a
# link), or a package that the row's depends on. Asked of dpkg after the rows, in one call each:
# each call reads the whole package database.
compilers=()
compilers_owned() {
    local line package triplet path real paths=() owner indirect=()
    local -A at=() owners=()
    for line in "${compilers[@]}"; do
        read -r package triplet <<<"$line"
        path=$(program_behind_wrappers "$triplet-g++") ||
            { echo "NOTE: $triplet-g++ is not installed: its package is not checked"; continue; }
        at[$triplet]="$path $(readlink -f "$path")"
        paths+=("$path" "$(readlink -f "$path")")
    done
    ((${#paths[@]})) || return
    # "package[:arch][, package...]: path", a line each path that a package has.
    while IFS= read -r line; do
        [[ $line == *": /"* ]] && owners[${line##*: }]=${line%%:*}
    done < <(dpkg -S "${paths[@]}" 2>/dev/null)
    for line in "${compilers[@]}"; do
        read -r package triplet <<<"$line"
        [[ -n ${at[$triplet]-} ]] || continue
        read -r path real <<<"${at[$triplet]}"
        owner=${owners[$path]:-${owners[$real]-}}
        [[ $owner == "$package" ]] || indirect+=("$package $owner $triplet")
    done
    ((${#indirect[@]})) || return
    # Each installed package's Depends, as "package dependency" pairs (alternatives too).
    dpkg-query -W -f '${Package} ${Depends}\n' \
        $(for line in "${indirect[@]}"; do echo "${line%% *}"; done) 2>/dev/null |
        awk '{ package = $1; $1 = ""; n = split($0, depends, /[,|]/)
            for (i = 1; i <= n; i++) { split(depends[i], words, " "); sub(/:.*/, "", words[1])
                print package, words[1] } }' >"$work/depends"
    for line in "${indirect[@]}"; do
        read -r package owner triplet <<<"$line"
        grep -qx "$package $owner" "$work/depends" ||
            fail "$triplet-g++ comes from ${owner:-no package}, which the row's package $package is not and does not depend on"
    done
}

checked=0
check_row() {
    local name=${row[name]} triplet=${row[triplet]} package=${row[package]} deb_arch=${row[deb_arch]}
    local rpm=${row[rpm_arch]} libc=${row[libc]} run=${row[runner]}
    local binary headers cpu elf bits endian attributes
    compilers+=("$package $triplet")
    binary=$build/$name/zorvan
    if [[ $name == windows-* ]]; then
        [[ -n ${machine[$triplet]:-} ]] || { fail "$name: no Windows target $triplet known here"; return; }
        [[ -z $deb_arch && -z $rpm ]] || fail "$name: a Windows row with Debian or RPM architecture"
        [[ $run == "${runner[$triplet]}" ]] || fail "$name: runner $run, not ${runner[$triplet]}"
        if [[ -f $binary.exe ]]; then
            # objdump: the format, and a console program.
            headers=$(pe_headers "$binary.exe")
            [[ $(pe_file_format "$headers") == "${machine[$triplet]}" ]] ||
                fail "$name: the exe is not ${machine[$triplet]}: $(pe_file_format "$headers")"
            pe_console "$headers" || fail "$name: the exe is no console program"
            checked=$((checked + 1))
        fi
        return
    fi
    # The triplet, by Debian's name for the architecture; its word size, byte order and ABI: every
    # variable of dpkg-architecture's in one call (a Perl program's start, each time).
    local -A facts=()
    local fact
    while IFS='=' read -r fact value; do facts[$fact]=$value; done < <(dpkg-architecture -a"$deb_arch" -s 2>/dev/null |
        tr ';' '\n' | sed -n 's/^ *\(DEB_HOST_[A-Z_]*\)=/\1=/p')
    host() { echo "${facts[$1]-}"; }
    [[ $(host DEB_HOST_GNU_TYPE) == "$triplet" ]] ||
        fail "$name: Debian's $deb_arch is $(host DEB_HOST_GNU_TYPE), not $triplet"
    cpu=$(host DEB_HOST_ARCH_CPU)
    [[ $rpm == "${rpm_arch[$deb_arch]:-?}" ]] || fail "$name: RPM architecture $rpm, not ${rpm_arch[$deb_arch]:-?}"
    grep -Eq "^arch_canon:[[:space:]]+$rpm:" /usr/lib/rpm/rpmrc 2>/dev/null ||
        [[ ! -f /usr/lib/rpm/rpmrc ]] || fail "$name: rpm knows no architecture $rpm"
    [[ $run == "${runner[$deb_arch]-?}" ]] || fail "$name: runner '$run', not '${runner[$deb_arch]-?}'"
    # The C library: Debian's musl-dev of the architecture has the specs file the row links with,
    # or Debian has the musl source package it builds musl from.
    if [[ -n ${row[musl_source_version]} ]]; then
        # The version of Debian's musl source package that apt knows (apt-cache showsrc).
        if apt-cache showsrc musl 2>/dev/null | grep -q .; then
            apt-cache showsrc musl | grep -qx "Version: ${row[musl_source_version]}" ||
                fail "$name: Debian has no musl source package ${row[musl_source_version]}"
        else
            echo "NOTE: apt knows no musl source (no deb-src): $name's version is not checked"
        fi
    elif [[ ${row[c_library]} == musl ]]; then
        if dpkg -L "musl-dev:$deb_arch" >/dev/null 2>&1; then
            dpkg -L "musl-dev:$deb_arch" | grep -qx "${row[musl_specs]}" ||
                fail "$name: musl-dev:$deb_arch has no ${row[musl_specs]}"
        else
            echo "NOTE: musl-dev:$deb_arch is not installed: its directory is not checked"
        fi
    elif [[ ${row[c_library]} != glibc ]]; then
        fail "$name: C library '$libc' is neither musl nor glibc"
    fi
    [[ -f $binary ]] || { echo "NOTE: $name is not built here: its binary is not checked"; return; }
    checked=$((checked + 1))
    elf=$(readelf -hW "$binary")
    bits=$(host DEB_HOST_ARCH_BITS) endian=$(host DEB_HOST_ARCH_ENDIAN)
    grep -q "Class: *ELF$bits" <<<"$elf" || fail "$name: not an ELF$bits binary, as $deb_arch is"
    grep -q "Data: .*$endian endian" <<<"$elf" || fail "$name: not $endian-endian, as $deb_arch is"
    grep -q "Machine: *${machine[$deb_arch]}\$" <<<"$elf" || fail "$name: machine is not ${machine[$deb_arch]}"
    # ARM: Debian's armhf passes floating-point arguments in VFP registers, armel must not, and
    # armel's binary runs on ARMv5 (no ARMv7 instruction).
    if [[ $cpu == arm ]]; then
        attributes=$(readelf -A "$binary")
        if [[ $(host DEB_HOST_ARCH_ABI) == eabihf ]]; then
            grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes" || fail "$name: floating-point arguments not in VFP registers"
        else
            grep -q 'Tag_ABI_VFP_args: VFP registers' <<<"$attributes" && fail "$name: floating-point arguments in VFP registers"
            grep -Eq 'Tag_CPU_arch: v(4T?|5TE?J?)$' <<<"$attributes" || fail "$name: built for $(grep Tag_CPU_arch: <<<"$attributes"), not ARMv5"
        fi
    fi
    if [[ ${row[c_library]} == glibc ]]; then
        links_glibc "$binary" || fail "$name: not linked with glibc"
    else
        links_glibc "$binary" && fail "$name: linked with glibc, not musl"
    fi
}
each_row <(platform_rows) check_row
compilers_owned
echo "platform facts: every row against Debian's and rpm's tools; $checked built binaries against the table"
finish
