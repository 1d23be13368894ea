#!/usr/bin/env bash
# A private SMTP server for the e-mail tests (python3-aiosmtpd): sourced by test.sh.
#   smtp_iniciar   makes a test CA and a server certificate for 127.0.0.1 with
#                  openssl, starts scripts/smtp_pruebas.py on loopback and
#                  exports CORVENA_PRUEBAS_SMTP_*:
#                    _SERVIDOR      127.0.0.1
#                    _PUERTO        STARTTLS required (certificate of _CA)
#                    _PUERTO_PLANO  plain SMTP, no STARTTLS offered
#                    _CA            the CA file that signs the server's certificate
#                    _USUARIO, _PASSWORD  the one test user (AUTH LOGIN/PLAIN)
#                    _CARPETA       where each delivered message is written
#   smtp_parar     stops it (by its pid) and removes its folder

_smtp_puerto_libre() {
  local puerto
  for _ in $(seq 1 50); do
    puerto=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; then echo "$puerto"; return 0; fi
  done
  return 1
}

smtp_iniciar() {
  SMTP_DIR=$(mktemp -d /tmp/corvena-smtp.XXXXXX)
  mkdir -p "$SMTP_DIR/correos"
  local d="$SMTP_DIR"
  {
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Corvena pruebas CA" \
      -keyout "$d/ca.key" -out "$d/ca.pem" &&
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$d/servidor.key" -out "$d/servidor.csr" &&
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$d/ext.cnf" &&
    openssl x509 -req -in "$d/servidor.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial -days 2 \
      -extfile "$d/ext.cnf" -out "$d/servidor.pem"
  } >"$d/openssl.log" 2>&1 || { echo "No se han podido generar los certificados:"; cat "$d/openssl.log"; return 1; }

  local puerto puerto_plano
  puerto=$(_smtp_puerto_libre) && puerto_plano=$(_smtp_puerto_libre) || { echo "Sin puertos libres"; return 1; }
  while [ "$puerto_plano" = "$puerto" ]; do puerto_plano=$(_smtp_puerto_libre); done
  local usuario=corvena_smtp
  local clave="smtp_$RANDOM$RANDOM"
  local script
  script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/smtp_pruebas.py"

  SMTP_PRUEBAS_PASSWORD="$clave" /usr/bin/python3 "$script" --puerto "$puerto" --puerto-plano "$puerto_plano" \
    --carpeta "$d/correos" --certificado "$d/servidor.pem" --clave "$d/servidor.key" --usuario "$usuario" \
    >"$d/servidor.log" 2>&1 &
  SMTP_PID=$!
  local listo=0
  for _ in $(seq 1 100); do
    if grep -q '^listo' "$d/servidor.log" 2>/dev/null; then listo=1; break; fi
    if ! kill -0 "$SMTP_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ "$listo" -ne 1 ]; then
    echo "No se ha podido iniciar el servidor SMTP de pruebas:"; cat "$d/servidor.log"; return 1
  fi
  export CORVENA_PRUEBAS_SMTP_SERVIDOR=127.0.0.1
  export CORVENA_PRUEBAS_SMTP_PUERTO=$puerto
  export CORVENA_PRUEBAS_SMTP_PUERTO_PLANO=$puerto_plano
  export CORVENA_PRUEBAS_SMTP_CA="$d/ca.pem"
  export CORVENA_PRUEBAS_SMTP_USUARIO=$usuario
  export CORVENA_PRUEBAS_SMTP_PASSWORD=$clave
  export CORVENA_PRUEBAS_SMTP_CARPETA="$d/correos"
  echo "SMTP de pruebas en 127.0.0.1:$puerto (STARTTLS) y :$puerto_plano (sin cifrar)"
}

smtp_parar() {
  if [ -n "${SMTP_PID:-}" ] && kill -0 "$SMTP_PID" 2>/dev/null; then
    kill "$SMTP_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$SMTP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$SMTP_PID" 2>/dev/null || true
  fi
  [ -n "${SMTP_DIR:-}" ] && rm -rf "$SMTP_DIR"
  SMTP_PID=""
}
