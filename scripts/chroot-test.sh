#!/usr/bin/env bash
# Runs the test command (bash scripts/test.sh) in a fresh Debian 12 system made with debootstrap, where
# the root is no mount point and nothing but what the set-up installs is present. Not part of CI.
#
#   sudo bash scripts/chroot-test.sh
#
# The chroot is made once in $PELMORA_CHROOT (default /var/tmp/pelmora-chroot) from $PELMORA_MIRROR
# (default http://deb.debian.org/debian) and reused; each run tests a fresh copy of the checked-out
# commit (git archive HEAD). $PELMORA_JOBS passes on to the build. Needs root, debootstrap and the network.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
chroot_dir=${PELMORA_CHROOT:-/var/tmp/pelmora-chroot}
mirror=${PELMORA_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "chroot-test: run as root" >&2
    exit 1
fi
command -v debootstrap >/dev/null || { echo "chroot-test: debootstrap is missing (apt-get install debootstrap)" >&2; exit 1; }

if [ ! -f "$chroot_dir/etc/debian_version" ]; then
    echo "== making a Debian 12 system in $chroot_dir"
    debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror"
fi
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
mountin() { # type, place inside the chroot
    mkdir -p "$chroot_dir$2"
    mount -t "$1" "$1" "$chroot_dir$2"
    mounted+=("$chroot_dir$2")
}
mountin proc /proc
mountin sysfs /sys
mountin devpts /dev/pts
mountin tmpfs /dev/shm

work=/root/pelmora
rm -rf "$chroot_dir$work"
mkdir -p "$chroot_dir$work"
git -C "$root" archive HEAD | tar -x -C "$chroot_dir$work"

echo "== bash scripts/test.sh in the chroot"
chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 ${PELMORA_JOBS:+PELMORA_JOBS=$PELMORA_JOBS} bash -c "cd $work && bash scripts/test.sh"
