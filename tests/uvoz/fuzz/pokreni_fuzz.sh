#!/usr/bin/env bash
# Builds the reader's fuzz target with clang and runs it for a bounded time on
# the committed seed corpus. Usage: pokreni_fuzz.sh <build folder> [seconds]
set -euo pipefail
OVDJE="$(cd "$(dirname "$0")" && pwd)"
IZGRADNJA="$1"
SEKUNDE="${2:-60}"
mkdir -p "$IZGRADNJA"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$IZGRADNJA/CMakeCache.txt" ]; then
  cmake -S "$OVDJE" -B "$IZGRADNJA" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${LAUNCHER[@]}" >/dev/null
fi
if ! cmake --build "$IZGRADNJA" -j4 >"$IZGRADNJA/izgradnja.log" 2>&1; then
  cat "$IZGRADNJA/izgradnja.log" >&2
  exit 1
fi
# New inputs go to a scratch corpus in the build folder; the seeds stay as committed.
mkdir -p "$IZGRADNJA/korpus" "$IZGRADNJA/nalazi"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$IZGRADNJA/fuzz_citac" -max_total_time="$SEKUNDE" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -dict="$OVDJE/brivo.dict" -artifact_prefix="$IZGRADNJA/nalazi/" \
  "$IZGRADNJA/korpus" "$OVDJE/korpus"
