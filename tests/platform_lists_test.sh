#!/usr/bin/env bash
# Every list of platforms that the documents give, held against cmake/platforms.txt (read here as
# it stands, every row of every Debian release), each failure naming the row it misses: the
# README's platform table (a row each, in the table's order, with its preset, Debian and RPM
# architectures, C library, runner, and the releases that build it where not every one does),
# the README's 32-bit platforms, doc/release.md's artifact count for each Debian release and its
# zips, and doc/cost.md's table of the Linux platforms.
# Usage: platform_lists_test.sh
set -u
source "$(dirname "$0")/lib.sh"
top=$(dirname "$0")/..
table=$top/cmake/platforms.txt

# The Debian releases that any row names.
releases=""
named_releases() { local r; for r in ${row[debian]}; do [[ " $releases " == *" $r "* ]] || releases+=" $r"; done; }
each_row "$table" named_releases
releases=$(tr ' ' '\n' <<<"$releases" | sort -n | tr '\n' ' ')

# A markdown table's rows (after the line that begins with header, to the first blank line),
# their cells with the edges' bars and spaces taken off, |-separated.
markdown_rows() { # file header
    awk -v header="$2" 'index($0, header) == 1 { on = 1; next } on && /^$/ { exit }
        on && !/^\|---/ { sub(/^\| /, ""); sub(/ \|$/, ""); gsub(/ \| /, "|"); print }' "$1"
}
readme_rows=$(markdown_rows "$top/README.md" "| platform | preset |")
cost_rows=$(markdown_rows "$top/doc/cost.md" "| platform | C library | zorvan bytes")

order="" thirty_two="" linux="" windows_zips=""
declare -A artifacts=()
held() {
    local name=${row[name]} line debian rpm libc tested all=1 r
    order+="$name "
    for r in $releases; do [[ " ${row[debian]} " == *" $r "* ]] || all=0; done
    for r in ${row[debian]}; do
        if [[ $name == linux-* ]]; then artifacts[$r]=$((${artifacts[$r]:-0} + 3)); else artifacts[$r]=$((${artifacts[$r]:-0} + 1)); fi
    done
    [[ $name == linux-* ]] && linux+="$name "
    [[ $name == linux-* && ${row[header]} == ELF32* ]] && thirty_two+="${thirty_two:+, }${row[deb_arch]}"
    [[ $name == windows-* ]] && windows_zips+="$name "
    line=$(grep -F "|\`$name\`|" <<<"$readme_rows")
    [[ -n $line ]] || { fail "README.md's platform table has no row for $name"; return; }
    IFS='|' read -r _ _ debian rpm libc tested <<<"$line"
    [[ $debian == "${row[deb_arch]:-(zip)}" && $rpm == "${row[rpm_arch]:-(zip)}" ]] ||
        fail "README.md's row for $name says $debian and $rpm, the table ${row[deb_arch]:-(zip)} and ${row[rpm_arch]:-(zip)}"
    case ${row[libc]} in *-musl*) [[ $libc == musl* ]] ;; *) [[ $libc == "${row[libc]}"* ]] ;; esac ||
        fail "README.md's row for $name says C library '$libc', the table ${row[libc]}"
    if [[ -n ${row[musl_source]} ]]; then
        r=${row[musl_source]%%:*}
        [[ $libc == *"on Debian ${r// / and } built from Debian's source"* ]] ||
            fail "README.md's row for $name does not say that Debian ${r// / and } builds its musl from source"
    fi
    [[ -z ${row[runner]} || $tested == *"\`${row[runner]}\`"* ]] ||
        fail "README.md's row for $name does not name its runner ${row[runner]}"
    if ((all)); then
        [[ $tested != *" alone"* ]] || fail "README.md's row for $name says '$tested', but every release builds it"
    else
        [[ $tested == *"on Debian ${row[debian]// / and } alone"* ]] ||
            fail "README.md's row for $name does not say that Debian ${row[debian]// / and } alone builds it"
    fi
    [[ $name != linux-* ]] || grep -q "^$name|" <<<"$cost_rows" ||
        fail "doc/cost.md's table has no row for $name (bench/run.sh gives it)"
    [[ $name != windows-* ]] || grep -qF "\`zorvan-<version>-$name.zip\`" "$top/doc/release.md" ||
        fail "doc/release.md does not name $name's zip"
}
each_row "$table" held

# Nothing listed that the table has not, and the table's order.
listed=$(cut -d'|' -f2 <<<"$readme_rows" | tr -d '`' | tr '\n' ' ')
[[ $listed == "$order" ]] || fail "README.md's platform table lists $listed; the table $order"
listed=$(cut -d'|' -f1 <<<"$cost_rows" | tr '\n' ' ')
[[ $listed == "$linux" ]] || fail "doc/cost.md's table lists $listed; the table's Linux rows are $linux"
grep -qF "On the 32-bit platforms ($thirty_two) a machine" "$top/README.md" ||
    fail "README.md does not give the 32-bit platforms as the table's ELF32 rows: $thirty_two"
# Each release's artifacts: three a Linux row, a zip a Windows row, the source tarball and the
# buildinfo; SHA256SUMS besides.
count="" first=1
for r in $releases; do
    n=$((${artifacts[$r]:-0} + 2))
    if ((first)); then count="That is $n files and SHA256SUMS on Debian $r"; first=0; else count+=", $n on Debian $r"; fi
done
grep -qF "$count." <(tr '\n' ' ' <"$top/doc/release.md" | tr -s ' ') ||
    fail "doc/release.md does not say '$count.'"
((failures)) || echo "platform lists: the README's table, its 32-bit platforms ($thirty_two), doc/release.md's counts ($count) and doc/cost.md's table hold every row"
finish
