#!/usr/bin/env bash
# Makes a database on a MariaDB/MySQL server ready for Corvena and writes its
# connection profile to config.db of the local folder (CORVENA_CARPETA, by
# default ~/corvena). Installs what is missing and builds first, as run.sh.
#
#   ./scripts/preparar_servidor.sh --id 2 --servidor 192.168.1.10 --base corvena --usuario corvena \
#       [--puerto 3306] [--webservice]
#
# The database password is asked for without echo, or taken from
# CORVENA_PASSWORD_BD; it is never given on the command line.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
cd "$RAIZ"

./scripts/dependencias.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVENA_TESTS=OFF
cmake --build build-release -j"$(nproc)" --target corvena-preparar-servidor

CARPETA="${CORVENA_CARPETA:-$HOME/corvena}"
exec "$RAIZ/build-release/app/corvena-preparar-servidor" "$CARPETA" "$@"
