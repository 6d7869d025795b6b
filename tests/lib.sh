# What the test scripts share: counting failures, skipping, running a cross-built program through
# its emulator, the machine's MemTotal, and the expected screens. Sourced, not run.
# The build hands every script ZORVAN_VERSION, the configured version, in the environment.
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

# A cross-built program runs through the emulator in ZORVAN_EMULATOR, when one is set.
run() { ${ZORVAN_EMULATOR:+"$ZORVAN_EMULATOR"} "$@"; }

# The source release of this tree, as a packager makes it: `package_source` of the build, which
# leaves zorvan-VERSION.tar.gz, zorvan-rpm and PKGBUILD in the build directory.
package_source() {
    cmake --build "$ZORVAN_BUILD_DIR" --target package_source >"$work/package_source.log" 2>&1 ||
        { cat "$work/package_source.log"; fail "package_source failed"; finish; }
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
# Digits grouped by threes with commas, as zorvan shows a count.
grouped() { rev <<<"$1" | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev; }

# zorvan /m: the plain screen with the machine's total.
runs_plain() { # binary description
    local out
    out=$(run "$1" /m) || fail "$2: zorvan /m: status $?"
    [[ $out == *"TotalPhysicalMemory :$(printf '%11s' "$(grouped "$(mem_total_bytes)")") Byte"* ]] ||
        fail "$2: zorvan /m: $out"
}

# The screen of mode (colour, plain or usage) for the grouped counts given, byte for byte.
expected_screen() { # mode [total-text available-text]
    local format
    format=$(awk -F'\t' -v mode="$1" '$1 == mode { print $2 }' "$(dirname "${BASH_SOURCE[0]}")/screens.txt")
    [[ -n $format ]] || { echo "no screen $1 in screens.txt" >&2; return 1; }
    if [[ $1 == usage ]]; then
        # shellcheck disable=SC2059
        printf "$format" "$ZORVAN_VERSION"
    else
        # shellcheck disable=SC2059
        printf "$format" "$ZORVAN_VERSION" "$2" "$3"
    fi
}
