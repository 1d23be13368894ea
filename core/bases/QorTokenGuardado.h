#pragma once
// TQorTokenGuardado: the identity of one change to a record (its token), and
// what keeps that change from being stored twice.
//
// Every save writes its token as a row of `cambios_guardados` inside its own
// transaction, and the table's unique key takes a token once. A token is
// made when a change starts (the record loaded, or the last change known to
// be stored) and kept until the change's outcome is known and the record in
// memory is what was stored. When the reply to a COMMIT is lost (a network
// cut, a server gone for a while: every connection closed) the server may
// have stored the save or not; the next save of the same record carries the
// same token, so it cannot commit the change a second time whatever path it
// takes: the database refuses the token's row and the save learns that the
// change is stored already (EQorCambioYaGuardado). Looking the token up
// before that tells the user at once when the database can be asked.
//
// On a one-writer database (SQLite) a COMMIT returns or fails for sure: the
// row is written but never needs to be looked up.

#include "QorExcepcion.h"

#include <QString>

class TQorConnection;

// A save met its change's token stored already: an earlier save of the same
// change committed (its reply was lost). Nothing of this save is stored.
class EQorCambioYaGuardado : public EQorExcepcion {
public:
    explicit EQorCambioYaGuardado(int id);
    int Id() const { return id_; }

private:
    int id_;
};

class TQorTokenGuardado {
public:
    // A save of this change reached its COMMIT and its outcome is not
    // known: the next save first finds out whether it was stored.
    bool Pendiente() const { return incierto_; }
    const QString &Texto() const { return token_; }

    // Before a save writes: the change's token, a new one when none is held.
    void Preparar();
    // The outcome of the save that wrote the token is not known.
    void MarcarPendiente() { incierto_ = true; }
    // The save that wrote the token is known not stored: the token is kept
    // (the change still has to be stored), and is no longer looked up first.
    void NoGuardado() { incierto_ = false; }
    // The change is stored and the record in memory is what was stored, or
    // another record is in memory: the next change gets a new token.
    void Olvidar()
    {
        token_.clear();
        incierto_ = false;
    }
    // A token another object held, whose outcome is not known (the web
    // service hands its own from one call to the next).
    void Retomar(const QString &token)
    {
        token_ = token;
        incierto_ = !token.isEmpty();
    }

    // Inside the save's transaction, as its last write: the token's row,
    // naming the record saved (`tabla`, `id`). When an earlier save with the
    // same token committed, throws EQorCambioYaGuardado with that save's id.
    void Escribir(TQorConnection *conexion, const QString &tabla, int id) const;

    enum class TDesenlace {
        Guardado,     // the token's row is there: Id is the record it saved
        NoGuardado,   // no row holds it
        Desconocido,  // the database could not be asked
    };
    struct TComprobacion {
        TDesenlace Desenlace = TDesenlace::Desconocido;
        int Id = -1;
        QString Motivo;   // why it could not be asked (the database's words, for the log)
    };
    // Looks the token up (a read: the connection reconnects for it). Without
    // a token: NoGuardado.
    TComprobacion Comprobar(TQorConnection *conexion) const;

    // How long a token's row is kept: far longer than any page stays open.
    static constexpr int kDiasConservados = 90;
    // Drops the rows older than kDiasConservados (at the program's start).
    static void PurgarAntiguos(TQorConnection *conexion);

private:
    QString token_;
    bool incierto_ = false;
};
