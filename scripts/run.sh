#!/usr/bin/env bash
# Sets up, builds the program alone (the test command builds the tests) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
PELMORA_TARGET=Pelmora bash "$root/scripts/build.sh"
echo "run: starting Pelmora on display ${DISPLAY:-(none)}; it runs until its window is closed (File > Exit) or Ctrl+C"
exec "${PELMORA_BUILD_DIR:-$root/build}/bin/Pelmora"
