#!/usr/bin/env bash
# End to end on the built binary: screens with the machine's own counts, exit statuses and write
# errors; and, traced by strace where the binary runs natively, the one write() a screen goes out
# in and the writes that take less than asked.
# Usage: end_to_end.sh screens ZORVAN   (ZORVAN_EMULATOR in the environment runs a cross-built one)
#        end_to_end.sh writes ZORVAN
set -u
source "$(dirname "$0")/lib.sh"
binary=$2
zorvan() { run "$binary" "$@"; }

total=$(grouped "$(mem_total_bytes)")

# Each screen as zorvan writes it, with "status N" after it; the available count moves between
# runs, so it is taken from the screen itself once its line has the field's form.
screen_of() { # arguments...
    zorvan "$@" >"$work/out"
    echo "status $?" >>"$work/out"
}
available_of() { screen_count "$work/out" TotalAvailableMemory; }
expect_screen() { # mode description arguments...
    local mode=$1 description=$2 available
    shift 2
    screen_of "$@"
    available=$(available_of)
    { expected_screen "$mode" "$total" "$available"; echo "status 0"; } >"$work/expected"
    cmp -s "$work/out" "$work/expected" ||
        fail "$description: not the $mode screen: $(diff <(od -c "$work/expected") <(od -c "$work/out") | head -n 8)"
}

if [[ $1 == screens ]]; then
    # Only the second character of the last argument counts.
    expect_screen plain "zorvan /m" /m
    expect_screen plain "zorvan -M" -M
    expect_screen plain "zorvan /x /mono" /x /mono
    # The colour screen writes its escapes into a pipe or a file all the same.
    expect_screen colour "zorvan" 
    expect_screen colour "zorvan /c" /c
    expect_screen colour "zorvan /m /c" /m /c
    expect_screen usage "zorvan /?" "/?"
    expect_screen usage "zorvan m" m
    expect_screen usage "zorvan ''" ""
    expect_screen usage "zorvan /m /x" /m /x

    # An empty last argument has no second character: the usage screen, whatever follows the
    # argument in memory (here the environment's first string, whose second character is =).
    env -i M=1 ${ZORVAN_EMULATOR:+"$ZORVAN_EMULATOR"} "$binary" "" >"$work/out"
    echo "status $?" >>"$work/out"
    { expected_screen usage; echo "status 0"; } >"$work/expected"
    cmp -s "$work/out" "$work/expected" || fail "env -i M=1 zorvan '': not the usage screen"

    # Write errors: status 1 and exactly one line on standard error, for every screen, colour
    # asked for or by no argument at all.
    for args in "" /c /m "/?"; do
        # shellcheck disable=SC2086
        zorvan $args 2>"$work/err" >/dev/full
        failed_with "zorvan $args >/dev/full" $? "zorvan: write error: No space left on device"
        # shellcheck disable=SC2086
        zorvan $args 2>"$work/err" >&-
        failed_with "zorvan $args >&-" $? "zorvan: write error: Bad file descriptor"
    done

    # An ordinary run writes nothing to standard error.
    zorvan /m 2>"$work/err" >/dev/null; status=$?
    [[ ! -s $work/err && $status == 0 ]] || fail "ordinary run: status $status, stderr $(od -c "$work/err")"
else
    # The screen goes out in one write(); a write() that takes nothing and reports no error (an
    # odd device) ends the run with the write error instead of a retry forever.
    # LeakSanitizer cannot run under ptrace: a sanitizer build leaves leak checking out here.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    for args in "" /c /m "/?"; do
        # shellcheck disable=SC2086
        strace -o "$work/trace" -e trace=write "$binary" $args >/dev/null
        writes=$(grep -c '^write(1,' "$work/trace")
        ((writes == 1)) || fail "zorvan $args: $writes write() calls to standard output, not one"
    done
    timeout 20 strace -o /dev/null -e trace=write -e inject=write:retval=0:when=1 \
        "$binary" /m 2>"$work/err" >/dev/null
    failed_with "a write() that takes nothing" $? "zorvan: write error: nothing was written"
    # A short write goes on with the rest of the screen: strace skips the first write() and
    # reports 10 bytes taken, so what reaches the file is the screen from its eleventh byte on.
    strace -o /dev/null -e trace=write -e inject=write:retval=10:when=1 "$binary" /m >"$work/out"
    status=$?
    expected_screen plain "$total" "$(available_of)" | tail -c +11 >"$work/expected"
    ((status == 0)) && cmp -s "$work/out" "$work/expected" ||
        fail "a short write: status $status, not the rest of the screen: $(od -c "$work/out" | head -n 3)"
    # Standard output and standard error both on a device that takes nothing: the failure line
    # is tried once, not retried forever, and the run ends with status 1 at once.
    timeout 20 strace -o "$work/trace" -e trace=write,writev -e inject=write,writev:retval=0 \
        "$binary" /m >/dev/null 2>&1
    status=$?
    ((status == 1)) || fail "every write() takes nothing: status $status (124: it spun until killed)"
    tries=$(grep -c '^writev\{0,1\}(2,' "$work/trace")
    ((tries == 1)) || fail "every write() takes nothing: the failure line was tried $tries times: $(head -n 5 "$work/trace")"
fi
finish
