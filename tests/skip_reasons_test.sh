#!/usr/bin/env bash
# Every reason configure gave for a skip, or for a platform left out, held against the facts it
# states, as dpkg, apt and the platform table have them: a fault in how configure looks for a
# thing makes a test skip itself, and a skip alone passes the test command.
# - A package named as missing is one dpkg says is not installed, and one this release can
#   install: apt has a candidate for it, or its architecture is one the archive carries but not
#   yet added to dpkg.
# - A virtual machine said not to be made, or not to be up to date, is not, by its script's rule.
# - "needs root" is said to an ordinary user; "unshare -mn fails" (or a mount namespace) where it
#   does; a file named as missing, which a script of cmake/ puts there, is not there; an
#   architecture said not to be added to dpkg is not.
# - The platforms left out are those whose debian column in the platform table does not name
#   this Debian release.
# Usage: skip_reasons_test.sh BUILD_DIR   (reads skip-reasons.txt of it and of its platforms' builds)
set -u
source "$(dirname "$0")/lib.sh"
build=$1
platform_rows -D ZORVAN_DEBIAN_RELEASE= >"$work/every-row" # each row's debian column, as it stands

installed() { [[ $(dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null) == installed ]]; }
# The architectures the archives apt uses carry, from their Release files.
archive_architectures=" $(cat /var/lib/apt/lists/*Release 2>/dev/null | sed -n 's/^Architectures: //p' | tr '\n' ' ') "
dpkg_architectures=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
declare -A candidate=()
# Without package lists (apt-get update never ran) apt knows no candidate: nothing to hold then.
apt_lists=1
compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null ||
    { apt_lists=0; echo "NOTE: apt has no package lists here: what a reason advises is not held against apt"; }
installable() { # package[:architecture]
    ((apt_lists)) || return 0
    local architecture=${1#*:}
    [[ $1 == *:* && $dpkg_architectures != *" $architecture "* ]] && {
        [[ $archive_architectures == *" $architecture "* ]]
        return
    }
    [[ -n ${candidate[$1]:-} ]] ||
        candidate[$1]=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '^(none)$')
    [[ -n ${candidate[$1]} ]]
}

# Where a package named was installed after configuring (its file list is newer than the reasons
# written), the user followed the advice: configuring again registers the test.
since_configured() { # package...
    local package list
    for package; do
        list=$(ls /var/lib/dpkg/info/"${package%%:*}".list /var/lib/dpkg/info/"${package%%:*}":*.list 2>/dev/null | head -n 1)
        [[ -n $list && $list -nt $file ]] && { echo " (installed since configuring: configure again, cmake -S <source> -B $build)"; return; }
    done
}

# One reason, as configure wrote it: each install it advises, "P... missing (apt-get install
# ... P...)" or "X is missing (... apt-get install ... P...)", and each other fact it states.
check_reason() { # what reason
    local what=$1 reason=$2 rest advice named package any
    rest=$reason
    while [[ $rest =~ \(([^()]*)apt-get\ install\ --no-install-recommends\ ([^()]*)\) ]]; do
        advice=${BASH_REMATCH[2]}
        rest=${rest#*"${BASH_REMATCH[0]}"}
        any=0
        for package in $advice; do
            installed "$package" || any=1
            installable "$package" || fail "$what: '$reason' advises $package, which this Debian release cannot install"
        done
        ((any)) || fail "$what: '$reason' advises installing $advice, all installed already$(since_configured $advice)"
    done
    # "P Q missing (...)": each of P and Q, by name.
    if [[ $reason =~ ^([a-z0-9.+:-]+( [a-z0-9.+:-]+)*)\ missing\ \( ]]; then
        for named in ${BASH_REMATCH[1]}; do
            installed "$named" && fail "$what: '$reason' names $named as missing, which dpkg says is installed$(since_configured "$named")"
        done
    fi
    if [[ $reason == *"needs root"* ]] && (($(id -u) == 0)); then
        fail "$what: '$reason', while this is root"
    fi
    if [[ $reason == *"unshare -mn fails here"* ]] && unshare -mn true 2>/dev/null; then
        fail "$what: '$reason', while unshare -mn works"
    fi
    if [[ $reason == *"unshare fails here, for a mount namespace"* ]] &&
        unshare $( ((EUID == 0)) || echo -r) -m true 2>/dev/null; then
        fail "$what: '$reason', while it works"
    fi
    if [[ $reason =~ (/[^ ]+)\ is\ missing\ \(sh\ cmake/ ]] && [[ -e ${BASH_REMATCH[1]} ]]; then
        fail "$what: '$reason', while it is there"
    fi
    if [[ $reason =~ the\ architectures\ ([a-z0-9 ]+)\ are\ not\ added ]]; then
        for arch in ${BASH_REMATCH[1]}; do
            [[ $dpkg_architectures == *" $arch "* ]] && fail "$what: '$reason', while dpkg has $arch"
        done
    fi
    if [[ $reason == *"sh cmake/make-vm-image.sh)"* ]] && sh "$(dirname "$0")/../cmake/make-vm-image.sh" --check >/dev/null; then
        fail "$what: '$reason', while make-vm-image.sh --check says it is up to date"
    fi
}

files=("$build/skip-reasons.txt")
for file in "$build"/*/skip-reasons.txt; do [[ -f $file ]] && files+=("$file"); done
[[ -f ${files[0]} ]] || { fail "configure wrote no $build/skip-reasons.txt"; finish; }
absent=""
reasons=0
held() {
    reasons=$((reasons + 1))
    case ${row[kind]} in
    skip) check_reason "${row[what]}" "${row[reason]}" ;;
    absent) [[ $file != "${files[0]}" ]] || absent+="${row[what]} " ;;
    *) fail "$file: no kind '${row[kind]}'" ;;
    esac
}
for file in "${files[@]}"; do
    each_row "$file" held
done

# The rows this Debian release has not, as the table's debian column says for the release that
# the table is read for here (platforms.cmake's one answer: none off Debian).
release=$(cmake -D ZORVAN_LIST=release -P "$(dirname "$0")/../cmake/platforms.cmake")
if [[ -n $release ]]; then
    expected=""
    left_out() { [[ " ${row[debian]} " == *" $release "* ]] || expected+="${row[name]} "; }
    each_row "$work/every-row" left_out
    [[ $absent == "$expected" ]] ||
        fail "configure left out '$absent' on Debian $release, where the table leaves out '$expected'"
else
    echo "NOTE: this machine runs no Debian release: the platforms left out are not checked"
fi
echo "skip reasons: $reasons held against dpkg, apt and the platform table; left out: ${absent:-none}"
finish
