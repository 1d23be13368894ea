#pragma once
// TQorConceptosRecibos: the concept the system proposes for a document's
// receipts ("Cobro de Factura Nº X-1", "Pago de Factura Gasto Nº …": see
// ConceptoReciboPropuesto) follows the document's code. A concept that is
// still that proposal, with no number or naming a code the document has had
// (the stored one, or one handed over earlier), always names the code the
// document has now: in memory whenever the code is handed over, and in the
// stored rows at every save (TQorGuardadoMaestroDetalle). Any other text was
// written by the user and is never touched. Only the kinds with receipts
// have any.

#include <QList>
#include <QString>
#include <QStringList>

class TQorDatosMaestroDetalle;

class TQorConceptosRecibos {
public:
    explicit TQorConceptosRecibos(TQorDatosMaestroDetalle &datos);

    // Another document in the object: the codes it has had are its stored
    // one (none for a new document).
    void Empezar(const QString &codigoGuardado);
    // A code the document has (a number the save gave it).
    void Recordar(const QString &codigo);
    // The document's code is now `codigo`: remembered, and named in every
    // proposed concept in memory. A stored receipt renamed is marked
    // changed, so the next save writes it; an empty code gives back the
    // proposal without a number.
    void Nombrar(const QString &codigo);

    // The proposal that names `codigo` ("… Nº " without one).
    QString Propuesto(const QString &codigo) const;
    // Whether `concepto` is a proposal: without a number, or naming a code
    // the document has had (blanks around the number do not count).
    bool EsPropuesto(const QString &concepto) const;
    // The ids of the receipts (all stored) whose concept is a proposal that
    // does not name `codigo`.
    QList<int> PorNombrar(const QString &codigo) const;
    // Those receipts name `codigo` in memory, as their stored rows already
    // do: no change mark.
    void NombrarGuardados(const QList<int> &ids, const QString &codigo);

private:
    bool ConRecibos() const;
    TQorDatosMaestroDetalle &D;
    QStringList codigos_;   // trimmed
};
