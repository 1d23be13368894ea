#pragma once
// TQorEnviosSinRespuesta: the till's saves of stored documents whose reply to
// COMMIT was lost, by database, table and document: what was sent (its
// fingerprint) and, while the service could not find out whether it was
// stored, its save token. The till cannot be asked to try again: it sends
// the whole ticket again, new lines and payment included, when it had no
// answer, or no answer in time. The next call for that document first finds
// out whether the earlier save was stored; the same ticket sent again after
// that (or after an answer of "stored") is answered "stored" and nothing is
// stored twice. Kept by this process (the Apache child that served the
// call), for all the calls it serves at once.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

class TQorConnection;
struct TQorDatosDocumentoServicio;

class TQorEnviosSinRespuesta {
public:
    struct TEnvio {
        QByteArray Huella;   // what was sent
        QString Token;       // the save's token while its outcome is unknown; empty once found stored
    };

    static TQorEnviosSinRespuesta &DelProceso();

    // The key of document `id` of `tabla` in the database `conexion` reaches.
    static QString Clave(const TQorConnection &conexion, const QString &tabla, int id);
    // What a save of a stored document takes from the ticket sent: its
    // header's values, lines and tables, as the service writes them.
    static QByteArray Huella(const TQorDatosDocumentoServicio &documento);

    std::optional<TEnvio> Buscar(const QString &clave) const;
    void Anotar(const QString &clave, const TEnvio &envio);
    void Olvidar(const QString &clave);

private:
    mutable QMutex mutex_;
    QHash<QString, TEnvio> envios_;
};
