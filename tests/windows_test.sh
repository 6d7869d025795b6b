#!/usr/bin/env bash
# zorvan.exe: its PE header, imports and version resource; and the exe run under wine, in a pipe
# and on a console: the 64-bit one under this machine's wine64, the 32-bit one in the virtual
# machine of cmake/make-vm-image.sh (which says why), where the guest's own 32-bit wine runs it
# with its unit tests, this script's run checks and the guest's own figures, in one boot.
# Usage: windows_test.sh inspect ZORVAN.EXE
#        windows_test.sh run ZORVAN.EXE WINEPREFIX RUNNER     (the checks of a run, here)
#        windows_test.sh vm ZORVAN.EXE IMAGE_DIR UNIT_TESTS.EXE QEMU
#        windows_test.sh guest ZORVAN.EXE WINEPREFIX RUNNER   (in the guest: the checks of a run alone)
set -u
source "$(dirname "$0")/lib.sh"
exe=$2
version=$ZORVAN_VERSION

# The header, the imports and the version resource, as Windows and Explorer's Properties see them.
inspect() {
    local headers dlls fields format subsystem="5 0"
    format=$(pe_format_of "$(binary_header "$exe")")
    [[ $format == pei-x86-64 ]] && subsystem="5 2"
    headers=$(pe_headers "$exe")
    [[ $(pe_file_format "$headers") == "$format" ]] || fail "not $format: $(pe_file_format "$headers")"
    pe_console "$headers" || fail "not a console program"
    read -r major minor <<<"$subsystem"
    grep -q $'MajorSubsystemVersion\t'"$major"'$' <<<"$headers" &&
        grep -q $'MinorSubsystemVersion\t'"$minor"'$' <<<"$headers" ||
        fail "subsystem version is not $major.$minor"
    dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
    [[ $dlls == "KERNEL32.dll msvcrt.dll " ]] || fail "imports from $dlls, not KERNEL32.dll and msvcrt.dll only"
    grep -q 'GlobalMemoryStatusEx' <<<"$headers" || fail "GlobalMemoryStatusEx is not imported"
    "$(pe_objdump "$exe")" -t "$exe" | grep -qx "no symbols" || fail "not stripped: it has a symbol table"
    # No link time in the header, the source date instead: two links of the same sources give
    # the same exe.
    local stamp
    stamp=$(TZ=UTC date -d "@$ZORVAN_SOURCE_DATE_EPOCH" '+%a %b %e %H:%M:%S %Y')
    grep -qx $'Time/Date\t\t'"$stamp" <<<"$headers" ||
        fail "the PE header's time is not the source date $stamp: $(grep Time/Date <<<"$headers")"
    echo "$format, console, Windows $major.$minor, imports from $dlls"
    # What the README.txt of the zip says of them, which no Windows here can try: the oldest
    # Windows the subsystem version names, and the DLLs.
    local readme oldest
    readme=$(dirname "$exe")/README.txt # beside it in the zip, made in generated/ of its build
    [[ -f $readme ]] || readme=$(dirname "$exe")/generated/README.txt
    readme=$(tr -d '\r' <"$readme" | tr -s ' \n' '  ')
    case $major.$minor in
    5.0) oldest="runs on Windows 2000 and later (32-bit" ;;
    5.2) oldest="on Windows XP x64 and Server 2003 and later (64-bit" ;;
    esac
    [[ $readme == *"$oldest"* ]] || fail "README.txt does not say that zorvan.exe ${oldest:-runs on Windows $major.$minor}"
    dlls=${dlls% }
    [[ $readme == *"needs no DLL beyond ${dlls// / and },"* ]] ||
        fail "README.txt does not say that it needs no DLL beyond ${dlls// / and }"

    fields=$(/usr/bin/python3 - "$exe" <<'PYTHON'
import sys, pefile
pe = pefile.PE(sys.argv[1])
for info in pe.FileInfo:
    for entry in info:
        if entry.Key == b"StringFileInfo":
            for table in entry.StringTable:
                print("StringTable=%s" % table.LangID.decode().upper())
                for key, value in sorted(table.entries.items()):
                    print(key.decode() + "=" + value.decode())
        if entry.Key == b"VarFileInfo":
            for var in entry.Var:
                for language, codepage in [(v & 0xFFFF, v >> 16) for v in [var.entry[b"Translation"]] if isinstance(v, int)] or []:
                    print("Translation=%04X%04X" % (language, codepage))
                if isinstance(var.entry.get(b"Translation"), str):
                    language, codepage = var.entry[b"Translation"].split()
                    print("Translation=%04X%04X" % (int(language, 16), int(codepage, 16)))
fixed = pe.VS_FIXEDFILEINFO[0]
print("FILEVERSION=%d,%d,%d,%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                   fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))
PYTHON
)
    local major_version=${version%%.*} minor_version=$((10#${version#*.}))
    # The names a user sees in Explorer and inventory tools, stated here once more.
    for expected in "FileVersion=$version" "ProductVersion=$version" ProductName=zorvan \
        OriginalFilename=zorvan.exe InternalName=zorvan "CompanyName=zorvan developers" \
        "FILEVERSION=$major_version,$minor_version,0,0" \
        "LegalCopyright=Copyright (c) 2026 zorvan developers. MIT License." \
        "FileDescription=zorvan: total and available physical memory in bytes"; do
        grep -qxF "$expected" <<<"$fields" || fail "version resource lacks $expected: $fields"
    done
    # Windows looks the strings up by the language and code page that Translation names.
    local table translation
    table=$(sed -n 's/^StringTable=//p' <<<"$fields")
    translation=$(sed -n 's/^Translation=//p' <<<"$fields")
    [[ -n $table && $table == "$translation" ]] ||
        fail "Translation $translation does not name the string table $table"
    echo "version resource: $(tr '\n' ';' <<<"$fields")"
}

[[ $1 == guest ]] || inspect
[[ $1 == inspect ]] && finish

# In the virtual machine: this script, the library and the screens it reads, the exe and its unit
# tests go in; the guest runs the unit tests under its wine, then this script's run checks, and
# its log comes back here.
if [[ $1 == vm ]]; then
    image=$3 unit_tests=$4
    mkdir -p "$work/job/tests"
    cp "$(dirname "$0")"/{lib.sh,windows_test.sh,screens.txt} "$work/job/tests/"
    cp "$exe" "$work/job/zorvan.exe"
    cp "$unit_tests" "$work/job/zorvan_windows_tests.exe"
    cat >"$work/job/job.sh" <<JOB
export ZORVAN_VERSION=$version CI=${CI:-} WINEDEBUG=-all XDG_RUNTIME_DIR=/run/user/0
# The guest's init gives no runtime directory (see below): one for every wine of the job.
mkdir -p -m 700 /run/user/0
# One wineserver for every run: each run would otherwise start it and wine's services anew,
# seconds under the emulator.
wineserver -p
echo "== the unit tests, under the guest's wine"
# More memory than a 32-bit count holds, or a count cut to 32 bits would pass unseen.
awk '\$1 == "MemTotal:" && \$2 * 1024 <= 4294967296 { print "FAIL: the guest has " \$2 " kB, not above 4 GiB"; exit 1 }' /proc/meminfo || exit 1
wine zorvan_windows_tests.exe || { echo "FAIL: the unit tests failed"; exit 1; }
echo "== the run checks"
exec bash tests/windows_test.sh guest zorvan.exe /root/.wine "\$(command -v wine)"
JOB
    SECONDS=0
    ZORVAN_VM_QEMU=$5 sh "$(dirname "$0")/../cmake/vm-run.sh" "$image" "$work/job" "$work/out"
    status=$?
    cat "$work/out/log" 2>/dev/null
    ((status == 0)) || fail "in the virtual machine: status $status"
    echo "the virtual machine: one boot, $SECONDS s, under $(cat "$work/out/accel" 2>/dev/null || echo "an accelerator it did not say")"
    finish
fi

export WINEPREFIX=$3 WINEDEBUG=-all
# Debian 13's 64-bit wine 10 aborts ("free(): invalid pointer") wherever TMPDIR is set: wine runs
# without it, its server's directory in /tmp as for any user of wine. The server outlives the
# runs (by seconds here, in the guest for good): it is ended with the test, and its directory goes.
unset TMPDIR
trap 'wine_end "${wine%64}server"; rm -rf "$work"' EXIT
# Without XDG_RUNTIME_DIR (su, a cron job, a VM's init) the Wayland driver of wine's desktop says
# so on standard error, in whichever run starts the desktop again: a wineserver leaves seconds
# after its last program, and then a checked standard error (the write error's) takes the line.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# The platform's runner, as zorvan_find_program (cmake/platforms.cmake) finds it: the 64-bit loader
# itself; in the guest, its wine, which runs a 32-bit exe with the 32-bit loader.
wine=$4
# Standard error goes to a file: wine's own complaints are shown when a run fails.
wine_run() { "$wine" "$exe" "$@" 2>"$work/wine.err"; }
wine_failed() { fail "$*"; echo "wine's standard error:"; cat "$work/wine.err"; }
crlf() { sed 's/$/\r/'; }

# The first run in a new prefix sets the prefix up; its screen counts like any other.
wine_run /m >"$work/out"; status=$?
((status == 0)) || wine_failed "zorvan.exe /m: status $status"
total=$(screen_count "$work/out" TotalPhysicalMemory)
available=$(screen_count "$work/out" TotalAvailableMemory)
expected_screen plain "$total" "$available" | crlf >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "plain screen: $(od -c "$work/out" | head)"
# Physical, not virtual: a 64-bit process's available virtual space is terabytes.
total=${total//,/} available=${available//,/}
((available > 0 && available <= total)) || fail "available $available is not within the total $total"
mem_total=$(mem_total_bytes)
difference=$((total > mem_total ? total - mem_total : mem_total - total))
((difference <= 8 * 1024 * 1024)) || fail "total $total is not within 8 MiB of MemTotal $mem_total"

# The console calls that zorvan.exe makes itself, in order, from wine's relay trace of its imports:
# "get HANDLE", "set HANDLE MODE", and "write" for its write of standard output.
console_calls() {
    grep -aoE 'Call (KERNEL32\.[GS]etConsoleMode\([0-9a-f]+(,[0-9a-f]+)?|msvcrt\._write\(00000001)' "$1" |
        sed -E 's/.*GetConsoleMode\(([0-9a-f]+).*/get \1/; s/.*SetConsoleMode\(([0-9a-f]+),([0-9a-f]+)/set \1 \2/
            s/.*_write.*/write/' | paste -sd ' '
}

# Into a pipe, every screen: the escape sequences pass through the text-mode stream unchanged
# (only \n gains a \r), and the console is neither asked nor changed.
for args in "" /m "/?"; do
    # shellcheck disable=SC2086
    WINEDEBUG=+relay wine_run $args | cat >"$work/out"
    calls=$(console_calls "$work/wine.err")
    [[ $calls == write ]] || fail "zorvan.exe $args into a pipe made console calls: $calls"
done
wine_run >"$work/out"
expected_screen colour "$(grouped "$total")" "$(screen_count "$work/out" TotalAvailableMemory)" |
    crlf >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "colour screen into a pipe: $(od -c "$work/out" | head)"

# On a console, which wine gives a program whose standard output or error is a pseudo-terminal:
# the colour screen turns on virtual terminal processing (0x4) for the handle it goes to, before
# it goes out, and gives that handle its earlier mode back after. Standard error alone on the
# console, standard output a pipe, is no console to the screen: no console call. /m makes none.
on_console() { # case redirections screen trace
    WINEDEBUG=+relay script -qec "$(printf '%q ' "$wine" "$exe")$2" /dev/null >"$work/console" 2>&1
    local calls
    calls=$(console_calls "$4")
    grep -aq $'\e\[36m' "$3" || fail "$1: no colour screen"
    if [[ $1 == "standard error alone on the console" ]]; then
        [[ $calls == write ]] && echo "$1: $calls" || fail "$1: console calls $calls"
        return
    fi
    if [[ $calls =~ ^get\ ([0-9a-f]+)\ set\ ([0-9a-f]+)\ ([0-9a-f]+)\ write\ set\ ([0-9a-f]+)\ ([0-9a-f]+)$ ]] &&
        [[ ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" && ${BASH_REMATCH[2]} == "${BASH_REMATCH[4]}" ]] &&
        ((0x${BASH_REMATCH[3]} == (0x${BASH_REMATCH[5]} | 4) && (0x${BASH_REMATCH[5]} & 4) == 0)); then
        echo "$1: $calls"
    else
        fail "$1: the calls were '$calls', not: get the mode, set it with 0x4, write, set it back"
    fi
}
on_console "both on the console" "" "$work/console" "$work/console"
on_console "standard output alone on the console" " 2>$(printf %q "$work/trace")" "$work/console" "$work/trace"
on_console "standard error alone on the console" " | cat >$(printf %q "$work/piped")" "$work/piped" "$work/console"
WINEDEBUG=+relay script -qec "$(printf '%q ' "$wine" "$exe") /m" /dev/null >"$work/console" 2>&1
calls=$(console_calls "$work/console")
[[ $calls == write ]] || fail "zorvan.exe /m on a console made console calls: $calls"

# Usage, byte for byte; so for a one-character last argument (its second character is the
# terminating NUL) and an empty one (it has none).
expected_screen usage | crlf >"$work/expected"
for args in "/?" m ""; do
    wine_run "$args" >"$work/out"; status=$?
    ((status == 0)) && cmp -s "$work/out" "$work/expected" || wine_failed "zorvan.exe '$args': not the usage screen: $(od -c "$work/out")"
done

# A write error is reported on Windows too.
# One line in the text mode's CR LF, the reason being the system's message.
"$wine" "$exe" /m 2>"$work/err" >/dev/full; status=$?
reason=$(sed -n '1s/^zorvan: write error: \([^\r]\{1,\}\)\r$/\1/p' "$work/err")
((status == 1)) && [[ -n $reason ]] && printf 'zorvan: write error: %s\r\n' "$reason" | cmp -s - "$work/err" ||
    fail "zorvan.exe /m >/dev/full: status $status, standard error $(od -c "$work/err" | head -n 4)"

echo "$(binary_header "$exe") zorvan.exe under $wine: total $total bytes (MemTotal $mem_total), available $available"
finish
