# What the test scripts and bench/run.sh share: the one shell reader of the project's tables,
# counting failures, skipping, running a cross-built program through its emulator, the machine's
# MemTotal, digit grouping, the expected screens and the checks that several tests make. Sourced,
# not run. The build hands every test script ZORVAN_VERSION, the configured version, in the
# environment.

# The project's tables (cmake/platforms.txt as platforms.cmake prints it, tests/architectures.txt)
# are |-separated columns, the first line naming them; blank lines and lines that begin with #
# are passed over.
# Calls function once for each row of table (a file), with the associative array `row` holding
# the row's value of each column by the column's name; a row with more or fewer columns than its
# header stops the reading, status 1, as it stops CMake's reader.
each_row() { # table function
    local line bars header=() values=() i
    local -A row
    while IFS= read -r line; do
        [[ -z $line || $line == \#* ]] && continue
        IFS='|' read -r -a values <<<"$line"
        if ((${#header[@]} == 0)); then
            header=("${values[@]}")
            continue
        fi
        bars=${line//[^|]/}
        ((${#bars} + 1 == ${#header[@]})) ||
            { echo "$1: '$line' has $((${#bars} + 1)) columns, its header ${#header[@]}" >&2; return 1; }
        row=()
        for i in "${!header[@]}"; do row[${header[i]}]=${values[i]-}; done
        "$2" || :
    done <"$1"
}

# The platform table as this machine's Debian release has it, its columns named in its first line
# (arguments go to cmake).
platform_rows() { cmake "$@" -D ZORVAN_LIST=rows -P "$(dirname "${BASH_SOURCE[0]}")/../cmake/platforms.cmake"; }

failures=0
skipped=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The test cannot run here: status 77 tells CTest, which shows it as skipped. Where CI is set
# everything is installed: a skip is a failure.
skip() {
    if [[ -n ${CI:-} ]]; then
        fail "skipped where CI is set: $*"
    else
        echo "SKIPPED: $*"
        skipped+="$*; "
    fi
    finish
}
# The status of the test: 1 when a check failed, else 77 when one was skipped, else 0.
finish() {
    if ((failures)); then
        echo "$failures check(s) failed"
        exit 1
    fi
    if [[ -n $skipped ]]; then
        echo "passed, but skipped: $skipped"
        exit 77
    fi
    echo "all checks passed"
    exit 0
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's test command, the one line of the block after "To build and run every test",
# as a newcomer copies it.
readme_test_command() {
    sed -n '/^To build and run every test/,/^```$/{/^cmake /p}' "$(dirname "${BASH_SOURCE[0]}")/../README.md" | grep .
}
# The README's first install line, the prerequisites, as a newcomer copies it.
readme_install_line() {
    grep -m 1 '^sudo apt-get install ' "$(dirname "${BASH_SOURCE[0]}")/../README.md"
}

# Ends the server of the wine whose server program is given, for WINEPREFIX, and removes what
# Debian's wine keeps of it where TMPDIR is unset and leaves for good: a directory
# /tmp/wine-XXXXXX/server-<the prefix's device>-<its inode>, both in hex.
wine_end() { # wineserver
    "$1" -k 2>/dev/null
    "$1" -w 2>/dev/null
    local dir
    for dir in /tmp/wine-*/"$(wine_server_dir "$WINEPREFIX")"; do
        [[ -d $dir ]] && rm -rf "$dir" && rmdir "${dir%/*}" 2>/dev/null
    done
    return 0
}
wine_server_dir() { printf 'server-%s-%x' "$(stat -c %D "$1")" "$(stat -c %i "$1")"; }

# A cross-built program runs through the emulator in ZORVAN_EMULATOR, when one is set.
run() { ${ZORVAN_EMULATOR:+"$ZORVAN_EMULATOR"} "$@"; }

# The source release of this tree, as a packager makes it: `package_source` of the build, which
# leaves zorvan-VERSION.tar.gz, zorvan-rpm, PKGBUILD and debian/ in the build directory.
package_source() {
    cmake --build "$ZORVAN_BUILD_DIR" --target package_source >"$work/package_source.log" 2>&1 ||
        { cat "$work/package_source.log"; fail "package_source failed"; finish; }
}
# A copy of this source tree as a contributor has it, edits and new files too, without git's own
# and the build trees.
copy_source() { # directory
    mkdir -p "$1"
    (cd "$(dirname "${BASH_SOURCE[0]}")/.." && tar -cf - --exclude='./build*' --exclude=./out \
        --exclude=./.git .) | tar -xf - -C "$1"
}
# What a tree holds below its root, files only, sorted, on one line.
files_below() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }

# Standard error of the last run, in $work/err, is exactly the one line given, line end and all,
# and its status 1: the shell's $(...) would drop a missing or doubled line end.
failed_with() { # description status line
    printf '%s\n' "$3" >"$work/expected.err"
    (($2 == 1)) && cmp -s "$work/err" "$work/expected.err" ||
        fail "$1: status $2, standard error $(od -c "$work/err" | head -n 4)"
}

mem_total_bytes() { echo $(($(awk '$1 == "MemTotal:" { print $2 }' /proc/meminfo) * 1024)); }
# a / b, to the hundredth, as the benchmarks print a ratio.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Digits grouped by threes with commas, as zorvan shows a count.
grouped() { rev <<<"$1" | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev; }

# The count that the screen in file shows on the line of label (TotalPhysicalMemory or
# TotalAvailableMemory), digits and commas as written, where the line has the field's form: the
# label and its colon, the colour's escapes or none, the count right-aligned, " Byte", and the CR
# of Windows' line end or none. Read by bash itself, as the screen is rendered below: the loops
# people wait on read and render a screen a run, and a tool's start costs more than the run.
screen_count() { # file label
    local line form="^$2 ?:("$'\e'"\[36m)? *([0-9]{1,3}(,[0-9]{3})*)("$'\e'"\[0m)? Byte"$'\r'"?$"
    while IFS= read -r line || [[ -n $line ]]; do
        if [[ $line =~ $form ]]; then echo "${BASH_REMATCH[2]}"; fi
    done <"$1"
}

# The texts every package shows a user, from their one source (packaging.cmake's summary and
# description, as the build's CPackConfig.cmake records them), in the forms the packages take:
# $work/texts.debian, Debian's Description field (the summary, then the description a line each,
# each behind a space); $work/texts.rpm, the summary with its first letter capitalised (as RPM's
# and Arch's summaries begin), then the description.
package_texts() { # build-dir
    printf 'include("%s/CPackConfig.cmake")\nfile(WRITE "%s/summary" "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\\n")\nfile(WRITE "%s/description" "${CPACK_PACKAGE_DESCRIPTION}\\n")\n' \
        "$1" "$work" "$work" >"$work/texts.cmake"
    cmake -P "$work/texts.cmake" || { fail "cannot read the package texts of $1"; return; }
    local summary
    summary=$(cat "$work/summary")
    { echo "$summary"; sed 's/^/ /' "$work/description"; } >"$work/texts.debian"
    { echo "${summary^}"; cat "$work/description"; } >"$work/texts.rpm"
}

# zorvan /m: the plain screen with the machine's total.
runs_plain() { # binary description
    run "$1" /m >"$work/plain" || fail "$2: zorvan /m: status $?"
    [[ $(screen_count "$work/plain" TotalPhysicalMemory) == "$(grouped "$(mem_total_bytes)")" ]] ||
        fail "$2: zorvan /m: $(cat "$work/plain")"
}

# The screen of mode (colour, plain or usage) for the grouped counts given, byte for byte.
expected_screen() { # mode [total-text available-text]
    local mode format=""
    while IFS=$'\t' read -r mode format; do
        [[ $mode == "$1" ]] && break
        format=""
    done <"${BASH_SOURCE[0]%/*}/screens.txt"
    [[ -n $format ]] || { echo "no screen $1 in screens.txt" >&2; return 1; }
    if [[ $1 == usage ]]; then
        # shellcheck disable=SC2059
        printf "$format" "$ZORVAN_VERSION"
    else
        # shellcheck disable=SC2059
        printf "$format" "$ZORVAN_VERSION" "$2" "$3"
    fi
}

# The release notes of CHANGELOG.md (of its newest release alone, given newest), one note a line:
# a "- " line begins a note, an indented line goes on with it after one space.
markdown_notes() { # changelog [newest]
    awk -v newest="${2:-}" '
        /^## \[Unreleased\]/ { next }
        /^## \[/ { releases++; notes = !(newest && releases > 1); next }
        /^## / { notes = 0 }
        !notes { next }
        /^- / { if (note != "") print note; note = substr($0, 3); next }
        /^ +[^ ]/ && note != "" { sub(/^ +/, ""); note = note " " $0 }
        END { if (note != "") print note }' "$1"
}
# The notes of a package changelog on standard input, one note a line, as markdown_notes gives
# them: a line beginning with bullet begins a note, one beginning with indent goes on with it.
# Headings, trailers and empty lines are passed over; any other line is shown as UNEXPECTED.
package_notes() { # bullet indent
    awk -v bullet="$1" -v indent="$2" '
        function flush() { if (note != "") print note; note = "" }
        index($0, bullet) == 1 { flush(); note = substr($0, length(bullet) + 1); next }
        index($0, indent) == 1 && note != "" { note = note " " substr($0, length(indent) + 1); next }
        /^$|^zorvan \(|^ -- |^\* / { flush(); next }
        { flush(); print "UNEXPECTED: " $0 }
        END { flush() }'
}

# What a binary's header says, read from its bytes with no tool's wording between: for ELF its
# class, byte order and machine number (e_machine) ("ELF32 LSB 40"); for PE its format, machine
# and subsystem ("PE32+ 0x8664 console").
binary_header() { # file
    # The bytes of file at an offset, as od's type (x1, u2, ...) reads them in a byte order.
    bytes_at() { od -An -t"$2" --endian="${4:-little}" -j"$1" -N"$3" "$file" | tr -d ' '; }
    local file=$1 magic
    magic=$(bytes_at 0 x1 4)
    if [[ $magic == 7f454c46 ]]; then
        local order=LSB endian=little
        (($(bytes_at 5 u1 1) == 2)) && order=MSB endian=big
        echo "ELF$(($(bytes_at 4 u1 1) * 32)) $order $(bytes_at 18 u2 2 $endian)"
    elif [[ $magic == 4d5a* ]]; then
        local pe format subsystem
        pe=$(bytes_at 60 u4 4)
        [[ $(bytes_at "$pe" x1 4) == 50450000 ]] || { echo "MZ without PE"; return; }
        case $(bytes_at $((pe + 24)) x2 2) in 010b) format=PE32 ;; 020b) format=PE32+ ;; *) format="PE magic" ;; esac
        subsystem=$(bytes_at $((pe + 24 + 68)) u2 2)
        case $subsystem in 2) subsystem=gui ;; 3) subsystem=console ;; esac
        echo "$format 0x$(bytes_at $((pe + 4)) x2 2 | sed 's/^0*//') $subsystem"
    else
        echo "neither ELF nor PE: $magic"
    fi
}
# A package's changelog as its own tools give it, in $work/changelog: the .deb's file, rpm's
# --changelog.
package_changelog() { # .deb-or-.rpm
    case $1 in
    *.deb) dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/share/doc/zorvan/changelog.gz | gzip -d ;;
    *.rpm) rpm -qp --changelog "$1" 2>/dev/null ;;
    esac >"$work/changelog"
}
# The version of a package changelog's newest entry, by dpkg's and rpm's own tools: Debian's as
# the entry gives it (0.02), RPM's with its release (0.02-1).
package_changelog_version() { # .deb-or-.rpm
    package_changelog "$1"
    case $1 in
    *.deb) dpkg-parsechangelog -l "$work/changelog" -S Version ;;
    *.rpm) sed -n '1s/^\* .* - //p' "$work/changelog" ;;
    esac
}
# The release notes that a package's changelog carries, one note a line, as markdown_notes gives
# them, read by dpkg's and rpm's own tools: of every release, or of the newest alone, given newest.
# Its lines as the package has them are left in $work/changelog.lines.
package_changelog_notes() { # .deb-or-.rpm [newest]
    package_changelog "$1"
    case $1 in
    *.deb)
        if [[ -n ${2:-} ]]; then
            dpkg-parsechangelog -l "$work/changelog" -S Changes | sed '1,/^\.$/d'
        else
            cat "$work/changelog"
        fi >"$work/changelog.lines"
        package_notes '  * ' '    ' <"$work/changelog.lines" ;;
    *.rpm)
        if [[ -n ${2:-} ]]; then
            sed -n '2,/^$/p' "$work/changelog" | sed '/^$/d'
        else
            cat "$work/changelog"
        fi >"$work/changelog.lines"
        package_notes '- ' '  ' <"$work/changelog.lines" ;;
    esac
}

# lintian finds no error and no warning in what it is given (.debs, a .changes), with the options
# given, in one run; what else it says is shown. It leaves a directory of its own in TMPDIR: the
# work directory holds it.
lintian_clean() { # file... [option...]
    TMPDIR=$work lintian --fail-on error,warning "$@" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(grep -v 'running with root' "$work/lintian.log")"
    grep -E '^[EWIPO]:' "$work/lintian.log"
}

# binutils' objdump for a Windows exe's processor, and what it says of the exe's headers (its
# file format, pei-x86-64 or pei-i386, among them), times in UTC.
pe_objdump() { # exe
    if [[ $(pe_format_of "$(binary_header "$1")") == pei-x86-64 ]]; then echo x86_64-w64-mingw32-objdump; else echo i686-w64-mingw32-objdump; fi
}
# objdump's name for the format of a PE whose header binary_header gives: PE32+ for x86-64
# (machine 0x8664) is pei-x86-64, PE32 for i386 (0x14c) pei-i386.
pe_format_of() { # header
    case $1 in "PE32+ 0x8664 "*) echo pei-x86-64 ;; "PE32 0x14c "*) echo pei-i386 ;; *) echo "no PE format known for '$1'" ;; esac
}
pe_headers() { TZ=UTC "$(pe_objdump "$1")" -p "$1"; } # exe
# The file format objdump names in the headers pe_headers gives (pei-x86-64, pei-i386).
pe_file_format() { sed -n 's/^.*file format \(.*\)$/\1/p' <<<"$1"; } # headers
# A console program (Windows CUI), by the headers pe_headers gives.
pe_console() { grep -q $'Subsystem\t\t00000003\t(Windows CUI)' <<<"$1"; } # headers

# The program that runs by a name, past a compiler wrapper first on PATH: ccache's links (Debian's
# /usr/lib/ccache) run the next program of that name on PATH that is no link to ccache.
program_behind_wrappers() { # name
    local directory IFS=:
    for directory in $PATH; do
        [[ -x $directory/$1 && ! -d $directory/$1 ]] || continue
        [[ $(basename "$(readlink -f "$directory/$1")") == ccache ]] || { echo "$directory/$1"; return 0; }
    done
    return 1
}
# A binary linked statically: no program interpreter (the dynamic loader) to start it.
is_static() { ! readelf -lW "$1" | grep -q 'INTERP'; }
# The shared libraries a binary needs, one a line.
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

# Fails unless every member of an archive carries the epoch given: a tar.gz's and a .deb's
# members, an RPM's files and its build time, a zip's members (local time, read in UTC, to two
# seconds: zip rounds an odd second up).
dated_by() { # archive epoch
    local stamp dates
    case $1 in
    *.tar.gz | *.deb)
        stamp=$(TZ=UTC date -d "@$2" '+%Y-%m-%d %H:%M')
        if [[ $1 == *.deb ]]; then
            dates=$(TZ=UTC dpkg-deb -c "$1" | awk '{ print $4, $5 }' | sort -u)
        else
            dates=$(TZ=UTC tar -tzvf "$1" | awk '{ print $4, $5 }' | sort -u)
        fi ;;
    *.rpm)
        stamp=$2
        dates=$({ rpm -qp --dump "$1" | awk '{ print $3 }'; rpm -qp --qf '%{BUILDTIME}\n' "$1"; } 2>/dev/null | sort -u) ;;
    *.zip)
        stamp=$(TZ=UTC date -d "@$((($2 + 1) / 2 * 2))" '+%Y%m%d.%H%M%S')
        dates=$(TZ=UTC unzip -Z -T "$1" | awk '/^-/ { print $7 }' | sort -u) ;;
    *) fail "${1##*/}: no archive whose dates are known here"; return ;;
    esac
    [[ $dates == "$stamp" ]] || fail "${1##*/}: members dated $(tr '\n' ' ' <<<"$dates"), not the epoch's $stamp"
}
# A shipped binary carries no symbol table, no compilers' names (.comment) and no debug
# information.
stripped() { ! readelf -SW "$1" | grep -Eq '\.symtab|\.comment|\.debug'; }
# Linked with glibc: a static glibc reads GLIBC_TUNABLES at start, musl knows no such thing.
links_glibc() { grep -q GLIBC_TUNABLES "$1"; }
# The files an RPM installs, on one line, less the build-id links of Fedora's rpm.
rpm_files() { rpm -qlp "$1" 2>/dev/null | grep -v '^/usr/lib/.build-id' | tr '\n' ' '; }
