#!/usr/bin/env bash
# Packs a release: from each platform's build directory its archive (.tar.gz or .zip) and, for
# Linux, its .deb and .rpm, all into DIST_DIR, then SHA256SUMS over them.
# Usage: dist.sh DIST_DIR EPOCH BUILD_DIR...   (EPOCH: the one time that reaches an artifact)
set -euo pipefail
dist=$1
export SOURCE_DATE_EPOCH=$2
shift 2
# CPack takes the modes of package members and their directories from disk: the same umask
# gives the same bytes, whoever builds.
umask 022
export TZ=UTC LC_ALL=C
rm -rf "$dist"
mkdir -p "$dist"
for dir in "$@"; do
    cmake --build "$dir" --target archive >/dev/null
    cp "$dir"/zorvan-*.tar.gz "$dir"/zorvan-*.zip "$dist/" 2>/dev/null || true
    # A Linux build has a CPack configuration; a Windows build ships its zip alone.
    if [[ -f $dir/CPackConfig.cmake ]]; then
        rm -rf "$dir/packages"
        cpack --config "$dir/CPackConfig.cmake" -G "DEB;RPM" -B "$dir/packages" >"$dir/cpack.log" 2>&1 ||
            { cat "$dir/cpack.log" >&2; exit 1; }
        cp "$dir"/packages/*.deb "$dir"/packages/*.rpm "$dist/"
    fi
done
cd "$dist"
files=(*)
sha256sum -- "${files[@]}" >SHA256SUMS
sha256sum --quiet -c SHA256SUMS
echo "dist: ${#files[@]} artifacts and SHA256SUMS in $dist"
