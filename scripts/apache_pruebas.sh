#!/usr/bin/env bash
# A private Apache 2.4 with the ws_corvena module, for the tests and for local
# use: sourced by test.sh.
#   apache_iniciar [modulo]  starts it in a temporary ServerRoot on a free
#                  loopback port (event MPM, one child, User/Group www-data)
#                  and exports CORVENA_PRUEBAS_APACHE_*:
#                    _URL       where the service answers (http://127.0.0.1:<port>/ws_corvena)
#                    _CARPETA   the service's folder (config.db, config.ini, TMP);
#                               a link that a test may point at a folder of its own
#                    _USUARIO   the user the children run as (files they write must be his)
#                    _PID       the parent process; its children serve the requests
#                    _REGISTRO  the error log
#   apache_parar   stops it by its pid and removes the folder
#   apache_varios_iniciar [modulo]  a second one whose every request is
#                  served by a process that has served none before (several
#                  children, each gone after one connection), for the tests
#                  of what the module's processes share; CORVENA_PRUEBAS_APACHE_VARIOS_*
#   apache_varios_parar
# The module is build/apache/ws_corvena.so unless another path is given.

apache_iniciar() {
  _apache_arrancar "${1:-}" "" || return 1
  APACHE_DIR=$_APACHE_DIR
  APACHE_PID=$_APACHE_PID
  _apache_exportar CORVENA_PRUEBAS_APACHE
}

apache_varios_iniciar() {
  _apache_arrancar "${1:-}" varios || return 1
  APACHE_VARIOS_DIR=$_APACHE_DIR
  APACHE_VARIOS_PID=$_APACHE_PID
  _apache_exportar CORVENA_PRUEBAS_APACHE_VARIOS
}

apache_parar() {
  _apache_detener "${APACHE_PID:-}" "${APACHE_DIR:-}"
  APACHE_PID=""
}

apache_varios_parar() {
  _apache_detener "${APACHE_VARIOS_PID:-}" "${APACHE_VARIOS_DIR:-}"
  APACHE_VARIOS_PID=""
}

_apache_exportar() {
  export "$1_URL=$_APACHE_URL"
  export "$1_CARPETA=$_APACHE_DIR/servicio"
  export "$1_USUARIO=$_APACHE_USUARIO"
  export "$1_PID=$_APACHE_PID"
  export "$1_REGISTRO=$_APACHE_DIR/logs/error.log"
  echo "Apache de pruebas en $_APACHE_URL"
}

_apache_detener() {
  local pid=$1 dir=$2
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  [ -n "$dir" ] && rm -rf "$dir"
}

# _apache_arrancar <module> <""|varios>: sets _APACHE_DIR, _APACHE_PID,
# _APACHE_URL and _APACHE_USUARIO.
_apache_arrancar() {
  local modulo=${1:-$PWD/build/apache/ws_corvena.so} clase=$2
  if [ ! -f "$modulo" ]; then echo "No existe el módulo $modulo"; return 1; fi
  local binario
  binario=$(command -v apache2 || command -v httpd || true)
  if [ -z "$binario" ]; then echo "No está instalado Apache (apache2)"; return 1; fi
  local modulos
  modulos=$(apxs -q LIBEXECDIR 2>/dev/null || echo /usr/lib/apache2/modules)

  local APACHE_DIR APACHE_PID
  APACHE_DIR=$(mktemp -d /tmp/corvena-apache.XXXXXX)
  chmod 755 "$APACHE_DIR"
  mkdir -p "$APACHE_DIR"/{logs,servicio.inicial,docs}
  local usuario=www-data grupo=www-data
  if [ "$(id -u)" -ne 0 ]; then usuario=$(id -un); grupo=$(id -gn); fi
  chown "$usuario:$grupo" "$APACHE_DIR/servicio.inicial"
  ln -s "$APACHE_DIR/servicio.inicial" "$APACHE_DIR/servicio"

  # A port found free may be taken before Apache binds it: another is tried.
  local puerto intento listo=0
  for intento in 1 2 3 4 5; do
    for _ in $(seq 1 50); do
      puerto=$((20000 + RANDOM % 12000))
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then break; fi
    done

    local hijos
    if [ "$clase" = varios ]; then
      # Four children, each gone after one connection: a request is never
      # served by the process that served the one before.
      hijos="StartServers 4
ServerLimit 4
ThreadLimit 4
ThreadsPerChild 4
MaxRequestWorkers 16
MinSpareThreads 4
MaxSpareThreads 16
MaxConnectionsPerChild 1"
    else
      # One child with a fixed set of threads: what the tests measure stays in it.
      hijos="StartServers 1
ServerLimit 1
ThreadLimit 16
ThreadsPerChild 16
MaxRequestWorkers 16
MinSpareThreads 1
MaxSpareThreads 16
MaxConnectionsPerChild 0"
    fi
    cat >"$APACHE_DIR/httpd.conf" <<CONF
ServerRoot "$APACHE_DIR"
PidFile $APACHE_DIR/logs/httpd.pid
ErrorLog $APACHE_DIR/logs/error.log
LogLevel warn
Listen 127.0.0.1:$puerto
ServerName 127.0.0.1
DocumentRoot $APACHE_DIR/docs
LoadModule mpm_event_module $modulos/mod_mpm_event.so
LoadModule authz_core_module $modulos/mod_authz_core.so
LoadModule ws_corvena_module $modulo
User $usuario
Group $grupo
$hijos
Timeout 30
<Directory />
    Require all denied
</Directory>
<Location /ws_corvena>
    SetHandler ws_corvena-handler
    WsCorvenaCarpetaConfiguracion $APACHE_DIR/servicio
    Require all granted
</Location>
CONF

    # The module prints on the private CUPS scheduler when one is running
    # (cups_iniciar before apache_iniciar).
    local entorno=()
    if [ -n "${CORVENA_PRUEBAS_CUPS_SERVIDOR:-}" ]; then entorno=(env "CUPS_SERVER=$CORVENA_PRUEBAS_CUPS_SERVIDOR"); fi
    "${entorno[@]}" "$binario" -f "$APACHE_DIR/httpd.conf" -DFOREGROUND >"$APACHE_DIR/logs/salida.log" 2>&1 &
    APACHE_PID=$!
    # Ready when this server (not another one on the port) says it serves.
    for _ in $(seq 1 100); do
      if ! kill -0 "$APACHE_PID" 2>/dev/null; then break; fi
      if grep -q AH00489 "$APACHE_DIR/logs/error.log" 2>/dev/null &&
        (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then listo=1; break; fi
      sleep 0.1
    done
    if [ "$listo" -eq 1 ]; then break; fi
    listo=0
    kill "$APACHE_PID" 2>/dev/null || true
    wait "$APACHE_PID" 2>/dev/null || true
    grep -q "Address already in use" "$APACHE_DIR/logs/salida.log" 2>/dev/null || break
  done
  if [ "$listo" -ne 1 ]; then
    echo "No se ha podido iniciar Apache:"; cat "$APACHE_DIR/logs/salida.log" "$APACHE_DIR/logs/error.log" 2>/dev/null
    return 1
  fi

  _APACHE_DIR=$APACHE_DIR
  _APACHE_PID=$APACHE_PID
  _APACHE_URL="http://127.0.0.1:$puerto/ws_corvena"
  _APACHE_USUARIO=$usuario
}
