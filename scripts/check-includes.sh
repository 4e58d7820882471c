#!/usr/bin/env bash
# Builds the core library without the precompiled headers and with every source compiled on
# its own, so that a source that does not include what it uses fails here even though the
# normal build hides it. First it bounds the include cycles: a header and its .cpp are one unit,
# and no cycle of units may grow past three (the floors of src/ include downwards only).
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/include-cycles.py --max 3
BUILD_DIR=${NOPCH_BUILD_DIR:-build-nopch}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_DEBUG_INFO=lines -DCORVANE_PCH=OFF -DCORVANE_UNITY=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target corvane_core
