#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds every test again with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (in build-sanitize/) and runs them all once more.
# PELMORA_BUILD_DIR and PELMORA_SANITIZE_BUILD_DIR move the two build folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMORA_BUILD_DIR:-$root/build}
sanitize=${PELMORA_SANITIZE_BUILD_DIR:-$root/build-sanitize}
jobs=${PELMORA_JOBS:-$(nproc)}
bash "$root/scripts/setup.sh"

PELMORA_BUILD_DIR=$build bash "$root/scripts/build.sh"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 120)

echo "test: the same tests under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer"
PELMORA_BUILD_DIR=$sanitize bash "$root/scripts/build.sh" -DPELMORA_SANITIZE=ON
# Qt is not instrumented; the suite needs no leak suppressions.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$sanitize" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300)
