#!/usr/bin/env bash
# Puts real photographs into a cache folder (never into the repository) and prints that folder:
# the pictures of the Debian package mate-backgrounds, fetched once with apt-get download.
#
#   photos=$(bash scripts/fetch-photos.sh)
set -euo pipefail
cache=${PELMORA_PHOTO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-bench}
package=mate-backgrounds
photos=$cache/photos
if ! ls "$photos"/*.jpg >/dev/null 2>&1; then
    for tool in apt-get dpkg-deb; do
        command -v "$tool" >/dev/null || { echo "fetch-photos: '$tool' is missing" >&2; exit 1; }
    done
    echo "fetch-photos: fetching $package into $cache" >&2
    mkdir -p "$photos"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    chmod 755 "$tmp"   # apt's download user must be able to write there
    (cd "$tmp" && apt-get download "$package" >/dev/null)
    dpkg-deb -x "$tmp"/"$package"_*.deb "$tmp/x"
    find "$tmp/x" -path '*/nature/*.jpg' -exec cp {} "$photos/" \;
    find "$tmp/x" -name 'Elephants_5640x3172.jpg' -exec cp {} "$photos/" \;
fi
echo "$photos"
