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
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

TFrHAlbaranes::TFrHAlbaranes(TQorParametros *parametro) : TFrHFacturas(parametro)
{
    setObjectName(QStringLiteral("FHAlbaranes"));
    lbTitulo->setText(QStringLiteral("Histórico de albaranes"));
    tbImprimeAlbaran = tbImprimeFactura;
    tbImprimeAlbaran->setObjectName(QStringLiteral("tbImprimeAlbaran"));
    tbImprimeAlbaran->setText(QStringLiteral("Albarán"));
    tbImprimeAlbaran->setToolTip(QStringLiteral("Imprimir albaran"));
    acMarcarTodas->setText(QStringLiteral("Marcar todos"));
    acDesmarcarTodas->setText(QStringLiteral("Desmarcar todos"));
    {
        // "Exportar" right after the payments item.
        const QList<QAction *> acciones = popListado->actions();
        const int posicion = acciones.indexOf(acGestionPagos);
        acExportar = new QAction(QStringLiteral("Exportar"), popListado);
        acExportar->setObjectName(QStringLiteral("acExportar"));
        popListado->insertAction(posicion + 1 < acciones.size() ? acciones.at(posicion + 1) : nullptr, acExportar);
        connect(acExportar, &QAction::triggered, this, &TFrHAlbaranes::ExportarClick);
    }

    // The conversion-state filter, next to the collection state.
    auto *caja = new QWidget(ScrollBox1);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    cbExportado = new TQorComboBox(caja);
    cbExportado->setObjectName(QStringLiteral("cbExportado"));
    cbExportado->setMinimumWidth(130);
    auto *etiqueta = new QLabel(QStringLiteral("Exportado"), caja);
    etiqueta->setObjectName(QStringLiteral("lbcbExportado"));
    etiqueta->setBuddy(cbExportado);
    v->addWidget(etiqueta);
    v->addWidget(cbExportado);
    if (auto *capa = qobject_cast<QBoxLayout *>(ScrollBox1->layout())) {
        QWidget *cajaCobrado = cbCobrado->parentWidget();
        const int posicion = capa->indexOf(cajaCobrado);
        capa->insertWidget(posicion >= 0 ? posicion + 1 : capa->count(), caja, 1);
    }
    exportado = new QLineEdit(ScrollBox1);
    exportado->setObjectName(QStringLiteral("exportado"));
    exportado->hide();
    exportado_2 = new QLineEdit(ScrollBox1);
    exportado_2->setObjectName(QStringLiteral("exportado_2"));
    exportado_2->hide();
    connect(cbExportado, &QComboBox::currentIndexChanged, this, &TFrHAlbaranes::cbExportadoChange);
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

QVector<TQorColumnaGrid> TFrHAlbaranes::ColumnasGrid(const QString &impuesto) const
{
    QVector<TQorColumnaGrid> columnas = TFrHFacturas::ColumnasGrid(impuesto);
    columnas.removeLast();   // the invoices' payment column
    columnas << TQorColumnaGrid{QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Exportado")}
             << TQorColumnaGrid{QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrado")};
    return columnas;
}

QString TFrHAlbaranes::OrdenDeColumna(const QString &columna) const
{
    if (columna == QLatin1String("calc_fechacobro"))
        return QStringLiteral("cobrado");
    if (columna == QLatin1String("calc_descripcion_exportado"))
        return QStringLiteral("exportado");
    return TFrHFacturas::OrdenDeColumna(columna);
}

// "PENDIENTE" lists the partly converted too; "-TODOS-" lifts the filter.
void TFrHAlbaranes::cbExportadoChange()
{
    const int id = cbExportado->GetId();
    {
        const QSignalBlocker b1(exportado), b2(exportado_2);
        exportado->setText(id < -1 ? QString() : QString::number(id));
        exportado_2->setText(id == 0 ? QStringLiteral("1") : QString());
    }
    FiltroConsultaCambiado();
}

void TFrHAlbaranes::QuitarFiltrosPropios()
{
    {
        const QSignalBlocker bloqueo(cbExportado);
        cbExportado->setCurrentIndex(0);
    }
    cbExportadoChange();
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
