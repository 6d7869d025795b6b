#!/usr/bin/env bash
# zorvan.exe: the 64-bit build runs under wine, in a pipe and on a console; the 32-bit build,
# which this kernel cannot run, is inspected as a file; both carry their version resource.
# Exit status 77 tells CTest that the test was skipped, and why.
# Usage: windows_test.sh run64 ZORVAN64.EXE WINEPREFIX | windows_test.sh inspect32 ZORVAN32.EXE
set -u
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    ((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
    echo "all checks passed"
    exit 0
}

# The version resource, as Explorer's Properties shows it.
version_resource() { # exe
    if ! /usr/bin/python3 -c 'import pefile' 2>/dev/null; then
        echo "SKIPPED (one check): the version resource needs python3-pefile"
        return
    fi
    local fields
    fields=$(/usr/bin/python3 - "$1" <<'PYTHON'
import sys, pefile
pe = pefile.PE(sys.argv[1])
for info in pe.FileInfo:
    for entry in info:
        if entry.Key == b"StringFileInfo":
            for table in entry.StringTable:
                for key, value in sorted(table.entries.items()):
                    print(key.decode() + "=" + value.decode())
fixed = pe.VS_FIXEDFILEINFO[0]
print("FILEVERSION=%d,%d,%d,%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                   fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))
PYTHON
)
    for expected in FileVersion=0.02 ProductVersion=0.02 ProductName=zorvan FILEVERSION=0,2,0,0 \
        "LegalCopyright=Copyright (c) 2026 zorvan developers. MIT License." \
        "FileDescription=zorvan: total and available physical memory in bytes"; do
        grep -qxF "$expected" <<<"$fields" || fail "version resource lacks $expected: $fields"
    done
    echo "version resource: $(tr '\n' ';' <<<"$fields")"
}

if [[ $1 == inspect32 ]]; then
    exe=$2
    objdump=i686-w64-mingw32-objdump
    command -v $objdump >/dev/null || { echo "SKIPPED: $objdump is missing (binutils-mingw-w64-i686)"; exit 77; }
    $objdump -f "$exe" | grep -q 'file format pei-i386' || fail "not a PE32 (pei-i386) file: $($objdump -f "$exe")"
    headers=$($objdump -p "$exe")
    grep -q $'Subsystem\t\t00000003\t(Windows CUI)' <<<"$headers" || fail "not a console program"
    grep -q $'MajorSubsystemVersion\t5' <<<"$headers" && grep -q $'MinorSubsystemVersion\t0' <<<"$headers" ||
        fail "subsystem version is not 5.0 (Windows 2000)"
    dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
    [[ $dlls == "KERNEL32.dll msvcrt.dll " ]] || fail "imports from $dlls, not KERNEL32.dll and msvcrt.dll only"
    grep -q 'GlobalMemoryStatusEx' <<<"$headers" || fail "GlobalMemoryStatusEx is not imported"
    $objdump -t "$exe" | grep -qx "no symbols" || fail "not stripped: it has a symbol table"
    version_resource "$exe"
    echo "32-bit zorvan.exe: pei-i386, console, Windows 5.0, imports from $dlls(it cannot run on this kernel)"
    finish
fi

exe=$2
export WINEPREFIX=$3 WINEDEBUG=-all
# Debian's wine wrapper takes the 32-bit loader whenever wine32 is installed, which this kernel
# cannot start: the 64-bit exe goes to the 64-bit loader itself.
if [[ -x /usr/lib/wine/wine64 ]]; then
    wine=/usr/lib/wine/wine64
elif command -v wine64 >/dev/null; then
    wine=wine64
else
    echo "SKIPPED: wine64 is missing (apt-get install wine64 wine)"
    exit 77
fi
# Standard error goes to a file: wine's own complaints are shown when a run fails.
run() { "$wine" "$exe" "$@" 2>"$WINEPREFIX.err"; }
wine_failed() { fail "$*"; echo "wine's standard error:"; cat "$WINEPREFIX.err"; }

# The first run in a new prefix sets the prefix up; its screen counts like any other.
out=$(run /m; echo "status $?")
[[ $out == *$'\nstatus 0' ]] || wine_failed "zorvan.exe /m: ${out##*$'\n'}"
out=${out%$'\n'status *}
mapfile -t lines <<<"$out"
[[ ${#lines[@]} == 5 ]] || { wine_failed "zorvan.exe /m: ${#lines[@]} lines: $out"; finish; }
[[ ${lines[0]} == $'\r' && ${lines[1]} == $'Zorvantikelbrume Ver0.02 By Quenthask\r' &&
   ${lines[2]} == $'-------------------------------------\r' ]] || fail "plain screen head: $(od -c <<<"$out" | head)"
[[ ${lines[3]} =~ ^TotalPhysicalMemory\ :\ *([0-9,]+)\ Byte$'\r'$ ]] || fail "total line: ${lines[3]}"
total=${BASH_REMATCH[1]//,/}
[[ ${lines[4]} =~ ^TotalAvailableMemory:\ *([0-9]{1,3}(,[0-9]{3})*)\ Byte$'\r'$ ]] || fail "available line: ${lines[4]}"
# Physical, not virtual: a 64-bit process's available virtual space is terabytes.
available=${BASH_REMATCH[1]//,/}
((available > 0 && available <= total)) || fail "available $available is not within the total $total"
mem_total=$(( $(awk '$1 == "MemTotal:" { print $2 }' /proc/meminfo) * 1024 ))
difference=$((total > mem_total ? total - mem_total : mem_total - total))
((difference <= 8 * 1024 * 1024)) || fail "total $total is not within 8 MiB of MemTotal $mem_total"

# Colour into a pipe: the escape sequences pass through the text-mode stream unchanged (only \n
# gains a \r), and the console's mode is neither asked nor changed.
out=$(WINEDEBUG=trace+console run | od -An -c | tr -d ' \n')
[[ $out == '\r\n033[44;37mZorvantikelbrumeVer0.02ByQuenthask033[44;0m\r\n'*'TotalPhysicalMemory:033[36m'* ]] ||
    fail "colour screen: $out"
calls=$(grep -a 'ConsoleMode' "$WINEPREFIX.err")
[[ -z $calls ]] || fail "into a pipe, console calls were made: $calls"

# Colour on a console: wine gives one to a program whose standard output is a pseudo-terminal.
# zorvan turns on virtual terminal processing (0x4) and gives the earlier mode back at exit.
if command -v script >/dev/null; then
    WINEDEBUG=trace+console script -qec "'$wine' '$exe'" /dev/null >"$WINEPREFIX.console" 2>&1
    mapfile -t modes < <(grep -ao 'SetConsoleMode ([0-9a-fA-F]*,[0-9a-fA-F]*)' "$WINEPREFIX.console" |
        sed 's/.*,\(.*\))/\1/')
    if ((${#modes[@]} != 2)); then
        fail "on a console, ${#modes[@]} SetConsoleMode calls: $(grep -a ConsoleMode "$WINEPREFIX.console")"
    else
        ((0x${modes[0]} == (0x${modes[1]} | 4) && (0x${modes[1]} & 4) == 0)) ||
            fail "on a console, SetConsoleMode ${modes[0]} and then ${modes[1]}: not VT on, then the earlier mode"
        echo "console: SetConsoleMode ${modes[0]}, then back to ${modes[1]}"
    fi
    grep -aq $'\e\[36m' "$WINEPREFIX.console" || fail "on a console, no colour screen"
else
    echo "SKIPPED (one check): the console run needs script (bsdutils)"
fi

# Usage, byte for byte.
expected=$'\r\nZorvantikelbrume Ver0.02 By Quenthask\r\n-------------------------------------\r\n   ZORVAN [/m]\r\n\r\n    /m  : Display as Mono Color\r\nstatus 0'
out=$(run /?; echo "status $?")
[[ $out == "$expected" ]] || wine_failed "usage screen: $(od -c <<<"$out")"

# A write error is reported on Windows too.
err=$("$wine" "$exe" /m 2>&1 >/dev/full); status=$?
((status == 1)) || fail "zorvan.exe /m >/dev/full: status $status: $err"
[[ $err == "zorvan: write error: "* ]] || fail "zorvan.exe /m >/dev/full: '$err'"

version_resource "$exe"
echo "64-bit zorvan.exe under $wine: total $total bytes (MemTotal $mem_total), available $available"
finish
