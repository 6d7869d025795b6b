#!/usr/bin/env bash
# Installing and packaging: cmake --install into a temporary prefix, the manual page, the .deb
# and the RPM (checked by lintian and rpmlint, installed into and removed from a private root),
# and the archive target's .tar.gz or .zip.
# Exit status 77 tells CTest that the check was skipped, and why.
# Usage: install_test.sh install BUILD_DIR [EMULATOR] | manual MAN_PAGE
#        | deb BUILD_DIR [EMULATOR] | rpm BUILD_DIR [EMULATOR] | archive BUILD_DIR
#        | dist BUILD_DIR...
set -u
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIPPED: $*"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
emulator=${3:-}
# A cross-built zorvan runs through its emulator.
run() { ${emulator:+"$emulator"} "$@"; }

case $1 in
install)
    cmake --install "$2" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
    [[ -x $work/prefix/bin/zorvan ]] || fail "no bin/zorvan"
    [[ -f $work/prefix/share/man/man1/zorvan.1.gz ]] || fail "no share/man/man1/zorvan.1.gz"
    left=$(find "$work/prefix" -type f | sort | tr "\n" " ")
    [[ $left == "$work/prefix/bin/zorvan $work/prefix/share/man/man1/zorvan.1.gz " ]] || fail "installed $left"
    out=$(run "$work/prefix/bin/zorvan" /m); status=$?
    ((status == 0)) || fail "installed zorvan /m: status $status"
    [[ $out == $'\nZorvantikelbrume Ver0.02 By Quenthask\n'*'TotalAvailableMemory:'*' Byte' ]] ||
        fail "installed zorvan /m: $out"
    ;;
manual)
    command -v man >/dev/null || skip "man is missing (apt-get install man-db)"
    # From a narrow terminal to a wide one: no warning, and no word broken by a hyphen.
    for width in 30 40 60 80 120 200; do
        warnings=$(MANWIDTH=$width man --warnings -E UTF-8 -l "$2" 2>&1 >"$work/page")
        [[ -z $warnings ]] || fail "man --warnings at $width columns: $warnings"
        broken=$(grep -n '[[:alpha:]]‐$' "$work/page")
        [[ -z $broken ]] || fail "words hyphenated at $width columns: $broken"
    done
    MANWIDTH=80 man -E UTF-8 -l "$2" >"$work/page" 2>/dev/null
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES NOTES; do
        grep -q "^$section\$" "$work/page" || fail "no $section section"
    done
    grep -q 'zorvan \[/m\]' "$work/page" || fail "synopsis is not 'zorvan [/m]'"
    wide=$(sed -n '/^EXAMPLES$/,/^[A-Z]/p' "$work/page" | awk 'length > 72')
    [[ -z $wide ]] || fail "examples wider than 72 columns: $wide"
    ;;
deb)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing"
    (cd "$work" && umask 022 && cpack -G DEB --config "$2/CPackConfig.cmake" >cpack.log 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    deb=$(find "$work" -maxdepth 1 -name 'zorvan_*.deb')
    [[ -f $deb ]] || { fail "no .deb made"; ls "$work"; exit 1; }
    field() { dpkg-deb -f "$deb" "$1"; }
    [[ $(field Package) == zorvan && $(field Version) == 0.02 && $(field Section) == utils ]] ||
        fail "control: $(dpkg-deb -f "$deb")"
    [[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no maintainer or description"
    arch=$(file -L "$2/zorvan")
    case $(field Architecture) in
    amd64) [[ $arch == *x86-64* ]] ;;
    arm64) [[ $arch == *aarch64* ]] ;;
    armhf) [[ $arch == *32-bit*ARM* ]] ;;
    riscv64) [[ $arch == *RISC-V* ]] ;;
    i386) [[ $arch == *80386* ]] ;;
    *) false ;;
    esac || fail "Architecture $(field Architecture) for $arch"
    # A static zorvan depends on nothing; a dynamic one on the C library at least.
    if [[ $arch == *'statically linked'* ]]; then
        [[ -z $(field Depends) ]] || fail "a static zorvan depends on $(field Depends)"
    else
        [[ $(field Depends) == *libc6* ]] || fail "a dynamic zorvan depends on '$(field Depends)'"
    fi
    contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | grep -v '/$' | sort | tr '\n' ' ')
    expected="-rw-r--r-- ./usr/share/doc/zorvan/changelog.gz -rw-r--r-- ./usr/share/doc/zorvan/copyright"
    expected+=" -rw-r--r-- ./usr/share/lintian/overrides/zorvan -rw-r--r-- ./usr/share/man/man1/zorvan.1.gz"
    expected+=" -rwxr-xr-x ./usr/bin/zorvan "
    [[ $contents == "$expected" ]] || fail "contents: $contents"

    if command -v lintian >/dev/null; then
        # Clean means no error and no warning; informational tags are shown but do not fail.
        lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
            fail "lintian: $(grep -v 'running with root' "$work/lintian.log")"
        echo "lintian: $(grep -c '^[EW]:' "$work/lintian.log") errors and warnings"
    else
        echo "SKIPPED (one check): lintian is missing (apt-get install lintian)"
    fi

    # dpkg -i and -r into a root of its own: the machine's own package database stays untouched.
    if ((EUID == 0)); then
        root=$work/root
        mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
        touch "$root/var/lib/dpkg/status"
        # A package of another architecture goes into the private root all the same.
        dpkg_root=(dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends
            --force-architecture)
        "${dpkg_root[@]}" -i "$deb" >/dev/null || fail "dpkg -i failed"
        run "$root/usr/bin/zorvan" /m >/dev/null || fail "zorvan from the package does not run"
        "${dpkg_root[@]}" -r zorvan >/dev/null || fail "dpkg -r failed"
        left=$(find "$root" -path "$root/var" -prune -o -type f -print)
        [[ -z $left ]] || fail "dpkg -r left $left"
    else
        echo "dpkg -i and -r not tried: they need root"
    fi
    ;;
rpm)
    command -v rpmbuild >/dev/null || skip "rpmbuild is missing (apt-get install rpm)"
    (cd "$work" && umask 022 && cpack -G RPM --config "$2/CPackConfig.cmake" >cpack.log 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack -G RPM failed"; }
    rpm=$(find "$work" -maxdepth 1 -name 'zorvan-*.rpm')
    [[ -f $rpm ]] || { fail "no .rpm made"; ls "$work"; exit 1; }
    query() { rpm -qp --qf "$1" "$rpm" 2>/dev/null; }
    [[ $(query '%{NAME} %{VERSION} %{RELEASE} %{LICENSE}') == "zorvan 0.02 1 MIT" ]] ||
        fail "header: $(rpm -qip "$rpm")"
    [[ -n $(query '%{PACKAGER}') ]] || fail "no packager"
    files=$(rpm -qlp "$rpm" 2>/dev/null | grep -v '^/usr/lib/.build-id' | tr '\n' ' ')
    [[ $files == "/usr/bin/zorvan /usr/share/licenses/zorvan /usr/share/licenses/zorvan/LICENSE /usr/share/man/man1/zorvan.1.gz " ]] ||
        fail "files: $files"
    if command -v rpmlint >/dev/null; then
        # The project's filters for its deliberate choices; errors fail, warnings are shown. A
        # dynamic zorvan (a sanitizer build) needs no filter for a static one: rpmlint would
        # report it unused.
        filters=$(dirname "$0")/../packaging/zorvan.rpmlintrc
        if ! file -L "$2/zorvan" | grep -q 'statically linked'; then
            grep -v statically-linked-binary "$filters" >"$work/dynamic.rpmlintrc"
            filters=$work/dynamic.rpmlintrc
        fi
        rpmlint -r "$filters" "$rpm" >"$work/rpmlint.log" 2>&1
        grep -E '^zorvan|packages and' "$work/rpmlint.log"
        grep -q ' 0 errors' "$work/rpmlint.log" || fail "rpmlint found errors"
    else
        echo "SKIPPED (one check): rpmlint is missing (apt-get install rpmlint)"
    fi
    # Into a scratch root and out again (a package of another architecture too); zorvan runs from
    # there. Debian's rpm warns that alien is the way onto Debian itself: not what this is.
    root=$work/rpmroot
    rpm_root=(rpm --root "$root" --nodeps)
    { rpm --root "$root" --initdb && "${rpm_root[@]}" -i --ignorearch "$rpm"; } 2>"$work/rpm.err" ||
        fail "rpm -i failed: $(cat "$work/rpm.err")"
    run "$root/usr/bin/zorvan" /m >/dev/null || fail "zorvan from the RPM does not run"
    "${rpm_root[@]}" -e zorvan 2>"$work/rpm.err" || fail "rpm -e failed: $(cat "$work/rpm.err")"
    # What is left beside the package database (Debian's rpm keeps it in ~/.rpmdb).
    left=$(find "$root" \( -path "$root/var" -o -path "$root/root/.rpmdb" \) -prune -o -type f -print)
    [[ -z $left ]] || fail "rpm -e left $left"
    ;;
dist)
    shift
    for tool in rpmbuild zip; do
        command -v $tool >/dev/null || skip "$tool is missing (apt-get install rpm zip)"
    done
    bash "$(dirname "$0")/../cmake/dist.sh" "$work/dist" 1797033600 "$@" >"$work/dist.log" 2>&1 ||
        { cat "$work/dist.log"; fail "dist.sh failed"; }
    expected=""
    for dir in "$@"; do
        if [[ -f $dir/zorvan.exe ]]; then
            expected+=" $(basename "$(find "$dir" -maxdepth 1 -name 'zorvan-0.02-windows-*.zip')")"
        else
            deb=$(dpkg-deb -f "$(find "$dir/packages" -maxdepth 1 -name '*.deb')" Architecture)
            rpm=$(rpm -qp --qf '%{ARCH}' "$(find "$dir/packages" -maxdepth 1 -name '*.rpm')" 2>/dev/null)
            expected+=" zorvan_0.02_$deb.deb zorvan-0.02-1.$rpm.rpm"
            expected+=" $(basename "$(find "$dir" -maxdepth 1 -name 'zorvan-0.02-linux-*.tar.gz')")"
        fi
    done
    expected=$(tr ' ' '\n' <<<"$expected SHA256SUMS" | grep . | LC_ALL=C sort | tr '\n' ' ')
    contents=$(cd "$work/dist" && LC_ALL=C ls | tr '\n' ' ')
    [[ $contents == "$expected" ]] || fail "dist holds $contents, not $expected"
    (cd "$work/dist" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not hold"
    # Every artifact has its line: sha256sum -c checks only the files that are listed.
    summed=$(awk '{ print $2 }' "$work/dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
    [[ "SHA256SUMS $summed" == "$contents" ]] || fail "SHA256SUMS covers $summed"
    echo "dist: $contents"
    ;;
archive)
    if [[ -f $2/zorvan.exe ]] && ! command -v zip >/dev/null; then
        skip "zip is missing (apt-get install zip)"
    fi
    cmake --build "$2" --target archive >"$work/build.log" 2>&1 ||
        { cat "$work/build.log"; fail "the archive target failed"; }
    archive=$(find "$2" -maxdepth 1 -name 'zorvan-0.02-*.tar.gz' -o -maxdepth 1 -name 'zorvan-0.02-*.zip')
    [[ -f $archive ]] || { fail "no archive made"; exit 1; }
    name=$(basename "$archive")
    case $name in
    *.zip)
        command -v unzip >/dev/null || skip "unzip is missing (apt-get install unzip)"
        contents=$(unzip -Z1 "$archive" | sort | tr '\n' ' ')
        [[ $contents == "LICENSE README.txt zorvan.exe " ]] || fail "$name holds $contents"
        # Notepad before Windows 10 shows a text without CR LF line ends as one line.
        unzip -p "$archive" README.txt >"$work/README.txt"
        lines=$(wc -l <"$work/README.txt")
        [[ $lines -gt 10 && $(grep -c $'\r$' "$work/README.txt") == "$lines" ]] ||
            fail "README.txt does not end every line in CR LF"
        ;;
    *)
        contents=$(tar -tzvf "$archive" | awk '{ print $1, $2, $6 }' | sort | tr '\n' ' ')
        top=${name%.tar.gz}
        expected="-rw-r--r-- 0/0 $top/LICENSE -rw-r--r-- 0/0 $top/README.md -rw-r--r-- 0/0 $top/zorvan.1 -rwxr-xr-x 0/0 $top/zorvan drwxr-xr-x 0/0 $top/ "
        [[ $contents == "$expected" ]] || fail "$name holds $contents"
        ;;
    esac
    echo "$name: $contents"
    ;;
esac

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "$1: all checks passed"
