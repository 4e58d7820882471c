#!/usr/bin/env bash
# The install check passes on the install list and fails, naming the package, on the list
# without libqt6opengl6-dev (whose CMake files Qt6Charts needs and qt6-charts-dev only recommends).
set -uo pipefail
src=$1 build=$2
list=$(mktemp)
out=$(mktemp)
trap 'rm -f "$list" "$out"' EXIT

if ! "$src/scripts/check-install.sh" --build "$build" >"$out" 2>&1; then
  cat "$out"; echo "FAIL: the install list itself fails the check"; exit 1
fi
"$src/scripts/install-deps.sh" --list | grep -vx libqt6opengl6-dev >"$list"
if "$src/scripts/check-install.sh" --build "$build" --packages "$list" >"$out" 2>&1; then
  cat "$out"; echo "FAIL: a list without libqt6opengl6-dev passed"; exit 1
fi
if ! grep -q "cmake/Qt6OpenGL/.*libqt6opengl6-dev" "$out"; then
  cat "$out"; echo "FAIL: the message does not name Qt6OpenGL and libqt6opengl6-dev"; exit 1
fi
echo "PASS"
