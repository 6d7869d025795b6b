#!/usr/bin/env bash
# tidy_test.sh judged on a tree of its own: a source with a finding fails, and fails again on the
# next run (no pass is recorded for it); once clean it passes and the next run reads nothing; an
# edit of a header of src/, of a platform's directory (src/*/) or of the build's generated ones
# has it read again.
# Usage: tidy_guard_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tree=$work/tree build=$work/build source=$work/tree/src/guarded.cpp
mkdir -p "$tree/src/platform" "$build/generated"
cp "$source_dir/.clang-tidy" "$tree/"
for header in "$tree/src/common.h" "$tree/src/platform/only.h" "$build/generated/made.h"; do
    echo '#pragma once' >"$header"
done
printf '[{"directory": "%s", "file": "%s", "command": "c++ -std=c++17 -I%s -I%s -c %s"}]\n' \
    "$tree" "$source" "$tree/src" "$build/generated" "$source" >"$build/compile_commands.json"
write() { printf '#include "common.h"\n#include "platform/only.h"\n#include "made.h"\n%s\n' "$1" >"$source"; }
lint() { # description pass|fail words-said
    local status=pass
    ZORVAN_BUILD_DIR=$build bash "$source_dir/tests/tidy_test.sh" native "$tree" "$source" >"$work/lint.log" 2>&1 ||
        status=fail
    [[ $status == "$2" ]] && grep -q "$3" "$work/lint.log" ||
        fail "$1: it should $2, saying '$3'; it did $status: $(tail -n 5 "$work/lint.log")"
}
write 'int pick(int x) { if (x) { return 1; } else { return 2; } }'
lint "a finding" fail "forbids"
lint "the same finding, run again" fail "forbids"
write 'int pick(int x) { return x ? 1 : 2; }'
lint "clean" pass "1 of 1 sources read"
lint "unchanged" pass "none of 1 sources changed"
for header in "$tree/src/common.h" "$tree/src/platform/only.h" "$build/generated/made.h"; do
    sleep 0.05 && touch "$header"
    lint "after an edit of ${header#"$work"/}" pass "1 of 1 sources read"
done
finish
