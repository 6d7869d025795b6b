#!/usr/bin/env bash
# cmake/fetch-sources.sh fetches a source package on a host whose apt also has a third-party
# source that publishes no source index (a file: repository made here), as root and as an
# ordinary user, into a cache of the test's own; and neither /etc/apt nor the host's
# configuration (here one of the test's, given by APT_CONFIG) changes by a byte, nor stops apt
# updating after it.
# Usage: fetch_sources_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
chmod 755 "$work"

# The third-party source: binary packages (none) and no Sources, its Release listing what it has.
repo=$work/repo
mkdir -p "$repo/dists/local/main/binary-$(dpkg --print-architecture)"
printf 'Package: elsewhere\nVersion: 1\nArchitecture: all\nFilename: pool/elsewhere_1_all.deb\nSize: 1\n' \
    >"$repo/dists/local/main/binary-$(dpkg --print-architecture)/Packages"
{
    echo "Origin: Elsewhere"
    echo "Suite: local"
    echo "Codename: local"
    echo "Components: main"
    echo "Architectures: $(dpkg --print-architecture)"
    echo "Date: $(date -Ru)"
    echo "SHA256:"
    (cd "$repo/dists/local" && find main -type f -printf '%P\n' | while read -r file; do
        echo " $(sha256sum <"main/$file" | cut -d' ' -f1) $(stat -c %s "main/$file") main/$file"
    done)
} >"$repo/dists/local/Release"

# The host: its own sources and the third-party one, native indexes alone to keep it short.
host=$work/host
mkdir -p "$host/parts" "$host/lists/partial"
cp /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list "$host/parts/" 2>/dev/null
[[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$host/sources.list"
echo "deb [trusted=yes] file:$repo local main" >"$host/parts/elsewhere.list"
cat >"$host/apt.conf" <<EOF
Dir::Etc::SourceList "$host/sources.list";
Dir::Etc::SourceParts "$host/parts";
Dir::State::Lists "$host/lists";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Architectures { "$(dpkg --print-architecture)"; };
Acquire::Languages "none";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$host/apt.conf
apt-get update -qq >"$work/host-update.log" 2>&1 || { cat "$work/host-update.log"; fail "the host's apt does not update"; finish; }
apt-get indextargets 'Created-By: Packages' 'Origin: Elsewhere' | grep -q . ||
    { fail "the host's apt does not list the third-party source"; finish; }
chmod -R a+rX "$host" "$repo"

state() { find /etc/apt "$host/apt.conf" "$host/parts" "$host/sources.list" -type f -print0 2>/dev/null | sort -z | xargs -0 sha256sum; }
before=$(state)

# What the table has this release build from source, named as fetch-sources.sh takes them; where
# it has none, musl all the same, to fetch something.
wanted=$(cmake -D ZORVAN_LIST=sources -P "$source_dir/cmake/platforms.cmake")
# as: root, or user: nobody where root runs the test, else whoever does
fetch() { # as cache
    local command=(env "APT_CONFIG=$APT_CONFIG" "HOME=$work" "ZORVAN_CACHE=$2" sh "$source_dir/cmake/fetch-sources.sh" ${wanted:-musl})
    if [[ $1 == user && $(id -u) == 0 ]]; then
        command=(setpriv --reuid=65534 --regid=65534 --clear-groups "${command[@]}")
    fi
    "${command[@]}" >"$work/fetch-$1.log" 2>&1 || { fail "fetch-sources.sh as $1 failed: $(tail -n 5 "$work/fetch-$1.log")"; return; }
    compgen -G "$2/sources/musl_*.dsc" >/dev/null || fail "fetch-sources.sh as $1 left no musl_*.dsc in $2/sources"
    # Each .dsc that configure asks for, where this cache is the user's, is the one fetched.
    local as=$1 cache=$2
    fetched() { [[ -z ${row[musl_dsc]} || -f ${row[musl_dsc]} ]] ||
        fail "fetch-sources.sh as $as fetched $(ls "$cache/sources" | paste -sd " "), not ${row[name]}'s ${row[musl_dsc]}"; }
    each_row <(ZORVAN_CACHE=$cache platform_rows) fetched
    grep -q file: "$2/sources/apt/sources.list" && fail "fetch-sources.sh as $1 asked the third-party source for sources"
    # What apt read and fetched with the script's configuration, not what the script wrote for
    # it: the archives' source indexes alone, no binary index and nothing of the third party's.
    local unwanted
    unwanted=$(find "$2/sources/apt/lists" -type f \( -name '*_Packages*' -o -name '*Translation*' \
        -o -name "*${repo//\//_}*" \) -printf '%f ')
    [[ -z $unwanted ]] || fail "fetch-sources.sh as $1: apt fetched $unwanted"
    [[ $(state) == "$before" ]] || fail "fetch-sources.sh as $1 changed the host's apt: $(diff <(echo "$before") <(state))"
}
if [[ $(id -u) == 0 ]]; then
    # The user's run reads a copy of the scripts: root's clone may be private.
    mkdir "$work/source" && cp -r "$source_dir/cmake" "$work/source/" && chmod -R a+rX "$work/source"
    source_dir=$work/source
    fetch root "$work/root cache"
fi
mkdir -m 777 "$work/anyone's"
fetch user "$work/anyone's/user cache"
apt-get update -qq >"$work/host-update.log" 2>&1 || fail "the host's apt no longer updates: $(tail -n 3 "$work/host-update.log")"
finish
