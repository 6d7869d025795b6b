#!/usr/bin/env bash
# Every version sorts above the release before it, as dpkg and rpm compare versions: the version
# of project() above the newest release of CHANGELOG.md (or equal to it, just after a release),
# and each release above the one below it. A version such as 0.1 after 0.02 would sort below it,
# and neither package manager would take it as an upgrade.
# Usage: version_order_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# -1, 0 or 1 as a sorts below, with or above b, by each tool's own comparison.
dpkg_order() {
    if dpkg --compare-versions "$1" lt "$2"; then echo -1
    elif dpkg --compare-versions "$1" eq "$2"; then echo 0
    else echo 1; fi
}
rpm_order() { rpm --eval "%{lua: print(rpm.vercmp('$1', '$2'))}"; }

# Each comparison is itself held once: 0.1 sorts below 0.02 for both.
for tool in dpkg rpm; do
    [[ $(${tool}_order 0.1 0.02) == -1 && $(${tool}_order 0.03 0.02) == 1 ]] ||
        { fail "$tool does not compare 0.1, 0.02 and 0.03 as expected"; finish; }
done

version=$(sed -n 's/^project(zorvan VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $version ]] || { fail "CMakeLists.txt's project() gives no version"; finish; }
mapfile -t releases < <(sed -n 's/^## \[\([^]]*\)\] - .*/\1/p' "$source_dir/CHANGELOG.md")
((${#releases[@]})) || { fail "CHANGELOG.md has no release"; finish; }

# The pairs, newer first: project() and the newest release may be equal.
newer=$version
allowed=" 0 1 "
for older in "${releases[@]}"; do
    for tool in dpkg rpm; do
        order=$(${tool}_order "$newer" "$older")
        [[ $allowed == *" $order "* ]] || fail "$tool sorts $newer below or with $older, which comes before it"
    done
    newer=$older
    allowed=" 1 "
done
echo "$version, then ${releases[*]}: each above the next by dpkg and rpm"
finish
