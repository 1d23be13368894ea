#!/usr/bin/env bash
# A private X server for the tests that need a real window system (keys sent
# through XTest and stamped by the server, windows mapped on its screen):
# sourced by test.sh. The other widget tests stay offscreen.
#   xvfb_iniciar   starts Xvfb on a free display (no TCP; Xvfb picks the
#                  number, -displayfd) and exports CORVENA_PRUEBAS_DISPLAY
#                  (":N"), the display those tests use
#   xvfb_parar     stops it by its pid

xvfb_iniciar() {
  XVFB_DIR=$(mktemp -d /tmp/corvena-xvfb.XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$XVFB_DIR/pantalla" >"$XVFB_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local numero=""
  for _ in $(seq 1 100); do
    numero=$(tr -dc '0-9' <"$XVFB_DIR/pantalla" 2>/dev/null)
    if [ -n "$numero" ]; then break; fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -z "$numero" ]; then
    echo "No se ha podido iniciar Xvfb:"; cat "$XVFB_DIR/xvfb.log"; return 1
  fi
  export CORVENA_PRUEBAS_DISPLAY=":$numero"
  echo "Xvfb de pruebas en $CORVENA_PRUEBAS_DISPLAY"
}

xvfb_parar() {
  if [ -n "${XVFB_PID:-}" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
  XVFB_PID=""
  unset CORVENA_PRUEBAS_DISPLAY
}
