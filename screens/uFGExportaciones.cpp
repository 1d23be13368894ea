/*
 * Builds and drives the export dialog. InicializaForm reads the records handed over in
 * Apertura.Objeto, fills the allowed destinations from kDestinos and the date choice, and creates
 * the export manager with its progress signals wired to the bar and label. tbExportarClick checks
 * the date and destination, copies the options into the manager, starts it and swaps the data
 * panel for the progress panel. The manager's ProcesoTerminado signal leads to AlTerminarProceso,
 * which waits for the job and then either restores the form and shows the error or shows the
 * ResumenConversion summary and accepts. Cancelling, closing and the destructor all call Cancelar
 * before the dialog goes; closing and the destructor also wait for the job.
 */
#include "uFGExportaciones.h"

#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorDatosExportacion.h"
#include "QorGestorExportaciones.h"
#include "QorGestorMensajes.h"
#include "QorPiezasDialogoDocumento.h"
#include "QorTeclasDialogo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One offered destination: the flag in TQorDestinosExportacionPermitidos that allows it, the text
// shown in the combo and the document type it stands for.
struct Destino {
    bool TQorDestinosExportacionPermitidos::*permitido;
    const char *texto;
    TQorTipoMaestroDetalle tipo;
};
// The order of this table is the order of the destination combo; a row appears only when its flag
// is set in the caller's DestinosPermitidos.
const Destino kDestinos[] = {
    {&TQorDestinosExportacionPermitidos::PresupuestoVenta, "PRESUPUESTO", TQorTipoMaestroDetalle::wvMDPresupuesto},
    {&TQorDestinosExportacionPermitidos::AlbaranVenta, "ALBARÁN", TQorTipoMaestroDetalle::wvMDAlbaranVenta},
    {&TQorDestinosExportacionPermitidos::FacturaPeriodica, "FACTURA PERIODICA", TQorTipoMaestroDetalle::wvMDFacturaPeriodica},
    {&TQorDestinosExportacionPermitidos::FacturaVenta, "FACTURA", TQorTipoMaestroDetalle::wvMDFacturaVenta},
    {&TQorDestinosExportacionPermitidos::GastoPeriodico, "GASTO PERIÓDICO", TQorTipoMaestroDetalle::wvMDGastoPeriodico},
    {&TQorDestinosExportacionPermitidos::FacturaGasto, "FACTURA GASTO", TQorTipoMaestroDetalle::wvMDFacturaCompra},
};

}  // namespace

TFGExportaciones::TFGExportaciones(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FGExportaciones"));
    setWindowTitle(QStringLiteral("Gestión de Exportaciones"));
    CrearControles();
}

TFGExportaciones::~TFGExportaciones()
{
    // The job may still be running when the dialog is destroyed, so it is cancelled and waited for
    // before the unique_ptr deletes the manager.
    if (GestorExportaciones) {
        GestorExportaciones->Cancelar();
        GestorExportaciones->Esperar();
    }
}

void TFGExportaciones::CrearControles()
{
    // The accept button is hidden because tbExportar starts the work and the dialog accepts itself
    // only when the job ends well.
    tbAceptar->hide();
    SalirComoCancelar(this);

    auto *capa = new QVBoxLayout(pnlBase);
    auto *titulo = new QLabel(QStringLiteral("Gestión de Exportaciones"), pnlBase);
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    titulo->setStyleSheet(QStringLiteral("font: bold 16px;"));
    capa->addWidget(titulo);

    pnlDatosExportacion = new QWidget(pnlBase);
    pnlDatosExportacion->setObjectName(QStringLiteral("pnlDatosExportacion"));
    auto *datos = new QFormLayout(pnlDatosExportacion);
    edNumeroRegistros = EditDialogoDocumento(pnlDatosExportacion, "edNumeroRegistros", true);
    edImporteAExportar = EditDialogoDocumento(pnlDatosExportacion, "edImporteAExportar", true, true);
    cbDestinoExportacion = new TQorComboBox(pnlDatosExportacion);
    cbDestinoExportacion->setObjectName(QStringLiteral("cbDestinoExportacion"));
    datos->addRow(QStringLiteral("Nº Registros"), edNumeroRegistros);
    datos->addRow(QStringLiteral("Importe"), ConSimboloMoneda(pnlDatosExportacion, edImporteAExportar));
    datos->addRow(QStringLiteral("Destino"), cbDestinoExportacion);

    auto *opciones = new QGroupBox(QStringLiteral("Opciones de exportación"), pnlDatosExportacion);
    auto *capaOpciones = new QVBoxLayout(opciones);
    cbLineaInformacionOrigen = new QCheckBox(QStringLiteral("Insertar linea con información del origen"), opciones);
    cbLineaInformacionOrigen->setObjectName(QStringLiteral("cbLineaInformacionOrigen"));
    cbLineaInformacionOrigen->setToolTip(QStringLiteral("Se insertara una linea con información del registro de origen"));
    cbAgruparPorCliente = new QCheckBox(QStringLiteral("Agrupar por cliente"), opciones);
    cbAgruparPorCliente->setObjectName(QStringLiteral("cbAgruparPorCliente"));
    cbUnaLineaPorRegistroDeOrigen = new QCheckBox(QStringLiteral("Insertar una linea por registro de origen"), opciones);
    cbUnaLineaPorRegistroDeOrigen->setObjectName(QStringLiteral("cbUnaLineaPorRegistroDeOrigen"));
    for (QCheckBox *c : {cbLineaInformacionOrigen, cbAgruparPorCliente, cbUnaLineaPorRegistroDeOrigen})
        capaOpciones->addWidget(c);
    // These two options are hidden here, but their checked state is still passed to the job in
    // tbExportarClick.
    cbAgruparPorCliente->hide();
    cbUnaLineaPorRegistroDeOrigen->hide();
    datos->addRow(opciones);

    auto *grupoFecha = new QGroupBox(QStringLiteral(" Fecha "), pnlDatosExportacion);
    auto *capaFecha = new QHBoxLayout(grupoFecha);
    tipo_fecha = new TQorComboBox(grupoFecha);
    tipo_fecha->setObjectName(QStringLiteral("tipo_fecha"));
    fecha_registro_destino = ControlNombrado<TQorCajaFecha>(grupoFecha, "fecha_registro_destino");
    fecha_registro_destino->setAccessibleName(QStringLiteral("Fecha"));
    capaFecha->addWidget(tipo_fecha);
    capaFecha->addWidget(fecha_registro_destino);
    datos->addRow(grupoFecha);

    tbExportar = new QPushButton(QStringLiteral("Iniciar proceso"), pnlDatosExportacion);
    tbExportar->setObjectName(QStringLiteral("tbExportar"));
    tbExportar->setToolTip(QStringLiteral("Iniciar proceso"));
    datos->addRow(tbExportar);
    Teclas->AsignarAceptar(tbExportar);   // Enter starts the export
    capa->addWidget(pnlDatosExportacion);

    // The progress panel is built now but hidden in InicializaForm and shown only once a job has
    // started.
    pnlProgresoProceso = new QWidget(pnlBase);
    pnlProgresoProceso->setObjectName(QStringLiteral("pnlProgresoProceso"));
    auto *capaProgreso = new QVBoxLayout(pnlProgresoProceso);
    lbProcesoExportacion = new QLabel(QStringLiteral("Procesando..."), pnlProgresoProceso);
    lbProcesoExportacion->setObjectName(QStringLiteral("lbProcesoExportacion"));
    lbProcesoExportacion->setAlignment(Qt::AlignCenter);
    spbProgresoExportacion = new QProgressBar(pnlProgresoProceso);
    spbProgresoExportacion->setObjectName(QStringLiteral("spbProgresoExportacion"));
    tbCancelarProcesoExportacion = new QPushButton(QStringLiteral("Cancelar"), pnlProgresoProceso);
    tbCancelarProcesoExportacion->setObjectName(QStringLiteral("tbCancelarProcesoExportacion"));
    tbCancelarProcesoExportacion->setToolTip(QStringLiteral("Cancelar"));
    capaProgreso->addWidget(lbProcesoExportacion);
    capaProgreso->addWidget(spbProgresoExportacion);
    capaProgreso->addWidget(tbCancelarProcesoExportacion);
    capa->addWidget(pnlProgresoProceso);
    // Spare height goes below the controls: the title stays at the top.
    capa->addStretch(1);

    connect(tbExportar, &QPushButton::clicked, this, &TFGExportaciones::tbExportarClick);
    connect(tbCancelarProcesoExportacion, &QPushButton::clicked, this,
            &TFGExportaciones::tbCancelarProcesoExportacionClick);
    // Switching between "Igual al registro de origen" and "Otra fecha" shows or hides the date
    // box.
    connect(tipo_fecha, &QComboBox::currentIndexChanged, this, &TFGExportaciones::tipo_fechaChange);
}

void TFGExportaciones::InicializaForm()
{
    pnlProgresoProceso->hide();
    AsignarSimboloMoneda();
    // Apertura.Objeto must be a TQorDatosRegistrosAExportar; otherwise the panel is disabled,
    // FormInicializado stays false and no manager is created, so the export and cancel buttons do
    // nothing.
    DatosRegistrosAExportar = qobject_cast<TQorDatosRegistrosAExportar *>(Apertura.Objeto);
    if (!DatosRegistrosAExportar) {
        pnlDatosExportacion->setEnabled(false);
        GMensajes->ShowError(QStringLiteral("No se ha pasado un objeto valido en la variable Object"));
        return;
    }
    edNumeroRegistros->setText(QString::number(DatosRegistrosAExportar->NumeroRegistros));
    edImporteAExportar->setText(DatosRegistrosAExportar->Importe_A_Exportar);

    cbDestinoExportacion->Vaciar();
    for (const Destino &d : kDestinos)
        if (DatosRegistrosAExportar->DestinosPermitidos.*(d.permitido))
            cbDestinoExportacion->AddRegistro(QString::fromUtf8(d.texto), CodigoGuardadoTipoMaestroDetalle(d.tipo), false);
    // A stores movement or an unknown destination is not offered, so nothing is selected and the
    // user must choose before exporting.
    const TQorTipoMaestroDetalle destino = DatosRegistrosAExportar->Destino;
    if (destino == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes || destino == TQorTipoMaestroDetalle::wvMDUnkn)
        cbDestinoExportacion->setCurrentIndex(-1);
    else
        cbDestinoExportacion->PosicionaEnRegistro(CodigoGuardadoTipoMaestroDetalle(destino));

    {
        // Signals are blocked while the date choice is filled, so tipo_fechaChange runs once at
        // the end, after the date box has its value.
        const QSignalBlocker bloqueo(tipo_fecha);
        tipo_fecha->Vaciar();
        tipo_fecha->AddRegistro(QStringLiteral("Igual al registro de origen"), 0, false);
        tipo_fecha->AddRegistro(QStringLiteral("Otra fecha"), 1, false);
        // The default is id 1, "Otra fecha", so the date box starts visible with today's server
        // date.
        tipo_fecha->PosicionaEnRegistro(1);
    }
    fecha_registro_destino->setDate(Parametros->GetFechaHoraServer().date());
    tipo_fechaChange();

    // The manager has no Qt parent; the unique_ptr owns it and the destructor stops it first.
    GestorExportaciones = std::make_unique<TQorGestorExportaciones>(nullptr, Parametros);
    TQorGestorExportaciones *g = GestorExportaciones.get();
    // A zero maximum would give a 0..0 range, which QProgressBar shows as a busy indicator; qMax
    // keeps at least 0..1.
    connect(g, &TQorGestorExportaciones::ProgresoIniciado, this, [this](int maximo) {
        spbProgresoExportacion->setRange(0, qMax(maximo, 1));
        spbProgresoExportacion->setValue(0);
    });
    connect(g, &TQorGestorExportaciones::ProgresoTexto, this,
            [this](const QString &texto) { lbProcesoExportacion->setText(texto); });
    connect(g, &TQorGestorExportaciones::ProgresoAvance, this,
            [this](int posicion) { spbProgresoExportacion->setValue(posicion); });
    // With this dialog as the context object, a signal emitted on the job's thread is queued to
    // the dialog's thread.
    connect(g, &TQorGestorExportaciones::ProcesoTerminado, this, &TFGExportaciones::AlTerminarProceso);
    FormInicializado = true;
}

// Only id 1, "Otra fecha", shows the date box; with id 0 the origin's own date is used.
void TFGExportaciones::tipo_fechaChange() { fecha_registro_destino->setVisible(tipo_fecha->GetId() == 1); }

void TFGExportaciones::tbExportarClick()
{
    // Both are null only when InicializaForm stopped on a missing object.
    if (!DatosRegistrosAExportar || !GestorExportaciones)
        return;
    // The box is read only when its date is used ("Otra fecha"); hidden, it
    // is put back quietly, as the switched-off dates of the other screens.
    const bool otraFecha = tipo_fecha->GetId() == 1;
    if (otraFecha && !fecha_registro_destino->LeerAlGuardar())
        return;
    if (!otraFecha)
        fecha_registro_destino->setDate(fecha_registro_destino->date());
    // No selection gives -1; any code of zero or below, or one that maps back to an unknown type,
    // stops with a notification.
    const int codigo = cbDestinoExportacion->currentIndex() >= 0 ? cbDestinoExportacion->GetId() : -1;
    const TQorTipoMaestroDetalle destino = TipoMaestroDetalleDeCodigoGuardado(codigo);
    if (codigo <= 0 || destino == TQorTipoMaestroDetalle::wvMDUnkn) {
        MostrarNotificacion(QStringLiteral("Debe seleccionar el tipo de registro de destino"));
        return;
    }
    ResumenErrores.clear();
    // Input and exit are disabled while the job runs; they come back if it fails to start or when
    // it ends with an error.
    pnlDatosExportacion->setEnabled(false);
    tbSalir->setEnabled(false);
    // The chosen destination is written into the caller's object, which the manager receives next.
    DatosRegistrosAExportar->Destino = destino;
    // Tipo_Fecha mirrors the combo ids: 1 for "Otra fecha", 0 for the origin's date.
    GestorExportaciones->Tipo_Fecha = otraFecha ? 1 : 0;
    GestorExportaciones->FechaRegistroDestino = fecha_registro_destino->date();
    GestorExportaciones->AgruparPorCliente = cbAgruparPorCliente->isChecked();
    GestorExportaciones->UnaLineaPorRegistroDeOrigen = cbUnaLineaPorRegistroDeOrigen->isChecked();
    GestorExportaciones->IncluirLineaConDescripcionDeOrigen = cbLineaInformacionOrigen->isChecked();
    // A job that fails to start leaves the form usable again; the error text is shown only when
    // the manager gave one.
    if (!GestorExportaciones->IniciarProcesoExportacion(DatosRegistrosAExportar)) {
        pnlDatosExportacion->setEnabled(true);
        tbSalir->setEnabled(true);
        if (!GestorExportaciones->SErrores.isEmpty())
            GMensajes->ShowError(GestorExportaciones->SErrores);
        return;
    }
    // The cancel button is re-enabled here, since a cancel in an earlier run leaves it disabled.
    tbCancelarProcesoExportacion->setEnabled(true);
    pnlProgresoProceso->show();
}

QString TFGExportaciones::ResumenConversion(const QStringList &codigos, const QStringList &errores)
{
    // How many, and their codes; a document numbered by hand and left
    // without a number (an expense invoice) is counted as such.
    QStringList conCodigo;
    // Blank and whitespace-only codes count as documents without a number. For example {"F-1", "
    // ", "F-2"} gives "Documentos generados: 3 (F-1, F-2; 1 sin número).", and {""} alone gives
    // "Documentos generados: 1 (sin número).".
    for (const QString &codigo : codigos)
        if (!codigo.trimmed().isEmpty())
            conCodigo << codigo.trimmed();
    const qsizetype sinCodigo = codigos.size() - conCodigo.size();
    QString detalle = conCodigo.join(QStringLiteral(", "));
    if (sinCodigo > 0)
        detalle += (detalle.isEmpty() ? QString() : QStringLiteral("; ")) +
                   (sinCodigo == 1 && conCodigo.isEmpty() ? QStringLiteral("sin número")
                                                          : QStringLiteral("%1 sin número").arg(sinCodigo));
    QString texto = codigos.isEmpty() ? QStringLiteral("No se ha generado ningún documento.")
                                      : QStringLiteral("Documentos generados: %1 (%2).").arg(codigos.size()).arg(detalle);
    // Each error goes on its own line under "No se han exportado:".
    if (!errores.isEmpty())
        texto += QStringLiteral("\nNo se han exportado:\n") + errores.join(QLatin1Char('\n'));
    return texto;
}

void TFGExportaciones::AlTerminarProceso(bool correcto)
{
    // The job is waited for before its results are read, so its lists and error text are final.
    GestorExportaciones->Esperar();
    ResumenErrores = GestorExportaciones->ErroresDocumentos;
    if (!correcto) {
        // The documents made before the error stay saved; the dialog is usable again.
        pnlProgresoProceso->hide();
        pnlDatosExportacion->setEnabled(true);
        tbSalir->setEnabled(true);
        GMensajes->ShowError(GestorExportaciones->SErrores);
        return;
    }
    // On success the summary includes the origins that produced nothing, then the dialog accepts.
    GMensajes->ShowMensaje(ResumenConversion(GestorExportaciones->CodigosGenerados, ResumenErrores));
    accept();
}

void TFGExportaciones::tbCancelarProcesoExportacionClick()
{
    // Nothing happens unless a job is running.
    if (!GestorExportaciones || !GestorExportaciones->BProcesando)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar el proceso de exportación?")))
        return;
    GestorExportaciones->Cancelar();
    // Cancel cannot be asked twice; exit is re-enabled so the user can close once the job stops,
    // and the progress panel stays until ProcesoTerminado arrives.
    tbCancelarProcesoExportacion->setEnabled(false);
    tbSalir->setEnabled(true);
}

void TFGExportaciones::tbSalirClick()
{
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        return;
    // GestorExportaciones exists only after a successful InicializaForm.
    if (GestorExportaciones) {
        // The job finishes the document it is on before the dialog goes.
        GestorExportaciones->Cancelar();
        GestorExportaciones->Esperar();
    }
    done(QDialog::Rejected);
}
