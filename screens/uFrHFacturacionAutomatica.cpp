#include "uFrHFacturacionAutomatica.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorHFacturacionAutomatica.h"
#include "QorMemTable.h"
#include "uMuestraFrame.h"
#include "QorTituloPagina.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSeleccionado = QStringLiteral("seleccionado");

QLineEdit *Edit(QWidget *padre, QHBoxLayout *capa, const char *nombre, const QString &titulo)
{
    auto *edit = new QLineEdit(padre);
    edit->setObjectName(QString::fromLatin1(nombre));
    if (!titulo.isEmpty())
        capa->addWidget(new QLabel(titulo, padre));
    capa->addWidget(edit);
    return edit;
}

QCheckBox *Casilla(QWidget *padre, QLayout *capa, const char *nombre, const QString &texto, bool marcada)
{
    auto *c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setChecked(marcada);
    capa->addWidget(c);
    return c;
}

}  // namespace

TFrHFacturacionAutomatica::TFrHFacturacionAutomatica(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FHFacturacionAutomatica"));
    tmrConsulta.setObjectName(QStringLiteral("tmrConsulta"));
    PrepararTemporizadorFiltros(tmrConsulta, this, [this] { tmrConsultaTimer(); });
    CrearControles();
}

TFrHFacturacionAutomatica::~TFrHFacturacionAutomatica() = default;

void TFrHFacturacionAutomatica::CrearControles()
{
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Facturación automatica"));

    auto *filtros = new QWidget(pnCentral);
    filtros->setObjectName(QStringLiteral("pnFiltros"));
    auto *capaFiltros = new QHBoxLayout(filtros);
    capaFiltros->setContentsMargins(0, 0, 0, 0);
    capaFiltros->addWidget(new QLabel(QStringLiteral("Empresa"), filtros));
    ref_empresa = new TQorComboBox(filtros);
    ref_empresa->setObjectName(QStringLiteral("ref_empresa"));
    capaFiltros->addWidget(ref_empresa);
    codigo = Edit(filtros, capaFiltros, "codigo", QStringLiteral("Código"));
    cliente_nombre = Edit(filtros, capaFiltros, "cliente_nombre", QStringLiteral("Cliente"));

    auto *registros = new QGroupBox(QStringLiteral(" Registros a facturar "), filtros);
    auto *capaRegistros = new QHBoxLayout(registros);
    cbMostrarAlbaranes = Casilla(registros, capaRegistros, "cbMostrarAlbaranes", QStringLiteral("Albaranes"), true);
    cbMostrarPresupuestos = Casilla(registros, capaRegistros, "cbMostrarPresupuestos", QStringLiteral("Presupuestos"), true);
    cbMostrarFacturasPeriodicas =
        Casilla(registros, capaRegistros, "cbMostrarFacturasPeriodicas", QStringLiteral("Facturas Periodicas"), true);
    capaFiltros->addWidget(registros);

    capaFiltros->addWidget(new QLabel(QStringLiteral("Exportado"), filtros));
    cbExportado = new TQorComboBox(filtros);
    cbExportado->setObjectName(QStringLiteral("cbExportado"));
    capaFiltros->addWidget(cbExportado);
    exportado = Edit(filtros, capaFiltros, "exportado", QString());
    exportado_2 = Edit(filtros, capaFiltros, "exportado_2", QString());
    exportado->hide();
    exportado_2->hide();

    auto *grupoFecha = new QGroupBox(QStringLiteral(" Fecha      "), filtros);
    auto *capaFecha = new QHBoxLayout(grupoFecha);
    fecha = Casilla(grupoFecha, capaFecha, "fecha", QString(), true);
    hastafecha = new QDateEdit(grupoFecha);
    hastafecha->setObjectName(QStringLiteral("hastafecha"));
    hastafecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    hastafecha->setCalendarPopup(true);
    capaFecha->addWidget(hastafecha);
    capaFiltros->addWidget(grupoFecha);
    capa->addWidget(filtros);

    auto *botones = new QWidget(pnCentral);
    auto *capaBotones = new QHBoxLayout(botones);
    capaBotones->setContentsMargins(0, 0, 0, 0);
    tbQuitarFiltros = new QPushButton(QStringLiteral("Quitar filtros"), botones);
    tbQuitarFiltros->setObjectName(QStringLiteral("tbQuitarFiltros"));
    tbQuitarFiltros->setToolTip(QStringLiteral("Quitar filtros"));
    tbInsertarRegistro = new QPushButton(QStringLiteral("Facturar"), botones);
    tbInsertarRegistro->setObjectName(QStringLiteral("tbInsertarRegistro"));
    tbInsertarRegistro->setToolTip(QStringLiteral("Facturar"));
    capaBotones->addWidget(tbQuitarFiltros);
    capaBotones->addWidget(tbInsertarRegistro);
    capaBotones->addStretch(1);
    capa->addWidget(botones);

    dbgRegistros = new QTableView(pnCentral);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    dbgRegistros->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(dbgRegistros, 1);

    pnlTotales = new QWidget(pnCentral);
    pnlTotales->setObjectName(QStringLiteral("pnlTotales"));
    auto *capaTotales = new QHBoxLayout(pnlTotales);
    for (const QString &t : {QStringLiteral("Total Neto"), QStringLiteral("Total Base"), QStringLiteral("Total IVA"),
                             QStringLiteral("Registros")})
        capaTotales->addWidget(new QLabel(t, pnlTotales));
    lbTotalImpuesto = new QLabel(pnlTotales);
    lbTotalImpuesto->setObjectName(QStringLiteral("lbTotalImpuesto"));
    capaTotales->addWidget(lbTotalImpuesto);
    pnlTotales->hide();
    capa->addWidget(pnlTotales);

    pmRegistros = new QMenu(this);
    pmRegistros->setObjectName(QStringLiteral("pmRegistros"));
    const auto accion = [this](const char *nombre, const QString &texto, void (TFrHFacturacionAutomatica::*metodo)()) {
        QAction *a = pmRegistros->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    Modificar1 = accion("Modificar1", QStringLiteral("Modificar"), &TFrHFacturacionAutomatica::dbgRegistrosDblClick);
    pmRegistros->addSeparator();
    SeleccionarTodos1 =
        accion("SeleccionarTodos1", QStringLiteral("Marcar todos"), &TFrHFacturacionAutomatica::SeleccionarTodos1Click);
    DesmarcarTodos1 =
        accion("DesmarcarTodos1", QStringLiteral("Desmarcar todos"), &TFrHFacturacionAutomatica::DesmarcarTodos1Click);
    pmRegistros->addSeparator();
    Facturar1 = accion("Facturar1", QStringLiteral("Facturar"), &TFrHFacturacionAutomatica::tbInsertarRegistroClick);
    pmRegistros->addSeparator();
    Actualizar1 = accion("Actualizar1", QStringLiteral("Actualizar"), &TFrHFacturacionAutomatica::Actualizar1Click);
    connect(dbgRegistros, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { pmRegistros->popup(dbgRegistros->viewport()->mapToGlobal(punto)); });

    connect(tbQuitarFiltros, &QPushButton::clicked, this, &TFrHFacturacionAutomatica::tbQuitarFiltrosClick);
    connect(tbInsertarRegistro, &QPushButton::clicked, this, &TFrHFacturacionAutomatica::tbInsertarRegistroClick);
    for (QLineEdit *e : {codigo, cliente_nombre, exportado, exportado_2})
        connect(e, &QLineEdit::textChanged, this, &TFrHFacturacionAutomatica::codigoChange);
    for (QCheckBox *c : {cbMostrarAlbaranes, cbMostrarPresupuestos, cbMostrarFacturasPeriodicas})
        connect(c, &QCheckBox::clicked, this, &TFrHFacturacionAutomatica::PedirConsulta);
    connect(fecha, &QCheckBox::clicked, this, &TFrHFacturacionAutomatica::fechaClick);
    connect(hastafecha, &QDateEdit::dateChanged, this, &TFrHFacturacionAutomatica::PedirConsulta);
    connect(ref_empresa, &QComboBox::currentIndexChanged, this, &TFrHFacturacionAutomatica::PedirConsulta);
    connect(cbExportado, &QComboBox::currentIndexChanged, this, &TFrHFacturacionAutomatica::cbExportadoChange);
}

void TFrHFacturacionAutomatica::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("Facturación Automática");
    AsignarSimboloMoneda();
    lbTotalImpuesto->setText(QStringLiteral("Total ") + Parametro->Impuesto);
    HFacturacionAutomatica = new TQorHistoricoFacturacionAutomatica(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(HFacturacionAutomatica->Registros, kSeleccionado, this);
    ConfigurarGridListado(dbgRegistros, dsRegistros,
                          {{kSeleccionado, QStringLiteral("Sel.")},
                           {QStringLiteral("tipo_registro"), QStringLiteral("Tipo")},
                           {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("codigo"), QStringLiteral("Código")},
                           {QStringLiteral("cliente_nombre"), QStringLiteral("Cliente")},
                           {QStringLiteral("importe_neto"), QStringLiteral("Importe")},
                           {QStringLiteral("importe_exportable"), QStringLiteral("Exportable")},
                           {QStringLiteral("importe_pendiente_exportar"), QStringLiteral("Pendiente")},
                           {QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Estado")}});
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(dbgRegistros, &QTableView::clicked, this,
            [this](const QModelIndex &i) { dbgRegistrosCellClick(i.row(), i.column()); });
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() != dsRegistros->ColumnaMarca())
            dbgRegistrosDblClick();
    });
    connect(dbgRegistros->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrHFacturacionAutomatica::dbgRegistrosTitleClick);

    CargaComboBox = std::make_unique<TQorCargaComboBox>(nullptr, Parametro);
    HFacturacionAutomatica->BBloquearConsulta = true;
    const auto desbloquear = qScopeGuard([this] { HFacturacionAutomatica->BBloquearConsulta = false; });
    {
        const QSignalBlocker bloqueo(ref_empresa);
        CargaComboBox->BPrimerRegistro = true;
        CargaComboBox->STextoPrimero = QStringLiteral("-TODAS-");
        CargaComboBox->IidPrimero = -1;
        CargaComboBox->BFiltraPrimero = false;
        try {
            CargaComboBox->CargarComboBox(wvCCB_EmpresasUsuario, ref_empresa, -1);
        } catch (const std::exception &error) {
            GMensajes->ShowError(MensajeDeExcepcion(error));
        }
    }
    {
        const QSignalBlocker bloqueo(cbExportado);
        cbExportado->Vaciar();
        cbExportado->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
        cbExportado->AddRegistro(QStringLiteral("NO EXPORTABLE"), -1, false);
        cbExportado->AddRegistro(QStringLiteral("PENDIENTE"), 0, false);
        cbExportado->AddRegistro(QStringLiteral("PARCIAL"), 1, false);
        cbExportado->AddRegistro(QStringLiteral("SI"), 2, false);
        cbExportado->PosicionaEnRegistro(0);
    }
    cbExportadoChange();
    {
        const QSignalBlocker bloqueo(hastafecha);
        hastafecha->setDate(HFacturacionAutomatica->FechaHasta);
    }
    EjecutaConsulta = true;
    tmrConsulta.start();
    FrameInicializado = true;
}

void TFrHFacturacionAutomatica::OnActivateFrame()
{
    if (EjecutaConsulta && HFacturacionAutomatica) {
        EjecutaConsulta = false;
        EjecutarConsulta();
    }
}

void TFrHFacturacionAutomatica::DestruyeFrame()
{
    tmrConsulta.stop();
    if (HFacturacionAutomatica) {
        dbgRegistros->setModel(nullptr);
        HFacturacionAutomatica->Liberar();
        HFacturacionAutomatica = nullptr;
    }
    CargaComboBox.reset();
}

void TFrHFacturacionAutomatica::EjecutarConsulta()
{
    try {
        HFacturacionAutomatica->EjecutaConsulta(-1);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrHFacturacionAutomatica::PedirConsulta()
{
    EjecutaConsulta = true;
    tmrConsulta.start();
}

void TFrHFacturacionAutomatica::codigoChange() { tmrConsulta.start(); }

void TFrHFacturacionAutomatica::cbExportadoChange()
{
    const int id = cbExportado->currentIndex() >= 0 ? cbExportado->GetId() : -2;
    {
        const QSignalBlocker b1(exportado), b2(exportado_2);
        if (id < -1) {
            exportado->clear();
            exportado_2->clear();
        } else {
            exportado->setText(QString::number(id));
            exportado_2->setText(id == 0 ? QStringLiteral("1") : QString());
        }
    }
    PedirConsulta();
}

void TFrHFacturacionAutomatica::fechaClick()
{
    hastafecha->setEnabled(fecha->isChecked());
    PedirConsulta();
}

void TFrHFacturacionAutomatica::tmrConsultaTimer()
{
    tmrConsulta.stop();
    if (!HFacturacionAutomatica)
        return;
    HFacturacionAutomatica->MostrarAlbaranes = cbMostrarAlbaranes->isChecked();
    HFacturacionAutomatica->MostrarPresupuestos = cbMostrarPresupuestos->isChecked();
    HFacturacionAutomatica->MostrarFacturasPeriodicas = cbMostrarFacturasPeriodicas->isChecked();
    const bool consulta = EjecutaConsulta;
    EjecutaConsulta = false;
    try {
        if (consulta)
            HFacturacionAutomatica->EjecutaConsulta(-1);
        else
            HFacturacionAutomatica->EjecutaFiltros(true);
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
    }
}

void TFrHFacturacionAutomatica::tbQuitarFiltrosClick()
{
    HFacturacionAutomatica->BBloquearConsulta = true;
    const int empresa = ref_empresa->currentIndex() >= 0 ? ref_empresa->GetId() : -1;
    {
        const QSignalBlocker b1(ref_empresa), b2(cbExportado);
        for (QLineEdit *e : {codigo, cliente_nombre})
            e->clear();
        cbExportado->PosicionaEnRegistro(0);
        ref_empresa->PosicionaEnRegistro(empresa);
    }
    cbExportadoChange();
    HFacturacionAutomatica->BBloquearConsulta = false;
    tmrConsulta.stop();
    EjecutaConsulta = false;
    HFacturacionAutomatica->MostrarAlbaranes = cbMostrarAlbaranes->isChecked();
    HFacturacionAutomatica->MostrarPresupuestos = cbMostrarPresupuestos->isChecked();
    HFacturacionAutomatica->MostrarFacturasPeriodicas = cbMostrarFacturasPeriodicas->isChecked();
    EjecutarConsulta();
}

void TFrHFacturacionAutomatica::dbgRegistrosCellClick(int fila, int columna)
{
    if (columna != dsRegistros->ColumnaMarca() || fila < 0)
        return;
    TQorMemTable *tabla = HFacturacionAutomatica->Registros;
    if (!tabla->Active() || fila >= tabla->RecordCount())
        return;
    tabla->SetRecNo(fila + 1);
    const int marca = tabla->FieldByName(kSeleccionado).AsInteger() == 1 ? 0 : 1;
    tabla->Edit();
    tabla->FieldByName(kSeleccionado).SetAsInteger(marca);
    tabla->Post();
    dbgRegistros->viewport()->update();
}

void TFrHFacturacionAutomatica::dbgRegistrosTitleClick(int columna)
{
    QString nombre = ColumnaDeGrid(dbgRegistros, columna);
    if (nombre == QLatin1String("importe_bruto") || nombre == QLatin1String("importe_iva") ||
        nombre == QLatin1String("importe_neto"))
        nombre += QStringLiteral("_dec");
    else if (nombre == QLatin1String("calc_descripcion_exportado"))
        nombre = QStringLiteral("exportado");
    if (!nombre.isEmpty())
        HFacturacionAutomatica->OrdernarRegistros(nombre, TQorOrdenRegistros::wvAuto);
}

void TFrHFacturacionAutomatica::SeleccionarTodos1Click() { HFacturacionAutomatica->MarcarTodosLosRegistros(true); }

void TFrHFacturacionAutomatica::DesmarcarTodos1Click() { HFacturacionAutomatica->MarcarTodosLosRegistros(false); }

void TFrHFacturacionAutomatica::Actualizar1Click()
{
    EjecutaConsulta = true;
    tmrConsultaTimer();
}

void TFrHFacturacionAutomatica::dbgRegistrosDblClick()
{
    TQorMemTable *tabla = HFacturacionAutomatica->Registros;
    if (!tabla->Active() || tabla->IsEmpty())
        return;
    static const QHash<int, QString> pantallas{{3, QStringLiteral("FGAlbaranes")},
                                               {2, QStringLiteral("FGPresupuestos")},
                                               {4, QStringLiteral("FGFacturasPeriodicas")}};
    const int codigoTipo =
        TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(tabla->FieldByName(QStringLiteral("tipo_registro")).AsString());
    if (!pantallas.contains(codigoTipo))
        return;
    Parametro->DatosTraspasados.IdRegistro = tabla->FieldByName(QStringLiteral("id")).AsInteger();
    MuestraFrame(Parametro, pantallas.value(codigoTipo), this);
    EjecutaConsulta = true;
}

void TFrHFacturacionAutomatica::tbInsertarRegistroClick()
{
    TQorMemTable *tabla = HFacturacionAutomatica->Registros;
    if (!tabla->Active() || tabla->IsEmpty()) {
        MostrarNotificacion(QStringLiteral("No existen registros a facturar"));
        return;
    }
    const auto alTerminar = qScopeGuard([this] {
        // The ticks made in memory go; converted documents leave the view.
        Parametro->DatosTraspasados.Objeto = nullptr;
        EjecutaConsulta = false;
        EjecutarConsulta();
    });
    std::unique_ptr<TQorDatosRegistrosAExportar> seleccion;
    try {
        seleccion = HFacturacionAutomatica->CrearSeleccionAFacturar();
    } catch (const std::exception &error) {
        GMensajes->ShowError(MensajeDeExcepcion(error));
        return;
    }
    if (!seleccion) {
        MostrarNotificacion(QStringLiteral("No ha seleccionado ningún registro"));
        return;
    }
    Parametro->DatosTraspasados.Objeto = seleccion.get();
    MuestraForm(Parametro, QStringLiteral("FGExportaciones"));
}
