#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB server, a private
# CUPS scheduler, two private Apaches with the ws_corvena module (one child;
# several, a new process for each request), a private
# SMTP server (STARTTLS and plain) and a private X server (Xvfb) and runs every
# test (each database test on SQLite and on MariaDB). Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/dependencias.sh

export QT_QPA_PLATFORM=offscreen
# The cores this process may use (nproc honours taskset and CPU limits).
NUCLEOS=$(nproc)
# Debug without debug information: the tests want the checks, not a
# debugger, and objects without it compile and link a good deal faster
# (configure with -DCMAKE_CXX_FLAGS_DEBUG=-g to debug). The benchmarks are not
# run here: every Release build (run.sh) builds them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCORVENA_BENCH=OFF
cmake --build build -j"$NUCLEOS"

# shellcheck source=scripts/mariadb_pruebas.sh
source scripts/mariadb_pruebas.sh
# shellcheck source=scripts/cups_pruebas.sh
source scripts/cups_pruebas.sh
# shellcheck source=scripts/apache_pruebas.sh
source scripts/apache_pruebas.sh
# shellcheck source=scripts/smtp_pruebas.sh
source scripts/smtp_pruebas.sh
# shellcheck source=scripts/xvfb_pruebas.sh
source scripts/xvfb_pruebas.sh
trap 'mariadb_parar; cups_parar; apache_parar; apache_varios_parar; smtp_parar; xvfb_parar' EXIT
mariadb_iniciar
cups_iniciar
apache_iniciar "$PWD/build/apache/ws_corvena.so"
apache_varios_iniciar "$PWD/build/apache/ws_corvena.so"
smtp_iniciar
xvfb_iniciar

# The tests' temporary folders (their SQLite files) in memory when there is
# a tmpfs: a commit then waits for no disk, a seventh of the SQLite tests' time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# One test more than cores: a good part of the tests' time is spent waiting
# (on the server, on the ten-second lock waits they measure), and the extra
# one fills it (on 2 cores 546 s instead of 726 s, every test passing).
ctest --test-dir build --output-on-failure -j"$((NUCLEOS + 1))" --timeout 600
