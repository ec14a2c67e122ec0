#!/usr/bin/env bash
# Installs the Debian packages the build, the local backend and the tests need.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-websockets-dev qt6-pdf-dev qt6-svg-dev qt6-multimedia-dev
  qt6-httpserver-dev libqt6sql6-psql libqt6opengl6-dev libgl-dev
  qt6-translations-l10n qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme
  qcoro-qt6-dev qtkeychain-qt6-dev libboost-json1.81-dev
  libqrencode-dev libzxing-dev libzip-dev unzip
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev libxml2-utils libxml2-dev openssl clang-format
  postgresql-15 postgresql-client-15 libpq-dev curl
  xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalowanie brakujących pakietów: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "Brak uprawnień do instalacji. Zainstaluj ręcznie: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
