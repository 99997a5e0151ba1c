#!/usr/bin/env bash
# Sets up, builds and starts Pelmora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${PELMORA_BUILD_DIR:-$root/build}/bin/Pelmora"
