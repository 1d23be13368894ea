#pragma once
// TQorTokenGuardado: the save token of a record kept in one row (a
// document's header, an article). Every save writes a fresh token into its
// row inside its own transaction. When the reply to the COMMIT is lost (the
// connection went on the way) the server may have stored the save or not:
// the row holding the token tells which. The token is kept until the outcome
// is known, so the next save of the same object first finds out whether the
// earlier one was stored and never applies the same change twice.
//
// On a one-writer database (SQLite) a COMMIT returns or fails for sure: the
// token is written but never needs to be read back.

#include <QString>

class TQorConnection;

class TQorTokenGuardado {
public:
    // `registro` names what is saved in the sentences for the user
    // ("documento", "artículo": "el documento se ha guardado").
    explicit TQorTokenGuardado(QString registro);

    // The outcome of an earlier save is still unknown.
    bool Pendiente() const { return !token_.isEmpty(); }
    const QString &Texto() const { return token_; }
    // A save is about to write: a fresh token, unless one is pending.
    void Preparar();
    // The outcome is known (or another record is on screen).
    void Olvidar() { token_.clear(); }
    // A pending token another object held (the web service hands its own
    // from one call to the next).
    void Retomar(const QString &token) { token_ = token; }

    // Inside the save's transaction: the token into row `id` of `tabla`.
    void Escribir(TQorConnection *conexion, const QString &tabla, int id) const;

    enum class TDesenlace {
        Guardado,     // the row holding the token is there: Id
        NoGuardado,   // no row holds it
        Desconocido,  // the database could not be asked
    };
    struct TComprobacion {
        TDesenlace Desenlace = TDesenlace::Desconocido;
        int Id = -1;
        QString Texto;   // what the user reads (empty when nothing is to be said)
    };
    // Whether the save that wrote the pending token was stored: the row of
    // `tabla` holding it (row `id` when it is known, above 0; any other for
    // a new record). `alConfirmar`: asked right after the lost COMMIT (else
    // by a later save, before it writes anything: one not stored has then
    // nothing to be said). A known outcome forgets the token; an unknown one
    // keeps it pending. Without a pending token: NoGuardado.
    TComprobacion Comprobar(TQorConnection *conexion, const QString &tabla, int id, bool alConfirmar);

private:
    QString registro_;
    QString token_;
};
