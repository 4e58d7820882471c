#!/usr/bin/env bash
# Configures (once) and builds the project into build/.
# The build keeps line tables only as its debug information, which compiles in three quarters
# of the time; CORVANE_DEBUG_INFO=full (re)configures it with the full debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ] ||
  { [ -n "${CORVANE_DEBUG_INFO:-}" ] &&
    ! grep -qx "CORVANE_DEBUG_INFO:STRING=$CORVANE_DEBUG_INFO" "$BUILD_DIR/CMakeCache.txt"; }; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_DEBUG_INFO="${CORVANE_DEBUG_INFO:-lines}"
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
