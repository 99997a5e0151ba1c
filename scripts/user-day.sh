#!/usr/bin/env bash
# A user's day with the real program under Xvfb, driven by real keys and clicks (xdotool): a batch
# of real photographs (one truncated copy, one portrait carrying an Exif orientation) is opened,
# walked, edited from the panel and the menus, cropped to a band, saved, executed, backed up, closed,
# restored, and the program exits. Screenshots go to the folder given (default /tmp/pelmora-day),
# never into the repository; every output and thumbnail must read back with djpeg.
#
#   bash scripts/user-day.sh [screenshot folder]
set -euo pipefail
source "$(dirname "$0")/xdrive.sh"
xd_need
xd_shots=${1:-/tmp/pelmora-day}
rm -rf "$xd_shots"; mkdir -p "$xd_shots"
work=$(mktemp -d)
trap 'kill ${xd_pid:-} 2>/dev/null; xd_stop_x; rm -rf "$work"' EXIT

photos=$(bash "$root/scripts/fetch-photos.sh")
batch=$work/photos
mkdir -p "$batch"
n=0
for f in "$photos"/*.jpg; do
    n=$((n + 1)); [ $n -le 9 ] || break
    cp "$f" "$batch/"
done
first=$(ls "$batch" | head -1)
head -c 150000 "$batch/$first" >"$batch/zz_truncated.jpg"
# A portrait photograph stored on its side, with the orientation tag that turns it upright.
convert "$batch/$first" -resize 1600x -rotate 90 -orient RightTop "$batch/portrait.jpg"
count=$(ls "$batch" | wc -l)
echo "== $count photographs in $batch"

xd_start_x
echo "== start"
xd_start_program "$batch" "$work/home"
xd_shot 01-start

echo "== open the batch (File > Open Batch, all files, output options Ok)"
xd_keys ctrl+o
xd_keys_to '^Open Batch' shift+Tab ctrl+a
xd_click_in '^Open Batch' 407 197
xd_wait_title 'Output' 20 >/dev/null
xd_keys_to 'Output' Return
xd_gone_title 'Output'
sleep 2
xd_shot 02-first-image

echo "== walk the batch"
for _ in $(seq $((count - 1))); do
    xd_keys ctrl+Next
    sleep 0.7
done
xd_shot 03-truncated-notice
xd_keys ctrl+Home
sleep 1

echo "== menus"
xd_keys alt+f; xd_shot 04-file-menu; xdotool key Escape Escape; sleep 0.3
xd_keys alt+v z; xd_shot 05-view-zoom; xdotool key Escape Escape Escape; sleep 0.3
xd_keys alt+i; xd_shot 06-image-menu; xdotool key Escape Escape; sleep 0.3

echo "== edit: resize small from the Image menu, a band cropped, saved"
xd_keys alt+i r s; sleep 1.5
xd_drag 60 80 300 260; xd_shot 07-band; xd_drop
xd_keys alt+e r; sleep 1.5
xd_shot 08-cropped
xd_keys ctrl+s; sleep 1.5

echo "== execute the batch (File > Batch Execute > Execute or Finish)"
start=$(date +%s.%N)
xd_keys ctrl+e
sleep 1
for _ in $(seq 600); do
    xdotool search --onlyvisible --name 'Progress|Batch' >/dev/null 2>&1 || break
    w=$(xdotool search --onlyvisible --name 'Progress' 2>/dev/null | head -1 || true)
    [ -n "$w" ] && xd_keys_to 'Progress' Return 2>/dev/null || true
    sleep 0.5
done
echo "  executed in $(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
xd_shot 09-after-run

echo "== back up, close, restore"
xd_keys alt+f b b; sleep 1
xd_keys alt+f c; sleep 1.5
xd_shot 10-closed
xd_keys alt+f b r; sleep 3
xd_shot 11-restored

echo "== exit"
xd_keys ctrl+q
for _ in $(seq 100); do kill -0 "$xd_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$xd_pid" 2>/dev/null; then xd_shot 12-exit-prompt; xdotool key Return; sleep 2; fi

echo "== outputs"
bad=0; seen=0
while IFS= read -r -d '' f; do
    seen=$((seen + 1))
    djpeg "$f" >/dev/null 2>&1 || { echo "  not a whole JPEG: $f"; bad=$((bad + 1)); }
done < <(find "$batch" -path '*Output*' -name '*.jpg' -print0)
echo "  $seen outputs and thumbnails, $bad unreadable"
[ "$seen" -gt 0 ] && [ "$bad" -eq 0 ]
