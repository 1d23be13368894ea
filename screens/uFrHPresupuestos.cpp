/*
 * Builds the quote list on the invoice list page, with no collection filter or payments, an
 * "Exportado" column, a print button for quotes and an "Exportar" item. After the customer it adds
 * the conversion state, which runs the query, and the authorisation and finished states, which
 * narrow the loaded rows. InicializarFiltrosPropios fills these with their signals blocked, and
 * ExportarClick converts the marked quotes.
 */
#include "uFrHPresupuestos.h"

#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorFiltrosListaDocumentos.h"
#include "QorHMaestroDetalle.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

TQorDescripcionListaDocumentos DescripcionListaPresupuestos()
{
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHPresupuestos");
    d.Titulo = QStringLiteral("Histórico de presupuestos");
    d.Caption = QStringLiteral("H. Presupuestos");
    d.PaginaEdicion = QStringLiteral("FGPresupuestos");
    // The invoices' payment column, "Cobrada": quotes are not collected.
    d.Columnas.removeIf([](const TQorColumnaGrid &c) { return c.Columna == QLatin1String("calc_fechacobro"); });
    // The "Exportado" column is appended last, after the columns kept from the invoices.
    d.Columnas << TQorColumnaGrid{QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Exportado")};
    d.OrdenColumnas.remove(QStringLiteral("calc_fechacobro"));
    d.OrdenColumnas.insert(QStringLiteral("calc_descripcion_exportado"), QStringLiteral("exportado"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDPresupuesto;
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_Presupuesto;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Unk;
    d.NombreBotonDocumento = QStringLiteral("tbImprimePresupuesto");
    d.TextoBotonDocumento = QStringLiteral("Presupuesto");
    d.PistaBotonDocumento = QStringLiteral("Imprimir presupuesto");
    d.TextoMarcarTodos = QStringLiteral("Marcar todos");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar todos");
    d.Cobros = false;
    return d;
}

} // namespace

TFrHPresupuestos::TFrHPresupuestos(TQorParametros *parametro) : TFrHFacturas(parametro, DescripcionListaPresupuestos())
{
    // This is the base's document print button, reachable here under the quote name.
    tbImprimePresupuesto = tbImprimeFactura;
    acExportar = new QAction(QStringLiteral("Exportar"), popListado);
    acExportar->setObjectName(QStringLiteral("acExportar"));
    popListado->insertAction(acImprimir, acExportar);
    connect(acExportar, &QAction::triggered, this, &TFrHPresupuestos::ExportarClick);

    // After the customer: the conversion state (query), authorisation and closed state (loaded rows).
    BarraFiltros->SeguirDespuesDe(cliente_nombre);
    // The helper returns the combo and the two hidden value fields it writes; all three are kept
    // as members.
    const TQorComboEstado estado = AnyadirFiltroExportado(*BarraFiltros);
    cbExportado = estado.Combo;
    exportado = estado.Valor;
    exportado_2 = estado.Valor2;
    autorizado = BarraFiltros->Combo(QStringLiteral("autorizado"), QStringLiteral("Autorizado"), TQorEfectoFiltro::Filtra);
    autorizado->setMinimumWidth(110);
    finalizado = BarraFiltros->Combo(QStringLiteral("finalizado"), QStringLiteral("Finalizado"), TQorEfectoFiltro::Filtra);
    finalizado->setMinimumWidth(90);
}

void TFrHPresupuestos::InicializarFiltrosPropios()
{
    HFacturas->Filtros->AsignarComoFiltroInterno(true, QStringLiteral("finalizado"));
    CargarFiltroExportado(cbExportado);
    const QSignalBlocker b2(autorizado), b3(finalizado);
    autorizado->Vaciar();
    // -2 is the non-filtering "all" id because -1 already means "NO"; 0 is pending and 1 is
    // approved.
    autorizado->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
    autorizado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
    autorizado->AddRegistro(QStringLiteral("SI"), 1, true);
    autorizado->AddRegistro(QStringLiteral("NO"), -1, true);
    autorizado->setCurrentIndex(0);
    finalizado->Vaciar();
    finalizado->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
    // Here "SI" is 1, the reverse of the recurring lists' "Activa" combo, because this caption
    // asks about the finished flag itself.
    finalizado->AddRegistro(QStringLiteral("SI"), 1, true);
    finalizado->AddRegistro(QStringLiteral("NO"), 0, true);
    finalizado->setCurrentIndex(0);
}

void TFrHPresupuestos::ExportarClick()
{
    // Quotes with lines still to convert (exportado 0 or 1) can become sales invoices, the default
    // target, or delivery notes.
    TQorDestinosExportacionPermitidos destinos;
    destinos.FacturaVenta = true;
    destinos.AlbaranVenta = true;
    // The conversion knows quotes by this number and text (spelt so).
    ExportarMarcados(2, QStringLiteral("PERSUPUESTOS"), destinos);
}
