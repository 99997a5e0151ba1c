#!/usr/bin/env bash
# Kills the real program (SIGKILL) at random moments of batch runs over real photographs, restarts
# it and restores the batch from its backup, again and again; then lets it finish the batch.
# Each time: the backup restores, every output and thumbnail is a whole JPEG (djpeg reads it) or
# absent, and the temporary files of killed saves do not build up; at the end every picture but the
# damaged one is saved.
#
#   bash scripts/kill-test.sh [rounds (20)] [screenshot folder]
set -euo pipefail
source "$(dirname "$0")/xdrive.sh"
xd_need
rounds=${1:-20}
xd_shots=${2:-/tmp/pelmora-kill}
rm -rf "$xd_shots"; mkdir -p "$xd_shots"
work=$(mktemp -d)
trap 'kill -9 ${xd_pid:-} 2>/dev/null; xd_stop_x; rm -rf "$work"' EXIT

batch=$work/photos
mkdir -p "$batch"
# Large pictures make runs long enough for the kills to land inside them.
large=$(bash "$root/scripts/fetch-photos.sh" --large)
cp "$large"/*.jpg "$batch/"
first=$(ls "$batch" | head -1)
head -c 150000 "$batch/$first" >"$batch/zz_truncated.jpg"
count=$(ls "$batch" | wc -l)
home=$work/home

# Every JPEG the program wrote must be whole.
check_outputs() {
    local f bad=0 n=0
    while IFS= read -r -d '' f; do
        n=$((n + 1))
        djpeg "$f" >/dev/null 2>&1 || { echo "  round $1: not a whole JPEG: $f" >&2; bad=$((bad + 1)); }
    done < <(find "$batch" -mindepth 2 -name '*.jpg' -print0)
    [ $bad -eq 0 ] || exit 1
    # A killed save leaves its temporary file; the next save into that folder removes it, so they
    # never build up (one a folder at most, after a kill).
    local left
    left=$(find "$batch" -mindepth 2 -name '.*.pmxsave-*' | wc -l)
    [ "$left" -le 2 ] || { echo "  round $1: $left temporary files left by saves" >&2; exit 1; }
    echo "$n"
}

xd_start_x
xd_start_program "$batch" "$home"
xd_keys ctrl+o
xd_keys_to '^Open Batch' shift+Tab ctrl+a
xd_click_in '^Open Batch' 407 197
xd_wait_title 'Output' 20 >/dev/null
xd_keys_to 'Output' Return
xd_gone_title 'Output'
sleep 2
echo "== $count photographs opened; $rounds rounds of run, kill, restart, restore"

for round in $(seq "$rounds"); do
    # File > Batch Execute > Re-execute All Images, killed somewhere inside the run.
    xd_keys alt+f e a
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.3 + (r % 500) / 100 }')"
    xd_shot "round-$round-killed-here" >/dev/null
    kill -9 "$xd_pid"; wait "$xd_pid" 2>/dev/null || true
    n=$(check_outputs "$round")
    xd_start_program "$batch" "$home"
    # The start may offer the backup itself; otherwise File > Batch Backup > Restore.
    if xd_wait_title 'Restore|Backup' 2 >/dev/null 2>&1; then xd_keys_to 'Restore|Backup' Return; fi
    if ! xd_wait_title 'Images:' 3 >/dev/null 2>&1; then xd_keys alt+f b r; fi
    if ! title=$(xd_wait_title 'Images:' 15); then
        xd_shot "round-$round-not-restored"
        echo "  round $round: the batch was not restored" >&2
        exit 1
    fi
    echo "  round $round: $n whole outputs; restored as '$(xdotool getwindowname "$title")'"
done

echo "== finish the batch (File > Batch Execute > Execute or Finish)"
xd_keys ctrl+e
for _ in $(seq 600); do
    xdotool search --onlyvisible --name ' 0-Unsaved' >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 2
xd_shot finished
n=$(check_outputs final)
echo "  $n whole outputs and thumbnails for $((count - 1)) readable photographs"
[ "$n" -ge $((count - 1)) ]
