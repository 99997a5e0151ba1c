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
xd_shot_window 02-first-image

echo "== walk the batch"
for i in $(seq 2 "$count"); do
    xd_keys ctrl+Next
    sleep 0.7
    xd_shot_window "03-walk-$(printf %02d "$i")" >/dev/null
done
echo "  walked to $count; each picture in 03-walk-NN.png (the truncated copy and the portrait among them)"
xd_keys ctrl+Home
sleep 1

echo "== menus and pop-ups"
xd_keys alt+f; xd_shot_window 04-file-menu; xdotool key Escape; sleep 0.3
xd_click 63 33; xd_shot_window 05-batch-popup; xdotool key Escape; sleep 0.3
xd_keys alt+v z; xd_shot_window 06-view-zoom; xdotool key Escape Escape; sleep 0.3
xd_keys alt+i; xd_shot_window 07-image-menu; xdotool key Escape; sleep 0.3
xd_keys alt+e; xd_shot_window 08-edit-menu; xdotool key Escape; sleep 0.3

echo "== a large picture scrolled to its far corner (End)"
xd_keys End; sleep 0.5; xd_shot_window 09-far-corner; xd_keys Home; sleep 0.3

echo "== the image dialogs, each looked at and cancelled"
# keys, window title, screenshot, then either nothing (Esc closes it) or the x y of the button that
# ends it, in the dialog
dialog() {
    [ -z "$1" ] || xd_keys $1
    if xd_wait_title "$2" 15 >/dev/null; then
        sleep 1; xd_shot "$3"
        if [ $# -ge 5 ]; then xd_click_in "$2" "$4" "$5"; else xd_keys_to "$2" Escape; fi
        xd_gone_title "$2" || { echo "  '$2' stayed open" >&2; xd_shot "$3-stayed"; }
    else xd_shot "$3-missing"; echo "  no '$2' window" >&2; fi
    sleep 0.5
}
# The compression dialog: High, then Ok.
xd_keys ctrl+j
xd_wait_title 'Side by Side' 15 >/dev/null && sleep 1 && xd_click_in 'Side by Side' 20 440 && sleep 1
dialog '' 'Side by Side' 10-compression 585 384
dialog ctrl+i 'Information' 11-information
dialog ctrl+t 'Thumbnail Preview' 12-thumbnail-preview 277 63
xd_click 571 34; dialog '' 'Rotat' 13-free-rotate                               # the toolbar's Rotate
xd_click 596 34; dialog '' 'Color, Contrast, and Brightness' 14-colour          # and Brightness
dialog 'alt+v c' 'Compression' 15-compression-table
dialog 'alt+v o' 'Output' 16-output-options
xd_click 663 83; sleep 0.5; xd_shot_window 16-panel-defaults-tab            # the panel's Defaults tab
xd_click 739 434; dialog '' 'Default ThumbNail' 16-thumbnail-defaults         # its thumbnail "More"
xd_click 583 82; sleep 0.5                                                      # back to Current Image
xd_keys ctrl+p; sleep 1.5; xd_shot 16-print; xd_keys_to 'Print' Escape 2>/dev/null || xd_answer; sleep 0.5

echo "== edit: resize small from the Image menu, a band cropped, saved"
xd_keys alt+i r s; sleep 1.5
xd_click 439 33                    # the toolbar's Select
xd_drag 200 270 310 340; xd_shot_window 17-band; xd_drop
xd_at 250 300; xdotool click 3; sleep 0.5; xd_shot_window 18-selection-popup; xdotool key Escape; sleep 0.3
xd_keys alt+e r; sleep 1.5
xd_shot_window 19-cropped
xd_keys ctrl+s; sleep 1.5

# Runs a batch command and waits for its progress window (titled with the option) to end: its title
# then shows the savings and its Cancel button has become Ok, which is clicked. Prints the seconds
# from the command to the end of the run.
progress='^(Execute / Finish|Re-execute|Reset All|Print Batch)'
run_batch() {
    local start end w
    start=$(date +%s.%N)
    xd_keys "$@"
    if ! w=$(xd_wait_title "$progress" 20); then
        echo "  no progress window" >&2; xd_shot "no-progress-$1" >&2
        return 0
    fi
    for _ in $(seq 3000); do
        xdotool getwindowname "$w" 2>/dev/null | grep -q 'Savings' && break
        sleep 0.05
    done
    end=$(date +%s.%N)
    xd_click_in "$progress" 335 17
    xd_gone_title "$progress" || echo "  the progress window stayed" >&2
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }'
}
echo "== execute the batch (File > Batch Execute > Execute or Finish, then Re-execute All)"
# Walking the batch in the automatic save mode has saved what it left; a batch left unfinished runs.
if xdotool search --onlyvisible --name ' 0-Unsaved' >/dev/null 2>&1; then
    echo "  Execute or Finish: nothing left to do, as the walk saved every picture"
else
    echo "  Execute or Finish: $(run_batch ctrl+e) s"
fi
xd_shot_window 20-after-run
all=$(run_batch alt+f e a)
start=$(date +%s.%N)
for f in "$batch"/*.jpg; do djpeg "$f" >/dev/null 2>&1 || true; done
bare=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
echo "  Re-execute All: $all s; one bare djpeg decode of each photograph: $bare s "
xd_keys ctrl+l; sleep 1; xd_shot 20-display-log; xd_answer; sleep 0.5
xd_shot_window 20-after-run
dialog ctrl+b 'Results' 21-results

echo "== back up, close, restore"
xd_keys alt+f b b; sleep 1
xd_keys alt+f c; sleep 1
xd_shot 22-close-question; xd_answer; sleep 1
xd_shot_window 23-closed
# One output goes missing while the batch is closed: the restore says so and the picture is unsaved.
gone=$(find "$batch" -mindepth 2 -name '*.jpg' | sort | head -1)
[ -n "$gone" ] && rm -f "$gone" && echo "  removed $(basename "$gone") before the restore"
xd_keys alt+f b r; sleep 3
xd_shot 24-restore-message; xd_answer y; sleep 2
xd_shot_window 24-restored

echo "== exit"
xd_keys ctrl+q; sleep 1
for _ in $(seq 5); do
    kill -0 "$xd_pid" 2>/dev/null || break
    xd_shot "25-exit-question"; xd_answer; sleep 1
done

echo "== outputs"
bad=0; seen=0
while IFS= read -r -d '' f; do
    seen=$((seen + 1))
    djpeg "$f" >/dev/null 2>&1 || { echo "  not a whole JPEG: $f"; bad=$((bad + 1)); }
done < <(find "$batch" -path '*Output*' -name '*.jpg' -print0)
echo "  $seen outputs and thumbnails, $bad unreadable"
[ "$seen" -gt 0 ] && [ "$bad" -eq 0 ]
