#!/usr/bin/env bash
# The virtual machine's machinery, without a virtual machine:
# - whether the image is up to date, by make-vm-image.sh's one rule, against a record made here:
#   the script; not the Debian release or the wine it was made with, so that another host may
#   boot it, nor apt's candidates, whatever they say (a newer kernel, no i386 lists); and
#   configure says what the script says; where an earlier script kept it, it is removed;
# - make-vm-image.sh interrupted leaves nothing half made, and says when it finds no archive;
# - vm-run.sh exits with the job's status, takes KVM only where it runs the guest's kernel, and
#   says when qemu is missing or the guest hangs.
# Usage: vm_test.sh
set -u
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work/source/tests" && cp -r "$source_dir/cmake" "$work/source/" && cp "$source_dir/tests/needs.txt" "$work/source/tests/"
script=$work/source/cmake/make-vm-image.sh
export ZORVAN_CACHE=$work/cache
image=$ZORVAN_CACHE/vm

# A made image as the script leaves it, with the record this test states.
made() { # record-line...
    rm -rf "$image" && mkdir -p "$image"
    touch "$image/root.img" "$image/vmlinuz" "$image/initrd.img"
    printf '%s\n' "$@" >"$image/made-from.txt"
}
current=("script $(sha256sum "$script" | cut -d' ' -f1)"
    "release $(. /etc/os-release && echo "$VERSION_CODENAME")" "wine 8.0~repack-4")

# Nothing is made here: a mmdebstrap that fails at once, or when asked (SLEEP), after a while.
mkdir "$work/bin" "$work/apt"
printf '#!/bin/sh\nsleep "${SLEEP:-0}"\nexit 1\n' >"$work/bin/mmdebstrap"
# What apt says must not matter: a kernel newer than the guest's, no i386 lists.
cat >"$work/apt/apt-cache" <<'APT'
#!/bin/sh
for package; do echo "$package:"; echo "  Candidate: 99.0-$(date +%s%N)"; done
APT
chmod +x "$work/bin/mmdebstrap" "$work/apt/apt-cache"
PATH=$work/bin:$PATH

# Made by this script for this release and with one wine, or for another with another.
for made_for in "${current[1]}|${current[2]}" "release sid|wine 1:0.9"; do
    made "${current[0]}" "${made_for%|*}" "${made_for#*|}"
    for path in "$PATH" "$work/apt:$PATH"; do
        mkdir -p "$ZORVAN_CACHE/wine32-vm" # where an earlier script kept it
        PATH=$path sh "$script" --check >/dev/null ||
            fail "a current image made for $made_for, --check: not up to date"
        [[ -e $ZORVAN_CACHE/wine32-vm ]] ||
            fail "--check, which only looks, removed where an earlier script kept the image"
        output=$(PATH=$path sh "$script" 2>&1) && [[ $output == *"is up to date"* ]] ||
            fail "a current image made for $made_for, with PATH $path: not up to date: $output"
        [[ -e $ZORVAN_CACHE/wine32-vm ]] &&
            fail "the image where an earlier script kept it is still there"
    done
done
# What configure says of the need "vm", by the function it asks.
printf 'cmake_minimum_required(VERSION 3.25)\ninclude(%s)\nzorvan_unmet(vm why)\nmessage("${why}")\n' \
    "$work/source/cmake/needs.cmake" >"$work/vm-need.cmake"
configure_says() { cmake -P "$work/vm-need.cmake" 2>&1; }
[[ -n $(configure_says) ]] && fail "configure finds a current image out of date: $(configure_says)"

# Each that counts, changed alone, makes it out of date, for the script and for configure.
stale() { # description
    local why
    why=$(sh "$script" --check) && { fail "$1: --check says up to date"; return; }
    [[ -n $why ]] || fail "$1: --check says not why"
    [[ $(configure_says) == "$why (as root: sh cmake/make-vm-image.sh)" ]] ||
        fail "$1: configure does not say '$why': $(configure_says)"
}
made "script 0000" "${current[1]}" "${current[2]}"
stale "made by another script"
made "${current[@]}" && rm "$image/root.img"
stale "without its root disk"
made "${current[@]}"
echo "# changed" >>"$script"
stale "made by this script before an edit"

# Interrupted while making (in its own process group, as a terminal's Ctrl-C finds it), it leaves
# no making/ behind; and with no Debian archive in apt's lists it says so.
printf '#!/bin/sh\necho http://archive.invalid/debian/ sid main\n' >"$work/bin/apt-get" # at once
chmod +x "$work/bin/apt-get"
set -m
SLEEP=60 sh "$script" >"$work/make.log" 2>&1 &
set +m
pid=$!
for _ in $(seq 100); do grep -q mmdebstrap "$work/make.log" && break; sleep 0.1; done
kill -INT -- "-$pid" || fail "make-vm-image.sh ended before the interrupt: $(cat "$work/make.log")"
wait "$pid" && fail "make-vm-image.sh interrupted exited 0"
[[ -e $image/making ]] && fail "make-vm-image.sh interrupted left $image/making: $(ls "$image/making")"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/apt-get"
output=$(sh "$script" 2>&1) && fail "make-vm-image.sh with no archive exited 0"
[[ $output == *"no archive of Origin Debian"* ]] || fail "make-vm-image.sh with no archive: $output"

# vm-run.sh with a qemu that does what the case needs: packs the job's status onto the third
# disk as the guest's init does, or hangs. Each case has its own out/, and those that wait for a
# time-out run side by side.
mkdir -p "$work/job" && echo "exit 0" >"$work/job/job.sh"
run_vm() { # case qemu timeout: leaves out-<case>/ and out-<case>.log, the status in .status
    local start=$SECONDS
    ZORVAN_VM_QEMU=$2 ZORVAN_VM_TIMEOUT=$3 sh "$source_dir/cmake/vm-run.sh" "$image" "$work/job" \
        "$work/out-$1" >"$work/out-$1.log" 2>&1
    echo $? >"$work/out-$1.status"
    echo $((SECONDS - start)) >"$work/out-$1.seconds"
}
fake_qemu() { # name body
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
fake_qemu job-fails 'for a; do case $a in *out.disk*) disk=${a#file=}; disk=${disk%%,*} ;; esac; done
d=$0.$$.d && mkdir -p "$d" && echo 3 >"$d/status" && echo TCG >"$d/accel" && tar -cf "$disk" -C "$d" .'
fake_qemu hangs 'exec sleep 60'
# KVM only where the guest's kernel runs under it: a KVM that starts it and never runs it (a
# nested host's) leaves the guest to TCG, as does one that cannot start at all.
fake_qemu accel 'case "$*" in *"-append panic=-1"*) [ "$KVM" = runs ] && exit 0; [ "$KVM" = hangs ] && exec sleep 60; exit 1 ;; esac
for a; do case $a in *out.disk*) disk=${a#file=}; disk=${disk%%,*} ;; esac; done
d=$0.$$.d && mkdir -p "$d" && echo 0 >"$d/status" && echo "$*" >"$d/args" && tar -cf "$disk" -C "$d" .'
run_vm job-fails "$work/bin/job-fails" 60 &
# A KVM that hangs is given up after the probe's 8 s, not after the guest's whole time-out.
for kvm in runs hangs fails; do
    KVM=$kvm run_vm "kvm-$kvm" "$work/bin/accel" 30 &
done
run_vm absent "$work/bin/absent" 1 &
run_vm hangs "$work/bin/hangs" 1 &
wait
said() { cat "$work/out-$1.log"; }
(($(cat "$work/out-job-fails.status") == 3)) ||
    fail "vm-run.sh: the job's status 3 came back as $(cat "$work/out-job-fails.status"): $(said job-fails)"
[[ $(cat "$work/out-job-fails/accel" 2>/dev/null) == TCG ]] || fail "vm-run.sh: the guest's accelerator did not come back"
for case in runs:kvm hangs:tcg fails:tcg; do
    kvm=${case%:*} accel=${case#*:}
    (($(cat "$work/out-kvm-$kvm.status") == 0)) || fail "vm-run.sh, KVM that $kvm: $(said "kvm-$kvm")"
    args=$(cat "$work/out-kvm-$kvm/args" 2>/dev/null)
    [[ $args == *"-accel $accel "* ]] || fail "vm-run.sh, KVM that $kvm: the guest ran with $args, not -accel $accel"
done
(($(cat "$work/out-kvm-hangs.seconds") < 20)) ||
    fail "vm-run.sh: a KVM that hangs held the run $(cat "$work/out-kvm-hangs.seconds") s, not the probe's 8"
for case in "absent|is missing or cannot be run" "hangs|had not powered off after 1 s"; do
    qemu=${case%%|*} says=${case#*|}
    (($(cat "$work/out-$qemu.status") != 0)) || fail "vm-run.sh with $work/bin/$qemu exited 0"
    [[ $(said "$qemu") == *"$says"* ]] || fail "vm-run.sh with $work/bin/$qemu does not say '$says': $(said "$qemu")"
done
finish
