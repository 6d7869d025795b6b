#!/usr/bin/env bash
# A plain build does only the build: configuring without the tests, as the README's build line
# does, runs no tool that asks the machine about packages, namespaces or the virtual machine,
# nor awk or date over the changelog; each of those is the tests' or the release's to ask.
# Usage: plain_build_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
strace -f -qq -e trace=execve -e signal=none -o "$work/trace" \
    cmake -S "$source_dir" -B "$work/build" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the plain configure failed"; finish; }
# The programs that ran, by name: execve calls that succeeded.
ran=$(sed -n 's/^[0-9]* *execve("\([^"]*\)".* = 0$/\1/p' "$work/trace" | sed 's,.*/,,' | sort -u)
[[ $ran == *cmake* ]] || fail "the trace shows no cmake: $(head -n 3 "$work/trace")"
asked=$(grep -xE 'awk|gawk|mawk|date|dpkg|dpkg-query|dpkg-architecture|apt|apt-get|apt-cache|unshare|make-vm-image.sh|vm-run.sh' <<<"$ran")
[[ -z $asked ]] || fail "the plain configure ran $(tr '\n' ' ' <<<"$asked")"
((failures)) || echo "the plain configure ran $(wc -l <<<"$ran") programs: $(tr '\n' ' ' <<<"$ran")"
finish
