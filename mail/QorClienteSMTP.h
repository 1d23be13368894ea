#pragma once
// The SMTP side of the background sender, on libcurl: one connection per
// account and run (connect and authenticate first, then every message on
// the same connection), MIME messages built with curl's MIME API.
//
// Security of an account (cuentas_correo.seguridad): 0 plain SMTP; 1 TLS
// required (STARTTLS, or implicit TLS on port 465), TLS 1.2 or newer, the
// server's certificate and name verified against the system's CA store or,
// when set, the CA file of the setting CONFIG/CERTIFICADOS_CA_SMTP of
// config.ini (for a shop's own server). A server that does not offer
// STARTTLS fails the connection: it never falls back to plain text. Any
// other value is refused. The password is only handed to curl, never
// written anywhere.

#include <QByteArray>
#include <QList>
#include <QString>

struct TQorCuentaSMTP {
    int Id = 0;
    QString Direccion;   // sender address
    QString Descripcion; // sender name
    QString Servidor;
    int Puerto = 0;
    int Seguridad = 0;
    QString Usuario;
    QString Password;    // in clear, in memory only
    QString CertificadosCA; // CA file for the server's certificate; empty: the system's store
};

struct TQorDestinatarioSMTP {
    QString Nombre, Direccion;
};

struct TQorAdjuntoSMTP {
    QString Ruta;      // the file sent
    QString Nombre;    // its name in the message
    QString ContentId; // empty for an ordinary attachment
};

struct TQorMensajeSMTP {
    QString DeDireccion, DeNombre, ResponderA;
    QList<TQorDestinatarioSMTP> Para, CC, CCO;
    QString Asunto;
    QByteArray Cuerpo;   // already in the part's charset
    QString TipoCuerpo;  // "text/plain; charset=iso-8859-1" or "text/html; charset=iso-8859-1"
    QList<TQorAdjuntoSMTP> Adjuntos;
};

// The setting of config.ini that names a CA file for the SMTP servers.
inline const QString kClaveCertificadosCASMTP = QStringLiteral("CERTIFICADOS_CA_SMTP");

class TQorClienteSMTP {
public:
    TQorClienteSMTP();
    ~TQorClienteSMTP();
    TQorClienteSMTP(const TQorClienteSMTP &) = delete;
    TQorClienteSMTP &operator=(const TQorClienteSMTP &) = delete;

    // Connects and authenticates; throws EQorExcepcion with the reason.
    void Conectar(const TQorCuentaSMTP &cuenta);
    // Sends one message on the connection; throws EQorExcepcion with the
    // reason (nothing is delivered when a recipient is refused).
    void Enviar(const TQorMensajeSMTP &mensaje);
    // Says goodbye to the server and closes the connection.
    void Desconectar();
    bool Conectado() const { return curl_ != nullptr; }

    // Header texts (RFC 2047 for what is not ASCII; line breaks taken out).
    static QByteArray CodificarCabecera(const QString &texto);
    static QByteArray Direccion(const TQorDestinatarioSMTP &destinatario);
    // An address that can go into an envelope: something@something, no blanks nor brackets.
    static bool EsDireccionValida(const QString &direccion);
    // What a failed connection or send says to the user: a Spanish sentence
    // for the common failures of libcurl's `codigoCurl`, with libcurl's own
    // text in brackets for support; any other failure keeps that text.
    static QString TextoErrorEnvio(int codigoCurl, const QString &textoOriginal);

private:
    void *curl_ = nullptr;
    TQorCuentaSMTP cuenta_;
    void PrepararConexion();
};

// Once per program, before any thread uses curl.
void IniciarCurlGlobal();
