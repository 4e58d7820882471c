#!/usr/bin/env bash
# Runs the imports' fuzzer for SECONDS (default 300) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of its own (BUILD_DIR, default build-fuzz): the core
# library and the fuzzer compiled with the sanitizers. A bad access ends the run with the case as
# FINDINGS/current.xls(x); a case that took more than a second is kept as FINDINGS/slow-N.
#
#   scripts/fuzz-imports.sh [SECONDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_TO_RUN=${1:-300}
SEED=${2:-$(date +%s)}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
FINDINGS=${FINDINGS:-$BUILD_DIR/findings}
SANITIZERS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_DEBUG_INFO=lines \
    -DCMAKE_CXX_FLAGS="$SANITIZERS" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZERS" >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-3}" --target fuzz_imports
mkdir -p "$FINDINGS"
echo "fuzz_imports: ${SECONDS_TO_RUN}s, seed $SEED, findings in $FINDINGS"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  "$BUILD_DIR/tests/fuzz/fuzz_imports" "$SECONDS_TO_RUN" "$SEED" "$FINDINGS"
