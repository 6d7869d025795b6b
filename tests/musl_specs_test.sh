#!/usr/bin/env bash
# The gcc specs that cmake/musl-specs.sh writes for a musl built from source hold wherever that
# musl lies: for an install directory whose path has two spaces in a row and two of each of %,
# (, ) and & (a % begins a directive in a specs file), a program compiled and linked through
# them is musl's, static, and runs. musl's own Makefile and tools/musl-gcc.specs.sh come from the
# row's source tarball; the headers and libraries are this machine's musl-dev, linked in there.
# Usage: musl_specs_test.sh PLATFORM   (a row that builds musl from source)
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
platform=$1 dsc=""
of_platform() { [[ ${row[name]} != "$platform" ]] || dsc=${row[musl_dsc]}; }
each_row <(platform_rows) of_platform
[[ -n $dsc ]] || { fail "$platform builds no musl from source here"; finish; }
native=/usr/lib/$(gcc -dumpmachine | sed 's/-gnu$/-musl/')

mkdir "$work/source"
tar -xzf "${dsc%/*}"/musl_*.orig.tar.gz -C "$work/source" --strip-components=1 --wildcards \
    '*/Makefile' '*/tools/musl-gcc.specs.sh' || fail "no Makefile and specs script in ${dsc%/*}"
printf 'ARCH = x86_64\nprefix = /\n' >"$work/source/config.mak"
musl="$work/My  Musl (a) & (b) & 100% of 50%"
mkdir -p "$musl/lib"
ln -s "/usr/include/${native##*/}" "$musl/include"
for file in "$native"/*.[ao]; do ln -s "$file" "$musl/lib/"; done
(cd "$work/source" && sh "$source_dir/cmake/musl-specs.sh" "$musl") || fail "musl-specs.sh failed"

printf '#include <stdio.h>\n#ifdef __GLIBC__\n#error glibc headers\n#endif\nint main(void) { puts("musl"); return 0; }\n' \
    >"$work/hello.c"
gcc -specs="$musl/lib/musl-gcc.specs" -static -o "$work/hello" "$work/hello.c" 2>"$work/gcc.err" ||
    fail "gcc through the specs: $(cat "$work/gcc.err")"
[[ $("$work/hello" 2>&1) == musl ]] || fail "the program linked through the specs does not run"
is_static "$work/hello" && ! links_glibc "$work/hello" || fail "the program is not a static musl one"
((failures)) || echo "musl specs: a program built through them under '${musl##*/}' is static musl's"
finish
