#!/usr/bin/env bash
# Configures (once) and builds the project with Ninja, in build/ or in $PELMORA_BUILD_DIR; arguments
# go to the first configuration. $PELMORA_JOBS limits the parallel jobs (default: all processors);
# $PELMORA_TARGET builds that target alone (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMORA_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
fi
cmake --build "$build" --parallel "${PELMORA_JOBS:-$(nproc)}" ${PELMORA_TARGET:+--target "$PELMORA_TARGET"}
