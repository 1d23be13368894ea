/*
 * Adapts the document page to supplier invoices. The descriptor turns off series and diners, makes
 * numbering always manual and makes the party a supplier. The constructor exposes the header's
 * party boxes under supplier names. The expense type control comes from TQorTipoGastoDocumento; it
 * is loaded with -1 at first and reloaded with the stored type for a saved invoice. After a save,
 * DespuesDeGuardar can create articles from the lines, announces the record again when any were
 * created, and can offer their labels.
 */
#include "uGFacturasGastos.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorEtiquetas.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "QorTipoGastoDocumento.h"
#include "QorQuery.h"
#include "uFAltaMasivaArticulos.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

namespace {

TQorDescripcionDocumento DescripcionFacturaGasto()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaCompra;
    d.Impreso = TQorTipoImpreso::wvTI_Unk;
    d.ObjectName = QStringLiteral("FGFacturasGastos");
    d.CaptionPagina = QStringLiteral("G. Facturas Gastos");
    d.TituloPagina = QStringLiteral("Gestión de facturas de gastos");
    d.CaptionDatos = QStringLiteral("Datos Facturación  ");
    d.CaptionCodigo = QStringLiteral("Nº Factura");
    d.CaptionCobros = QStringLiteral("Datos Pago  ");
    d.TituloCobrado = QStringLiteral("Pagado");
    d.CobraDevoluciones = true;
    d.Comensales = false;
    d.Series = false;
    d.ParteProveedor = true;
    d.NumeracionSiempreManual = true;
    d.AlmacenLineas = TQorDescripcionDocumento::TAlmacenLineas::SegunControlStock;
    d.TextoSinEmpresa = QStringLiteral("Debe seleccionar una Empresa");
    d.TextoSinCliente = QStringLiteral("Debe seleccionar un Proveedor");
    return d;
}

} // namespace

TFGFacturasGastos::TFGFacturasGastos(TQorParametros *parametro) : TFGMaestroDetalle(parametro, DescripcionFacturaGasto())
{
    // These are the header's own client boxes, only held under other names.
    ref_proveedor = PestanyaCabecera->ref_cliente;
    proveedor_nombre = PestanyaCabecera->cliente_nombre;
}

QList<QWidget *> TFGFacturasGastos::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    // The expense type helper lays its controls into the grid at this row, column 0. Its combo is
    // the one control handed to the base.
    TipoGasto = new TQorTipoGastoDocumento(padre, rejilla, fila, 0, PestanyaCabecera, Parametro);
    ref_tipo_registro = TipoGasto->ref_tipo_registro;
    return {ref_tipo_registro};
}

// The first load passes -1. A saved invoice reloads the helper with its stored type in
// InicializaFrame.
void TFGFacturasGastos::CargarCombosPropios() { TipoGasto->Cargar(CargaComboBox, -1); }

void TFGFacturasGastos::InicializaFrame()
{
    TFGMaestroDetalle::InicializaFrame();
    // Expense invoices are not printed from here.
    tbImprimir->hide();
    tbImprimirTicket->hide();
    // Only a saved invoice (id above zero) has its company locked and its stored type reloaded.
    if (GMaestroDetalle->IId.IValor > 0) {
        // A saved invoice keeps its company; date and number stay editable.
        PestanyaCabecera->ref_empresa->setEnabled(false);
        PestanyaCabecera->fecha->setEnabled(true);
        TipoGasto->Cargar(CargaComboBox, GMaestroDetalle->Datos().IRef_Tipo_Registro.IValor);
    }
}

void TFGFacturasGastos::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    documento.AsignarValor(&TQorDatosMaestroDetalle::IRef_Tipo_Registro, ref_tipo_registro->GetId());
}

// Does nothing: the expense type is not switched here, whatever the base allows.
void TFGFacturasGastos::HabilitarControlesPropios(bool /*permite*/) {}

// ------------------------------------------------------ after the save --

bool TFGFacturasGastos::DespuesDeGuardar()
{
    // New articles from the lines without one (only with its switch and a
    // supplier of articles); the invoice is saved again with them.
    const TQorResultadoAltaArticulos alta = AltaArticulosDeFacturaGastos(Parametro, *GMaestroDetalle);
    // A failed creation shows its error and returns false, and nothing after it runs, so no labels
    // are offered.
    if (!alta.Correcto) {
        GMensajes->ShowError(alta.Error);
        return false;
    }
    // The record is announced again, with its id and an empty text, only when at least one article
    // was created.
    if (!alta.ArticulosCreados.isEmpty())
        emit RegistroDevuelto(GMaestroDetalle->IId.IValor, QString());
    // Labels are offered when the parameter is on and the user agrees, whether or not any article
    // was created in this save.
    if (Parametro->GetParametro(QStringLiteral("imprimir_etiquetas_de_nuevos_articulos")) &&
        GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea imprimir las etiquetas de los artículos insertados?")))
        ImprimirEtiquetasNuevas();
    return true;
}

void TFGFacturasGastos::ImprimirEtiquetasNuevas()
{
    // The guard frees the label job on every path. Its list is read from the document's lines
    // using the article id, code, description and quantity fields, with two field names left
    // empty.
    TQorGestorEtiquetas trabajo(nullptr, Parametro);
    trabajo.RecargarImporteNetoDeArticulo = true;
    const auto liberar = qScopeGuard([&] { trabajo.Liberar(); });
    if (!trabajo.CargarListaArticulosDesdeDataSet(GMaestroDetalle->Datos().Lineas, QStringLiteral("ref_articulo"),
                                                  QString(), QStringLiteral("codigo"), QStringLiteral("descripcion"),
                                                  QString(), QStringLiteral("cantidad"))) {
        // On a failed load, errors go to the error dialog and warnings to a notification, each
        // only when not blank, and no form opens.
        const QString errores = trabajo.Errores.join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
        const QString avisos = trabajo.Avisos.join(QLatin1Char('\n')).trimmed();
        if (!avisos.isEmpty())
            MostrarNotificacion(avisos);
        return;
    }
    // The label form receives the loaded job through the opening's object pointer. The job lives
    // on this stack and is freed when this method returns.
    TQorApertura apertura;
    apertura.Objeto = &trabajo;
    MuestraForm(Parametro, QStringLiteral("FImpresosEtiquetas"), apertura);
}
