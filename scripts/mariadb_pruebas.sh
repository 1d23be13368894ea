#!/usr/bin/env bash
# A private MariaDB server for the tests (no systemd): sourced by test.sh.
#   mariadb_iniciar   starts it in a temporary folder and exports CORVENA_PRUEBAS_MYSQL_*
#                     (root logs in through CORVENA_PRUEBAS_MYSQL_SOCKET only, as on Debian)
#   mariadb_parar     stops it and removes the folder

mariadb_iniciar() {
  local base=/tmp
  [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
  MARIADB_DIR=$(mktemp -d "$base/corvena-mariadb.XXXXXX")
  local datos="$MARIADB_DIR/datos"
  # Its own folder for temporary tables: nothing another program does in
  # /tmp can take them away in the middle of a statement.
  mkdir -p "$datos" "$MARIADB_DIR/tmp"

  local puerto
  for _ in $(seq 1 50); do
    puerto=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then break; fi
  done

  mariadb-install-db --no-defaults --user=root --datadir="$datos" --auth-root-authentication-method=socket \
    --skip-test-db >"$MARIADB_DIR/install.log" 2>&1 || { cat "$MARIADB_DIR/install.log"; return 1; }

  mariadbd --no-defaults --user=root --datadir="$datos" --socket="$MARIADB_DIR/sock" \
    --port="$puerto" --bind-address=127.0.0.1 --pid-file="$MARIADB_DIR/pid" --tmpdir="$MARIADB_DIR/tmp" \
    --log-error="$MARIADB_DIR/error.log" --skip-log-bin --skip-name-resolve \
    --innodb-flush-log-at-trx-commit=0 --innodb-buffer-pool-size=256M --innodb-log-file-size=64M \
    --innodb-print-all-deadlocks=ON \
    --max-connections=1000 --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci &
  MARIADB_PID=$!

  local listo=0
  for _ in $(seq 1 120); do
    if mariadb-admin --no-defaults --socket="$MARIADB_DIR/sock" -uroot ping >/dev/null 2>&1; then listo=1; break; fi
    if ! kill -0 "$MARIADB_PID" 2>/dev/null; then break; fi
    sleep 0.5
  done
  if [ "$listo" -ne 1 ]; then
    echo "No se ha podido iniciar MariaDB:"; cat "$MARIADB_DIR/error.log"; return 1
  fi

  local clave="corvena_pruebas_$RANDOM$RANDOM"
  mariadb --no-defaults --socket="$MARIADB_DIR/sock" -uroot <<SQL
CREATE USER 'corvena'@'127.0.0.1' IDENTIFIED BY '$clave';
CREATE USER 'corvena'@'localhost' IDENTIFIED BY '$clave';
GRANT ALL PRIVILEGES ON *.* TO 'corvena'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'corvena'@'localhost';
CREATE DATABASE corvena_pruebas CHARACTER SET utf8mb4;
SQL

  export CORVENA_PRUEBAS_MYSQL_SERVIDOR=127.0.0.1
  export CORVENA_PRUEBAS_MYSQL_PUERTO=$puerto
  export CORVENA_PRUEBAS_MYSQL_USUARIO=corvena
  export CORVENA_PRUEBAS_MYSQL_PASSWORD=$clave
  export CORVENA_PRUEBAS_MYSQL_SOCKET=$MARIADB_DIR/sock
  export CORVENA_PRUEBAS_MYSQL_REGISTRO=$MARIADB_DIR/error.log
  echo "MariaDB de pruebas en 127.0.0.1:$puerto"
}

mariadb_parar() {
  if [ -n "${MARIADB_PID:-}" ] && kill -0 "$MARIADB_PID" 2>/dev/null; then
    kill "$MARIADB_PID" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$MARIADB_PID" 2>/dev/null || break; sleep 0.5; done
    kill -9 "$MARIADB_PID" 2>/dev/null || true
  fi
  [ -n "${MARIADB_DIR:-}" ] && rm -rf "$MARIADB_DIR"
  MARIADB_PID=""
}
