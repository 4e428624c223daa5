#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Does nothing when every package is already there, so `make` stays fast.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ lld pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-tools-dev qt6-l10n-tools
  qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev
  postgresql postgresql-client
  libxlsxwriter-dev libkainjow-mustache-dev qtkeychain-qt6-dev libminizip-dev
  fonts-dejavu-core poppler-utils xlsx2csv unzip xvfb xauth
  xdotool
  dbus gnome-keyring
  dpkg-dev desktop-file-utils lintian appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Eksik paketler kuruluyor: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
