// Receipt concepts that follow the document's code (TQorConceptosRecibos).

#include "QorConceptosRecibos.h"

#include "QorCobrosDocumento.h"
#include "QorDatosMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorTipoMaestroDetalle.h"

namespace {

const QString kConcepto = QStringLiteral("concepto");
const QString kAccion = QStringLiteral("calc_accion");

} // namespace

TQorConceptosRecibos::TQorConceptosRecibos(TQorDatosMaestroDetalle &datos) : D(datos) {}

bool TQorConceptosRecibos::ConRecibos() const
{
    // Receipt concepts are handled only for kinds with receipts that have a receipt table holding
    // rows.
    return DatosTipoMaestroDetalle(D.TTipoMaestroDetalle).ProvisionesYRecibos && D.Recibos && !D.Recibos->IsEmpty();
}

void TQorConceptosRecibos::Empezar(const QString &codigoGuardado)
{
    // The codes of a previous document are dropped, so its proposals are no longer recognised.
    codigos_.clear();
    Recordar(codigoGuardado);
}

void TQorConceptosRecibos::Recordar(const QString &codigo)
{
    const QString limpio = codigo.trimmed();
    // Codes are kept trimmed and without duplicates; a blank code is not remembered.
    if (!limpio.isEmpty() && !codigos_.contains(limpio))
        codigos_ << limpio;
}

QString TQorConceptosRecibos::Propuesto(const QString &codigo) const
{
    return ConceptoReciboPropuesto(D.TTipoMaestroDetalle, codigo.trimmed());
}

bool TQorConceptosRecibos::EsPropuesto(const QString &concepto) const
{
    // With no code, the proposal ends in "Nº ", and a proposal with a number starts with that
    // text.
    const QString sinNumero = Propuesto(QString());   // "Cobro de Factura Nº "
    const QString texto = concepto.trimmed();
    if (texto == sinNumero.trimmed())
        return true;
    // For example, with "26000004" remembered, " Cobro de Factura Nº  26000004 " counts as a
    // proposal once the blanks around it are trimmed.
    return texto.startsWith(sinNumero) && codigos_.contains(texto.mid(sinNumero.size()).trimmed());
}

void TQorConceptosRecibos::Nombrar(const QString &codigo)
{
    // The code is remembered even when there are no receipts, so later receipts naming it are
    // still recognised.
    Recordar(codigo);
    if (!ConRecibos())
        return;
    const QString nombrado = Propuesto(codigo);
    TQorMemTable &recibos = *D.Recibos;
    TQorControlesDesactivados recorrido(&recibos, TQorControlesDesactivados::ConservarFila);
    TQorEventosDesactivados eventos(&recibos);   // only the text changes: no amounts or state to redo
    for (recibos.First(); !recibos.Eof(); recibos.Next()) {
        const QString concepto = recibos.FieldByName(kConcepto).AsString();
        // Rows that already name the code, and concepts the user wrote, are left alone.
        if (concepto.trimmed() == nombrado.trimmed() || !EsPropuesto(concepto))
            continue;
        recibos.Edit();
        recibos.FieldByName(kConcepto).SetAsString(nombrado);
        // Only a stored unchanged row is marked changed; a new row already has its insert action.
        if (recibos.FieldByName(kAccion).AsString() == QLatin1String("C"))
            recibos.FieldByName(kAccion).SetAsString(QStringLiteral("A"));
        recibos.Post();
    }
}

QList<int> TQorConceptosRecibos::PorNombrar(const QString &codigo) const
{
    QList<int> ids;
    if (!ConRecibos())
        return ids;
    const QString nombrado = Propuesto(codigo).trimmed();
    TQorMemTable &recibos = *D.Recibos;
    TQorControlesDesactivados recorrido(&recibos, TQorControlesDesactivados::ConservarFila);
    for (recibos.First(); !recibos.Eof(); recibos.Next()) {
        const QString concepto = recibos.FieldByName(kConcepto).AsString();
        if (concepto.trimmed() != nombrado && EsPropuesto(concepto))
            ids << recibos.FieldByName(QStringLiteral("id")).AsInteger();
    }
    return ids;
}

void TQorConceptosRecibos::NombrarGuardados(const QList<int> &ids, const QString &codigo)
{
    // This does not test the kind, only whether there are rows to rename.
    if (ids.isEmpty() || !D.Recibos || D.Recibos->IsEmpty())
        return;
    const QString nombrado = Propuesto(codigo);
    TQorMemTable &recibos = *D.Recibos;
    // SinFiltro makes the pass reach rows that a filter would hide.
    TQorControlesDesactivados recorrido(&recibos, TQorControlesDesactivados::ConservarFila |
                                                      TQorControlesDesactivados::SinFiltro);
    TQorEventosDesactivados eventos(&recibos);   // a stored row: no state or totals to redo
    for (recibos.First(); !recibos.Eof(); recibos.Next()) {
        if (!ids.contains(recibos.FieldByName(QStringLiteral("id")).AsInteger()))
            continue;
        recibos.Edit();
        recibos.FieldByName(kConcepto).SetAsString(nombrado);
        // The action is not changed, so the save does not write these rows again.
        recibos.Post();
    }
}
