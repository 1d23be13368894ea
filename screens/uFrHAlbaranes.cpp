/*
 * Makes the delivery-note list out of the invoice list: DescripcionListaAlbaranes edits a copy of
 * the invoices' description, the constructor adds "Exportar" to the list menu and the
 * conversion-state filter to the filter bar, and InicializaFrame fills that filter before the base
 * class starts.
 */
#include "uFrHAlbaranes.h"

#include "QorComboBox.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
#include "QorFiltrosListaDocumentos.h"
#include "QorGestorMensajes.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

TQorDescripcionListaDocumentos DescripcionListaAlbaranes()
{
    TQorDescripcionListaDocumentos d = DescripcionListaFacturas();
    d.Nombre = QStringLiteral("FHAlbaranes");
    d.Titulo = QStringLiteral("Histórico de albaranes");
    d.Caption = QStringLiteral("H. Albaranes");
    d.PaginaEdicion = QStringLiteral("FGAlbaranes");
    // The invoices' payment column, "Cobrada": delivery notes add their own "Cobrado" at the end.
    d.Columnas.removeIf([](const TQorColumnaGrid &c) { return c.Columna == QLatin1String("calc_fechacobro"); });
    d.Columnas << TQorColumnaGrid{QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Exportado")}
               << TQorColumnaGrid{QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrado")};
    // Sorting by either computed column sorts by the named field.
    d.OrdenColumnas.insert(QStringLiteral("calc_fechacobro"), QStringLiteral("cobrado"));
    d.OrdenColumnas.insert(QStringLiteral("calc_descripcion_exportado"), QStringLiteral("exportado"));
    d.Tipo = TQorTipoMaestroDetalle::wvMDAlbaranVenta;
    d.TextoTodosCobrado = QStringLiteral("-TODOS-");
    d.ImpresoDocumento = TQorTipoImpreso::wvTI_AlbaranVenta;
    d.ImpresoRecibos = TQorTipoImpreso::wvTI_Pagos_AlbaranVenta;
    d.NombreBotonDocumento = QStringLiteral("tbImprimeAlbaran");
    d.TextoBotonDocumento = QStringLiteral("Albarán");
    d.PistaBotonDocumento = QStringLiteral("Imprimir albaran");
    d.TextoMarcarTodos = QStringLiteral("Marcar todos");
    d.TextoDesmarcarTodos = QStringLiteral("Desmarcar todos");
    return d;
}

} // namespace

TFrHAlbaranes::TFrHAlbaranes(TQorParametros *parametro) : TFrHFacturas(parametro, DescripcionListaAlbaranes())
{
    // The base class's print button serves as the delivery-note button; both members point to the
    // same widget.
    tbImprimeAlbaran = tbImprimeFactura;
    {
        // "Exportar" right after the payments item.
        const QList<QAction *> acciones = popListado->actions();
        const int posicion = acciones.indexOf(acGestionPagos);
        acExportar = new QAction(QStringLiteral("Exportar"), popListado);
        acExportar->setObjectName(QStringLiteral("acExportar"));
        // If the payments item is last the action is appended; if it is absent, indexOf gives -1,
        // so the action goes before the first item.
        popListado->insertAction(posicion + 1 < acciones.size() ? acciones.at(posicion + 1) : nullptr, acExportar);
        connect(acExportar, &QAction::triggered, this, &TFrHAlbaranes::ExportarClick);
    }

    // The conversion-state filter, next to the collection state; "-TODOS-" lifts it.
    BarraFiltros->SeguirDespuesDe(cbCobrado);
    const TQorComboEstado estado = AnyadirFiltroExportado(*BarraFiltros);
    cbExportado = estado.Combo;
    exportado = estado.Valor;
    exportado_2 = estado.Valor2;
}

void TFrHAlbaranes::InicializaFrame()
{
    // Filled before the base class's start, so the state filter already holds its values then.
    CargarFiltroExportado(cbExportado);
    TFrHFacturas::InicializaFrame();
}

void TFrHAlbaranes::ExportarClick()
{
    TQorDestinosExportacionPermitidos destinos;
    // Sales invoices are the only destination allowed.
    destinos.FacturaVenta = true;
    ExportarMarcados(3, QStringLiteral("ALBARANES"), destinos);
}
