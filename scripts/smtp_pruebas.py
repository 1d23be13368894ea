#!/usr/bin/python3
"""A private SMTP server for the tests (Debian's python3-aiosmtpd).

Two servers on 127.0.0.1, both asking for AUTH LOGIN/PLAIN with one test user:
  --puerto        STARTTLS required (certificate of the CA made by smtp_pruebas.sh)
  --puerto-plano  plain SMTP, no STARTTLS offered
Every message delivered is written to --carpeta as <n>.eml (the bytes as
received) and <n>.json (envelope and decoded parts), so that a test reads
what arrived. A recipient whose address starts with "rechazado" is refused
with 550. Prints "listo" once both listen.
"""
import argparse
import base64
import email
import email.policy
import itertools
import json
import os
import signal
import ssl
import threading
import warnings

warnings.simplefilter("ignore")

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

contador = itertools.count(1)
cerrojo = threading.Lock()


class Manejador:
    def __init__(self, carpeta, nombre):
        self.carpeta = carpeta
        self.nombre = nombre

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rechazado"):
            return "550 5.1.1 Destinatario rechazado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        contenido = envelope.original_content or envelope.content
        mensaje = email.message_from_bytes(contenido, policy=email.policy.default)
        partes = []
        for parte in mensaje.walk():
            if parte.is_multipart():
                continue
            datos = parte.get_payload(decode=True) or b""
            partes.append({
                "tipo": parte.get_content_type(),
                "charset": parte.get_content_charset() or "",
                "nombre": parte.get_filename() or "",
                "content_id": parte.get("Content-ID", "") or "",
                "codificacion": parte.get("Content-Transfer-Encoding", "") or "",
                "base64": base64.b64encode(datos).decode("ascii"),
            })
        cabeceras = {k: str(mensaje.get(k, "")) for k in ("From", "Reply-To", "To", "Cc", "Bcc", "Subject", "Date")}
        crudo = email.message_from_bytes(contenido)
        registro = {
            "servidor": self.nombre,
            "tls": bool(session.ssl),
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "cabeceras": cabeceras,
            "asunto_crudo": str(crudo.get("Subject", "")),
            "partes": partes,
        }
        with cerrojo:
            n = next(contador)
        base = os.path.join(self.carpeta, "%s_%d_%06d" % (self.nombre, os.getpid(), n))
        with open(base + ".eml.tmp", "wb") as f:
            f.write(contenido)
        os.replace(base + ".eml.tmp", base + ".eml")
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(registro, f, ensure_ascii=False)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 Message accepted for delivery"


def autenticador(usuario, clave):
    def comprobar(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        correcto = auth_data.login.decode() == usuario and auth_data.password.decode() == clave
        # handled=False: the server answers 535 itself on a failure.
        return AuthResult(success=correcto, handled=False)
    return comprobar


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, required=True)
    p.add_argument("--puerto-plano", type=int, required=True)
    p.add_argument("--carpeta", required=True)
    p.add_argument("--certificado", required=True)
    p.add_argument("--clave", required=True)
    p.add_argument("--usuario", required=True)
    args = p.parse_args()
    password = os.environ["SMTP_PRUEBAS_PASSWORD"]

    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(args.certificado, args.clave)
    auth = autenticador(args.usuario, password)

    tls = Controller(Manejador(args.carpeta, "tls"), hostname="127.0.0.1", port=args.puerto,
                     tls_context=contexto, require_starttls=True, authenticator=auth,
                     auth_required=True, auth_require_tls=True)
    plano = Controller(Manejador(args.carpeta, "plano"), hostname="127.0.0.1", port=args.puerto_plano,
                       authenticator=auth, auth_required=True, auth_require_tls=False)
    tls.start()
    plano.start()
    print("listo", flush=True)
    fin = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: fin.set())
    signal.signal(signal.SIGINT, lambda *a: fin.set())
    fin.wait()
    tls.stop()
    plano.stop()


if __name__ == "__main__":
    main()
