#!/bin/sh
# Makes, as root, the virtual machine that runs the 32-bit zorvan.exe. Debian's wine32 must not
# be installed here: its wine wrapper would then start every program, the 64-bit ones too, with
# the 32-bit loader. So an amd64 guest of this Debian release runs wine with wine32:i386, in a
# root that mmdebstrap makes; its first boot makes the wine prefix. Kept in the VM cache
# (platforms.cmake says where), readable by all: root.img, vmlinuz, initrd.img and made-from.txt.
# Usage: sh cmake/make-vm-image.sh           makes it, unless it is up to date
#        sh cmake/make-vm-image.sh --check   says whether it is up to date (status 0) or why not
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# Configure, which knows it already, hands it down.
cache=${ZORVAN_VM_CACHE:-$(cmake -D ZORVAN_LIST=vm-cache -P "$here/platforms.cmake")}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
script=$(sha256sum <"$here/make-vm-image.sh" | cut -d' ' -f1)
files="root.img vmlinuz initrd.img made-from.txt"

# The one rule: the image is up to date if this script made it. The guest is a machine of its
# own, so it serves any host, of any release, with any wine or none (CI's Debian 13 leg boots the
# one its Debian 12 host made); nor does what the archive or apt's lists hold now count.
why=""
for file in $files; do
    [ -f "$cache/$file" ] || why="the virtual machine is not made in $cache"
done
[ -n "$why" ] || grep -qx "script $script" "$cache/made-from.txt" ||
    why="the virtual machine in $cache was made from $(paste -sd ' ' "$cache/made-from.txt"), \
not by this script ($script)"
[ "${1:-}" = --check ] || rm -rf --one-file-system "${cache%/*}/wine32-vm" # where an earlier script kept it: 2.3 GiB back
if [ "${1:-}" = --check ] || [ -z "$why" ]; then
    echo "${why:-$cache is up to date ($(paste -sd ' ' "$cache/made-from.txt"))}"
    [ -z "$why" ]
    exit
fi
fail() { tail -n 30 "$work/$1.log" 2>/dev/null || :; echo "make-vm-image.sh: $2"; exit 1; }
mkdir -p "$cache"
chmod 755 "${cache%/*}" "$cache"
work=$cache/making root=$cache/making/root
rm -rf --one-file-system "$work"
mkdir "$work"
# Whichever way it ends, an interrupt included, nothing half made is left.
trap 'rm -rf --one-file-system "$work"' EXIT
trap 'exit 130' INT HUP TERM
# From the archives of Origin Debian that this machine's apt uses.
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' \
    'Origin: Debian' | sort -u | sed 's/^/deb /' >"$work/sources.list"
[ -s "$work/sources.list" ] ||
    fail none "the host's apt uses no archive of Origin Debian to make the guest from"
echo "make-vm-image.sh: mmdebstrap $release from $(paste -sd ' ' "$work/sources.list")"
mmdebstrap --variant=minbase --architectures=amd64,i386 \
    --include=linux-image-amd64,wine,wine32:i386,bsdextrautils "$release" "$root" \
    "$work/sources.list" >"$work/mmdebstrap.log" 2>&1 || fail mmdebstrap "mmdebstrap failed"
printf 'script %s\nrelease %s\nwine %s\n' "$script" "$release" \
    "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version}' wine)" >"$work/made-from.txt"

# PID 1 of the guest: runs job.sh of the tar on the second disk as root, notes the accelerator
# (KVM gives the guest its clock), packs out/ onto the third disk and powers off, whatever failed.
cat >"$root/sbin/zorvan-vm-init" <<'INIT'
#!/bin/sh
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts -o ptmxmode=666 devpts /dev/pts
for dir in /dev/shm /tmp /run; do mount -t tmpfs tmpfs $dir; done
hostname zorvan-vm
mkdir -p /tmp/job/out
grep -qw kvm-clock /sys/devices/system/clocksource/clocksource0/available_clocksource &&
    echo KVM >/tmp/job/out/accel || echo TCG >/tmp/job/out/accel
cd /tmp/job && tar -xf /dev/vdb && sh ./job.sh >/tmp/job/out/log 2>&1
echo "$?" >/tmp/job/out/status
tar -cf /dev/vdc -C /tmp/job/out .
cd / && sync && mount -o remount,ro /
echo 1 >/proc/sys/kernel/sysrq && echo o >/proc/sysrq-trigger
sleep 60
INIT
chmod 755 "$root/sbin/zorvan-vm-init"
echo "127.0.1.1 zorvan-vm" >>"$root/etc/hosts" # wine asks for the host's name at every start
cp "$(ls "$root"/boot/vmlinuz-* | tail -n 1)" "$work/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | tail -n 1)" "$work/initrd.img"
# What the root holds, and room for the prefix (about 600 MB) and the tests' files.
size=$(($(du -sm "$root" | cut -f1) + 1536))
mkfs.ext4 -q -F -L zorvan-vm -d "$root" "$work/root.img" "${size}M" >"$work/mkfs.log" 2>&1 || fail mkfs "mkfs.ext4 failed"

# The first boot makes the prefix in the image itself, which it writes.
mkdir "$work/job"
echo 'wineboot -i && wineserver -w && ls -d /root/.wine/drive_c/windows' >"$work/job/job.sh"
echo "make-vm-image.sh: the first boot, to make the wine prefix"
sh "$here/vm-run.sh" "$work" "$work/job" "$work/out" --write || { cat "$work/out/log" 2>/dev/null || :; fail none "the first boot failed"; }
for file in $files; do
    chmod 644 "$work/$file"
    mv "$work/$file" "$cache/$file"
done
echo "make-vm-image.sh: made $cache ($(paste -sd ' ' "$cache/made-from.txt"))"
