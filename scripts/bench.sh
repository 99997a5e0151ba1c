#!/usr/bin/env bash
# Every speed figure beside its goal, in one run, on the photographs of bench-imaging.sh and their
# 24 MP copies: the imaging layer against convert and vipsthumbnail (bench-imaging.sh), then the
# image engine (the whole batch run against one bare djpeg decode of each photo, vipsthumbnail on
# every core, libvips in one process and convert; the next 24 MP picture; a compression step; peak
# memory), the main window (the next picture, crop to a selection, zoom, scrolling) and the whole
# batch run of the window against the parallel decode floor (bench-batch.sh).
#
#   bash scripts/bench.sh
#
# libvips in one process is measured only where pkg-config finds libvips-dev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMORA_BENCH_BUILD_DIR:-$root/build-bench}
cache=${PELMORA_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora-bench}

bash "$root/scripts/bench-imaging.sh"
targets=(bench_engine bench_mainwindow)
pkg-config --exists vips 2>/dev/null && targets+=(vips_batch)
echo "== building ${targets[*]} in $build"
cmake --build "$build" -j "${PELMORA_BENCH_JOBS:-6}" --target "${targets[@]}" >/dev/null
photos=$(PELMORA_PHOTO_CACHE="$cache" bash "$root/scripts/fetch-photos.sh")
large=$(PELMORA_PHOTO_CACHE="$cache" bash "$root/scripts/fetch-photos.sh" --large)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== the image engine: batch run, next picture, compression step, peak memory"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_engine" --large="$large" --photos="$photos" --out="$out"
echo "== the main window over the real engine"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_mainwindow" --large="$large"
echo "== the batch run against the parallel decode floor, by batch size, and leaving a picture"
bash "$root/scripts/bench-batch.sh"
