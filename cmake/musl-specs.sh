#!/bin/sh
# Writes the gcc specs for the musl installed in DIR, in the configured musl source tree it runs
# in: musl's own tools/musl-gcc.specs.sh, given DIR's include and lib directories with each space
# and each % escaped as gcc reads specs (a % begins a directive there; %% is the character). musl's Makefile would write them too, but takes no path with a
# space; the dynamic loader's name is the Makefile's own.
# Usage (in musl's source tree): sh musl-specs.sh DIR
set -eu
escaped=$(printf '%s\n' "$1" | sed 's/%/%%/g; s/ /\\ /g')
ldso=$(${MAKE:-make} -s --no-print-directory --eval='zorvan-ldso: ; @echo $(LDSO_PATHNAME)' zorvan-ldso)
sh tools/musl-gcc.specs.sh "$escaped/include" "$escaped/lib" "$ldso" >"$1/lib/musl-gcc.specs"
