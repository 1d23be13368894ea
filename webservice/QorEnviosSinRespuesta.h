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
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QString>

#include <optional>
#include <type_traits>

class TPSBaseRegistros;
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
    // The same of a record the till sends (a customer, an article): its
    // plain fields, in wire order (lists and nested objects are not saved
    // from the request).
    template <class T> static QByteArray HuellaDe(const T &datos);

    // Each throws EQorExcepcion when the file cannot be read or written.
    std::optional<TEnvio> Buscar(const QString &clave) const;
    void Anotar(const QString &clave, const TEnvio &envio) const;
    void Olvidar(const QString &clave) const;

    // How long a ticket is kept.
    static constexpr int kDiasConservados = 7;

private:
    QString archivo_;
};

template <class T> QByteArray TQorEnviosSinRespuesta::HuellaDe(const T &datos)
{
    QByteArray bytes;
    QDataStream flujo(&bytes, QIODevice::WriteOnly);
    T::Campos(datos, [&flujo](const char *, const auto &valor) {
        using V = std::decay_t<decltype(valor)>;
        if constexpr (std::is_same_v<V, int> || std::is_same_v<V, bool> || std::is_same_v<V, double> ||
                      std::is_same_v<V, QString> || std::is_same_v<V, QByteArray> || std::is_same_v<V, QDateTime>)
            flujo << valor;
    });
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Saves the record and answers only once its outcome is known, when it can
// be: the till cannot be asked to press again later. While the reply to the
// COMMIT is lost and the database cannot be asked whether it was stored, the
// save is run again a few times (each run first finds out whether the last
// was stored, and then stores nothing more). False with the reasons in Errores.
bool GuardarSabiendoSiSeGuardo(TPSBaseRegistros &registro);

// A new record the till sends (a customer, an article), `clave` and `huella`
// what it sent: the same request sent again while its outcome is unknown
// carries the earlier save's token and is stored once, whichever process
// serves it. False with the reasons in Errores.
bool GuardarNuevoDelTPV(TPSBaseRegistros &registro, const TQorEnviosSinRespuesta &envios, const QString &clave,
                        const QByteArray &huella);
