#pragma once
// TQorEnviosSinRespuesta: the till's tickets whose outcome the till may not
// know, kept in a small SQLite file of the service's own folder, so that
// every process of the module sees them and they outlive an outage of the
// database:
//   - a ticket whose save lost the reply to its COMMIT and whose outcome is
//     still unknown: what was sent (its fingerprint) and the change's token.
//     The till cannot be asked to try again later: it sends the same ticket
//     again when it had no answer, or no good one. The next call with it
//     (whichever process serves it) carries the same token, so the change
//     is never stored twice (core/bases/QorTokenGuardado.h);
//   - a stored document's last ticket stored: the same ticket sent again
//     (the till did not hear the answer) is answered as stored.
// A new ticket is known by its fingerprint only while its outcome is
// unknown: once the till is answered "stored", the same ticket sent again is
// a new sale (two equal tickets are).

#include <QByteArray>
#include <QString>

#include <optional>

class TQorConnection;
struct TQorDatosDocumentoServicio;

class TQorEnviosSinRespuesta {
public:
    struct TEnvio {
        QByteArray Huella;   // what was sent
        QString Token;       // the change's token while its outcome is unknown; empty once stored
    };

    // The file, made when missing (the folder must exist).
    explicit TQorEnviosSinRespuesta(QString archivo);

    // The key of document `id` of `tabla` in the database `conexion`
    // reaches; a new document's (id not above 0) is its ticket's fingerprint.
    static QString Clave(const TQorConnection &conexion, const QString &tabla, int id, const QByteArray &huella);
    // What a save takes from the ticket sent: its header's values, lines,
    // payment and tables, as the service writes them.
    static QByteArray Huella(const TQorDatosDocumentoServicio &documento);

    // Each throws EQorExcepcion when the file cannot be read or written.
    std::optional<TEnvio> Buscar(const QString &clave) const;
    void Anotar(const QString &clave, const TEnvio &envio) const;
    void Olvidar(const QString &clave) const;

    // How long a ticket is kept.
    static constexpr int kDiasConservados = 7;

private:
    QString archivo_;
};
