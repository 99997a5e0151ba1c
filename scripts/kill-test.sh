#!/usr/bin/env bash
# Kills the real program (SIGKILL) at random moments of batch runs over real photographs, restarts
# it and restores the batch from its backup, again and again; then lets it finish the batch.
# Each time: the backup restores, every output and thumbnail is a whole JPEG (djpeg reads it) or
# absent, and the temporary files of killed saves do not build up; at the end every picture but the
# damaged one is saved.
# Then the same at random moments of a walk through another batch (each picture resized and
# cropped from the Image menu, then the next one, which saves it): after each restore every picture
# saved before the backup's last write (or three seconds before the kill) comes back saved with its
# own settings, so that Execute or Finish leaves its output as it was and Re-execute All makes it
# again at the size the walk gave it.
# The controls are found over the accessibility bus and pressed with real input (desktop-steps.sh);
# each step waits for what it brings, and only the kills come at random moments.
#
#   bash scripts/kill-test.sh [rounds (20)] [screenshot folder]
#   KILL_TEST_PHASES=walk bash scripts/kill-test.sh 5     # the walk only (default "runs walk")
set -euo pipefail
source "$(dirname "$0")/desktop-steps.sh"
xd_need
rounds=${1:-20}
phases=${KILL_TEST_PHASES:-runs walk}
xd_shots=${2:-/tmp/pelmora-kill}
rm -rf "$xd_shots"; mkdir -p "$xd_shots"
work=$(mktemp -d)
trap 'kill -9 ${xd_pid:-} 2>/dev/null || true; xd_stop_x; rm -rf "$work"' EXIT

batch=$work/photos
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

# Opens every picture (their number $1) of the folder the program was started in, with the output
# settings as offered.
open_batch() {
    xd_keys ctrl+o
    xd_wait_title '^Open Batch' >/dev/null && xd_ready '^Open Batch'
    xd_keys_to '^Open Batch' shift+Tab ctrl+a
    xd_press '^Open Batch' 'push button' Open
    xd_wait_title 'Output' 20 >/dev/null && xd_ready 'Output'
    xd_keys_to 'Output' Return
    xd_gone_title 'Output'
    # The first of its $1 pictures shows.
    xd_find "$xd_main" label "1 of $1" -t 60 >/dev/null
}

runs_phase() {
    mkdir -p "$batch"
    # Large pictures make runs long enough for the kills to land inside them.
    large=$(bash "$root/scripts/fetch-photos.sh" --large)
    cp "$large"/*.jpg "$batch/"
    first=$(ls "$batch" | head -1)
    head -c 150000 "$batch/$first" >"$batch/zz_truncated.jpg"
    count=$(ls "$batch" | wc -l)
    xd_start_program "$batch" "$home"
    open_batch "$count"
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
    # The run has ended when its Cancel has become Ok; a batch left with nothing to do has none.
    local left=1
    ! xd_title_has ' 0-Unsaved' || left=
    xd_keys ctrl+e
    if [ -n "$left" ] && xd_wait_title '^Execute / Finish' 20 >/dev/null; then
        xd_find '^Execute / Finish' 'push button' Ok --enabled -t 300 >/dev/null
    fi
    xd_wait_for 20 xd_title_has ' 0-Unsaved' || true
    xd_shot finished
    n=$(check_outputs final)
    echo "  $n whole outputs and thumbnails for $((count - 1)) readable photographs"
    [ "$n" -ge $((count - 1)) ] || { echo "  fewer whole outputs than readable photographs" >&2; exit 1; }
    kill -9 "$xd_pid" 2>/dev/null; wait "$xd_pid" 2>/dev/null || true
}

walk_phase() {
    local wbatch=$work/walk whome=$work/home-walk
    local out=$wbatch/PMX_Output
    local backup=$whome/.local/share/Pelmora/Temp/BatchBackUp.dat
    local log=$whome/.local/share/Pelmora/Temp/BatchLog.txt
    local photos f n round title checked failures=0
    mkdir -p "$wbatch"
    # Photographs of a few megapixels, each shown in a fraction of a second.
    photos=$(bash "$root/scripts/fetch-photos.sh")
    for f in "$photos"/*.jpg; do
        case $f in *_5640x3172.jpg) ;; *) cp "$f" "$wbatch/" ;; esac
    done
    local names=($(cd "$wbatch" && ls))
    fail() { echo "  FAILED: $*" >&2; failures=$((failures + 1)); }
    # Runs a batch command (keys) to its end: the progress window titled $1 comes, the run's log
    # (written anew) gets its last line, the backup's; then its Ok.
    run_to_end() {
        local pattern=$1; shift
        touch "$work/run.mark"; sleep 0.05
        xd_keys "$@"
        xd_wait_title "$pattern" 20 >/dev/null || { fail "no progress window for $*"; return 1; }
        xd_wait_for 150 run_logged || fail "the run's log has no last line"
        xd_press "$pattern" 'push button' Ok          # its Cancel, become Ok at the end
        xd_gone_title "$pattern" || fail "the progress window stayed"
    }
    run_logged() { [ "$log" -nt "$work/run.mark" ] && grep -a -q '^\*\*\* Batch Backup' "$log"; }
    # One step: a size and a crop from the Image menu (each waited for in the panel), then the next
    # picture (which saves this one).
    walk() {
        local step i=1 sizes=(s m l) size_names=(Small Med Large) at
        for step in $(seq 8); do
            at=$(((round + step) % 3))
            xd_keys alt+i r "${sizes[$at]}"
            xd_wait_state "$xd_main" 'radio button' "Current Image > Resize > ${size_names[$at]}" checked
            if [ $(((round + step) % 2)) = 0 ]; then
                xd_keys alt+i c a
                xd_wait_state "$xd_main" 'check box' 'Current Image > Crop' checked
            else
                xd_keys alt+i c n
                xd_wait_state "$xd_main" 'check box' 'Current Image > Crop' --not checked
            fi
            xd_keys ctrl+Next
            [ $i -ge ${#names[@]} ] || i=$((i + 1))
            xd_find "$xd_main" label "$i of ${#names[@]}" >/dev/null
        done
    }

    xd_start_program "$wbatch" "$whome"
    open_batch "${#names[@]}"
    echo "== ${#names[@]} photographs opened; $rounds rounds of walk, kill, restart, restore"
    for round in $(seq "$rounds"); do
        xd_keys ctrl+Home
        xd_find "$xd_main" label "1 of ${#names[@]}" >/dev/null
        (set +e; walk) >/dev/null 2>&1 &
        local walker=$!
        sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 6 + (r % 2000) / 100 }')"
        xd_shot "walk-$round-killed-here" >/dev/null
        # A picture saved three seconds before the kill has had its backup: the window writes it
        # once the next picture shows, at most a second after the one before.
        touch -d '-3 seconds' "$work/settled.mark"
        kill -9 "$xd_pid"; wait "$xd_pid" 2>/dev/null || true
        kill "$walker" 2>/dev/null || true; wait "$walker" 2>/dev/null || true
        # What the restore must bring back: every output written before the backup's last write or
        # settled before the kill, with its bytes and its size.
        local -A want_sum=() want_size=()
        for n in "${names[@]}"; do
            f=$out/$n
            [ -e "$f" ] || continue
            [ "$backup" -nt "$f" ] || [ "$work/settled.mark" -nt "$f" ] || continue
            djpeg "$f" >/dev/null 2>&1 || fail "round $round: not a whole JPEG: $f"
            want_sum[$n]=$(md5sum <"$f")
            want_size[$n]=$(identify -format '%wx%h' "$f")
        done
        xd_start_program "$wbatch" "$whome"
        xd_keys alt+f b r
        if xd_wait_title 'Restore' 3 >/dev/null 2>&1; then
            xd_shot "walk-$round-restore-question"; xd_keys_to 'Restore' y
        fi
        if ! title=$(xd_wait_title 'Images:' 15); then
            xd_shot "walk-$round-not-restored"; fail "round $round: the batch was not restored"; break
        fi
        title=$(xdotool getwindowname "$title")
        # Execute or Finish passes the saved pictures by; Re-execute All makes each from its settings.
        xdotool search --onlyvisible --name ' 0-Unsaved' >/dev/null 2>&1 || run_to_end '^Execute / Finish' ctrl+e
        checked=0
        for n in "${!want_sum[@]}"; do
            [ "$(md5sum <"$out/$n")" = "${want_sum[$n]}" ] || fail "round $round: Execute or Finish wrote $n again"
            checked=$((checked + 1))
        done
        run_to_end '^Re-execute' alt+f e a
        for n in "${!want_size[@]}"; do
            f=$(identify -format '%wx%h' "$out/$n")
            [ "$f" = "${want_size[$n]}" ] || fail "round $round: $n is made at $f, not at the walk's ${want_size[$n]}"
        done
        echo "  round $round: restored as '$title'; $checked saved pictures checked"
    done
    kill -9 "$xd_pid" 2>/dev/null; wait "$xd_pid" 2>/dev/null || true
    [ "$failures" -eq 0 ] || { echo "$failures walk checks FAILED" >&2; exit 1; }
}

for phase in $phases; do
    case $phase in
    runs) runs_phase ;;
    walk) walk_phase ;;
    *) echo "$0: unknown phase '$phase'" >&2; exit 1 ;;
    esac
done
echo "== the kill test passed"
