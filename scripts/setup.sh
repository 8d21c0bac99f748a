#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tallywick needs.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
  libsqlite3-dev sqlite3 libxlsxwriter-dev libzip-dev libfreexl-dev libglib2.0-bin
  qt6-translations-l10n fonts-noto-cjk fonts-dejavu-core xvfb xauth poppler-utils clang-format-14
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
