#!/usr/bin/env bash
# /proc/meminfo replaced by bad texts and files in a private mount namespace: zorvan falls back to
# the kernel's own figures and still exits 0, or fails cleanly when no source is left. Needs root
# for unshare -m and mount --bind.
# Usage: fault_test.sh ZORVAN   (ZORVAN_EMULATOR in the environment runs a cross-built one)
set -u
source "$(dirname "$0")/lib.sh"
zorvan=$1
emulator=${ZORVAN_EMULATOR:-}
chmod 755 "$work"

real_total=$(mem_total_bytes)
# qemu-user hands a 32-bit program the host's sysinfo(2) counts without scaling mem_unit, as a
# 64-bit kernel's compat layer would: there sysinfo's figures cannot be held against the machine's.
sysinfo_exact=1
if [[ -n $emulator && $(binary_header "$zorvan") == ELF32* ]]; then
    sysinfo_exact=0
    echo "NOTE: 32-bit zorvan under $emulator: sysinfo counts are checked for form, not against MemTotal"
fi

# zorvan /m with FILE bound over /proc/meminfo ("self-mem": the memory file of the process
# itself), started through the wrapper words given; prints "total available status stderr-bytes"
# and leaves the screen in $work/out. It runs in a subshell, so it reports rather than calls fail.
counts_with() { # file [wrapper words...]
    local file=$1 out status
    shift
    # shellcheck disable=SC2016
    unshare -m sh -c 'file=$1; shift; [ "$file" = self-mem ] && file=/proc/$$/mem
        mount --bind "$file" /proc/meminfo && exec timeout 20 "$@" /m' \
        sh "$file" "$@" ${emulator:+"$emulator"} "${zorvan_copy:-$zorvan}" >"$work/out" 2>"$work/err"
    status=$?
    local total available
    total=$(screen_count "$work/out" TotalPhysicalMemory) available=$(screen_count "$work/out" TotalAvailableMemory)
    total=${total//,/} available=${available//,/}
    echo "${total:--} ${available:--} $status $(wc -c <"$work/err")"
}

with_meminfo() { # text [wrapper words...]
    printf '%s' "$1" >"$work/meminfo"
    shift
    counts_with "$work/meminfo" "$@"
}

# Both counts from sysinfo(2): the total equal to MemTotal, the available count within it.
expect_sysinfo() { # name total available status stderr-bytes
    (($4 == 0)) || fail "$1: status $4: $(cat "$work/err")"
    (($5 == 0)) || fail "$1: wrote to standard error: $(cat "$work/err")"
    if ((sysinfo_exact)); then
        [[ $2 == "$real_total" ]] || fail "$1: total $2, the kernel's is $real_total"
        [[ $3 =~ ^[0-9]+$ ]] && (($3 > 0 && $3 <= real_total)) || fail "$1: available '$3' of $real_total"
    else
        [[ $2 =~ ^[0-9]+$ && $3 =~ ^[0-9]+$ ]] && (($2 > 0)) || fail "$1: counts '$2' '$3'"
    fi
}

# Texts that prove nothing: both counts come from sysinfo(2).
declare -A untrusted=(
    [empty]=""
    [garbage]=$'\x7fELF\x02\x01\x01\xff\xfe:::\n\x01\x02 kB kB\n'
    [overflowing_total]=$'MemTotal:       18014398509481984 kB\nMemFree: 1 kB\nMemAvailable:   1 kB\n'
    [negative_figure]=$'MemTotal:       -24683676 kB\nMemFree: 1 kB\nMemAvailable:   1 kB\n'
    [negative_available]=$'MemTotal:       1024 kB\nMemFree: 1 kB\nMemAvailable:   -1 kB\n'
    [no_mem_total]=$'MemFree:         1 kB\nMemAvailable:    1 kB\n'
    [only_mem_total]=$'MemTotal:        8000000 kB\n'
    [total_of_zero]=$'MemTotal:       0 kB\nMemFree: 0 kB\nMemAvailable:   0 kB\n'
    [cut_in_a_key]=$'MemTotal:        8000000 kB\nMemFree:         1000000 kB\nMemAv'
    [cut_after_total]=$'MemTotal:        8000000 kB\nMemF'
    # 4,096 bytes that end in a newline, MemAvailable after them: a read that fills the buffer
    # may have left lines behind, so MemFree alone must not give the estimate.
    [fills_the_buffer]=$'MemTotal: 16777216 kB\nMemFree: 1048576 kB\n'"$(printf 'X%.0s' {1..4053})"$'\nMemAvailable: 8388608 kB\n'
)
[[ ${untrusted[fills_the_buffer]:4095:1} == $'\n' ]] || fail "the fills_the_buffer text has no newline at byte 4096"
for name in "${!untrusted[@]}"; do
    read -r total available status errors < <(with_meminfo "${untrusted[$name]}")
    expect_sysinfo "$name" "$total" "$available" "$status" "$errors"
done

# Files that no read can trust, or that could block, in each state a process can leave them in:
# a FIFO with no writer (a blocking open would wait for one) and one that a writer holds with a
# whole text waiting in it; devices that give nothing, zeros or noise; a socket; and the
# process's own memory file (read fails with EIO at offset 0). The texts they could give claim
# 1 kB, so a count taken from one cannot pass for the kernel's.
mkfifo "$work/fifo" "$work/held-fifo"
exec 3<>"$work/held-fifo"
printf 'MemTotal: 1 kB\nMemFree: 1 kB\nMemAvailable: 1 kB\n' >&3
# Perl's socket module is in perl-base, which every Debian has.
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die "$!\n"' \
    "$work/socket" || fail "no socket made at $work/socket"
for file in "$work/fifo" "$work/held-fifo" /dev/null /dev/zero /dev/urandom "$work/socket" \
    self-mem; do
    read -r total available status errors < <(counts_with "$file")
    expect_sysinfo "${file##*/}" "$total" "$available" "$status" "$errors"
done
exec 3>&-

# /proc/meminfo that cannot be opened: a file of mode 000 over it, and zorvan run as nobody, a
# copy of it in the work directory where nobody can reach it. sysinfo gives both counts.
printf 'MemTotal: 1 kB\nMemAvailable: 1 kB\n' >"$work/unreadable"
chmod 000 "$work/unreadable"
# Its mode set, not taken from a build made under umask 077: an emulator that nobody runs opens it.
install -m 755 "$zorvan" "$work/zorvan"
read -r total available status errors < <(zorvan_copy=$work/zorvan counts_with "$work/unreadable" \
    setpriv --reuid=65534 --regid=65534 --clear-groups)
expect_sysinfo unreadable "$total" "$available" "$status" "$errors"

# A whole text of a kernel without MemAvailable (Linux 2.6, SReclaimable its last line): read to
# its end, and the estimate from its own figures.
old_kernel=$(dirname "$0")/../fuzz/corpus/meminfo/linux-2.6.txt
expected=$(awk -F'[: ]+' '{ kib[$1] = $2 } END {
    a = kib["MemFree"] + kib["Buffers"] + kib["Cached"] + kib["SReclaimable"] - kib["Shmem"]
    printf "%d %d", kib["MemTotal"] * 1024, (a < 0 ? 0 : a > kib["MemTotal"] ? kib["MemTotal"] : a) * 1024
}' "$old_kernel")
read -r total available status errors < <(counts_with "$old_kernel")
((status == 0 && errors == 0)) || fail "Linux 2.6 text: status $status, standard error $errors bytes"
[[ "$total $available" == "$expected" ]] || fail "Linux 2.6 text: $total $available, expected $expected"

# No source at all: an empty /proc/meminfo, and sysinfo(2) failing under a seccomp filter. The
# count screens fail with one line and print nothing; the usage screen needs no count.
if cc -O2 -o "$work/no_sysinfo" "$(dirname "$0")/no_sysinfo.c"; then
    read -r total available status errors < <(with_meminfo "" "$work/no_sysinfo" ENOSYS)
    [[ -s $work/out ]] && fail "no source: wrote a screen: $(<"$work/out")"
    # Both sources and why each failed, on one line.
    failed_with "no source" "$status" \
        "zorvan: cannot read the memory status: /proc/meminfo: empty; sysinfo: Function not implemented"
    # The longest reasons the two give, whole: the file's own, and the C library's longest text
    # (EILSEQ's: glibc's, or musl's).
    read -r total available status errors < <(with_meminfo $'MemFree: 1 kB\n' "$work/no_sysinfo" EILSEQ)
    reason="zorvan: cannot read the memory status: /proc/meminfo: no clean MemTotal and MemAvailable figures; sysinfo:"
    grep -qxF -e "$reason Invalid or incomplete multibyte or wide character" -e "$reason Illegal byte sequence" "$work/err" &&
        ((status == 1)) || fail "no source, the longest reasons: status $status, standard error $(cat "$work/err")"
    # The colour screen fails so too, asked for or by no argument at all.
    printf '' >"$work/meminfo"
    for args in "" /c; do
        # shellcheck disable=SC2016,SC2086
        unshare -m sh -c 'mount --bind "$1" /proc/meminfo && shift && exec "$@"' sh \
            "$work/meminfo" "$work/no_sysinfo" ENOSYS ${emulator:+"$emulator"} "$zorvan" $args >"$work/out" 2>"$work/err"
        status=$?
        [[ -s $work/out ]] && fail "no source, zorvan $args: wrote a screen: $(<"$work/out")"
        failed_with "no source, zorvan $args" "$status" \
            "zorvan: cannot read the memory status: /proc/meminfo: empty; sysinfo: Function not implemented"
    done
    # shellcheck disable=SC2016
    unshare -m sh -c 'mount --bind "$1" /proc/meminfo && shift && exec "$@" /?' sh \
        "$work/meminfo" "$work/no_sysinfo" ENOSYS ${emulator:+"$emulator"} "$zorvan" >"$work/out" 2>"$work/err"
    status=$?
    expected_screen usage >"$work/usage"
    ((status == 0)) && cmp -s "$work/out" "$work/usage" && [[ ! -s $work/err ]] ||
        fail "no source, usage: status $status: $(cat "$work/out" "$work/err")"
else
    fail "cc cannot build the seccomp wrapper that fails sysinfo(2)"
fi

echo "${#untrusted[@]} untrusted texts, a FIFO, a failing read and an unreadable file fell back to sysinfo; the old kernel's estimate held; no source failed cleanly"
finish
