#!/usr/bin/env bash
# Builds the property-container reader's fuzz target with clang's libFuzzer and runs it for a while
# (default 60 seconds). Needs clang and libclang-rt-dev (not part of the normal set-up).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${PELMORA_FUZZ_DIR:-$root/build-fuzz}
mkdir -p "$out"
echo '#define PLATFORM_EXPORT' > "$out/platform_export.h"
flags=$(pkg-config --cflags --libs Qt6Core)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DPELMORA_FUZZER -fPIC \
    -I"$root" -I"$out" "$root/platform/tests/fuzz_PropertyBag.cpp" "$root/platform/PropertyBag.cpp" \
    "$root/platform/ZxError.cpp" "$root/platform/RuntimeErrors.cpp" $flags -o "$out/fuzz_PropertyBag"
mkdir -p "$out/corpus"
"$out/fuzz_PropertyBag" -max_total_time="$seconds" "$out/corpus"
