#pragma once
// TQorBloqueosOrigenes: the documents a save or a deletion updates because
// its lines came from them (the delivery note an invoice was made from, the
// recurring invoice whose next date moves), held for that one run.
//
// Before the run's transaction begins (the lock manager's rule: locks
// before a transaction) it takes the edit lock of each origin saved again,
// in rank and id order (QorOrdenBloqueos.h), waiting for a station that has
// one open as for a locked row: up to what is left of the run's deadline
// (QorPlazoEspera.h: ten seconds for the whole save or deletion, this wait
// included), then it refuses naming who has it. Inside the transaction, first of
// all, it locks the origins' header rows (they rank below the document
// being written). The edit locks go when the object goes, after the
// transaction. Meanwhile an origin loaded on this thread to be saved again
// finds its edit lock held by this run (TomadoPorEsteGuardado): it takes no
// second lock row and never refuses against its own.
//
// So stations invoicing, or deleting invoices of, one delivery note at the
// same time queue on it and all go through; only a station with the note
// open in its edit page keeps them out, and only while it has it open.

#include "QorTipoMaestroDetalle.h"

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class TQorConnection;
class TQorGestorBloqueos;
class TQorMemTable;
class TQorParametros;

struct TQorDocumentoOrigen {
    TQorTipoMaestroDetalle Tipo;
    int Id;
};

// The origin documents of a document's lines being added or removed (state
// "I" or "E", erased ones included), each once; the recurring ones only
// when `conPeriodicos` (a new document moves their next date).
QVector<TQorDocumentoOrigen> DocumentosOrigenDeLineas(TQorMemTable &lineas, bool conPeriodicos);

class TQorBloqueosOrigenes {
public:
    // Borrowed: the context whose user signs the lock rows and the
    // connection the run's transaction is on.
    TQorBloqueosOrigenes(TQorParametros *paramForm, TQorConnection *conexion);
    // Lets the edit locks go; never throws.
    ~TQorBloqueosOrigenes();
    TQorBloqueosOrigenes(const TQorBloqueosOrigenes &) = delete;
    TQorBloqueosOrigenes &operator=(const TQorBloqueosOrigenes &) = delete;

    // Takes the edit locks (see above); an origin no longer stored is left
    // out. False when a station kept one past the wait: CodigoOcupado and
    // UsuarioOcupado say which and who, and nothing is held.
    bool Tomar(const QVector<TQorDocumentoOrigen> &origenes);
    QString CodigoOcupado() const { return codigoOcupado_; }
    QString UsuarioOcupado() const { return usuarioOcupado_; }
    // Inside the transaction, before anything else: the origins' header rows.
    void BloquearCabeceras();

    // Whether the edit lock of that document is held by a run of this thread.
    static bool TomadoPorEsteGuardado(const QString &tabla, int empresa, int id);

private:
    struct Origen {
        QString Tabla;
        int Rango = 0;
        int Id = -1;
        int Empresa = -1;
        QString Codigo;
        std::unique_ptr<TQorGestorBloqueos> Bloqueo;   // none for an origin not saved again
    };
    void Soltar();

    TQorParametros *paramForm_;
    TQorConnection *conexion_;
    std::vector<Origen> origenes_;
    QString codigoOcupado_, usuarioOcupado_;
};
