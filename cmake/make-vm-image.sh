#!/bin/sh
# Makes, as root, the virtual machine that runs the 32-bit zorvan.exe (windows-x86). Its wine32
# must not be installed here: Debian's wine wrapper would then start every program with the
# 32-bit loader, the 64-bit ones too. So an amd64 guest under qemu-system-x86_64 runs Debian's
# 32-bit wine instead. Its root is made by debootstrap from the Debian archive apt uses here, for
# this machine's Debian release, with the wine installed here and wine32:i386 of the same
# version in that root alone; the guest's first boot makes the wine prefix, so that no test boot
# pays for it. Kept in the VM cache (cmake/platforms.cmake says where): root.img (ext4, the
# guest's root), vmlinuz and initrd.img (readable by every user: the tests boot them with the
# disk as a snapshot, never writing it), and made-from.txt, what it was made from.
# Usage: sh cmake/make-vm-image.sh           makes it, unless it is up to date
#        sh cmake/make-vm-image.sh --check   says whether it is up to date (status 0) or why not
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cache=$(cmake -D ZORVAN_LIST=vm-cache -P "$here/platforms.cmake")
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
wine=$(dpkg-query -W -f '${Version}' wine 2>/dev/null || :)

# The one rule of whether the image is up to date: it was made by this script, for this Debian
# release, with the wine installed here. Nothing else counts: neither a newer kernel in the
# archive nor what apt knows of i386.
record() {
    echo "script $(sha256sum <"$here/make-vm-image.sh" | cut -d' ' -f1)"
    echo "release $release"
    echo "wine ${wine:-none}"
}
why_not_current() {
    for file in root.img vmlinuz initrd.img made-from.txt; do
        [ -f "$cache/$file" ] || { echo "the virtual machine is not made in $cache"; return; }
    done
    record | cmp -s - "$cache/made-from.txt" ||
        echo "the virtual machine in $cache was made from $(paste -sd ' ' "$cache/made-from.txt"), but here is $(record | paste -sd ' ')"
}
why=$(why_not_current)
if [ "${1:-}" = --check ]; then
    echo "${why:-$cache is up to date}"
    [ -z "$why" ]
    exit
fi
# Where an earlier make-vm-image.sh kept the image, inside the source cache: 2.3 GiB given back.
rm -rf --one-file-system "${cache%/*}/wine32-vm"
if [ -z "$why" ]; then
    echo "make-vm-image.sh: $cache is up to date ($(paste -sd ' ' "$cache/made-from.txt"))"
    exit 0
fi
[ -n "$wine" ] || { echo "make-vm-image.sh: wine is not installed here, and the guest takes its version"; exit 1; }
packages="linux-image-amd64 wine=$wine wine32:i386=$wine bsdextrautils"

mkdir -p "$cache"
chmod 755 "${cache%/*}" "$cache"
work=$cache/making
rm -rf --one-file-system "$work"
mkdir "$work"
# Whichever way it ends, an interrupt included, nothing half made is left.
trap 'rm -rf --one-file-system "$work"' EXIT
trap 'exit 130' INT HUP TERM
root=$work/root
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Label: Debian' | head -n 1)
[ -n "$mirror" ] || { echo "make-vm-image.sh: the host's apt uses no archive labelled Debian to make the guest from"; exit 1; }
echo "make-vm-image.sh: debootstrap $release from $mirror"
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; echo "make-vm-image.sh: debootstrap failed"; exit 1; }
# The guest takes its packages from the archives this machine's apt uses, which served the wine
# installed here.
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || :
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# In a mount namespace of its own: /proc, /sys and /dev go when it ends, however it ends.
# shellcheck disable=SC2016
unshare -m sh -c 'for dir in proc sys dev dev/pts; do mount --bind "/$dir" "$1/$dir"; done
    exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh -ec "
        dpkg --add-architecture i386
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends $2 >/dev/null
        apt-get clean"' sh "$root" "$packages" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log"; echo "make-vm-image.sh: installing $packages in the guest failed"; exit 1; }
record >"$work/made-from.txt"

# PID 1 of the guest: mounts what a run needs, unpacks the job from the second disk (a tar), runs
# its job.sh as root with the prefix made at the first boot, packs the job's out/ onto the third
# disk and powers the machine off (qemu then exits). Any failure still reaches the power-off.
cat >"$root/sbin/zorvan-vm-init" <<'INIT'
#!/bin/sh
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
mount -t proc proc /proc 2>/dev/null
mount -t sysfs sys /sys 2>/dev/null
mount -t devtmpfs dev /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts -o ptmxmode=666 devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
hostname zorvan-vm
mkdir -p /tmp/job/out
# KVM gives the guest its clock; under TCG there is none.
accel=TCG
grep -qw kvm-clock /sys/devices/system/clocksource/clocksource0/available_clocksource && accel=KVM
echo "$accel" >/tmp/job/out/accel
cd /tmp/job && tar -xf /dev/vdb && sh ./job.sh >/tmp/job/out/log 2>&1
echo "$?" >/tmp/job/out/status
tar -cf /dev/vdc -C /tmp/job/out .
cd /
sync
mount -o remount,ro / 2>/dev/null
echo 1 >/proc/sys/kernel/sysrq
echo o >/proc/sysrq-trigger
sleep 60
INIT
chmod 755 "$root/sbin/zorvan-vm-init"
# The host name the init gives, known to the resolver: wine asks it at every start.
echo "127.0.1.1 zorvan-vm" >>"$root/etc/hosts"
kernel=$(ls "$root"/boot/vmlinuz-* | tail -n 1)
initrd=$(ls "$root"/boot/initrd.img-* | tail -n 1)
cp "$kernel" "$work/vmlinuz"
cp "$initrd" "$work/initrd.img"
# The root's size: what it holds, and room for the prefix (about 600 MB) and the tests' files.
size=$(($(du -sm "$root" | cut -f1) + 1536))
mkfs.ext4 -q -F -L zorvan-vm -d "$root" "$work/root.img" "${size}M" >"$work/mkfs.log" 2>&1 ||
    { cat "$work/mkfs.log"; echo "make-vm-image.sh: mkfs.ext4 failed"; exit 1; }

# The first boot makes the prefix in the image itself, which it writes.
mkdir "$work/job" "$work/out"
cat >"$work/job/job.sh" <<'JOB'
wineboot -i && wineserver -w && ls -d /root/.wine/drive_c/windows
JOB
echo "make-vm-image.sh: the first boot, to make the wine prefix"
if ! sh "$here/vm-run.sh" "$work" "$work/job" "$work/out" --write; then
    cat "$work/out/log" 2>/dev/null
    echo "make-vm-image.sh: the first boot failed"
    exit 1
fi
chmod 644 "$work/root.img" "$work/vmlinuz" "$work/initrd.img" "$work/made-from.txt"
for file in root.img vmlinuz initrd.img made-from.txt; do
    mv "$work/$file" "$cache/$file"
done
echo "make-vm-image.sh: made $cache ($(paste -sd ' ' "$cache/made-from.txt"))"
