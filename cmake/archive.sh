#!/usr/bin/env bash
# Packs files into ARCHIVE, a .tar.gz (under a directory named after it) or a .zip (flat), as the
# same bytes wherever, whenever and by whomever it is made: names sorted, owner root, modes 0755
# for programs and 0644 for the rest, and every time EPOCH (seconds since 1970, UTC).
# Usage: archive.sh ARCHIVE EPOCH FILE...
set -euo pipefail
archive=$1 epoch=$2
shift 2
name=$(basename "$archive")
name=${name%.zip}
name=${name%.tar.gz}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
for file in "$@"; do
    copy=$stage/$name/$(basename "$file")
    cp "$file" "$copy"
    if [[ -x $file ]]; then chmod 0755 "$copy"; else chmod 0644 "$copy"; fi
    touch -d "@$epoch" "$copy"
done
chmod 0755 "$stage/$name"
touch -d "@$epoch" "$stage/$name"
rm -f "$archive"
case $archive in
*.tar.gz)
    # GNU tar takes no time from the environment, and gzip -n leaves out the name and time.
    tar -C "$stage" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
        --format=gnu -cf - "$name" | gzip -9n >"$archive"
    ;;
*.zip)
    command -v zip >/dev/null || { echo "archive.sh: zip is missing (apt-get install zip)" >&2; exit 1; }
    # Zip stores local time: UTC makes it the same everywhere. -X leaves out owner ids and the
    # extra time fields; -D the directory entries.
    (cd "$stage/$name" && find . -type f -printf '%P\n' | LC_ALL=C sort |
        TZ=UTC zip -X -D -q -@ "$stage/out.zip")
    mv "$stage/out.zip" "$archive"
    ;;
*)
    echo "archive.sh: $archive is neither .tar.gz nor .zip" >&2
    exit 1
    ;;
esac
