#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests: sourced by test.sh.
#   cups_iniciar   starts cupsd in a temporary folder (socket only, no network)
#                  with two raw queues and exports CORVENA_PRUEBAS_CUPS_*:
#                    _SERVIDOR  the scheduler's socket (what CUPS_SERVER takes)
#                    _COLA      a queue that sends each job to 127.0.0.1:_PUERTO
#                    _PUERTO    where a test listens to receive the jobs
#                    _COLA_RECHAZA  a queue that refuses every job
#   cups_parar     stops it and removes the folder

cups_iniciar() {
  CUPS_DIR=$(mktemp -d /tmp/corvena-cups.XXXXXX)
  mkdir -p "$CUPS_DIR"/{spool,cache,state,log,tmp,ppd}
  chmod 755 "$CUPS_DIR"
  chown -R lp:lp "$CUPS_DIR"/{spool,cache,state,log,tmp,ppd}

  cat >"$CUPS_DIR/cupsd.conf" <<CONF
Listen $CUPS_DIR/cups.sock
LogLevel warn
DefaultAuthType None
WebInterface No
Browsing Off
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
  cat >"$CUPS_DIR/cups-files.conf" <<CONF
ServerRoot $CUPS_DIR
RequestRoot $CUPS_DIR/spool
CacheDir $CUPS_DIR/cache
StateDir $CUPS_DIR/state
TempDir $CUPS_DIR/tmp
ErrorLog $CUPS_DIR/log/error_log
AccessLog $CUPS_DIR/log/access_log
PageLog $CUPS_DIR/log/page_log
User lp
Group lp
Sandboxing relaxed
CONF

  local puerto
  for _ in $(seq 1 50); do
    # Below the kernel's range for outgoing connections (32768 and up): the
    # port is only listened on while its test runs, and a client socket of
    # another test could take it before.
    puerto=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then break; fi
  done

  cupsd -f -c "$CUPS_DIR/cupsd.conf" -s "$CUPS_DIR/cups-files.conf" >"$CUPS_DIR/log/cupsd.out" 2>&1 &
  CUPS_PID=$!
  export CUPS_SERVER="$CUPS_DIR/cups.sock"
  local listo=0
  for _ in $(seq 1 100); do
    if lpstat -r >/dev/null 2>&1; then listo=1; break; fi
    if ! kill -0 "$CUPS_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ "$listo" -ne 1 ]; then
    echo "No se ha podido iniciar CUPS:"; cat "$CUPS_DIR/log/cupsd.out" "$CUPS_DIR/log/error_log" 2>/dev/null
    unset CUPS_SERVER; return 1
  fi
  local registro="$CUPS_DIR/log/lpadmin.log"
  # A busy scheduler can refuse a connection just after answering lpstat:
  # the queues are asked for a few times before giving up.
  local colas=0
  for _ in $(seq 1 10); do
    if { lpadmin -p corvena_pruebas -E -v "socket://127.0.0.1:$puerto" -m raw &&
      lpadmin -p corvena_rechaza -E -v "socket://127.0.0.1:1" -m raw &&
      cupsreject corvena_rechaza; } 2>>"$registro"; then colas=1; break; fi
    sleep 0.5
  done
  if [ "$colas" -ne 1 ]; then
    echo "No se han podido crear las colas de CUPS:"; cat "$registro"; unset CUPS_SERVER; return 1
  fi
  unset CUPS_SERVER

  export CORVENA_PRUEBAS_CUPS_SERVIDOR="$CUPS_DIR/cups.sock"
  export CORVENA_PRUEBAS_CUPS_COLA=corvena_pruebas
  export CORVENA_PRUEBAS_CUPS_PUERTO=$puerto
  export CORVENA_PRUEBAS_CUPS_COLA_RECHAZA=corvena_rechaza
  echo "CUPS de pruebas en $CUPS_DIR/cups.sock (cola $CORVENA_PRUEBAS_CUPS_COLA -> 127.0.0.1:$puerto)"
}

cups_parar() {
  if [ -n "${CUPS_PID:-}" ] && kill -0 "$CUPS_PID" 2>/dev/null; then
    kill "$CUPS_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$CUPS_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$CUPS_PID" 2>/dev/null || true
  fi
  [ -n "${CUPS_DIR:-}" ] && rm -rf "$CUPS_DIR"
  CUPS_PID=""
}
