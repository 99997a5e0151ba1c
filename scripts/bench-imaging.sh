#!/usr/bin/env bash
# Benchmarks the imaging component on real photographs against ImageMagick's convert and
# vipsthumbnail, checks its shrink against ImageMagick's Lanczos, and shows that its JPEGs read back.
#
#   bash scripts/bench-imaging.sh
#
# Photographs come from the Debian package mate-backgrounds (downloaded with apt-get download into
# a cache folder, never into the repository); 24 MP copies of them are made once with convert.
# Needs: imagemagick, libvips-tools, libjpeg-turbo-progs, libbenchmark-dev.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMORA_BENCH_BUILD_DIR:-$root/build-bench}
cache=${PELMORA_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-bench}

for tool in convert identify compare vipsthumbnail djpeg dpkg-deb apt-get; do
    command -v "$tool" >/dev/null || { echo "bench-imaging: '$tool' is missing (imagemagick, libvips-tools, libjpeg-turbo-progs)" >&2; exit 1; }
done

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== building in $build"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_BENCH=ON -DPELMORA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${PELMORA_BENCH_JOBS:-6}" --target pelmora-imaging-job bench_imaging >/dev/null
job=$build/bin/pelmora-imaging-job

photos=$(PELMORA_PHOTO_CACHE="$cache" bash "$root/scripts/fetch-photos.sh")
large=$(PELMORA_PHOTO_CACHE="$cache" bash "$root/scripts/fetch-photos.sh" --large)
set -- "$large"/*.jpg
count=$#
out=$(mktemp -d)
trap 'rm -rf "$out" ${tmp:-}' EXIT
mkdir -p "$out/ours" "$out/vips" "$out/im" "$out/fit" "$out/ref"
cat "$@" >/dev/null   # warm the page cache for every tool alike

echo "== per-picture job on $count pictures of 6000 x 4000: decode, crop 5 % per edge, fit 800 x 600, JPEG, 100 x 100 thumbnail"
t_ours=$("$job" job "$out/ours" "$@")
t_decode=$("$job" decode "$@")
start=$(now)
for f in "$@"; do djpeg -outfile /dev/null "$f"; done
t_djpeg=$(since "$start")
# vipsthumbnail cannot crop by margins, so it only shrinks (which favours it); two calls, as it
# writes one size per call.
start=$(now)
vipsthumbnail "$@" --size 800x600 -o "$out/vips/%s.jpg[Q=85]"
vipsthumbnail "$@" --size 100x100 -o "$out/vips/%s_tn.jpg[Q=85]"
t_vips=$(since "$start")
start=$(now)
for f in "$@"; do
    n=$(basename "$f" .jpg)
    convert "$f" -crop 5400x3600+300+200 +repage -resize 800x600 -quality 85 -write "$out/im/$n.jpg" \
        -resize 100x100 "$out/im/${n}_tn.jpg"
done
t_convert=$(since "$start")

printf '%-40s %8s %10s\n' "run" "seconds" "ms/picture"
for row in "pelmora job:$t_ours" "convert (same job):$t_convert" "vipsthumbnail (shrink only, 2 sizes):$t_vips" \
           "pelmora full decode only:$t_decode" "djpeg full decode:$t_djpeg"; do
    printf '%-40s %8s %10s\n' "${row%%:*}" "${row##*:}" "$(awk -v t="${row##*:}" -v n="$count" 'BEGIN { printf "%.0f", 1000 * t / n }')"
done
r_convert=$(ratio "$t_convert" "$t_ours")
r_vips=$(ratio "$t_vips" "$t_ours")
r_decode=$(ratio "$t_ours" "$t_decode")
verdict() { awk -v v="$1" -v g="$2" -v op="$3" 'BEGIN { ok = (op == ">=") ? v >= g : v <= g; print ok ? "met" : "MISSED" }'; }
echo "convert / pelmora        = $r_convert  (goal >= 3: $(verdict "$r_convert" 3 '>='))"
echo "vipsthumbnail / pelmora  = $r_vips  (goal >= 1: $(verdict "$r_vips" 1 '>='))"
echo "pelmora / full decode    = $r_decode  (goal <= 1.5: $(verdict "$r_decode" 1.5 '<='))"

echo "== quality: shrink to fit 800 x 600 against convert -filter Lanczos -resize 800x600 (PSNR, dB)"
min=999
for set in "$photos" "$large"; do
    mkdir -p "$out/fit/${set##*/}" "$out/ref/${set##*/}"
    "$job" fit "$out/fit/${set##*/}" "$set"/*.jpg >/dev/null
    for f in "$set"/*.jpg; do
        n=${set##*/}/$(basename "$f" .jpg)
        convert "$f" -filter Lanczos -resize 800x600 "$out/ref/$n.png"
        p=$(compare -metric PSNR "$out/fit/$n.png" "$out/ref/$n.png" null: 2>&1 || true)
        min=$(awk -v a="$min" -v b="$p" 'BEGIN { print (b + 0 < a + 0) ? b : a }')
    done
done
echo "lowest PSNR over $(( count * 2 )) pictures = $min dB  (goal >= 45: $(verdict "$min" 45 '>='))"

echo "== read-back of encoded JPEGs"
first=$1
"$job" encode "$out/q.jpg" 30 60 1 1 "$first"
djpeg -outfile /dev/null "$out/q.jpg" && echo "djpeg reads it"
identify -verbose "$out/q.jpg" | grep -E '^\s+(Interlace|Quality|jpeg:sampling-factor|Geometry):'
echo "quantisation tables written for luminance factor 30, chrominance factor 60 (4:2:2, progressive):"
djpeg -verbose -verbose -outfile /dev/null "$out/q.jpg" 2>&1 | grep -A8 'Define Quantization Table' | head -18

echo "== micro-benchmarks (Google Benchmark) on the first picture"
PELMORA_BENCH_JPEG=$first "$build/bin/bench_imaging" --benchmark_min_time=0.5
