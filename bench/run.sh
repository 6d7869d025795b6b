#!/usr/bin/env bash
# Start-to-exit cost of one zorvan run. For every Linux platform of cmake/platforms.txt: the
# bytes and instructions of its released binary (from the release's tar.gz) beside that
# architecture's floor, a static program that returns at once, linked with the same C library:
# instructions by callgrind where the binary runs natively (x86_64), else by qemu-user, one
# instruction a block, each block's execution traced (-d exec,nochain). Then, on
# x86_64, wall time and peak memory beside the glibc floor, the default developer build and
# free(1).
# Needs cmake, valgrind, qemu-user and the table's compilers; hyperfine and GNU time too
# for the wall times.
# Usage: bench/run.sh [--check] [--release DIST_DIR] [runs]
#   runs       hyperfine runs per command, 1000 unless given
#   --check    the instruction table alone; exits 1 when a platform's zorvan /m costs more than
#              the budget above its floor: deterministic, so CI can hold it
#   --release  the release to measure, made already (the test command's build makes one in
#              build/dist); else `cmake --workflow --preset release` makes it here, in
#              build-release/dist
set -euo pipefail
cd "$(dirname "$0")/.."
# What one run of a released zorvan /m may cost, start to exit, above its architecture's floor:
# 2,800 to 5,400 today (32-bit processors divide 64-bit counts in software); a glibc start-up
# alone would take it over (doc/cost.md).
budget=6000
check=0
dist=""
while [[ ${1:-} == --* ]]; do
    case $1 in
    --check) check=1; shift ;;
    --release) dist=$(cd "$2" && pwd); shift 2 ;;
    *) echo "bench: no option $1" >&2; exit 1 ;;
    esac
done
runs=${1:-1000}
# The tables' reader, digit grouping, and a work directory removed at exit.
source tests/lib.sh

tools=(cmake valgrind)
((check)) || tools+=(cc hyperfine /usr/bin/time)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (valgrind, hyperfine, time)" >&2; exit 1; }
done

# A static start-up walks every environment variable: count in the same empty one.
clean_env=(env -i PATH=/usr/bin:/bin)

instructions() { # runner command words...: instructions executed, start to exit
    local runner=$1
    shift
    if [[ -z $runner ]]; then
        "${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
            2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
    else
        # One instruction a block: -one-insn-per-tb since qemu 8.1, -singlestep before (Debian
        # 12's qemu 7.2), which qemu 9 no longer knows.
        local one_per_block=-singlestep
        "$runner" -h | grep -q -- -one-insn-per-tb && one_per_block=-one-insn-per-tb
        "${clean_env[@]}" "$runner" "$one_per_block" -d exec,nochain -D "$work/trace" "$@" >/dev/null
        grep -c '^Trace' "$work/trace"
    fi
}

if [[ -z $dist ]]; then
    cmake --workflow --preset release >"$work/release.log" 2>&1 || { cat "$work/release.log" >&2; exit 1; }
    dist=$PWD/build-release/dist
fi

echo "| platform | C library | zorvan bytes | floor bytes | zorvan /m instructions | floor instructions | above the floor | x floor |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
over=""
measure() { # the row's released binary and its floor, linked with the same C library
    local name=${row[name]} triplet=${row[triplet]} runner=${row[runner]} archive specs=() zorvan_ir floor_ir above
    [[ $name == linux-* ]] || return
    if grep "^$name: " <<<"$missing" >&2; then
        echo "bench: $name cannot be built or run here" >&2
        exit 1
    fi
    mkdir "$work/$name"
    archive=$(ls "$dist"/zorvan-*-"$name".tar.gz)
    tar -xzf "$archive" -C "$work/$name" --strip-components=1 --wildcards '*/zorvan'
    [[ -n ${row[musl_specs]} ]] && specs=(-specs="${row[musl_specs]}")
    # musl built from its source: linked as musl/ of the platform's tree in the release's, beside dist/
    [[ -n ${row[musl_dsc]} ]] && specs=(-specs="$dist/../$name/musl/lib/musl-gcc.specs")
    "$triplet-gcc" "${specs[@]}" -O2 -static -s -o "$work/$name/floor" bench/floor.c
    zorvan_ir=$(instructions "$runner" "$work/$name/zorvan" /m)
    floor_ir=$(instructions "$runner" "$work/$name/floor")
    above=$((zorvan_ir - floor_ir))
    ((above <= budget)) || over+="$name ($above) "
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "${row[c_library]}" \
        "$(grouped "$(stat -c %s "$work/$name/zorvan")")" "$(grouped "$(stat -c %s "$work/$name/floor")")" \
        "$(grouped "$zorvan_ir")" "$(grouped "$floor_ir")" "$(grouped "$above")" "$(ratio "$zorvan_ir" "$floor_ir")"
}
# What this machine lacks to build and run each platform, by what configure asks.
missing=$(cmake -D ZORVAN_LIST=missing -P cmake/needs.cmake)
each_row <(platform_rows) measure
echo
if [[ -n $over ]]; then
    echo "bench: over the budget of $budget instructions above the floor: $over"
    exit 1
fi
echo "bench: every platform's zorvan /m within $budget instructions of its floor"
((check)) && exit 0

# Wall time and memory, x86_64: beside the glibc floor, the default developer build (glibc)
# and free(1), each one's bytes, instructions and peak memory, then hyperfine's own table of
# their wall times, all side by side in one run.
cmake -S . -B "$work/glibc" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/glibc" --target zorvan >/dev/null
# Fresh copies: each binary starts from the same state of the page cache.
mkdir "$work/bin"
cc -O2 -static -s -o "$work/bin/floor-glibc" bench/floor.c
cp "$work/linux-x86_64/floor" "$work/bin/floor-musl"
cp "$work/linux-x86_64/zorvan" "$work/bin/zorvan"
cp "$work/glibc/zorvan" "$work/bin/zorvan-glibc"
cp "$(command -v free)" "$work/bin/free"
peak_kib() { # median of 21 runs: the resident set moves by a page or two between runs
    for _ in $(seq 21); do
        "${clean_env[@]}" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    done | sort -n | sed -n 11p
}
hyperfine_args=(-N --warmup 100 --runs "$runs" --export-markdown "$work/times.md")
echo "| program | bytes | instructions | x musl floor | peak KiB |"
echo "|---|---:|---:|---:|---:|"
for command in floor-musl floor-glibc "zorvan /m" zorvan "zorvan-glibc /m" "free -b"; do
    read -r -a words <<<"$work/bin/$command"
    count=$(instructions "" "${words[@]}")
    floor_count=${floor_count:-$count}
    printf '| %s | %s | %s | %s | %s |\n' "$command" "$(grouped "$(stat -c %s "${words[0]}")")" \
        "$(grouped "$count")" "$(ratio "$count" "$floor_count")" \
        "$(grouped "$(peak_kib "${words[@]}")")"
    hyperfine_args+=(-n "$command" "${words[*]}")
done
"${clean_env[@]}" hyperfine "${hyperfine_args[@]}" >"$work/hyperfine.log" 2>&1 ||
    { cat "$work/hyperfine.log" >&2; exit 1; }
echo
cat "$work/times.md"
echo
echo "hyperfine: $runs runs each after 100 warm-up runs, all commands side by side in one run."
