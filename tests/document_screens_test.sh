#!/usr/bin/env bash
# Each sample screen that a document shows is the one zorvan prints for its counts: the README's,
# the archives' READMEs' and the manual page's, wherever a banner line begins one. The counts are
# handed to zorvan as /proc/meminfo, in a mount namespace of its own (root's, or a user
# namespace's); zorvan /m prints the same text as the colour screen shows.
# Usage: document_screens_test.sh ZORVAN
set -u
source "$(dirname "$0")/lib.sh"
top=$(cd "$(dirname "$0")/.." && pwd)
namespace=(-m)
((EUID == 0)) || namespace=(-r -m)

# The count of a screen line of the document, in bytes.
bytes() { sed -n 's/^[A-Za-z]* *:\([0-9,]*\) Byte$/\1/p' <<<"$1" | tr -d ,; }
samples=0
for document in README.md doc/windows-readme.txt.in doc/linux-readme.txt.in doc/zorvan.1.in; do
    # The banner and the three lines after it, without the document's indentation and line ends.
    while IFS= read -r number; do
        sed -n "${number},$((number + 3))p" "$top/$document" | sed "s/@PROJECT_VERSION@/$ZORVAN_VERSION/; s/\r$//" >"$work/sample"
        indent=$(sed -n '1s/^\( *\).*/\1/p' "$work/sample")
        sed -i "s/^$indent//" "$work/sample"
        total=$(bytes "$(sed -n 3p "$work/sample")")
        available=$(bytes "$(sed -n 4p "$work/sample")")
        samples=$((samples + 1))
        if [[ -z $total || -z $available || $((total % 1024)) != 0 || $((available % 1024)) != 0 ]]; then
            fail "$document:$number: no screen of two counts in whole KiB, as zorvan prints one: $(cat "$work/sample")"
            continue
        fi
        printf 'MemTotal: %s kB\nMemFree: 0 kB\nMemAvailable: %s kB\n' $((total / 1024)) $((available / 1024)) >"$work/meminfo"
        # shellcheck disable=SC2016
        unshare "${namespace[@]}" sh -c 'mount --bind "$1" /proc/meminfo && exec "$2" /m' sh "$work/meminfo" "$1" >"$work/screen" ||
            { fail "$document:$number: zorvan /m on the sample's counts failed"; continue; }
        sed -n 2,5p "$work/screen" | cmp -s "$work/sample" - ||
            fail "$document:$number: the sample is not what zorvan prints for its counts: $(sed -n 2,5p "$work/screen" | diff "$work/sample" -)"
    done < <(grep -n 'Zorvantikelbrume Ver' "$top/$document" | cut -d: -f1)
done
# The README's and the Windows README's samples at least: a test that found none would pass.
((samples >= 2)) || fail "only $samples sample screens found in the documents"
((failures)) || echo "$samples sample screens, each zorvan's own"
finish
