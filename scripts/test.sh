#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# --sanitize builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh "$@"
BUILD=build
[ "${1:-}" = "--sanitize" ] && BUILD=build-asan
export TZ=Europe/Zagreb
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600
