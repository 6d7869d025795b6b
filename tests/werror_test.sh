#!/usr/bin/env bash
# Warnings become errors by ZORVAN_WERROR alone: a build configured where CI is set in the
# environment, as a distribution's own CI builds, compiles warnings as warnings; one given the
# option turns them into errors.
# Usage: werror_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for option in "" ON; do
    tree=$work/werror-${option:-unset}
    CI=true cmake -S "$source_dir" -B "$tree" -DBUILD_TESTING=OFF ${option:+-DZORVAN_WERROR=$option} \
        >"$tree.log" 2>&1 || { cat "$tree.log"; fail "configuring with ZORVAN_WERROR=${option:-unset} failed"; continue; }
    flags=$(cat "$tree"/CMakeFiles/zorvan.dir/flags.make)
    if [[ -n $option ]]; then
        [[ $flags == *-Werror* ]] || fail "ZORVAN_WERROR=ON: zorvan is not compiled with -Werror"
    else
        [[ $flags != *-Werror* ]] || fail "CI=true without ZORVAN_WERROR: zorvan is compiled with -Werror"
    fi
done
finish
