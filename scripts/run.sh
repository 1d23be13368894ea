#!/usr/bin/env bash
# Installs what is missing, builds Corvena (Release) and starts it on the
# embedded SQLite database in the user's local folder (CORVENA_CARPETA,
# by default ~/corvena).
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
cd "$RAIZ"

./scripts/dependencias.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVENA_TESTS=OFF
cmake --build build-release -j"$(nproc)"

CARPETA="${CORVENA_CARPETA:-$HOME/corvena}"
mkdir -p "$CARPETA"
cd "$CARPETA"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Aviso: no hay pantalla (DISPLAY); Corvena se inicia sin ventana visible (offscreen)."
  export QT_QPA_PLATFORM=offscreen
fi

# The common report templates go into the listings folder; a template already
# there and newer than the shipped one (changed by hand) is left alone. The
# companies' own copies follow a newer common template only while nobody changed them.
mkdir -p "$CARPETA/listados"
cp -u "$RAIZ"/templates/*.xml "$CARPETA/listados/"

# First start: config.db, the business database and the user "admin".
"$RAIZ/build-release/app/corvena-preparar" "$CARPETA"

echo "Carpeta local de Corvena: $CARPETA"
exec "$RAIZ/build-release/app/corvena" "$@"
