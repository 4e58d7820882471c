#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build and run dependencies is missing.
# Shared by run.sh and test.sh; a second run installs nothing.
# --list prints the packages, one a line, and installs nothing (scripts/check-install.sh).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache clang-format lld
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libgl-dev
  libsqlite3-dev libicu-dev libsodium-dev libxlsxwriter-dev libzip-dev
  fonts-noto-cjk fonts-wqy-microhei fonts-wqy-zenhei qt6-translations-l10n poppler-utils
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  "${SUDO[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
