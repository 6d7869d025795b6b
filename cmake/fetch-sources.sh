#!/bin/sh
# Fetches, as root, the Debian source packages that rows of cmake/platforms.txt build from
# (musl for riscv64) into the cache the builds read, through apt alone, which checks them against
# the archive's signed indexes. apt needs deb-src for the archives it already uses: each deb822
# source of Types "deb" gets "deb-src" too, and each one-line "deb" entry a "deb-src" twin.
# Usage: sh cmake/fetch-sources.sh
set -eu
cd "$(dirname "$0")"
sources=$(cmake -D ZORVAN_LIST=sources -P platforms.cmake)
if [ -z "$sources" ]; then
    echo "fetch-sources.sh: this Debian release has a musl-dev for every row: no source to fetch"
    exit 0
fi
for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && ! grep -q '^deb-src ' "$list" && sed -i 's/^deb \(.*\)$/&\ndeb-src \1/' "$list"
done
apt-get update -qq
cache=$(cmake -D ZORVAN_LIST=source-cache -P platforms.cmake)
mkdir -p "$cache"
chmod 755 "$cache"
cd "$cache"
# shellcheck disable=SC2086
apt-get source -qq --download-only $sources
chmod -R a+rX "$cache"
