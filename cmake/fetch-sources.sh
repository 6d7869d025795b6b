#!/bin/sh
# Fetches, as any user, the Debian source packages that rows of cmake/platforms.txt build from, or
# those named, into the source cache (cmake/platforms.cmake says where). apt checks them against
# the archive's signed indexes, with a configuration of its own in apt/ of the cache: deb-src
# entries for the archives of Origin Debian that the host's apt uses (another may publish no
# sources), its own lists and package cache. Nothing of the host's apt changes.
# Usage: sh cmake/fetch-sources.sh [SOURCE[=VERSION]...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC2046
[ $# -gt 0 ] || set -- $(cmake -D ZORVAN_LIST=sources -P "$here/platforms.cmake")
[ $# -gt 0 ] ||
    { echo "fetch-sources.sh: this Debian release has a musl-dev for every row: no source to fetch"; exit 0; }
cache=$(cmake -D ZORVAN_LIST=sources-cache -P "$here/platforms.cmake")
apt=$cache/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
chmod 755 "${cache%/*}" "$cache"
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 'Origin: Debian' |
    sort -u | sed 's/^/deb-src /' >"$apt/sources.list"
[ -s "$apt/sources.list" ] ||
    { echo "fetch-sources.sh: the host's apt uses no archive of Origin Debian (apt-get update first?)"; exit 1; }
# Downloads run as whoever runs this: apt's sandbox user could not write to a private cache.
own_apt() {
    apt-get -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
        -o APT::Sandbox::User="$(id -un)" "$@"
}
own_apt update -qq
cd "$cache"
own_apt source -qq --download-only "$@"
chmod -R a+rX "$cache"
