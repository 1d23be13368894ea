/*
 * Builds the template history page: filters on the left, the list in the middle and a read-only
 * preview on the right, all driven by a TQorHPlantillasEMails that InicializaFrame binds to the
 * grid and to the preview's document. Filter edits do not query at once: each one restarts a
 * single-shot timer, and on its tick TQorControlListado filters or queries again. Opening a
 * template, whether to insert or to modify, sets paginaEncima_, so the next activation of this
 * page requeries and saved changes show. Each change of list or row ends in MostrarVistaPrevia,
 * which reloads the preview for the current record.
 */
#include "uFHPlantillasEMails.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlListado.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorHPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorModeloHistoricos.h"
#include "QorTituloPagina.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

TFHPlantillasEMails::TFHPlantillasEMails(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FHPlantillasEMails"));
    // Single-shot and restarted on every filter edit: typing three letters quickly fires only
    // once, 500 ms after the last key.
    tmrConsulta.setSingleShot(true);
    tmrConsulta.setInterval(500);
    connect(&tmrConsulta, &QTimer::timeout, this, &TFHPlantillasEMails::tmrConsultaTimer);
    CrearControles();
}

void TFHPlantillasEMails::CrearControles()
{
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Histórico de plantillas de correos electrónicos"));

    auto *cuerpo = new QHBoxLayout;
    capa->addLayout(cuerpo, 1);

    // Filters on the left.
    auto *filtros = new QWidget(pnCentral);
    filtros->setObjectName(QStringLiteral("pnFiltros"));
    auto *capaFiltros = new QVBoxLayout(filtros);
    capaFiltros->setContentsMargins(0, 0, 0, 0);
    auto *lbTipo = new QLabel(QStringLiteral("Tipo"), filtros);
    lbTipo->setObjectName(QStringLiteral("lbTipo_Plantilla"));
    tipo_plantilla = new TQorComboBox(filtros);
    tipo_plantilla->setObjectName(QStringLiteral("tipo_plantilla"));
    auto *lbDescripcion = new QLabel(QStringLiteral("Descripción"), filtros);
    lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    descripcion = new QLineEdit(filtros);
    descripcion->setObjectName(QStringLiteral("descripcion"));
    btnQuitarFiltros = new QPushButton(QStringLiteral("Quitar filtros"), filtros);
    btnQuitarFiltros->setObjectName(QStringLiteral("btnQuitarFiltros"));
    btnInsertarRegistro = new QPushButton(QStringLiteral("Insertar registro"), filtros);
    btnInsertarRegistro->setObjectName(QStringLiteral("btnInsertarRegistro"));
    for (QWidget *w : std::initializer_list<QWidget *>{lbTipo, tipo_plantilla, lbDescripcion, descripcion, btnQuitarFiltros,
                                                       btnInsertarRegistro})
        capaFiltros->addWidget(w);
    capaFiltros->addStretch(1);
    filtros->setFixedWidth(220);
    cuerpo->addWidget(filtros);

    dbgRegistros = new QTableView(pnCentral);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    // Without this policy customContextMenuRequested would not fire and the record menu would
    // never open.
    dbgRegistros->setContextMenuPolicy(Qt::CustomContextMenu);
    dbgRegistros->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRegistros->setSelectionMode(QAbstractItemView::SingleSelection);
    cuerpo->addWidget(dbgRegistros, 1);

    // The read-only preview.
    auto *vista = new QWidget(pnCentral);
    vista->setObjectName(QStringLiteral("pnVistaPrevia"));
    auto *capaVista = new QVBoxLayout(vista);
    capaVista->setContentsMargins(0, 0, 0, 0);
    auto *lbAsunto = new QLabel(QStringLiteral("Asunto"), vista);
    lbAsunto->setObjectName(QStringLiteral("lbAsunto"));
    campo_asunto = new QLineEdit(vista);
    campo_asunto->setObjectName(QStringLiteral("campo_asunto"));
    campo_asunto->setReadOnly(true);
    advREEmail = new QTextEdit(vista);
    advREEmail->setObjectName(QStringLiteral("advREEmail"));
    advREEmail->setReadOnly(true);
    capaVista->addWidget(lbAsunto);
    capaVista->addWidget(campo_asunto);
    capaVista->addWidget(advREEmail, 1);
    cuerpo->addWidget(vista, 1);

    pmRegistros = new QMenu(this);
    pmRegistros->setObjectName(QStringLiteral("pmRegistros"));
    const auto accion = [this](const char *nombre, const QString &texto, void (TFHPlantillasEMails::*metodo)()) {
        QAction *a = pmRegistros->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    acInsertar = accion("acInsertar", QStringLiteral("Insertar"), &TFHPlantillasEMails::InsertarClick);
    acModificar = accion("acModificar", QStringLiteral("Modificar"), &TFHPlantillasEMails::ModificarClick);
    acEliminar = accion("acEliminar", QStringLiteral("Eliminar"), &TFHPlantillasEMails::EliminarClick);
    pmRegistros->addSeparator();
    acImprimir = pmRegistros->addAction(QStringLiteral("Imprimir")); // prints nothing
    acImprimir->setObjectName(QStringLiteral("acImprimir"));
    pmRegistros->addSeparator();
    acActualizar = accion("acActualizar", QStringLiteral("Actualizar"), &TFHPlantillasEMails::ActualizarClick);

    // The point arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the table.
    connect(dbgRegistros, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { pmRegistros->popup(dbgRegistros->viewport()->mapToGlobal(punto)); });
    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFHPlantillasEMails::QuitarFiltrosClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFHPlantillasEMails::InsertarClick);
    // Both filters only restart the timer; the filtering itself runs on its tick.
    connect(descripcion, &QLineEdit::textChanged, this, [this] { tmrConsulta.start(); });
    connect(tipo_plantilla, &QComboBox::currentIndexChanged, this, [this] { tmrConsulta.start(); });
}

void TFHPlantillasEMails::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("H. Plantillas Correos");
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-TODOS-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->BFiltraPrimero = false;
    {
        // Signals are blocked so that loading the rows does not start the query timer before the
        // list exists.
        const QSignalBlocker quieto(tipo_plantilla);
        CargaComboBox->CargarComboBox(wvCBB_Tipo_Plantillas_EMail, tipo_plantilla, -1);
    }

    GHistorico = new TQorHPlantillasEMails(this, Parametro, FrameListado());
    GHistorico->AsignarRichEditor(advREEmail->document());
    // The controller is given the page's timer and its EjecutaConsulta flag, which ActualizarClick
    // sets before restarting the timer.
    Control = new TQorControlListado(this, tmrConsulta, EjecutaConsulta, GMensajes);
    Control->AsignarLista(GHistorico);
    dsRegistros = new TQorModeloHistoricos(GHistorico, this);
    ConfigurarGridListado(dbgRegistros, dsRegistros,
                          {{QStringLiteral("calc_descripcion_tipo_plantilla"), QStringLiteral("Tipo")},
                           {QStringLiteral("descripcion"), QStringLiteral("Descripción")}});
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this] { ModificarClick(); });
    // Each new current row moves the table's cursor to that id, so IdActual, deletion and the
    // preview follow the selection; an invalid index or an id of 0 or below leaves the cursor
    // where it was.
    connect(dbgRegistros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                const int id = actual.isValid() ? dsRegistros->IdEnFila(actual.row()) : -1;
                if (id > 0)
                    GHistorico->Registros->Locate(QStringLiteral("id"), id);
                MostrarVistaPrevia();
            });
    // Clicking a header sorts the records by that column's field; a column with no field name
    // leaves the order as it is.
    connect(dbgRegistros->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        const QString nombre = ColumnaDeGrid(dbgRegistros, columna);
        if (!nombre.isEmpty())
            GHistorico->OrdernarRegistros(nombre, TQorOrdenRegistros::wvAuto);
        MostrarVistaPrevia();
    });
    // The first query runs at once instead of waiting for the timer.
    Control->Consultar();
    MostrarVistaPrevia();
    FrameInicializado = true;
}

void TFHPlantillasEMails::OnActivateFrame()
{
    // Back from the template page: the query, whatever the timer did meanwhile.
    if (std::exchange(paginaEncima_, false) && Control) {
        Control->Consultar();
        MostrarVistaPrevia();
    }
}

void TFHPlantillasEMails::DestruyeFrame()
{
    tmrConsulta.stop();
    if (Control)
        Control->AsignarLista(nullptr);
    if (GHistorico) {
        dbgRegistros->setModel(nullptr);
        GHistorico->AsignarRichEditor(nullptr);
        GHistorico->Liberar();
        GHistorico = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

int TFHPlantillasEMails::IdActual() const
{
    // Returns -1 when there is no list, when the table is closed or empty, or when its cursor sits
    // before the first record.
    TQorMemTable *tabla = GHistorico ? GHistorico->Registros : nullptr;
    if (!tabla || !tabla->Active() || tabla->IsEmpty() || tabla->RecNo() < 1)
        return -1;
    return tabla->FieldByName(QStringLiteral("id")).AsInteger();
}

void TFHPlantillasEMails::MostrarVistaPrevia()
{
    // ActualizarVistaPrevia returns the subject, which fills the read-only line above the body.
    if (GHistorico)
        campo_asunto->setText(GHistorico->ActualizarVistaPrevia());
}

void TFHPlantillasEMails::tmrConsultaTimer()
{
    // Carries out whatever the controller decides for this tick, then refreshes the preview.
    if (Control)
        Control->AlVencerTemporizador();
    MostrarVistaPrevia();
}

void TFHPlantillasEMails::QuitarFiltrosClick()
{
    if (!Control)
        return;
    Control->QuitarFiltros(nullptr, [this] {
        const QSignalBlocker quieto(tipo_plantilla);
        tipo_plantilla->PosicionaEnRegistro(-1);
        descripcion->clear();
    });
    MostrarVistaPrevia();
}

// An empty TQorApertura carries no id, so the template page opens for a new template.
void TFHPlantillasEMails::InsertarClick() { AbrirPlantilla({}); }

void TFHPlantillasEMails::ModificarClick()
{
    const int id = IdActual();
    // With no current record, modify does nothing and shows no message.
    if (id < 1)
        return;
    TQorApertura plantilla;
    plantilla.IdRegistro = id;
    AbrirPlantilla(plantilla);
}

void TFHPlantillasEMails::AbrirPlantilla(const TQorApertura &apertura)
{
    // While the page covers the list its timer waits: a tick then would
    // come before the save and leave nothing for the return.
    const auto abrir = [&] { return MuestraFrame(Parametro, QStringLiteral("FGPlantillasEMails"), this, apertura); };
    // Set before the page opens, so the activation that follows its close requeries; cleared again
    // if it did not open, so no stray query runs.
    paginaEncima_ = true;
    // With a controller, AbrirEncima wraps the opening; without one, the page opens directly.
    if (!(Control ? Control->AbrirEncima(abrir) : abrir()))
        paginaEncima_ = false;
}

void TFHPlantillasEMails::EliminarClick()
{
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
        return;
    QString error;
    try {
        // EliminarRegistro returns an error text that is empty on success; an exception is turned
        // into the same kind of text.
        error = GHistorico->EliminarRegistro();
    } catch (const std::exception &e) {
        error = MensajeDeExcepcion(e);
    }
    if (!error.isEmpty()) {
        // The code ErrNoEmp is shown as "No hay ninguna plantilla seleccionada"; any other text is
        // shown as it is.
        GMensajes->ShowError(error == QLatin1String("ErrNoEmp") ? QStringLiteral("No hay ninguna plantilla seleccionada")
                                                                : error);
        return;
    }
    // After a deletion only the preview is refreshed here.
    MostrarVistaPrevia();
}

void TFHPlantillasEMails::ActualizarClick()
{
    // Refresh also goes through the timer, with the flag set so that the controller queries again;
    // requests within 500 ms merge into one.
    EjecutaConsulta = true;
    tmrConsulta.start();
}
