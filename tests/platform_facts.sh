#!/usr/bin/env bash
# Every column of cmake/platforms.cmake held against something that does not read the table:
# Debian's own tools (dpkg-architecture, the owner of the compiler, the files of musl-dev), rpm's
# list of architectures, what each built binary says of itself (readelf, file), and a second
# table below that states once more, on purpose, what Debian and rpm call each architecture.
# Usage: platform_facts.sh BUILD_DIR   (each platform's build in BUILD_DIR/<platform>, where made)
set -u
source "$(dirname "$0")/lib.sh"
build=$1
for tool in dpkg-architecture readelf file; do
    command -v $tool >/dev/null || skip "$tool is missing (apt-get install --no-install-recommends dpkg-dev binutils file)"
done

# By Debian's name for the processor (DEB_HOST_ARCH_CPU): the RPM architecture of the release's
# binary (i686, not i386: the compilers emit cmov; armv5tel and armv7hl for the two ABIs), what
# readelf calls its machine, and qemu-user's runner.
declare -A rpm_arch=([amd64]=x86_64 [arm64]=aarch64 [armel]=armv5tel [armhf]=armv7hl
    [riscv64]=riscv64 [i386]=i686 [mips64el]=mips64el [ppc64el]=ppc64le [s390x]=s390x)
declare -A machine=([amd64]="Advanced Micro Devices X86-64" [arm64]=AArch64 [arm]=ARM
    [riscv64]=RISC-V [i386]="Intel 80386" [mips64el]="MIPS R3000" [ppc64el]=PowerPC64
    [s390x]="IBM S/390")
declare -A runner=([amd64]="" [arm64]=qemu-aarch64-static [arm]=qemu-arm-static
    [riscv64]=qemu-riscv64-static [i386]=qemu-i386-static [mips64el]=qemu-mips64el-static
    [ppc64el]=qemu-ppc64le-static [s390x]=qemu-s390x-static)
# Windows, by the compiler's triplet: what file(1) says of the exe, and what runs it here.
declare -A windows_file=([x86_64-w64-mingw32]="PE32+ executable (console) x86-64"
    [i686-w64-mingw32]="PE32 executable (console) Intel 80386")
declare -A windows_runner=([x86_64-w64-mingw32]=wine64 [i686-w64-mingw32]=-)

# The compiler's package: the owner of TRIPLET-g++ (through the alternatives, where that is a
# link), or a package that the row's depends on.
package_owns_compiler() { # package triplet
    local path owner
    path=$(command -v "$2-g++") || { echo "NOTE: $2-g++ is not installed: its package is not checked"; return; }
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)
    owner=${owner%%:*}
    [[ $owner == "$1" ]] || apt-cache depends "$1" 2>/dev/null | grep -q "Depends: $owner\$" ||
        fail "$2-g++ comes from $owner, which the row's package $1 is not and does not depend on"
}

checked=0
while IFS='|' read -r name triplet package deb_arch rpm libc run glob; do
    package_owns_compiler "$package" "$triplet"
    binary=$build/$name/zorvan
    if [[ $name == windows-* ]]; then
        [[ -n ${windows_file[$triplet]:-} ]] || { fail "$name: no Windows target $triplet known here"; continue; }
        [[ -z $deb_arch && -z $rpm ]] || fail "$name: a Windows row with Debian or RPM architecture"
        [[ $run == "${windows_runner[$triplet]}" ]] || fail "$name: runner $run, not ${windows_runner[$triplet]}"
        if [[ -f $binary.exe ]]; then
            what=$(file -b "$binary.exe")
            [[ $what == "${windows_file[$triplet]}"* ]] || fail "$name: the exe is '$what'"
            # shellcheck disable=SC2053
            [[ $what == $glob ]] || fail "$name: the row's file glob '$glob' does not match '$what'"
            checked=$((checked + 1))
        fi
        continue
    fi
    # The triplet, by Debian's name for the architecture; its word size, byte order and ABI.
    host() { dpkg-architecture -a"$deb_arch" -q"$1" 2>/dev/null; }
    [[ $(host DEB_HOST_GNU_TYPE) == "$triplet" ]] ||
        fail "$name: Debian's $deb_arch is $(host DEB_HOST_GNU_TYPE), not $triplet"
    cpu=$(host DEB_HOST_ARCH_CPU)
    [[ $rpm == "${rpm_arch[$deb_arch]:-?}" ]] || fail "$name: RPM architecture $rpm, not ${rpm_arch[$deb_arch]:-?}"
    grep -Eq "^arch_canon:[[:space:]]+$rpm:" /usr/lib/rpm/rpmrc 2>/dev/null ||
        [[ ! -f /usr/lib/rpm/rpmrc ]] || fail "$name: rpm knows no architecture $rpm"
    [[ $run == "${runner[$cpu]-?}" ]] || fail "$name: runner '$run', not '${runner[$cpu]-?}'"
    # The C library: Debian's musl-dev of the architecture has that directory.
    if [[ $libc == *-musl* ]]; then
        if dpkg -L "musl-dev:$deb_arch" >/dev/null 2>&1; then
            dpkg -L "musl-dev:$deb_arch" | grep -qx "/usr/lib/$libc/musl-gcc.specs" ||
                fail "$name: musl-dev:$deb_arch has no /usr/lib/$libc/musl-gcc.specs"
        else
            echo "NOTE: musl-dev:$deb_arch is not installed: its directory is not checked"
        fi
    elif [[ $libc == musl_* ]]; then
        # The version of Debian's musl source package that apt knows (apt-cache showsrc).
        if apt-cache showsrc musl 2>/dev/null | grep -q .; then
            apt-cache showsrc musl | grep -qx "Version: ${libc#musl_}" ||
                fail "$name: Debian has no musl source package ${libc#musl_}"
        else
            echo "NOTE: apt knows no musl source (no deb-src): $name's version is not checked"
        fi
    elif [[ $libc != glibc ]]; then
        fail "$name: C library '$libc' is neither a musl directory, a musl source version nor glibc"
    fi
    [[ -f $binary ]] || { echo "NOTE: $name is not built here: its binary is not checked"; continue; }
    checked=$((checked + 1))
    header=$(readelf -hW "$binary")
    bits=$(host DEB_HOST_ARCH_BITS) endian=$(host DEB_HOST_ARCH_ENDIAN)
    grep -q "Class: *ELF$bits" <<<"$header" || fail "$name: not an ELF$bits binary, as $deb_arch is"
    grep -q "Data: .*$endian endian" <<<"$header" || fail "$name: not $endian-endian, as $deb_arch is"
    grep -q "Machine: *${machine[$cpu]}\$" <<<"$header" || fail "$name: machine is not ${machine[$cpu]}"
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
    # A static glibc reads GLIBC_TUNABLES at start; musl knows no such thing.
    if [[ $libc == glibc ]]; then
        grep -q GLIBC_TUNABLES "$binary" || fail "$name: not linked with glibc"
    else
        grep -q GLIBC_TUNABLES "$binary" && fail "$name: linked with glibc, not musl"
    fi
    what=$(file -b "$binary")
    # shellcheck disable=SC2053
    [[ $what == $glob ]] || fail "$name: the row's file glob '$glob' does not match '$what'"
    [[ $glob == "ELF $bits-bit"* ]] || fail "$name: the file glob '$glob' does not say ELF $bits-bit"
done < <(cmake -D ZORVAN_LIST=rows -P "$(dirname "$0")/../cmake/platforms.cmake")
echo "platform facts: every row against Debian's and rpm's tools; $checked built binaries against the table"
finish
