#!/usr/bin/env bash
# Puts real photographs into a cache folder (never into the repository) and prints that folder:
# the pictures of the Debian package mate-backgrounds, fetched once with apt-get download.
#
#   photos=$(bash scripts/fetch-photos.sh)
#   large=$(bash scripts/fetch-photos.sh --large)   # their 24 MP copies, made once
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
if [ "${1:-}" = --large ]; then
    large=$cache/large24mp
    if ! ls "$large"/*.jpg >/dev/null 2>&1; then
        echo "fetch-photos: making 24 MP copies (once) in $large" >&2
        mkdir -p "$large"
        # Fine noise gives the enlarged copies the entropy, and so the decoding cost, of camera pictures.
        find "$photos" -name '*.jpg' -print0 | xargs -0 -P "$(nproc)" -I{} sh -c \
            'convert "$1" -resize "6000x4000!" -attenuate 0.4 +noise Gaussian -quality 92 "$2/$(basename "$1")"' _ {} "$large"
    fi
    echo "$large"
else
    echo "$photos"
fi
