#!/usr/bin/env bash
# The batch run of the main window (Re-execute All, log and backup written, each picture fitted into
# 800 x 600 with a 100 x 100 thumbnail) against the parallel decode floor and other tools, in rounds
# run one after another, with medians:
#   - on the benchmark's photographs and on a camera-like set made once from them (65 baseline JPEGs
#     of 12 to 24 MP: crops and scales at camera qualities, in the cache, never in the repository);
#   - the floor: the longer of the longest single decode (djpeg) and djpeg on every core;
#   - vipsthumbnail on every core, libvips in one process (bin/vips_batch, where libvips-dev is
#     installed) and convert on every core, as multiples of the batch run;
#   - the batch run's time per picture at 50, 200, 1,000 and 5,000 pictures (distinct files of 2 MP,
#     made once), and its peak resident memory;
#   - the move to the next 24 MP picture with and without the save of the one left;
#   - a sample of the camera-like set's outputs and thumbnails compared (cmp) with those of a run
#     without workers ahead, where the user-interface thread makes each one from its input, as
#     before any of the work ahead.
#   bash scripts/bench-batch.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMORA_BENCH_BUILD_DIR:-$root/build-bench}
cache=${PELMORA_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-bench}
rounds=${1:-3}
cores=$(nproc)
targets=(bench_batchrun)
pkg-config --exists vips 2>/dev/null && targets+=(vips_batch)
cmake --build "$build" -j "${PELMORA_BENCH_JOBS:-6}" --target "${targets[@]}" >/dev/null
photos=$(PELMORA_PHOTO_CACHE="$cache" bash "$root/scripts/fetch-photos.sh")

camera=$cache/camera
if [ "$(ls "$camera"/*.jpg 2>/dev/null | wc -l)" -lt 60 ]; then
    echo "bench-batch: making the camera-like set (once) in $camera" >&2
    mkdir -p "$camera"
    # Five crops of each photograph scaled to camera sizes, with fine noise for a camera's entropy.
    find "$photos" -name '*.jpg' -print0 | xargs -0 -P "$cores" -I{} sh -c '
        b=$(basename "$1" .jpg); i=0
        for spec in "4000x3000 92" "4608x3456 90" "5184x3456 94" "6000x4000 92" "5472x3648 88"; do
            set -- "$1" $spec; i=$((i + 1)); g=$(( (i * 7) % 20 ))
            convert "$1" -gravity center -crop $((100 - g))%x$((100 - g))%+0+0 +repage -resize "$2!" \
                -attenuate 0.4 +noise Gaussian -interlace none -quality "$3" "$0/${b}_$i.jpg"
        done' "$camera" {}
fi
scaling=$cache/scaling
if [ "$(ls "$scaling" 2>/dev/null | wc -l)" -lt 5000 ]; then
    echo "bench-batch: making 5,000 distinct 2 MP pictures (once) in $scaling" >&2
    mkdir -p "$scaling/src"
    ls "$camera"/*.jpg | xargs -P "$cores" -I{} sh -c \
        'convert "$1" -resize 1800x1200 -quality 85 "$0/$(basename "$1")"' "$scaling/src" {}
    src=("$scaling"/src/*.jpg)
    for ((k = 0; k < 5000; k++)); do
        cp "${src[k % ${#src[@]}]}" "$(printf '%s/p%05d.jpg' "$scaling" "$k")"
    done
fi
large=$(mktemp -d)
out=$(mktemp -d)
trap 'rm -rf "$large" "$out"' EXIT
for f in "$camera"/*_4.jpg; do ln -s "$f" "$large/"; done   # the 6000 x 4000 ones

now() { date +%s.%N; }
secs() { local s; s=$(now); "$@" >/dev/null 2>&1 || true; echo "$(now) - $s" | bc; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
longest() { local m=0 t f; for f in "$@"; do t=$(secs djpeg -outfile /dev/null "$f"); m=$(echo "if ($t > $m) $t else $m" | bc); done; echo "$m"; }
each() { printf '%s\0' "${@:2}" | xargs -0 -P "$cores" -I{} sh -c "$1" _ {}; }
vipsAll() { rm -rf "$out"/v; mkdir -p "$out"/v; each 'n=$(basename "$1" .jpg); vipsthumbnail "$1" --size 800x600 -o "'"$out"'/v/$n.jpg[Q=76]" && vipsthumbnail "$1" --size 100x100 -o "'"$out"'/v/${n}_tn.jpg[Q=76]"' "$@"; }
convertAll() { rm -rf "$out"/c; mkdir -p "$out"/c; each 'n=$(basename "$1" .jpg); convert "$1" -resize 800x600 -quality 76 "'"$out"'/c/$n.jpg" && convert "'"$out"'/c/$n.jpg" -resize 100x100 -quality 76 "'"$out"'/c/${n}_tn.jpg"' "$@"; }
vipsOne() { rm -rf "$out"/o; mkdir -p "$out"/o; "$build/bin/vips_batch" "$out/o" "$@"; }
batchRun() { "$build/bin/bench_batchrun" --photos="$1" 2>/dev/null | awk '{print $2}'; }

echo "== the batch run against the parallel decode floor ($rounds rounds, $cores cores; load: $(cut -d' ' -f1-3 /proc/loadavg))"
for set in photos camera; do
    dir=$([ $set = photos ] && echo "$photos" || echo "$camera")
    files=("$dir"/*.jpg)
    declare -A t=()
    for ((r = 0; r < rounds; r++)); do
        t[single]+="$(longest "${files[@]}") "
        t[djpeg]+="$(secs each 'djpeg -outfile /dev/null "$1"' "${files[@]}") "
        t[batch]+="$(batchRun "$dir") "
        t[vips]+="$(secs vipsAll "${files[@]}") "
        [ -x "$build/bin/vips_batch" ] && t[vipsone]+="$(secs vipsOne "${files[@]}") "
        t[convert]+="$(secs convertAll "${files[@]}") "
    done
    m() { echo "${t[$1]}" | tr ' ' '\n' | grep . | median; }
    single=$(m single); djpeg=$(m djpeg); batch=$(m batch)
    floor=$(echo "if ($single > $djpeg) $single else $djpeg" | bc)
    printf '\n%s: %d pictures\n' "$set" "${#files[@]}"
    printf '  %-44s %8.3f s\n' "longest single decode (djpeg)" "$single" "djpeg on every core" "$djpeg" \
        "floor" "$floor" "batch run" "$batch"
    printf '  %-44s %8.2f x   goal <= 1.3 x\n' "batch run / floor" "$(echo "$batch / $floor" | bc -l)"
    printf '  %-44s %8.2f x   goal >= 1.5 x\n' "vipsthumbnail on every core / batch run" "$(echo "$(m vips) / $batch" | bc -l)"
    if [ -n "${t[vipsone]:-}" ]; then
        printf '  %-44s %8.2f x   goal >= 5 x\n' "libvips in one process / batch run" "$(echo "$(m vipsone) / $batch" | bc -l)"
    else
        printf '  %-44s   not built (install libvips-dev)\n' "libvips in one process"
    fi
    printf '  %-44s %8.2f x\n' "convert on every core / batch run" "$(echo "$(m convert) / $batch" | bc -l)"
    unset t
done

echo
echo "== time per picture and peak memory by batch size (2 MP pictures)"
for n in 50 200 1000 5000; do
    runs=() reruns=() peaks=()
    # The long runs once: their time per picture is a median of thousands of pictures already.
    for ((r = 0; r < (n > 200 ? 1 : rounds); r++)); do
        read -r _ run _ rerun _ peak _ < <("$build/bin/bench_batchrun" --photos="$scaling" --count=$n 2>/dev/null)
        runs+=("$run") reruns+=("$rerun") peaks+=("$peak")
    done
    run=$(printf '%s\n' "${runs[@]}" | median); rerun=$(printf '%s\n' "${reruns[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | sort -g | tail -1)
    printf '  %5d pictures: first run %6.2f ms, re-run %6.2f ms a picture, peak %5.0f MB\n' "$n" \
        "$(echo "$run * 1000 / $n" | bc -l)" "$(echo "$rerun * 1000 / $n" | bc -l)" "$peak"
done
echo "  (goals: 5,000 within 10 % of 50; peak under 1 GB at any size)"

echo
echo "== the move to the next 24 MP picture"
"$build/bin/bench_batchrun" --photos="$large" --next="$rounds" 2>/dev/null | awk '{
    printf "  without the save of the one left %8.1f ms\n  with it                           %8.1f ms\n  ratio %.2f x   goal <= 1.3 x\n", $2, $4, $4 / $2 }'

echo
echo "== outputs against a run without workers ahead (cmp, 12 camera-like pictures)"
sample=$(mktemp -d)
ls "$camera"/*.jpg | head -12 | while read -r f; do ln -s "$f" "$sample/"; done
"$build/bin/bench_batchrun" --photos="$sample" --out="$out/fast" >/dev/null 2>&1
"$build/bin/bench_batchrun" --photos="$sample" --out="$out/plain" --workers=0 >/dev/null 2>&1
same=0 differ=0
for f in "$out"/plain/*.jpg; do
    if cmp -s "$f" "$out/fast/$(basename "$f")"; then same=$((same + 1)); else differ=$((differ + 1)); echo "  differs: $(basename "$f")"; fi
done
rm -rf "$sample"
printf '  %d files identical, %d differ   goal: all identical\n' "$same" "$differ"
