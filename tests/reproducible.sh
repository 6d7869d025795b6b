#!/usr/bin/env bash
# Builds the release of HEAD twice under different conditions and compares the two SHA256SUMS.
# The second build differs from the first in its path, time, time zone, locale, umask, host
# name, number of build jobs and user, and it builds the first release's own source tarball,
# with git out of reach, instead of a git checkout. On a difference, diffoscope shows the start
# of its report on the first artifact that differs. Needs root (another user, another host name,
# git hidden) and all that the release needs.
# Exit status 77 tells CTest that it was skipped, and why.
# Usage: tests/reproducible.sh
set -euo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
if ((EUID != 0)) || ! unshare -mu true 2>/dev/null; then
    echo "SKIPPED: building as another user on another host name needs root and unshare -mu"
    exit 77
fi
work=$(mktemp -d /tmp/zorvan-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

mkdir "$work/locale"
# German for the second build, compiled into a directory of its own: a fresh machine has no
# de_DE.UTF-8, and without it the build would silently run in C.
if ! localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>"$work/localedef.err" &&
    [[ ! -f $work/locale/de_DE.UTF-8/LC_CTYPE ]]; then
    cat "$work/localedef.err"
    echo "reproducible: cannot build the de_DE.UTF-8 locale (apt-get install --no-install-recommends locales)"
    exit 1
fi
german=$(LOCPATH=$work/locale LC_ALL=de_DE.UTF-8 date -d @0 +%A 2>&1)
[[ $german == Donnerstag ]] || { echo "reproducible: de_DE.UTF-8 does not hold: '$german'"; exit 1; }

release() { # name log: runs the rest of the command line, which builds the release
    local name=$1
    shift
    SECONDS=0
    if ! "$@" >"$work/$name.log" 2>&1; then
        tail -n 40 "$work/$name.log"
        echo "reproducible: the $name build failed"
        exit 1
    fi
    echo "reproducible: $name build in $SECONDS s"
}

# First: a git checkout, built by root in UTC, the C locale, umask 022, two jobs.
first=$work/first/zorvan
git clone -q "$top" "$first"
release first sh -c 'cd "$1" && umask 022 &&
    exec env TZ=UTC LANG=C LC_ALL=C CMAKE_BUILD_PARALLEL_LEVEL=2 cmake --workflow --preset release' \
    sh "$first"

# Second: the first release's source tarball, at another path, built later by nobody on another
# host name with git out of reach (an empty file without exec bits over it), on the other side of
# the date line, in German, umask 077, one job.
version=$(sed -n 's/^project(zorvan VERSION \([^ ]*\) .*/\1/p' "$first/CMakeLists.txt")
parent=$work/second/a/longer/path
mkdir -p "$parent"
tar -xzf "$first/build-release/dist/zorvan-$version.tar.gz" -C "$parent"
second=$parent/zorvan-$version
: >"$work/no-git"
chown -R nobody: "$work/second"
sleep 1
release second unshare -mu sh -c 'hostname zorvan-rebuild && cd "$1" && umask 077 &&
    git=$(command -v git) && mount --bind "$3" "$git" &&
    exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent \
        TZ=Pacific/Kiritimati LOCPATH="$2" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=1 \
        cmake --workflow --preset release' sh "$second" "$work/locale" "$work/no-git"

sums_first=$first/build-release/dist/SHA256SUMS
sums_second=$second/build-release/dist/SHA256SUMS
echo "first:  $(git -C "$first" log -1 --format='%H, committed %cI') (git checkout)"
echo "second: the first release's source tarball, git out of reach"
echo "  first             second            artifact"
paste -d ' ' <(awk '{ print substr($1, 1, 16) }' "$sums_first") \
    <(awk '{ print substr($1, 1, 16), $2 }' "$sums_second") | sed 's/^/  /'
if cmp -s "$sums_first" "$sums_second"; then
    echo "reproducible: the two releases are identical, $(wc -l <"$sums_first") artifacts"
    exit 0
fi
artifact=$({ diff "$sums_first" "$sums_second" || true; } | sed -n 's/^< [0-9a-f]*  //p' | head -n 1)
echo "reproducible: the releases differ, first in $artifact"
if command -v diffoscope >/dev/null; then
    timeout 600 diffoscope --text - "$first/build-release/dist/$artifact" \
        "$second/build-release/dist/$artifact" | head -n 80
else
    echo "(diffoscope is missing: apt-get install --no-install-recommends diffoscope)"
fi
exit 1
