#!/usr/bin/env bash
# A user's day with the real program under Xvfb and a window manager (openbox; PELMORA_WM=none for a
# bare X server), driven by real keys and clicks (xdotool) on the controls the accessibility bus
# names (scripts/desktop-steps.sh), each step waiting for what it brings: a batch
# of real photographs (one truncated copy, one portrait carrying an Exif orientation) is opened with
# its own output and thumbnail folders and names, the defaults are set in the panel, the batch is
# walked, edited from the panel, the menus and every image dialog, cropped to a band (drawn, then
# cropped from its pop-up), saved, executed (finish, up to here, all), a range printed to PDF, its
# log and results looked at, closed;
# the program is started again, restores the batch, meets bad input (a vanished, an unreadable and
# a full output folder, a broken backup, a read-only configuration folder) and exits.
# Every output and thumbnail is read back by djpeg and ImageMagick and compared with its input;
# the PDF is read back by pdftotext and pdftoppm. Each window it opens is shot with its frame, into
# the folder given (default /tmp/pelmora-day), never into the repository. Run as root, the program
# runs as "nobody", so that the permission cases are real.
#
#   bash scripts/user-day.sh [screenshot folder]
set -euo pipefail
source "$(dirname "$0")/desktop-steps.sh"
xd_wm=${PELMORA_WM:-openbox}
[ "$xd_wm" != none ] || xd_wm=
xd_need
for tool in identify compare pdftotext pdftoppm setpriv xprop; do
    command -v "$tool" >/dev/null || { echo "$0: '$tool' is missing (bash scripts/setup.sh)" >&2; exit 1; }
done
xd_shots=${1:-/tmp/pelmora-day}
rm -rf "$xd_shots"; mkdir -p "$xd_shots"
work=$(mktemp -d)
mounted=
cleanup() {
    kill ${xd_pid:-} 2>/dev/null || true
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || true
    xd_stop_x
    chmod -R u+rwX "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "  FAILED: $*" >&2; failures=$((failures + 1)); }

photos=$(bash "$root/scripts/fetch-photos.sh")
batch=$work/photos
out=$work/out                     # the output folder the batch names; it does not exist yet
tn=$out/PMX_ThumbNails
home=$work/home
mkdir -p "$batch"
n=0
for f in "$photos"/*.jpg; do
    n=$((n + 1)); [ $n -le 9 ] || break
    cp "$f" "$batch/"
done
first=$(ls "$batch" | head -1)
head -c 150000 "$batch/$first" >"$batch/zz_truncated.jpg"
# A photograph stored on its side, with the orientation tag that turns it upright.
convert "$batch/$first" -resize 1600x -rotate 90 -orient RightTop "$batch/portrait.jpg"
names=($(ls "$batch"))
count=${#names[@]}
echo "== $count photographs in $batch"
if [ "$(id -u)" = 0 ]; then
    xd_user=65534
    chown -R "$xd_user:$xd_user" "$work"
fi
log=$home/.local/share/Pelmora/Temp/BatchLog.txt
backup=$home/.local/share/Pelmora/Temp/BatchBackUp.dat

xd_start_x
echo "== start${xd_wm:+ under $xd_wm}"
xd_start_program "$batch" "$home"
xd_shot 01-start
xd_shot_window 01-main-window

# A window's part of the screen, its frame included (and whatever lies over it, as an open list).
shot_of() {
    local g
    g=($(xd_frame_geometry "$1"))
    import -window root -crop "${g[2]}x${g[3]}+${g[0]}+${g[1]}" +repage "$xd_shots/$2.png" && echo "  screenshot $2.png"
}
# The window of a dialog by its title, shot alone once it shows its controls.
shot_dialog() { local w; w=$(xd_wait_title "$1" 10) && xd_ready "$1" 10 && shot_of "$w" "$2"; }
# The window just opened (a message box): the active one under a window manager when it stands over
# another one, else the screen.
shot_box() {
    local w
    if [ -n "$xd_wm" ] && w=$(xdotool getactivewindow 2>/dev/null) && xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id'; then
        shot_of "$w" "$1"
    else
        xd_shot "$1"
    fi
}
# A message box over the main window: once it shows, shot and answered with a key (Return by default).
answer_box() {
    xd_box 15 >/dev/null || { fail "no message box for $1"; xd_shot "$1-missing"; return 0; }
    shot_box "$1"; xd_answer "${2:-Return}"
}
# Answers (with the key $2) every message box a command brings, and ends its run if it has one; the
# command is done when its log has been written anew (since mark_run) and no box stands.
settle() {
    local i
    for i in $(seq 6); do
        xd_wait_for 15 box_or_run || true
        if xdotool search --onlyvisible --name "$progress" >/dev/null 2>&1; then finish_progress; return 0; fi
        xd_box 0 >/dev/null || return 0
        shot_box "$1-$i"; xd_answer "$2"
    done
}
box_or_run() {
    xd_box 0 >/dev/null || xdotool search --onlyvisible --name "$progress" >/dev/null 2>&1 || [ "$log" -nt "$work/run.mark" ]
}
# The picture the toolbar counts as shown: shown i (of the batch's count).
shown() { xd_find "$xd_main" label "$1 of $count" -t 30 >/dev/null || fail "picture $1 is not shown"; }
# The main window's menu (or pop-up) once its item shows; and closed with Escape.
menu_shows() { xd_find '' 'menu item' "$1" >/dev/null || fail "no menu with '$1'"; }
menu_closed() { xdotool key Escape; xd_gone '' 'menu item' "$1" || fail "the menu with '$1' stayed"; }
# A point of the picture: picture x y (pixels from its top-left corner on the screen).
picture() {
    local e
    e=($(xd_find "$xd_main" filler Picture --extents)) || return 1
    echo $((e[0] + $1)) $((e[1] + $2))
}
# The main window's look, until it changes (a scroll, a redraw): looks [as].
looks() { import -window root -crop "$(xd_frame_geometry "$(xd_wait_title "$xd_main" 5)" | awk '{ print $3 "x" $4 "+" $1 "+" $2 }')" ppm:- 2>/dev/null | md5sum; }
steady() { [ "$(looks)" = "$(looks)" ]; }
main_title() { xdotool getwindowname "$(xd_wait_title "$xd_main" 5)"; }
title_changed() { [ "$(main_title)" != "$1" ]; }

echo "== open the batch: output folder, thumbnail folder and names set in the output dialog"
xd_keys ctrl+o
xd_wait_title '^Open Batch' >/dev/null && xd_ready '^Open Batch'
xd_keys_to '^Open Batch' shift+Tab ctrl+a
xd_find '^Open Batch' label "$count Item(s) Selected" >/dev/null || fail "the open dialog did not select the batch"
shot_dialog '^Open Batch' 02-open-batch
xd_press '^Open Batch' 'push button' Open
out_dialog='Select Output Folder'
xd_wait_title "$out_dialog" 20 >/dev/null
shot_dialog "$out_dialog" 02-output-folder-first
# (Qt calls these radio buttons check boxes: each group keeps its own exclusivity.)
xd_press "$out_dialog" 'push button' 'Show All Options'         # the tabs
xd_press "$out_dialog" 'check box' 'Specify Folder'
xd_type_into "$out_dialog" 'Output Folder' "$out/"
shot_dialog "$out_dialog" 02-output-folder
xd_press "$out_dialog" 'page tab' 'ThumbNail Folder'            # a sub-folder
xd_press "$out_dialog" 'check box' 'Create a "ThumbNail" SubFolder, within the Output folder.'
shot_dialog "$out_dialog" 02-thumbnail-folder
xd_press "$out_dialog" 'page tab' 'File Names'                  # "web_" before every output,
xd_press "$out_dialog" 'check box' 'Output File Name Prefix'    # "tn_" before every thumbnail
xd_type_into "$out_dialog" 'Output File Name Text' web_
xd_press "$out_dialog" 'check box' 'Add Text only if necessary.'   # the text always, not only when needed
xd_press "$out_dialog" 'check box' 'ThumbNail File Name Prefix'
xd_type_into "$out_dialog" 'ThumbNail File Name Text' tn_
shot_dialog "$out_dialog" 02-file-names
xd_press "$out_dialog" 'page tab' 'File Names'
xd_press "$out_dialog" 'page tab' 'Advanced'
xd_find "$out_dialog" label 'Dialog Display Options:' >/dev/null; shot_dialog "$out_dialog" 02-advanced
xd_press "$out_dialog" 'push button' Ok                         # the folder is to be made
answer_box 02-create-folder
xd_gone_title "$out_dialog" || fail "the output dialog stayed"
xd_wait_for 20 test -d "$out" || fail "the output folder was not made"
shown 1
xd_shot_window 02-first-image

echo "== the panel's defaults: resize Large, compression Med, a Med thumbnail"
# The panel's pages are named after their tabs, its option groups after their check boxes.
xd_press "$xd_main" 'page tab' Defaults
xd_press "$xd_main" 'check box' 'Defaults > Resize'
xd_press "$xd_main" 'radio button' 'Defaults > Resize > Large'
xd_press "$xd_main" 'radio button' 'Defaults > JPEG Compression > Med'
xd_press "$xd_main" 'check box' 'Defaults > Create Thumbnail'
xd_wait_state "$xd_main" 'check box' 'Defaults > Create Thumbnail' checked
xd_shot_window 03-defaults
xd_press "$xd_main" 'push button' Apply
xd_wait_state "$xd_main" 'push button' Apply --not enabled || fail "the defaults were not applied"
xd_press "$xd_main" 'page tab' 'Current Image'                  # the first picture
xd_press "$xd_main" 'push button' Defaults    # takes the new defaults too
# Its menu is not one the accessibility bus lists: its first item, "Reset Current Settings to
# Defaults", is chosen with the keys.
xd_wait_for 10 xd_popup >/dev/null || fail "no menu for the panel's Defaults"; xd_shot_window 03-defaults-menu
xdotool key Down Return; xd_wait_for 10 xd_no_popup || fail "the Defaults menu stayed"
xd_wait_state "$xd_main" 'radio button' 'Current Image > Resize > Large' checked || fail "the picture did not take the defaults"
shown 1
xd_shot_window 03-first-with-defaults

echo "== walk the batch"
for i in $(seq 2 "$count"); do
    xd_keys ctrl+Next
    shown "$i"
    xd_shot_window "04-walk-$(printf %02d "$i")" >/dev/null
done
echo "  walked to $count; each picture in 04-walk-NN.png (the truncated copy and the portrait among them)"
xd_keys ctrl+Home
shown 1

echo "== menus and pop-ups"
xd_keys alt+f; menu_shows 'Open Batch...'; xd_shot_window 05-file-menu; menu_closed 'Open Batch...'
xd_press "$xd_main" 'check box' 'Batch Menu'; xd_wait_for 10 xd_popup >/dev/null || fail "no batch pop-up"
xd_shot_window 05-batch-popup; xdotool key Escape; xd_wait_for 10 xd_no_popup || fail "the batch pop-up stayed"
xd_keys alt+v z; menu_shows ZoomToFit; xd_shot_window 05-view-zoom; xdotool key Escape; menu_closed 'Compression Table...'
xd_keys alt+i; menu_shows 'Image Information...'; xd_shot_window 05-image-menu; menu_closed 'Image Information...'
xd_keys alt+e; menu_shows 'Copy To Clipboard'; xd_shot_window 05-edit-menu; menu_closed 'Copy To Clipboard'

echo "== a large picture scrolled to its far corner (End)"
# (A picture that fits the window does not move.)
xd_keys End; xd_wait_for 10 steady; xd_shot_window 06-far-corner
xd_keys Home; xd_wait_for 10 steady

echo "== the image dialogs, each looked at and cancelled"
# keys, window title, screenshot, then either nothing (Esc closes it) or the name of the button that
# ends it, in the dialog
dialog() {
    [ -z "$1" ] || xd_keys $1
    if xd_wait_title "$2" 15 >/dev/null; then
        shot_dialog "$2" "$3"
        if [ $# -ge 4 ]; then xd_press "$2" 'push button' "$4"; else xd_keys_to "$2" Escape; fi
        xd_gone_title "$2" || { fail "'$2' stayed open"; xd_shot "$3-stayed"; }
    else xd_shot "$3-missing"; fail "no '$2' window"; fi
}
# The compression dialog: High, then Ok.
xd_keys ctrl+j
xd_wait_title 'Side by Side' 15 >/dev/null && xd_press 'Side by Side' 'radio button' High &&
    xd_wait_state 'Side by Side' 'radio button' High checked
dialog '' 'Side by Side' 07-compression Ok
dialog ctrl+i 'Information' 07-information
dialog ctrl+t 'Thumbnail Preview' 07-thumbnail-preview Cancel
xd_press "$xd_main" 'check box' 'Free Rotation Dialog'; dialog '' 'Rotat' 07-free-rotate      # the toolbar's Rotate
xd_press "$xd_main" 'check box' 'Color, Contrast, and Brightness Dialog'                     # and Brightness
dialog '' 'Color, Contrast, and Brightness' 07-colour
dialog 'alt+v c' 'Compression' 07-compression-table
dialog 'alt+v o' 'Output' 07-output-options
xd_press "$xd_main" 'page tab' Defaults                                                       # the panel's Defaults tab
xd_press "$xd_main" 'push button' 'Defaults > More'; dialog '' 'Default ThumbNail' 07-thumbnail-defaults   # its thumbnail "More"
xd_press "$xd_main" 'page tab' 'Current Image'                                                # back to Current Image
xd_find "$xd_main" 'push button' Refresh >/dev/null

echo "== edit: resize small from the Image menu, a band cropped, saved"
xd_keys alt+i r s
xd_wait_state "$xd_main" 'radio button' 'Current Image > Resize > Small' checked || fail "Resize Small did not take"
xd_find "$xd_main" 'push button' Undo --enabled >/dev/null
xd_press "$xd_main" 'check box' 'Selection Rectangle'           # the toolbar's Select
xd_wait_state "$xd_main" 'check box' 'Selection Rectangle' checked
# A band across the picture: from 200 x 220 to 310 x 290 of it.
from=($(picture 200 220)); to=($(picture 310 290))
xdotool mousemove "${from[@]}" mousedown 1
for i in 1 2 3 4 5; do
    xdotool mousemove $((from[0] + (to[0] - from[0]) * i / 5)) $((from[1] + (to[1] - from[1]) * i / 5))
done
xd_wait_for 5 xd_title_has 'Selection: [1-9]' || fail "no band was drawn"
xd_shot_window 08-band; xdotool mouseup 1
# The band's size in pixels of the output, as the title says once the button is up.
band=($(main_title | sed -n 's/.*Selection: \([0-9]*\)w x \([0-9]*\)h.*/\1 \2/p'))
[ ${#band[@]} = 2 ] || { fail "the title does not give the band's size: $(main_title)"; band=(0 0); }
# Where it starts in the picture: the picture's frame stands out from the grey of the view (kept
# clear of the view's scroll bars).
e=($(xd_find "$xd_main" filler Picture --extents))
pic=($(import -window root -crop "$((e[2] - 24))x$((e[3] - 24))+${e[0]}+${e[1]}" +repage ppm:- |
    convert - -trim -format '%X %Y' info: | tr -d +))
[ ${#e[@]} = 4 ] && [ ${#pic[@]} = 2 ] || { fail "the picture is not to be found in the view"; e=(0 0); pic=(0 0); }
band+=($((from[0] - e[0] - pic[0])) $((from[1] - e[1] - pic[1])))
echo "  a band of ${band[0]} x ${band[1]} output pixels from ${band[2]},${band[3]} of the picture"
# Its pop-up's Crop Selection (Escape on the pop-up would also leave selection mode and drop the band).
xdotool mousemove $(picture 250 250) click 3
menu_shows 'Crop Selection'; xd_shot_window 08-selection-popup
xd_press '' 'menu item' 'Crop Selection' || fail "the pop-up's Crop Selection is not enabled"
# The picture shown is the band, at its size.
xd_find "$xd_main" label "Size ${band[0]}w x ${band[1]}h" -t 15 >/dev/null || fail "the picture was not cropped to the band"
xd_wait_for 10 steady
xd_shot_window 08-cropped
title=$(main_title); xd_keys ctrl+s
xd_wait_for 15 title_changed "$title" || fail "saving did not change the counts"

# Marks the moment before a command that may start a run.
mark_run() { touch "$work/run.mark"; sleep 0.05; }
# Waits for the progress window (titled with the run's option) to end, then clicks its Ok (a click
# before the end would cancel the run). A run has ended when its log, written anew since the last
# mark_run, has its last line: the backup's.
progress='^(Execute / Finish|Re-execute|Reset All|Print Batch)'
run_logged() { [ "$log" -nt "$work/run.mark" ] && grep -a -q '^\*\*\* Batch Backup' "$log"; }
finish_progress() {
    local w
    w=$(xd_wait_title "$progress" 20) || return 1
    xd_wait_for 150 run_logged || fail "the run's log has no last line"
    # Its Cancel becomes Ok at the end.
    xd_find "$progress" 'push button' Ok --enabled -t 60 >/dev/null
    # Counted by the files: run_batch runs in a subshell.
    shot_of "$w" "$(printf 'progress-%02d' $(($(ls "$xd_shots" | grep -c '^progress-') + 1)))" >/dev/null
    xd_press "$progress" 'push button' Ok
    xd_gone_title "$progress" || fail "the progress window stayed"
}
# Runs a batch command (keys); prints the seconds from the command to the end of the run.
run_batch() {
    local start end
    mark_run
    start=$(date +%s.%N)
    xd_keys "$@"
    if ! xd_wait_title "$progress" 20 >/dev/null; then
        fail "no progress window for $*"; xd_shot "no-progress-$1"; echo 0; return 0
    fi
    finish_progress
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }'
}
# The PDF is whole once it ends with its end-of-file mark.
pdf_written() { [ -s "$pdf" ] && tail -c 64 "$pdf" | grep -q '%%EOF'; }
completed() { grep -a '^\*\*\* Batch Completed' "$log" | tr -d '\r' || true; }

echo "== execute the batch: finish, up to here, all"
# Walking the batch in the automatic save mode has saved what it left; a batch left unfinished runs.
if xdotool search --onlyvisible --name ' 0-Unsaved' >/dev/null 2>&1; then
    echo "  Execute or Finish: nothing left to do, as the walk saved every picture"
else
    echo "  Execute or Finish: $(run_batch ctrl+e) s; $(completed)"
fi
xd_keys ctrl+Home; shown 1; for i in 2 3 4 5 6; do xd_keys ctrl+Next; shown $i; done   # the sixth picture
echo "  Re-execute Previous Images from the sixth: $(run_batch alt+f e p) s; $(completed)"
completed | grep -q 'Processed 5 of 5' || fail "up to here did not run the five pictures before the sixth"
xd_shot_window 09-after-previous
all=$(run_batch alt+f e a)
start=$(date +%s.%N)
for f in "$batch"/*.jpg; do djpeg "$f" >/dev/null 2>&1 || true; done
bare=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
echo "  Re-execute All: $all s ($(completed)); one bare djpeg decode of each photograph: $bare s"
completed | grep -q "of $count Images (1 Image Error" || fail "Re-execute All: $(completed)"
xd_keys ctrl+l; answer_box 09-display-log
dialog ctrl+b 'Results' 09-results

echo "== print the second to fourth pictures to a PDF file, with their headers"
pdf=$work/range.pdf
xd_keys ctrl+p
print_dialog='^Print  '
xd_wait_title "$print_dialog" 15 >/dev/null
xd_press "$print_dialog" 'push button' 'Print Setup'      # the printer dialog
xd_wait_title '^Print Setup$' 15 >/dev/null
xd_type_into '^Print Setup$' 'Output file:' "$pdf"
shot_dialog '^Print Setup$' 10-print-setup
xd_press '^Print Setup$' 'push button' Ok
xd_gone_title '^Print Setup$' || fail "the printer dialog stayed"
xd_press "$print_dialog" 'radio button' 'Print Range > Images'   # Images From 2 to 4
xd_type_into "$print_dialog" From 2
xd_type_into "$print_dialog" To 4
xd_press "$print_dialog" 'radio button' 'Show Page Header'
xd_wait_state "$print_dialog" 'radio button' 'Show Page Header' checked
shot_dialog "$print_dialog" 10-print
mark_run
xd_press "$print_dialog" 'push button' Print
finish_progress || fail "no progress window for the print run"
xd_wait_for 20 pdf_written || true
if [ -s "$pdf" ]; then
    pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
    [ "$pages" = 3 ] || fail "the PDF has ${pages:-no} pages, not 3"
    text=$(pdftotext "$pdf" - 2>/dev/null)
    for i in 1 2 3; do
        name=${names[$i]}
        grep -qF "(In: $name) (Out: web_$name)" <<<"$text" || fail "no header for $name in the PDF"
    done
    pdftoppm -r 20 -png "$pdf" "$xd_shots/10-page"
    for page in "$xd_shots"/10-page-*.png; do
        mean=$(convert "$page" -colorspace Gray -format '%[fx:mean]' info:)
        awk -v m="$mean" 'BEGIN { exit !(m < 0.97) }' || fail "$(basename "$page") is blank"
    done
    echo "  $pages pages; headers: $(grep -c '(In:' <<<"$text")"
else
    fail "no PDF file"
fi

echo "== close the batch, exit, start again, restore with one output gone"
xd_keys alt+f c
answer_box 11-close-question
xd_wait_for 10 xd_title_has '^Pelmora *$' || fail "the batch did not close"
xd_shot_window 11-closed
ended_or_asks() { ! kill -0 "$xd_pid" 2>/dev/null || xd_box 0 >/dev/null || xdotool search --onlyvisible --name "$progress" >/dev/null 2>&1; }
exit_program() {
    mark_run
    xd_keys ctrl+q
    local rc
    for i in $(seq 8); do
        xd_wait_for 15 ended_or_asks || true
        if ! kill -0 "$xd_pid" 2>/dev/null; then
            rc=0; wait "$xd_pid" 2>/dev/null || rc=$?
            [ "$rc" = 0 ] || fail "the program ended with status $rc"
            return 0
        fi
        if xdotool search --onlyvisible --name "$progress" >/dev/null 2>&1; then
            finish_progress
        elif xd_box 0 >/dev/null; then
            shot_box "$1-$i"; xd_answer
        fi
    done
    kill -0 "$xd_pid" 2>/dev/null && fail "the program did not exit"
    return 0
}
exit_program 12-exit
gone=$out/web_${names[2]}
rm -f "$gone" && echo "  removed $(basename "$gone") while the program was closed"
xd_start_program "$batch" "$home"
xd_keys alt+f b r
answer_box 12-restore-message y
xd_wait_for 30 xd_title_has 'Images:' || fail "the batch was not restored"
xd_gone "$xd_main" label '0 of 0' || fail "the restored batch shows no picture"
xd_shot_window 12-restored
xdotool search --onlyvisible --name ' 1-Unsaved' >/dev/null 2>&1 || fail "the restored batch does not show the picture whose output is gone as unsaved"
mark_run; xd_keys ctrl+e; finish_progress || fail "no run for the missing output"
[ -s "$gone" ] || fail "finishing the restored batch did not write $(basename "$gone") again"

echo "== outputs and thumbnails, read back"
checked=0
for i in $(seq 0 $((count - 1))); do
    name=${names[$i]}; input=$batch/$name; output=$out/web_$name; thumb=$tn/tn_web_$name
    if [ "$name" = zz_truncated.jpg ]; then
        [ ! -e "$output" ] || fail "the truncated copy has an output"
        continue
    fi
    [ -s "$output" ] || { fail "no output for $name"; continue; }
    djpeg "$output" >/dev/null 2>&1 || fail "djpeg cannot read $output"
    djpeg "$thumb" >/dev/null 2>&1 || fail "djpeg cannot read the thumbnail $thumb"
    read -r w h q o <<<"$(identify -format '%w %h %Q %[orientation]' "$output")"
    read -r tw th tq <<<"$(identify -format '%w %h %Q' "$thumb")"
    read -r iw ih <<<"$(convert "$input" -auto-orient -format '%w %h' info:)"
    [ "$o" = Undefined ] || [ "$o" = TopLeft ] || fail "$name: output orientation $o"
    [ "$tw" -le 120 ] && [ "$th" -le 90 ] && [ $((tw == 120 || th == 90)) = 1 ] || fail "$name: thumbnail ${tw}x$th does not fit 120 x 90"
    [ "$tq" = 100 ] || fail "$name: thumbnail quality $tq, not 100"
    if [ "$i" = 0 ]; then
        # Resized Small, then cropped to the band: the band's size, and that part of the picture
        # (found in the input fitted into 240 x 180, where the band was drawn: its inside starts a
        # pixel beyond the point pressed, for the outline); its compression set High in the dialog.
        [ $((w - band[0])) -ge -1 ] && [ $((w - band[0])) -le 1 ] && [ $((h - band[1])) -ge -1 ] && [ $((h - band[1])) -le 1 ] \
            || fail "$name: ${w}x$h, not the band's ${band[0]}x${band[1]}"
        read -r sw sh <<<"$(awk -v w="$iw" -v h="$ih" 'BEGIN { s = 240 / w; if (180 / h < s) s = 180 / h; printf "%d %d", w * s + 0.5, h * s + 0.5 }')"
        found=$(convert "$input" -auto-orient -resize "${sw}x${sh}!" ppm:- | { compare -metric RMSE -subimage-search - "$output" null: 2>&1 || true; })
        read -r diff bx by <<<"$(sed -n 's/.*(\(.*\)) @ \([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' <<<"$found")"
        awk -v d="${diff:-1}" -v x="${bx:-0}" -v y="${by:-0}" -v bx="${band[2]}" -v by="${band[3]}" \
            'BEGIN { exit !(d < 0.05 && x - bx >= 0 && x - bx <= 1 && y - by >= 0 && y - by <= 1) }' \
            || fail "$name: not the band at ${band[2]},${band[3]} of its input fitted into ${sw}x$sh: $found"
        echo "  $name: ${w}x$h, the part at $bx,$by of its input fitted into ${sw}x$sh (RMSE $diff)"
        [ "$q" -ge 55 ] && [ "$q" -le 62 ] || fail "$name: quality $q is not High"
    else
        read -r ew eh <<<"$(awk -v w="$iw" -v h="$ih" 'BEGIN { s = 640 / w; if (480 / h < s) s = 480 / h; if (s > 1) s = 1; printf "%d %d", w * s + 0.5, h * s + 0.5 }')"
        [ $((w - ew)) -ge -1 ] && [ $((w - ew)) -le 1 ] && [ $((h - eh)) -ge -1 ] && [ $((h - eh)) -le 1 ] \
            || fail "$name: ${w}x$h, expected ${ew}x$eh (fitted into 640 x 480)"
        [ "$q" -ge 69 ] && [ "$q" -le 74 ] || fail "$name: quality $q is not Med"
        # Upright and the same picture: compared with the input turned by its tag and scaled.
        diff=$(convert "$input" -auto-orient -resize "${w}x${h}!" ppm:- | { compare -metric RMSE - "$output" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
        awk -v d="$diff" 'BEGIN { exit !(d < 0.05) }' || fail "$name: differs from its input (RMSE $diff)"
    fi
    checked=$((checked + 1))
done
echo "  $checked outputs and their thumbnails checked; the portrait: $(identify -format '%wx%h' "$out/web_portrait.jpg")"

echo "== bad input: the output folder vanished, unreadable, full"
mv "$out" "$out.away"
mark_run; xd_keys alt+f e a; settle 13-output-folder-vanished Return
xd_shot_window 13-after-vanished
mv "$out.away" "$out"
if [ -n "${xd_user:-}" ]; then
    chmod 000 "$out"
    mark_run; xd_keys alt+f e a; settle 13-output-folder-unreadable Escape
    xd_shot_window 13-after-unreadable
    chmod 755 "$out"
fi
if [ "$(id -u)" = 0 ] && mkdir -p "$work/full" && mount -t tmpfs -o size=120k,uid=${xd_user:-0} tmpfs "$work/full"; then
    mounted=$work/full
    mv "$out" "$out.kept"; ln -s "$work/full" "$out"
    mark_run; xd_keys alt+f e a; finish_progress || fail "no run on the full folder"
    xd_shot_window 13-after-full
    grep -a -q 'Disk Full\|Error Writing' "$log" || fail "the log does not say the folder is full"
    for f in "$work/full"/*.jpg; do
        [ -e "$f" ] || continue
        djpeg "$f" >/dev/null 2>&1 || fail "a partial file was left on the full folder: $f"
    done
    umount "$work/full"; mounted=; rm "$out"; mv "$out.kept" "$out"
fi

echo "== bad input: a broken backup"
xd_keys alt+f c; xd_answer
xd_wait_for 10 xd_title_has '^Pelmora *$' || fail "the batch did not close"
cp "$backup" "$work/backup.good"
printf 'broken' | dd of="$backup" bs=1 seek=40 conv=notrunc 2>/dev/null
xd_keys alt+f b r
answer_box 14-broken-backup
xd_shot_window 14-after-broken-backup
exit_program 14-exit

echo "== bad input: a read-only configuration folder"
ini=$home/.config/Pelmora/Pelmora.ini
before=$(md5sum <"$ini")
chmod a-w "$ini" "$home/.config/Pelmora"
xd_start_program "$batch" "$home"
answer_box 15-read-only-settings-message
xd_press "$xd_main" 'page tab' Defaults                         # a default changed
xd_press "$xd_main" 'check box' 'Defaults > Rotation'
xd_press "$xd_main" 'push button' Apply
xd_wait_state "$xd_main" 'push button' Apply --not enabled || fail "the changed default was not applied"
xd_shot_window 15-read-only-settings-applied
exit_program 15-exit
[ "$(md5sum <"$ini")" = "$before" ] || fail "the read-only settings file changed"
chmod u+w "$ini" "$home/.config/Pelmora"

echo "== the program's own messages on its standard error"
grep -v '^$' "$home/program.log" | sort | uniq -c | sort -rn | head -5 || true
if [ "$failures" -gt 0 ]; then echo "$failures checks FAILED"; exit 1; fi
echo "the day went as it should"
