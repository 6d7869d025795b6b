#!/usr/bin/env bash
# Installing and packaging: cmake --install into a temporary prefix, the manual page, the .deb
# (installed into and removed from a private dpkg root), and the archive target's .tar.gz or .zip.
# Exit status 77 tells CTest that the check was skipped, and why.
# Usage: install_test.sh install BUILD_DIR [EMULATOR] | manual MAN_PAGE | deb BUILD_DIR [EMULATOR]
#        | archive BUILD_DIR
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
    [[ -f $work/prefix/share/man/man1/zorvan.1 ]] || fail "no share/man/man1/zorvan.1"
    out=$(run "$work/prefix/bin/zorvan" /m); status=$?
    ((status == 0)) || fail "installed zorvan /m: status $status"
    [[ $out == $'\nZorvantikelbrume Ver0.02 By Quenthask\n'*'TotalAvailableMemory:'*' Byte' ]] ||
        fail "installed zorvan /m: $out"
    ;;
manual)
    command -v man >/dev/null || skip "man is missing (apt-get install man-db)"
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$2" 2>&1 >"$work/page")
    [[ -z $warnings ]] || fail "man --warnings: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES NOTES; do
        grep -q "^$section\$" "$work/page" || fail "no $section section"
    done
    grep -q 'zorvan \[/m\]' "$work/page" || fail "synopsis is not 'zorvan [/m]'"
    ;;
deb)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing"
    (cd "$work" && cpack -G DEB --config "$2/CPackConfig.cmake" >cpack.log 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
    deb=$(find "$work" -maxdepth 1 -name 'zorvan_*.deb')
    [[ -f $deb ]] || { fail "no .deb made"; ls "$work"; exit 1; }
    field() { dpkg-deb -f "$deb" "$1"; }
    [[ $(field Package) == zorvan && $(field Version) == 0.02 && $(field Section) == utils ]] ||
        fail "control: $(dpkg-deb -f "$deb")"
    [[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no maintainer or description"
    # A static zorvan depends on nothing; a dynamic one on the C library at least.
    if file -L "$2/zorvan" | grep -q 'statically linked'; then
        [[ -z $(field Depends) ]] || fail "a static zorvan depends on $(field Depends)"
    else
        [[ $(field Depends) == *libc6* ]] || fail "a dynamic zorvan depends on '$(field Depends)'"
    fi
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort | tr '\n' ' ')
    [[ $contents == "./usr/bin/zorvan ./usr/share/man/man1/zorvan.1 " ]] || fail "contents: $contents"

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
archive)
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
