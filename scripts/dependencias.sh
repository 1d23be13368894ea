#!/usr/bin/env bash
# Installs the Debian packages Corvena needs to build, run and test, when any
# is missing. Idempotent; needs root (or sudo) only when something is missing.
set -euo pipefail

PAQUETES=(
  cmake ninja-build pkg-config g++ lld
  qt6-base-dev qt6-base-private-dev qt6-translations-l10n libqt6opengl6-dev qt6-charts-dev libqt6sql6-mysql libqt6sql6-sqlite libgl-dev
  libsqlite3-dev sqlite3 libmariadb-dev mariadb-server mariadb-client
  apache2 apache2-dev libcurl4-openssl-dev libpcre2-dev libzint-dev mdbtools mdbtools-dev
  libgtest-dev poppler-utils fonts-dejavu-core
  cups cups-client libcups2-dev
  gsoap libgsoap-dev
  python3-aiosmtpd openssl
  xvfb libxcb1-dev libxcb-xtest0-dev
)

faltan=()
for p in "${PAQUETES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltan+=("$p")
  fi
done

if [ ${#faltan[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalando paquetes: ${faltan[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${faltan[@]}"
