#!/bin/sh
# Runs JOB_DIR/job.sh as root in the virtual machine that make-vm-image.sh made in IMAGE_DIR, in
# one boot, and leaves in OUT_DIR what the job put in its out/ directory, with its output (log),
# its status (status), the accelerator the guest found (accel: KVM or TCG) and the guest's console
# (console.log); exits with the job's status, 1 when the guest gave none or qemu failed. The root
# disk is a snapshot, the image never written, but with --write (the first boot, which makes the
# wine prefix). KVM where /dev/kvm is open to whoever runs this, qemu's TCG otherwise (qemu also
# falls back to it where KVM does not start). A guest that has not powered off within
# ZORVAN_VM_TIMEOUT seconds (600) is killed: a hung guest fails, never hangs its caller.
# Usage: vm-run.sh IMAGE_DIR JOB_DIR OUT_DIR [--write]   (ZORVAN_VM_QEMU: the qemu-system-x86_64)
set -eu
image=$1 job=$2 out=$3
snapshot=on
[ "${4:-}" = --write ] && snapshot=off
mkdir -p "$out"
rm -f "$out/log" "$out/status" "$out/accel"
tar -cf "$out/job.tar" -C "$job" .
rm -f "$out/out.disk"
truncate -s 64M "$out/out.disk"
# 5 GiB: more than a 32-bit count holds, so that a count that wraps shows. One processor: TCG's
# threads would only compete with the tests beside it.
accel="-accel tcg"
[ -r /dev/kvm ] && [ -w /dev/kvm ] && accel="-accel kvm -accel tcg"
qemu=${ZORVAN_VM_QEMU:-qemu-system-x86_64}
timeout=${ZORVAN_VM_TIMEOUT:-600}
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
0) ;;
124 | 137) why="the guest had not powered off after $timeout s: killed" ;;
126 | 127) why="$qemu is missing or cannot be run (status $status)" ;;
*) why="$qemu failed with status $status" ;;
esac
if [ "$status" -ne 0 ]; then
    echo "vm-run.sh: $why; the guest's console:"
    tail -n 30 "$out/console.log" 2>/dev/null
    exit 1
fi
tar -xf "$out/out.disk" -C "$out" 2>/dev/null || :
if [ ! -f "$out/status" ]; then
    echo "vm-run.sh: the guest gave no status; its console:"
    tail -n 30 "$out/console.log"
    exit 1
fi
exit "$(cat "$out/status")"
