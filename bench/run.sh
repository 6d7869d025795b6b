#!/usr/bin/env bash
# Start-to-exit cost of one zorvan run beside the floors of any process (a static program that
# returns at once, linked with musl and with glibc) and beside free(1). The released x86_64
# zorvan is the musl build; the glibc one is the default developer build.
# Prints one Markdown table. Needs musl-tools, cc, cmake, valgrind, hyperfine and GNU time.
# Usage: bench/run.sh [runs]   (hyperfine runs per command, 1000 unless given)
#        bench/run.sh --check  (instructions of the musl zorvan /m by callgrind alone; exits 1
#                               past the budget: deterministic, so CI can hold it)
set -euo pipefail
cd "$(dirname "$0")/.."
# What one run of the released zorvan /m may cost, start to exit.
budget=8000
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
runs=${1:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tools=(cc cmake valgrind x86_64-linux-musl-gcc)
((check)) || tools+=(hyperfine /usr/bin/time)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (musl-tools, valgrind, hyperfine)" >&2; exit 1; }
done

# The released build (musl, through the platform's toolchain) and the default developer build
# (glibc), each in a tree of its own so that nothing else configured leaks in.
cmake -S . -B "$work/musl" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain.cmake -DZORVAN_PLATFORM=linux-x86_64 \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/musl" --target zorvan >/dev/null
x86_64-linux-musl-gcc -O2 -static -s -o "$work/floor-musl" bench/floor.c

# A static start-up walks every environment variable: count in the same empty one.
clean_env=(env -i PATH=/usr/bin:/bin)

instructions() { # command words...
    "${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
        2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

if ((check)); then
    floor_ir=$(instructions "$work/floor-musl")
    zorvan_ir=$(instructions "$work/musl/zorvan" /m)
    verdict="within"
    ((zorvan_ir <= budget)) || verdict="over"
    echo "bench: zorvan /m (musl) costs $zorvan_ir instructions, $((zorvan_ir - floor_ir)) above the musl floor of $floor_ir: $verdict the budget of $budget"
    [[ $verdict == within ]]
    exit
fi

cmake -S . -B "$work/glibc" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/glibc" --target zorvan >/dev/null
cc -O2 -static -s -o "$work/floor-glibc" bench/floor.c

# Fresh copies: each binary starts from the same state of the page cache.
mkdir "$work/bin"
cp "$work/floor-musl" "$work/floor-glibc" "$work/bin/"
cp "$work/musl/zorvan" "$work/bin/zorvan"
cp "$work/glibc/zorvan" "$work/bin/zorvan-glibc"
cp "$(command -v free)" "$work/bin/free"
names=("musl floor" "glibc floor" "zorvan /m (musl, released)" "zorvan (musl, released)"
    "zorvan /m (glibc)" "free -b")
commands=("$work/bin/floor-musl" "$work/bin/floor-glibc" "$work/bin/zorvan /m" "$work/bin/zorvan"
    "$work/bin/zorvan-glibc /m" "$work/bin/free -b")

peak_kib() { # median of 21 runs: the resident set moves by a page or two between runs
    for _ in $(seq 21); do
        "${clean_env[@]}" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
    done | sort -n | sed -n 11p
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
grouped() { printf "%s" "$1" | rev | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev; }
micro() { awk -v s="$1" 'BEGIN { printf "%.0f", s * 1e6 }'; }

hyperfine_args=(-N --warmup 100 --runs "$runs" --export-csv "$work/times.csv")
for command in "${commands[@]}"; do hyperfine_args+=("$command"); done
"${clean_env[@]}" hyperfine "${hyperfine_args[@]}" >"$work/hyperfine.log" 2>&1 ||
    { cat "$work/hyperfine.log" >&2; exit 1; }
mapfile -t medians < <(awk -F, 'NR > 1 { print $4 }' "$work/times.csv")
mapfile -t minimums < <(awk -F, 'NR > 1 { print $7 }' "$work/times.csv")

irs=()
for command in "${commands[@]}"; do
    read -r -a words <<<"$command"
    irs+=("$(instructions "${words[@]}")")
done

echo "| program | bytes | instructions | x musl floor | x glibc floor | peak KiB | median wall | x musl floor | min wall | x musl floor |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!commands[@]}"; do
    read -r -a words <<<"${commands[$i]}"
    printf '| %s | %s | %s | %s | %s | %s | %s µs | %s | %s µs | %s |\n' "${names[$i]}" \
        "$(grouped "$(stat -c %s "${words[0]}")")" "$(grouped "${irs[$i]}")" \
        "$(ratio "${irs[$i]}" "${irs[0]}")" "$(ratio "${irs[$i]}" "${irs[1]}")" \
        "$(grouped "$(peak_kib "${words[@]}")")" "$(micro "${medians[$i]}")" \
        "$(ratio "${medians[$i]}" "${medians[0]}")" "$(micro "${minimums[$i]}")" \
        "$(ratio "${minimums[$i]}" "${minimums[0]}")"
done
echo
echo "hyperfine: $runs runs each after 100 warm-up runs, all commands side by side in one run."
