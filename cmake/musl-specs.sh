#!/bin/sh
# Writes the gcc specs for the musl that will lie in DIR into INTO/lib (DIR/lib unless given), in
# the configured musl source tree it runs in: musl's own tools/musl-gcc.specs.sh, given DIR's
# include and lib with each space and % escaped as gcc reads specs (%% is a %). musl's Makefile
# would write them too, but takes no path with a space; the dynamic loader's name is its own.
# Usage (in musl's source tree): sh musl-specs.sh DIR [INTO]
set -eu
escaped=$(printf '%s\n' "$1" | sed 's/%/%%/g; s/ /\\ /g')
ldso=$(${MAKE:-make} -s --no-print-directory --eval='zorvan-ldso: ; @echo $(LDSO_PATHNAME)' zorvan-ldso)
sh tools/musl-gcc.specs.sh "$escaped/include" "$escaped/lib" "$ldso" >"${2:-$1}/lib/musl-gcc.specs"
