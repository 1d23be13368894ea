/*
 * Builds the quote edit page on the shared document page. A descriptor fixes the quote's kind,
 * print, captions and switched-off parts. CrearControlesPropios adds a read-only situation box
 * plus the authorisation and closing controls, and wires their two handlers. CargarCombosPropios
 * fills the authorisation combo, and InicializaFrame then brings both dates and their visibility
 * in line with the document. On save, ComprobarDatosPropios checks the four controls and
 * PasarControlesPropiosAlDocumento copies them into the document.
 */
#include "uGPresupuestos.h"

#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPiezasPaginaDocumento.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Descriptor handed to the base constructor: receipts, retention and diners are off, and lines are
// marked through column facturar, headed "Exp.".
TQorDescripcionDocumento DescripcionPresupuesto()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDPresupuesto;
    d.Impreso = TQorTipoImpreso::wvTI_Presupuesto;
    d.ObjectName = QStringLiteral("FGPresupuestos");
    d.CaptionPagina = QStringLiteral("G. Presupuestos");
    d.TituloPagina = QStringLiteral("Gestión de presupuestos");
    d.CaptionDatos = QStringLiteral("Datos Presupuesto ");
    d.CaptionCodigo = QStringLiteral("Nº Presupuesto");
    d.AyudaImprimir = QStringLiteral("Imprimir presupuesto (Ctrl+P)");
    d.QuitarDescuentoVaciaImportes = true;
    d.ColumnaMarcaLineas = {QStringLiteral("facturar"), QStringLiteral("Exp.")};
    d.Cobros = false;
    d.Retencion = false;
    d.Comensales = false;
    return d;
}

// A date beside its switch, hidden until the switch shows it; named after the
// switch, the words the user reads beside it.
TQorCajaFecha *Fecha(QWidget *padre, const char *nombre, const QString &interruptor)
{
    // The accessible name is the switch's text, e.g. fecha_fin reads "Finalizado"; the box starts
    // hidden until a handler or InicializaFrame shows it.
    auto *fecha = ControlNombrado<TQorCajaFecha>(padre, nombre);
    fecha->setAccessibleName(interruptor);
    fecha->hide();
    return fecha;
}

} // namespace

TFGPresupuestos::TFGPresupuestos(TQorParametros *parametro) : TFGMaestroDetalle(parametro, DescripcionPresupuesto()) {}

QList<QWidget *> TFGPresupuestos::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    calc_descripcion_exportado = ControlNombrado<QLineEdit>(padre, "calc_descripcion_exportado");
    // Situación is display only: read-only and out of the tab order.
    calc_descripcion_exportado->setReadOnly(true);
    calc_descripcion_exportado->setFocusPolicy(Qt::NoFocus);
    rejilla->addWidget(EtiquetaDocumento(padre, QStringLiteral("Situación")), fila, 0);
    rejilla->addWidget(calc_descripcion_exportado, fila, 1);

    // Authorisation and closing, each with its date, in the group that other
    // kinds give to the retention.
    auto *estado = new QWidget(PestanyaCabecera->gbRetencion);
    auto *capa = new QHBoxLayout(estado);
    capa->setContentsMargins(0, 0, 0, 0);
    autorizado = ControlNombrado<TQorComboBox>(estado, "autorizado");
    fecha_autorizacion = Fecha(estado, "fecha_autorizacion", QStringLiteral("Autorizado"));
    finalizado = ControlNombrado<QCheckBox>(estado, "finalizado");
    finalizado->setText(QStringLiteral("Finalizado"));
    fecha_fin = Fecha(estado, "fecha_fin", QStringLiteral("Finalizado"));
    capa->addWidget(EtiquetaDocumento(estado, QStringLiteral("Autorizado"), autorizado));
    capa->addWidget(autorizado);
    capa->addWidget(fecha_autorizacion);
    capa->addSpacing(20);
    capa->addWidget(finalizado);
    capa->addWidget(fecha_fin);
    capa->addStretch(1);
    // The group's layout must be a QGridLayout; the row goes to grid row 2, column 0, spanning
    // five columns.
    static_cast<QGridLayout *>(PestanyaCabecera->gbRetencion->layout())->addWidget(estado, 2, 0, 1, 5);

    connect(autorizado, &QComboBox::currentIndexChanged, this, &TFGPresupuestos::autorizadoChange);
    connect(finalizado, &QCheckBox::clicked, this, &TFGPresupuestos::finalizadoClick);
    // These are the same four widgets HabilitarControlesPropios enables and disables.
    return {autorizado, fecha_autorizacion, finalizado, fecha_fin};
}

void TFGPresupuestos::CargarCombosPropios()
{
    // Blocks currentIndexChanged so refilling the combo does not run autorizadoChange.
    const QSignalBlocker bloqueo(autorizado);
    autorizado->Vaciar();
    // Ids: 0 Pendiente, 1 SI, -1 NO; any non-zero id counts as decided, so both SI and NO show the
    // authorisation date.
    autorizado->AddRegistro(QStringLiteral("Pendiente"), 0, true);
    autorizado->AddRegistro(QStringLiteral("SI"), 1, true);
    autorizado->AddRegistro(QStringLiteral("NO"), -1, true);
    autorizado->PosicionaEnRegistro(0);
}

void TFGPresupuestos::InicializaFrame()
{
    TFGMaestroDetalle::InicializaFrame();
    // A loaded quote shows its state through the binding; a new one is told here.
    if (GMaestroDetalle->IId.IValor <= 0) {
        calc_descripcion_exportado->setText(GMaestroDetalle->Datos().SDescripcion_Exportado.SValor);
        fecha_fin->setDate(GMaestroDetalle->Datos().DFecha_Fin.DValor);
    }
    // Run directly so both dates show or hide to match the switches as loaded; for a quote stored
    // as pending this also dates fecha_autorizacion today.
    autorizadoChange();
    fecha_fin->setVisible(finalizado->isChecked());
}

void TFGPresupuestos::autorizadoChange()
{
    // Tests the stored state, not the combo: moving a pending quote to SI or NO dates it today,
    // while changing an already decided quote keeps its saved date.
    if (GMaestroDetalle && GMaestroDetalle->Datos().IAutorizado.IValor == 0)
        fecha_autorizacion->setDate(QDate::currentDate());
    fecha_autorizacion->setVisible(autorizado->GetId() != 0);
}

void TFGPresupuestos::finalizadoClick()
{
    // Same rule as autorizadoChange, on the stored closing flag.
    if (GMaestroDetalle && GMaestroDetalle->Datos().IFinalizado.IValor == 0)
        fecha_fin->setDate(QDate::currentDate());
    fecha_fin->setVisible(finalizado->isChecked());
}

bool TFGPresupuestos::ComprobarDatosPropios()
{
    const TQorDatosMaestroDetalle &d = GMaestroDetalle->Datos();
    // Both checks must pass; && stops at the first failure, so the closing date is not checked
    // while the authorisation date fails.
    return FechaSegunInterruptor(autorizado->GetId() != 0, fecha_autorizacion, d.DFecha_Autorizacion) &&
           FechaSegunInterruptor(finalizado->isChecked(), fecha_fin, d.DFecha_Fin);
}

void TFGPresupuestos::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    using D = TQorDatosMaestroDetalle;
    documento.AsignarValor(&D::IAutorizado, autorizado->GetId());
    documento.AsignarValor(&D::DFecha_Autorizacion, fecha_autorizacion->date());
    documento.AsignarValor(&D::IFinalizado, finalizado->isChecked() ? 1 : 0);
    documento.AsignarValor(&D::DFecha_Fin, fecha_fin->date());
}

void TFGPresupuestos::HabilitarControlesPropios(bool permite)
{
    for (QWidget *w : std::initializer_list<QWidget *>{autorizado, fecha_autorizacion, finalizado, fecha_fin})
        w->setEnabled(permite);
}
