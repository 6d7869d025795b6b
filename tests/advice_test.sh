#!/usr/bin/env bash
# What the documents and configure tell a user to run to install, followed as printed on a
# machine whose dpkg has no foreign architecture: doc/tests.md's install lines (the architectures
# added, the lists updated, every package installed), and configure's advice for a package of a
# foreign architecture. dpkg and apt are the host's, each with a state of its own (dpkg's
# --admindir, apt's lists and status), and apt only simulates the install: nothing of the host's
# changes. It asks the archive.
# Usage: advice_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
sandbox=$work/sandbox
mkdir -p "$sandbox/bin" "$sandbox/dpkg/updates" "$sandbox/lists/partial" "$sandbox/cache/archives/partial"
# The host's installed packages but those of foreign architectures, which dpkg here has none of.
awk -v RS= -v ORS='\n\n' -v native="$(dpkg --print-architecture)" '$0 ~ "\nArchitecture: (" native "|all)(\n|$)"' \
    /var/lib/dpkg/status >"$sandbox/dpkg/status"
cat >"$sandbox/bin/dpkg" <<DPKG
#!/bin/sh
exec /usr/bin/dpkg --admindir="$sandbox/dpkg" "\$@"
DPKG
# apt keeps its package cache, which the update writes: the install then reads it rather than
# parse every list again, seconds with ten architectures.
cat >"$sandbox/bin/apt-get" <<APT
#!/bin/sh
exec /usr/bin/apt-get -o Dir::Bin::dpkg="$sandbox/bin/dpkg" -o Dir::State::status="$sandbox/dpkg/status" \\
    -o Dir::State::Lists="$sandbox/lists" -o Dir::Cache="$sandbox/cache" \\
    -o Dir::Cache::pkgcache=pkgcache.bin -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1 \\
    -o APT::Sandbox::User="\$(id -un)" \\
    -o Acquire::Languages=none -qq \$([ "\$1" = install ] && echo --simulate) "\$@"
APT
printf '#!/bin/sh\nexec "$@"\n' >"$sandbox/bin/sudo"
chmod +x "$sandbox/bin/"*
as_user() { # the words of a shell line: run as printed, with the sandbox's dpkg, apt and sudo
    (cd "$source_dir" && PATH=$sandbox/bin:$PATH bash -ec "$1") >"$work/line.log" 2>&1
}
[[ -z $(PATH=$sandbox/bin:$PATH dpkg --print-foreign-architectures) ]] ||
    { fail "the sandbox's dpkg has foreign architectures"; finish; }

# Configure's advice for a foreign package it lacks, first: the sandbox has no foreign
# architecture yet, and no lists.
foreign=$(cmake -D ZORVAN_LIST=packages -P "$source_dir/cmake/needs.cmake" | grep -m 1 ':')
printf 'cmake_minimum_required(VERSION 3.25)\ninclude("%s")\nzorvan_unmet("/nonexistent@%s" why)\nmessage("${why}")\n' \
    "$source_dir/cmake/needs.cmake" "$foreign" >"$work/advice.cmake"
said=$(cmake -P "$work/advice.cmake" 2>&1)
advice=$(sed -n 's/^[^ ]* missing (\(.*\))$/\1/p' <<<"$said")
if [[ -z $foreign ]]; then
    fail "no package of a foreign architecture in needs.cmake's list"
elif [[ -z $advice ]]; then
    fail "configure's sentence for $foreign gives no command: $said"
else
    as_user "$advice" || fail "configure's advice '$advice', as printed: $(grep -v '^NOTE' "$work/line.log" | tail -n 3)"
fi

# doc/tests.md's install lines: its first shell block's lines that run dpkg or apt-get. The
# lists of the other foreign architectures are not there before they update them.
mapfile -t lines < <(awk '/^```sh/ { block++; inside = 1; next } /^```/ { inside = 0 } inside && block == 1' "$source_dir/doc/tests.md" |
    grep -E 'dpkg|apt-get')
((${#lines[@]} == 2)) || fail "doc/tests.md's install block has ${#lines[@]} dpkg and apt lines, not 2: ${lines[*]}"
for line in "${lines[@]}"; do
    as_user "$line" || fail "doc/tests.md's '$line', as printed: $(grep -v '^NOTE' "$work/line.log" | tail -n 3)"
done
added=$(PATH=$sandbox/bin:$PATH dpkg --print-foreign-architectures | sort | paste -sd ' ')
wanted=$(cmake -D ZORVAN_LIST=architectures -P "$source_dir/cmake/needs.cmake" | sort | paste -sd ' ')
[[ $added == "$wanted" ]] || fail "doc/tests.md's lines added the architectures '$added', not '$wanted'"

echo "doc/tests.md's install lines and configure's advice for $foreign, as printed: apt would install them"
finish
