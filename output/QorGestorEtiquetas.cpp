/*
 * Builds a label job's article table from the marked rows of a screen's memory table, and empties
 * it again. The constructor creates the owned TablaArticulos with its columns, opens it and
 * installs a BeforePost hook that reformats importe. CargarListaArticulosDesdeDataSet clears the
 * job's messages and rows, walks the source table while only the marked rows are visible and
 * appends one row per source row; Liberar clears rows and messages.
 */
#include "QorGestorEtiquetas.h"

#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorFiltroMarcados.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <cmath>

TQorGestorEtiquetas::TQorGestorEtiquetas(QObject *owner, TQorParametros *parametro)
    : QObject(owner), Parametro(parametro), TablaArticulos(new TQorMemTable(this))
{
    TablaArticulos->setObjectName(QStringLiteral("TablaArticulos"));
    TablaArticulos->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger, 0, true);
    TablaArticulos->AnyadirColumna(QStringLiteral("codigo"), TQorTipoCampo::wvString, 50);
    TablaArticulos->AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 200);
    TablaArticulos->AnyadirColumna(QStringLiteral("cantidad"), TQorTipoCampo::wvInteger);
    TablaArticulos->AnyadirColumna(QStringLiteral("importe"), TQorTipoCampo::wvString, 20);
    TablaArticulos->AnyadirColumna(QStringLiteral("descripcion_error"), TQorTipoCampo::wvLongText);
    TablaArticulos->AnyadirColumna(QStringLiteral("calc_error"), TQorTipoCampo::wvLongText);
    TablaArticulos->AnyadirColumna(QStringLiteral("error"), TQorTipoCampo::wvBoolean, 0, true);
    // Opened here so the table can take rows at once; the later calls only empty it.
    TablaArticulos->Open();
    // A price typed on the dialog is kept with two decimals.
    TablaArticulos->BeforePost = [](TQorMemTable &t) {
        auto importe = t.FieldByName(QStringLiteral("importe"));
        importe.SetAsString(FormatearTextoNumero(importe.AsString(), 2));
    };
}

TQorGestorEtiquetas::~TQorGestorEtiquetas() = default;

bool TQorGestorEtiquetas::CargarListaArticulosDesdeDataSet(TQorMemTable *tabla, const QString &campoId,
                                                           const QString &campoSeleccion, const QString &campoCodigo,
                                                           const QString &campoDescripcion,
                                                           const QString &campoImporte, const QString &campoCantidad)
{
    SErrores.clear();
    SAvisos.clear();
    // Cleared before any check, so a call that fails leaves the job empty with only that call's
    // messages.
    TablaArticulos->EmptyDataSet();
    if (!tabla || !tabla->Active() || tabla->IsEmpty()) {
        SAvisos << QStringLiteral("No ha seleccionado ningún artículo");
        return false;
    }
    // The row guard is declared first, so the filter object is destroyed before it and the filter
    // is gone before the source's row is restored.
    TQorControlesDesactivados controles(tabla, TQorControlesDesactivados::ConservarFila);
    TQorFiltroMarcados marcados(*tabla, campoSeleccion);
    // Checked again after the filter: a table with rows but none marked also gives the warning.
    if (tabla->IsEmpty()) {
        SAvisos << QStringLiteral("No ha seleccionado ningún artículo");
        return false;
    }
    try {
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            const int id = tabla->FieldByName(campoId).AsInteger();
            TablaArticulos->Append();
            TablaArticulos->FieldByName(QStringLiteral("id")).SetAsInteger(id);
            TablaArticulos->FieldByName(QStringLiteral("codigo")).SetAsString(tabla->FieldByName(campoCodigo).AsString());
            TablaArticulos->FieldByName(QStringLiteral("descripcion"))
                .SetAsString(tabla->FieldByName(campoDescripcion).AsString());
            // Kept when neither the article row nor a price column supplies a price.
            QString importe = QStringLiteral("0,00");
            // Reloading takes priority over campoImporte; an id of 0 or less, or a lookup that
            // fails, keeps the default price.
            if (RecargarImporteNetoDeArticulo && id > 0) {
                TQorQuery q(Parametro->Conexion);
                if (q.EjecutaOpen(QStringLiteral("SELECT impneto FROM articulos WHERE id = :id"),
                                  {{QStringLiteral("id"), id}}))
                    importe = q.FieldByName(QStringLiteral("impneto")).AsString();
            } else if (!campoImporte.isEmpty()) {
                importe = tabla->FieldByName(campoImporte).AsString();
            }
            TablaArticulos->FieldByName(QStringLiteral("importe")).SetAsString(importe);
            int cantidad = 1;
            if (!campoCantidad.isEmpty())
                cantidad = static_cast<int>(std::trunc(TextoANumero(tabla->FieldByName(campoCantidad).AsString())));
            TablaArticulos->FieldByName(QStringLiteral("cantidad")).SetAsInteger(cantidad);
            TablaArticulos->FieldByName(QStringLiteral("error")).SetAsBoolean(false);
            TablaArticulos->Post();
        }
    } catch (...) {
        // Drops the half-filled row; rows posted before the failure stay, and the call still
        // returns true with the reason in SErrores.
        if (TablaArticulos->State() != TQorEstadoMemTable::Navegacion)
            TablaArticulos->Cancel();
        SErrores << QStringLiteral("Se ha producido un error al cargar la tabla de artículos ") +
                        MensajeDeExcepcionActual();
    }
    // Leaves the job's table on its first row for the dialog.
    TablaArticulos->First();
    return true;
}

void TQorGestorEtiquetas::Liberar()
{
    TablaArticulos->EmptyDataSet();
    SErrores.clear();
    SAvisos.clear();
}
