#include "uFrHAlbaranes.h"

#include "QorComboBox.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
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
    d.Columnas.removeLast();   // the invoices' payment column
    d.Columnas << TQorColumnaGrid{QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Exportado")}
               << TQorColumnaGrid{QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrado")};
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
    tbImprimeAlbaran = tbImprimeFactura;
    {
        // "Exportar" right after the payments item.
        const QList<QAction *> acciones = popListado->actions();
        const int posicion = acciones.indexOf(acGestionPagos);
        acExportar = new QAction(QStringLiteral("Exportar"), popListado);
        acExportar->setObjectName(QStringLiteral("acExportar"));
        popListado->insertAction(posicion + 1 < acciones.size() ? acciones.at(posicion + 1) : nullptr, acExportar);
        connect(acExportar, &QAction::triggered, this, &TFrHAlbaranes::ExportarClick);
    }

    // The conversion-state filter, next to the collection state; "-TODOS-" lifts it.
    BarraFiltros->SeguirDespuesDe(cbCobrado);
    const TQorComboEstado estado =
        BarraFiltros->ComboEstado(QStringLiteral("cbExportado"), QStringLiteral("Exportado"), QStringLiteral("exportado"), -2);
    cbExportado = estado.Combo;
    cbExportado->setMinimumWidth(130);
    exportado = estado.Valor;
    exportado_2 = estado.Valor2;
}

void TFrHAlbaranes::InicializaFrame()
{
    {
        const QSignalBlocker bloqueo(cbExportado);
        cbExportado->Vaciar();
        cbExportado->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
        cbExportado->AddRegistro(QStringLiteral("NO EXPORTABLE"), -1, true);
        cbExportado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        cbExportado->AddRegistro(QStringLiteral("PARCIAL"), 1, true);
        cbExportado->AddRegistro(QStringLiteral("SI"), 2, true);
        cbExportado->setCurrentIndex(0);
    }
    TFrHFacturas::InicializaFrame();
}

void TFrHAlbaranes::ExportarClick()
{
    if (ListaVacia()) {
        MostrarNotificacion(QStringLiteral("No existen registros a exportar"));
        return;
    }
    TQorMemTable *tabla = HFacturas->Registros;
    dbgRegistros->setUpdatesEnabled(false);
    QString error;
    try {
        AplicarFiltroSeleccion(true);
        if (tabla->IsEmpty()) {
            MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        } else {
            auto seleccion = std::make_unique<TQorDatosRegistrosAExportar>();
            seleccion->DestinosPermitidos.FacturaVenta = true;
            const int idActual = tabla->FieldByName(QStringLiteral("id")).AsInteger();
            const auto entero = [tabla](const char *columna) {
                const QString nombre = QString::fromLatin1(columna);
                return tabla->IndiceColumna(nombre) < 0 ? 0 : tabla->FieldByName(nombre).AsInteger();
            };
            double suma = 0;
            int cuenta = 0;
            for (tabla->First(); !tabla->Eof(); tabla->Next()) {
                const int exportado = entero("exportado");
                if (exportado != 0 && exportado != 1)   // not convertible, or wholly converted
                    continue;
                TQorRegistroAExportar r;
                r.ref_empresa = entero("ref_empresa");
                r.id = entero("id");
                r.ref_cliente = entero("ref_cliente");
                r.ref_proveedor = entero("ref_proveedor");
                r.ref_serie = entero("ref_serie");
                r.ref_forma_pago = entero("ref_forma_pago");
                r.comensales = entero("comensales");
                r.tipo_registro = 3;
                r.desc_tipo_registro = QStringLiteral("ALBARANES");
                r.fecha = tabla->FieldByName(QStringLiteral("fecha")).AsDate();
                r.codigo = tabla->FieldByName(QStringLiteral("codigo")).AsString();
                r.importe = TextoANumero(tabla->FieldByName(QStringLiteral("importe_pendiente_exportar")).AsString());
                r.importe_cobrado = TextoANumero(tabla->FieldByName(QStringLiteral("importe_cobrado")).AsString());
                seleccion->Anyadir(r);
                suma += r.importe;
                ++cuenta;
            }
            if (cuenta == 0) {
                MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro con lineas pendientes de exportar"));
            } else {
                seleccion->Destino = TQorTipoMaestroDetalle::wvMDFacturaVenta;
                seleccion->Importe_A_Exportar = FormatearNumero(2, suma);
                seleccion->NumeroRegistros = cuenta;
                Parametro->DatosTraspasados.Objeto = seleccion.get();
                MuestraForm(Parametro, QStringLiteral("FGExportaciones"));
                // The set goes with this call: nothing may point at it after.
                Parametro->DatosTraspasados.Objeto = nullptr;
                tabla->Locate(QStringLiteral("id"), idActual);
            }
        }
    } catch (const std::exception &e) {
        Parametro->DatosTraspasados.Objeto = nullptr;
        error = MensajeDeExcepcion(e);
    }
    try {
        AplicarFiltroSeleccion(false);
        HFacturas->EjecutaConsulta(-1);
    } catch (const std::exception &e) {
        error += (error.isEmpty() ? QString() : QStringLiteral("\n")) + MensajeDeExcepcion(e);
    }
    dbgRegistros->setUpdatesEnabled(true);
    if (!error.isEmpty())
        GMensajes->ShowError(error);
}
