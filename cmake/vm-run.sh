#!/bin/sh
# Runs JOB_DIR/job.sh as root in make-vm-image.sh's virtual machine in IMAGE_DIR, in one boot,
# leaving in OUT_DIR the job's out/, its output (log), status, the accelerator (accel) and the
# console (console.log); exits with the job's status, or 1. The root disk is a snapshot but with
# --write. A guest still up after ZORVAN_VM_TIMEOUT seconds (600) is killed.
# Usage: vm-run.sh IMAGE_DIR JOB_DIR OUT_DIR [--write]   (ZORVAN_VM_QEMU: the qemu-system-x86_64)
set -eu
image=$1 job=$2 out=$3
snapshot=on
[ "${4:-}" = --write ] && snapshot=off
mkdir -p "$out"
rm -f "$out/log" "$out/status" "$out/accel" "$out/out.disk"
tar -cf "$out/job.tar" -C "$job" .
truncate -s 64M "$out/out.disk"
qemu=${ZORVAN_VM_QEMU:-qemu-system-x86_64} timeout=${ZORVAN_VM_TIMEOUT:-600}
# KVM where it runs a guest, else TCG. A /dev/kvm that opens may run none: a nested host's
# paravirtual KVM starts the guest's kernel and never runs it, a processor busy the while. That
# kernel, with no root to mount, panics and powers off in a second where KVM works; TCG takes 5 s
# here: a KVM slower than 8 s gains nothing.
accel="-accel kvm"
timeout -k 2 "$((timeout < 8 ? timeout : 8))" "$qemu" -accel kvm -m 256M -display none -nodefaults \
    -no-reboot -kernel "$image/vmlinuz" -append panic=-1 >/dev/null 2>&1 || accel="-accel tcg"
# 5 GiB: more than a 32-bit count holds, so that a count that wraps shows. One processor: TCG's
# threads would only compete with the tests beside it.
status=0
# shellcheck disable=SC2086
timeout -k 10 "$timeout" "$qemu" $accel -m 5G \
    -display none -monitor none -no-reboot -nic none -serial "file:$out/console.log" \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 quiet panic=-1 init=/sbin/zorvan-vm-init" \
    -drive "file=$image/root.img,format=raw,if=virtio,snapshot=$snapshot" \
    -drive "file=$out/job.tar,format=raw,if=virtio,readonly=on" \
    -drive "file=$out/out.disk,format=raw,if=virtio" || status=$?
case $status in
0) tar -xf "$out/out.disk" -C "$out" 2>/dev/null || :
   [ -f "$out/status" ] && exit "$(cat "$out/status")"
   why="the guest gave no status" ;;
124 | 137) why="the guest had not powered off after $timeout s: killed" ;;
126 | 127) why="$qemu is missing or cannot be run (status $status)" ;;
*) why="$qemu failed with status $status" ;;
esac
echo "vm-run.sh: $why; the guest's console:"
tail -n 30 "$out/console.log" 2>/dev/null
exit 1
