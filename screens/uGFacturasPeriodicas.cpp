/*
 * Builds the edit page of a recurring invoice on top of the document page. The page holds a set-up
 * date, a periodicity, a billing day, and an end date and a due date that each sit behind a check
 * box and show only while ticked. A second constructor takes a descriptor and TOpcionesPeriodicas,
 * so captions, the billing day's availability, today as set-up date and an extra first periodicity
 * entry are set from outside. The controls are loaded, checked, copied into the document and
 * enabled through the base's hooks. A new document regenerates its provisions whenever one of the
 * three dates changes.
 */
#include "uGFacturasPeriodicas.h"

#include "QorCajaFecha.h"
#include "QorCargaComboBox.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorFiltroTeclas.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPiezasPaginaDocumento.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// The GetRef_TipoPorcen value of a periodicity for which the billing day is shown.
constexpr int kPeriodicidadMeses = 2;

// There are no instalments (Cobros false). The print type is the sales invoice's, though
// InicializaFrame hides the print button.
TQorDescripcionDocumento DescripcionFacturaPeriodica()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDFacturaPeriodica;
    d.Impreso = TQorTipoImpreso::wvTI_FacturaVenta;
    d.ObjectName = QStringLiteral("FGFacturasPeriodicas");
    d.CaptionPagina = QStringLiteral("G. Facturas Periódicas");
    d.TituloPagina = QStringLiteral("Gestión de facturas periódicas");
    d.CaptionDatos = QStringLiteral("Datos Facturación  ");
    d.CaptionCodigo = QStringLiteral("Código");
    d.AyudaImprimir = QStringLiteral("Imprimir factura");
    d.Cobros = false;
    d.TextoSinEmpresa = QStringLiteral("Debe seleccionar una empresa");
    d.TextoSinCliente = QStringLiteral("Debe seleccionar un cliente");
    return d;
}

// A titled box with a check box and its date (hidden until ticked).
QGroupBox *GrupoConFecha(QWidget *padre, const char *nombre, const QString &titulo, QCheckBox *&casilla,
                         const char *nombreCasilla, TQorCajaFecha *&fecha, const char *nombreFecha)
{
    // The date's accessible name is the title without its padding spaces; for example, "
    // Finalizada " becomes "Finalizada".
    auto *grupo = ControlNombrado<QGroupBox>(padre, nombre);
    grupo->setTitle(titulo);
    auto *capa = new QHBoxLayout(grupo);
    capa->setContentsMargins(6, 2, 6, 2);
    casilla = ControlNombrado<QCheckBox>(grupo, nombreCasilla);
    fecha = ControlNombrado<TQorCajaFecha>(grupo, nombreFecha);
    fecha->setAccessibleName(titulo.trimmed());   // the group's title names it
    fecha->hide();
    capa->addWidget(casilla);
    capa->addWidget(fecha);
    capa->addStretch(1);
    return grupo;
}

} // namespace

TFGFacturasPeriodicas::TFGFacturasPeriodicas(TQorParametros *parametro)
    : TFGFacturasPeriodicas(parametro, DescripcionFacturaPeriodica(),
                            {QStringLiteral("Próxima factura"), QStringLiteral("Día facturacion"), true, true, QString()})
{
}

// The options are copied in before any control exists, because CrearControlesPropios already reads
// the billing-day caption from them.
TFGFacturasPeriodicas::TFGFacturasPeriodicas(TQorParametros *parametro, const TQorDescripcionDocumento &descripcion,
                                             const TOpcionesPeriodicas &opciones)
    : TFGMaestroDetalle(parametro, descripcion), opciones_(opciones)
{
}

// Every control is named through ControlNombrado, and the second row spans four grid columns at
// the first free row. The returned list hands the base every editable control, dates included,
// though HabilitarControlesPropios itself switches only the two groups.
QList<QWidget *> TFGFacturasPeriodicas::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    fecha_autorizacion = ControlNombrado<TQorCajaFecha>(padre, "fecha_autorizacion");
    rejilla->addWidget(EtiquetaDocumento(padre, QStringLiteral("Fecha alta"), fecha_autorizacion), fila, 0);
    rejilla->addWidget(fecha_autorizacion, fila, 1, Qt::AlignLeft);

    auto *datos = new QWidget(padre);
    auto *capa = new QHBoxLayout(datos);
    capa->setContentsMargins(0, 0, 0, 0);
    periodicidad = ControlNombrado<TQorComboBox>(datos, "periodicidad");
    periodicidad->setMinimumWidth(150);
    dia_remesa = ControlNombrado<QLineEdit>(datos, "dia_remesa");
    dia_remesa->setMaximumWidth(50);
    dia_remesa->setAlignment(Qt::AlignRight);
    // The billing day starts at "0" and its key filter takes whole numbers.
    dia_remesa->setText(QStringLiteral("0"));
    AsignarFiltroTeclas(dia_remesa, TQorFiltroTecla::Entero);
    lbDia_Remesa = EtiquetaDocumento(datos, opciones_.CaptionDiaRemesa, dia_remesa);
    lbDia_Remesa->setObjectName(QStringLiteral("lbDia_Remesa"));
    gbFinalizada = GrupoConFecha(datos, "gbFinalizada", QStringLiteral(" Finalizada "), finalizado, "finalizado", fecha_fin,
                                 "fecha_fin");
    gbVencimiento = GrupoConFecha(datos, "gbVencimiento", QStringLiteral(" Vencimiento "), vencimiento, "vencimiento",
                                  fecha_vencimiento, "fecha_vencimiento");
    capa->addWidget(EtiquetaDocumento(datos, QStringLiteral("Periodicidad"), periodicidad));
    capa->addWidget(periodicidad);
    capa->addWidget(lbDia_Remesa);
    capa->addWidget(dia_remesa);
    capa->addWidget(gbFinalizada);
    capa->addWidget(gbVencimiento);
    capa->addStretch(1);
    rejilla->addWidget(datos, rejilla->rowCount(), 0, 1, 4);

    // The periodicity combo gets a context menu with one action, which opens the periodicity
    // maintenance and then reloads the list.
    popPeriodicidades = new QMenu(this);
    GestionPeriodicidades = popPeriodicidades->addAction(QStringLiteral("Gestión de Periodicidades"));
    GestionPeriodicidades->setObjectName(QStringLiteral("GestionPeriodicidades"));
    connect(GestionPeriodicidades, &QAction::triggered, this, &TFGFacturasPeriodicas::GestionPeriodicidadesClick);
    MenuContextualDocumento(periodicidad, popPeriodicidades);

    connect(periodicidad, &QComboBox::currentIndexChanged, this, &TFGFacturasPeriodicas::periodicidadChange);
    connect(finalizado, &QCheckBox::clicked, this, &TFGFacturasPeriodicas::finalizadoClick);
    connect(vencimiento, &QCheckBox::clicked, this, &TFGFacturasPeriodicas::vencimientoClick);
    // A change to any of these three dates goes to OtraFechaCambiada, which acts only on a new
    // document.
    for (TQorCajaFecha *f : {fecha_autorizacion, fecha_fin, fecha_vencimiento})
        connect(f, &TQorCajaFecha::dateChanged, this, &TFGFacturasPeriodicas::OtraFechaCambiada);
    return {fecha_autorizacion, periodicidad, dia_remesa, finalizado, fecha_fin, vencimiento, fecha_vencimiento};
}

void TFGFacturasPeriodicas::CargarPeriodicidades()
{
    // The current choice survives the reload: a positive id is selected again, and otherwise the
    // first entry is selected.
    const int actual = periodicidad->GetId();
    // An extra first entry, with id -1, is added only when the options give it a text.
    CargaComboBox->BPrimerRegistro = !opciones_.TextoPrimeraPeriodicidad.isEmpty();
    CargaComboBox->STextoPrimero = opciones_.TextoPrimeraPeriodicidad;
    CargaComboBox->IidPrimero = -1;
    {
        const QSignalBlocker bloqueo(periodicidad);
        CargaComboBox->CargarComboBox(wvCCB_Periodicidades, periodicidad, -1);
        if (actual > 0)
            periodicidad->PosicionaEnRegistro(actual);
        else if (periodicidad->count() > 0)
            periodicidad->setCurrentIndex(0);
    }
    // The fill ran with signals blocked, so the billing day's visibility is set here once the list
    // is loaded.
    periodicidadChange();
}

void TFGFacturasPeriodicas::CargarCombosPropios() { CargarPeriodicidades(); }

void TFGFacturasPeriodicas::InicializaFrame()
{
    TFGMaestroDetalle::InicializaFrame();
    // The page's date is the next invoice's.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy() == PestanyaCabecera->fecha)
            l->setText(opciones_.CaptionFecha);
    tbImprimir->hide();
    // Only a new document gets a set-up date here, without firing OtraFechaCambiada. An invalid
    // date leaves the box as it was.
    if (GMaestroDetalle->IId.IValor <= 0) {
        // The set-up date: today, or what the new document holds.
        const QDate alta = opciones_.FechaAltaAlCrear ? Parametro->GetFechaHoraServer().date()
                                                      : GMaestroDetalle->Datos().DFecha_Autorizacion.DValor;
        const QSignalBlocker bloqueo(fecha_autorizacion);
        if (alta.isValid())
            fecha_autorizacion->setDate(alta);
    }
    // Once the base has loaded the document, the billing day and both optional dates are shown to
    // match the loaded periodicity and check boxes.
    periodicidadChange();
    fecha_fin->setVisible(finalizado->isChecked());
    fecha_vencimiento->setVisible(vencimiento->isChecked());
}

void TFGFacturasPeriodicas::periodicidadChange()
{
    // The billing day is visible only when the options allow it, a periodicity is selected, and
    // its type equals kPeriodicidadMeses. For example, type 2 shows it and any other type hides
    // it.
    const bool meses = opciones_.DiaRemesaVisible && periodicidad->currentIndex() >= 0 &&
                       periodicidad->GetRef_TipoPorcen() == kPeriodicidadMeses;
    lbDia_Remesa->setVisible(meses);
    dia_remesa->setVisible(meses);
}

void TFGFacturasPeriodicas::finalizadoClick()
{
    // Ticking the box fills in today's server date only when the stored flag is 0, so a document
    // already finished keeps its stored end date. Unticking only hides the date.
    if (finalizado->isChecked() && GMaestroDetalle && GMaestroDetalle->Datos().IFinalizado.IValor == 0)
        fecha_fin->setDate(Parametro->GetFechaHoraServer().date());
    fecha_fin->setVisible(finalizado->isChecked());
}

void TFGFacturasPeriodicas::vencimientoClick()
{
    // The same rule as the end date, for the due date and its stored IVencimiento flag.
    if (vencimiento->isChecked() && GMaestroDetalle && GMaestroDetalle->Datos().IVencimiento.IValor == 0)
        fecha_vencimiento->setDate(Parametro->GetFechaHoraServer().date());
    fecha_vencimiento->setVisible(vencimiento->isChecked());
}

void TFGFacturasPeriodicas::OtraFechaCambiada()
{
    // Acts only for a new document after initialisation. The header's date is copied into the
    // document and GenerarProvisiones is called, while a saved document is left untouched.
    if (!FrameInicializado || GMaestroDetalle->IId.IValor > 0)
        return;
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, PestanyaCabecera->fecha->date());
    GMaestroDetalle->GenerarProvisiones();
}

void TFGFacturasPeriodicas::GestionPeriodicidadesClick()
{
    // The list is reloaded only when the form returns true.
    if (MuestraForm(Parametro, QStringLiteral("FGPeriodicidades")))
        CargarPeriodicidades();
}

bool TFGFacturasPeriodicas::ComprobarDatosPropios()
{
    // A periodicity id of zero or below fails, and that includes the -1 first entry.
    if (periodicidad->GetId() <= 0) {
        FallaComprobacion(QStringLiteral("Debe seleccionar una periodicidad"), periodicidad);
        return false;
    }
    // Every date the document stores, each as shown (the header's is read already).
    const TQorDatosMaestroDetalle &d = GMaestroDetalle->Datos();
    // The first failing read stops the check, in this order: the end date, then the set-up date,
    // then the due date.
    if (!FechaSegunInterruptor(finalizado->isChecked(), fecha_fin, d.DFecha_Fin) || !fecha_autorizacion->LeerAlGuardar() ||
        !FechaSegunInterruptor(vencimiento->isChecked(), fecha_vencimiento, d.DFecha_Vencimiento))
        return false;
    // A hidden or blank billing day is stored as "0".
    if (dia_remesa->isHidden() || dia_remesa->text().trimmed().isEmpty())
        dia_remesa->setText(QStringLiteral("0"));
    return true;
}

void TFGFacturasPeriodicas::PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento)
{
    using D = TQorDatosMaestroDetalle;
    // With the option on, a hidden billing-day box stores 0 and a shown one stores its number; for
    // example, " 15 " stores 15.
    documento.AsignarValor(&D::IPeriodicidad, periodicidad->GetId());
    if (opciones_.DiaRemesaVisible)
        documento.AsignarValor(&D::IDia_Remesa, dia_remesa->isHidden() ? 0 : dia_remesa->text().trimmed().toInt());
    else if (documento.IId.IValor <= 0)
        documento.AsignarValor(&D::IDia_Remesa, 0);   // never shown: a saved one keeps its day
    documento.AsignarValor(&D::DFecha_Autorizacion, fecha_autorizacion->date());
    // Both dates are stored even when unticked; only the 1/0 flags record the ticks.
    documento.AsignarValor(&D::IFinalizado, finalizado->isChecked() ? 1 : 0);
    documento.AsignarValor(&D::DFecha_Fin, fecha_fin->date());
    documento.AsignarValor(&D::IVencimiento, vencimiento->isChecked() ? 1 : 0);
    documento.AsignarValor(&D::DFecha_Vencimiento, fecha_vencimiento->date());
}

void TFGFacturasPeriodicas::HabilitarControlesPropios(bool permite)
{
    // Only the two groups follow permite. The periodicity, the billing day and the set-up date are
    // not touched here.
    for (QWidget *w : std::initializer_list<QWidget *>{gbFinalizada, gbVencimiento})
        w->setEnabled(permite);
}
