#include "uFrHClientes.h"

#include "QorComboBox.h"
#include "QorControlesListado.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorHClientes.h"
#include "QorImpresoListado.h"
#include "QorMemTable.h"
#include "QorServicioMailing.h"
#include "uMuestraFrame.h"
#include "QorTituloPagina.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSeleccionado = QStringLiteral("seleccionado");

QPushButton *Boton(QWidget *padre, QHBoxLayout *capa, const char *nombre, const QString &texto)
{
    auto *boton = new QPushButton(texto, padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    capa->addWidget(boton);
    return boton;
}

} // namespace

TFrHClientes::TFrHClientes(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FHClientes"));
    PrepararTemporizadorFiltros(tmrConsulta, this, [this] { tmrConsultaTimer(); });
    CrearControles();
}

TFrHClientes::~TFrHClientes() = default;

void TFrHClientes::CrearControles()
{
    auto *capa = new QVBoxLayout(pnCentral);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = AnyadirTituloPagina(pnCentral, capa, QStringLiteral("Histórico de clientes"));

    auto *filtros = new QWidget(pnCentral);
    filtros->setObjectName(QStringLiteral("pnFiltros"));
    auto *capaFiltros = new QHBoxLayout(filtros);
    capaFiltros->setContentsMargins(0, 0, 0, 0);
    nif = EditFiltro(filtros, capaFiltros, "nif", QStringLiteral("N.I.F"));
    nombre = EditFiltro(filtros, capaFiltros, "nombre", QStringLiteral("Nombre"));
    direccion = EditFiltro(filtros, capaFiltros, "direccion", QStringLiteral("Dirección"));
    email = EditFiltro(filtros, capaFiltros, "email", QStringLiteral("E-Mail"));
    pnlValidado = CrearPanelValidado(filtros, validado);
    capaFiltros->addWidget(pnlValidado);
    capa->addWidget(filtros);

    auto *botones = new QWidget(pnCentral);
    auto *capaBotones = new QHBoxLayout(botones);
    capaBotones->setContentsMargins(0, 0, 0, 0);
    btnQuitarFiltros = Boton(botones, capaBotones, "btnQuitarFiltros", QStringLiteral("Quitar filtros"));
    btnImprimirListado = Boton(botones, capaBotones, "btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnInsertarRegistro = Boton(botones, capaBotones, "btnInsertarRegistro", QStringLiteral("Insertar registro"));
    capaBotones->addStretch(1);
    capa->addWidget(botones);

    dbgRegistros = new QTableView(pnCentral);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    dbgRegistros->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(dbgRegistros, 1);

    capa->addWidget(CrearPieTotalRegistros(pnCentral, QStringLiteral("Total Clientes"), edTotalRegistros));

    pmRegistros = new QMenu(this);
    pmRegistros->setObjectName(QStringLiteral("pmRegistros"));
    const auto accion = [this](const char *nombreAccion, const QString &texto, void (TFrHClientes::*metodo)()) {
        QAction *a = pmRegistros->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombreAccion));
        connect(a, &QAction::triggered, this, metodo);
        return a;
    };
    acInsertar = accion("acInsertar", QStringLiteral("Insertar"), &TFrHClientes::InsertarClick);
    acModificar = accion("acModificar", QStringLiteral("Modificar"), &TFrHClientes::ModificarClick);
    acEliminar = accion("acEliminar", QStringLiteral("Eliminar"), &TFrHClientes::EliminarClick);
    pmRegistros->addSeparator();
    acMarcarTodos = accion("acMarcarTodos", QStringLiteral("Marcar Todos"), &TFrHClientes::MarcarTodosClick);
    acDesmarcarTodos = accion("acDesmarcarTodos", QStringLiteral("Desmarcar Todos"), &TFrHClientes::DesmarcarTodosClick);
    pmRegistros->addSeparator();
    acMailing = accion("acMailing", QStringLiteral("Mailing"), &TFrHClientes::MailingClick);
    pmRegistros->addSeparator();
    acImprimir = accion("acImprimir", QStringLiteral("Imprimir"), &TFrHClientes::ImprimirListadoClick);
    pmRegistros->addSeparator();
    acActualizar = accion("acActualizar", QStringLiteral("Actualizar"), &TFrHClientes::ActualizarClick);

    connect(dbgRegistros, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &punto) { pmRegistros->popup(dbgRegistros->viewport()->mapToGlobal(punto)); });
    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFrHClientes::QuitarFiltrosClick);
    connect(btnImprimirListado, &QPushButton::clicked, this, &TFrHClientes::ImprimirListadoClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFrHClientes::InsertarClick);
    for (QLineEdit *edit : {nif, nombre, direccion, email})
        connect(edit, &QLineEdit::textChanged, this, &TFrHClientes::FiltroTextoCambiado);
    connect(validado, &QComboBox::currentIndexChanged, this, &TFrHClientes::FiltroValidadoCambiado);
}

void TFrHClientes::InicializaFrame()
{
    SCaptionPagina = QStringLiteral("H. Clientes");
    GHistorico = new TQorHClientes(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(GHistorico->Registros, kSeleccionado, this);
    ConfigurarGridListado(dbgRegistros, dsRegistros,
                          {{kSeleccionado, QStringLiteral("Sel.")},
                           {QStringLiteral("nif"), QStringLiteral("N.I.F.")},
                           {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                           {QStringLiteral("tel1"), QStringLiteral("Teléfono")},
                           {QStringLiteral("tel2"), QStringLiteral("Movil")},
                           {QStringLiteral("fax"), QStringLiteral("Fax")},
                           {QStringLiteral("email"), QStringLiteral("E-Mail")}});
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(dbgRegistros, &QTableView::clicked, this,
            [this](const QModelIndex &i) { dbgRegistrosCellClick(i.row(), i.column()); });
    connect(dbgRegistros, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() != dsRegistros->ColumnaMarca())
            ModificarClick();
    });
    connect(dbgRegistros->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrHClientes::OrdenarPorColumna);

    GMailing = CrearGestorMailing(Parametro);

    // With customer validation on, the list opens on the validated customers.
    PrepararFiltroValidado(Parametro, validado, pnlValidado);
    GHistorico->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHClientes::OnActivateFrame()
{
    if (BEjecutaConsulta && GHistorico) {
        BEjecutaConsulta = false;
        GHistorico->EjecutaConsulta(-1);
    }
}

void TFrHClientes::DestruyeFrame()
{
    tmrConsulta.stop();
    GMailing.reset();
    if (GHistorico) {
        dbgRegistros->setModel(nullptr);
        GHistorico->Liberar();
        GHistorico = nullptr;
    }
}

void TFrHClientes::FiltroTextoCambiado() { tmrConsulta.start(); }

void TFrHClientes::FiltroValidadoCambiado()
{
    BEjecutaConsulta = true;
    tmrConsulta.start();
}

void TFrHClientes::tmrConsultaTimer()
{
    tmrConsulta.stop();
    const bool consulta = BEjecutaConsulta;
    BEjecutaConsulta = false;
    RefrescarListado(GHistorico, consulta, GMensajes);
}

void TFrHClientes::QuitarFiltrosClick()
{
    QuitarFiltrosListado(GHistorico, {nif, nombre, direccion, email}, tmrConsulta);
}

void TFrHClientes::ImprimirListadoClick()
{
    std::unique_ptr<IQorImpresoListado> impreso = CrearImpresoListado(Parametro);
    if (!impreso) {
        GMensajes->ShowMensaje(TextoImpresoListadoNoDisponible());
        return;
    }
    TQorDatosImpresoListado datos;
    datos.Titulo = lbTitulo->text();
    datos.Columnas = GHistorico->Campos->ListaCampos;
    datos.Pie = GHistorico->Totales;
    datos.Cabecera = GHistorico->DatosCabecera;
    datos.Registros = GHistorico->Registros;
    if (!impreso->Ejecutar(datos)) {
        MostrarNotificacion(impreso->Mensajes().join(QLatin1Char('\n')));
        const QString errores = impreso->Errores().join(QLatin1Char('\n')).trimmed();
        if (!errores.isEmpty())
            GMensajes->ShowError(errores);
    }
}

void TFrHClientes::InsertarClick()
{
    MuestraFrame(Parametro, QStringLiteral("FGClientes"), this);
    BEjecutaConsulta = true;
}

void TFrHClientes::ModificarClick()
{
    const int id = GHistorico->IdRegistroActual();
    if (id < 0)
        return;
    Parametro->DatosTraspasados.IdRegistro = id;
    MuestraFrame(Parametro, QStringLiteral("FGClientes"), this);
    BEjecutaConsulta = true;
}

void TFrHClientes::EliminarClick()
{
    if (GHistorico->IdRegistroActual() < 0)
        return;
    if (!GMensajes->ShowMensajeDLG(QStringLiteral("¿Desea eliminar el registro seleccionado?")))
        return;
    const QString error = GHistorico->EliminarRegistro();
    if (!error.isEmpty()) {
        GMensajes->ShowError(error);
        return;
    }
    BEjecutaConsulta = true;
    tmrConsulta.start();
}

void TFrHClientes::MarcarTodosClick() { GHistorico->MarcarTodosLosRegistros(true); }

void TFrHClientes::DesmarcarTodosClick() { GHistorico->MarcarTodosLosRegistros(false); }

void TFrHClientes::MailingClick()
{
    if (!GMailing) {
        GMensajes->ShowMensaje(TextoMailingNoDisponible());
        return;
    }
    if (GMailing->CargarListaDestinosDesdeDataSet(GHistorico->Registros, QStringLiteral("id"), kSeleccionado,
                                                  QStringLiteral("nombre"), QStringLiteral("email"))) {
        Parametro->DatosTraspasados.Objeto2 = GMailing.get();
        if (!MuestraFrame(Parametro, QStringLiteral("FEnvioEmails"), this))
            Parametro->DatosTraspasados.Objeto2 = nullptr;   // the job stays with this page
        return;
    }
    MostrarNotificacion(GMailing->SAvisos().join(QLatin1Char('\n')));
    const QString errores = GMailing->SErrores().join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}

void TFrHClientes::ActualizarClick()
{
    BEjecutaConsulta = true;
    tmrConsulta.start();
}

void TFrHClientes::dbgRegistrosCellClick(int fila, int columna)
{
    if (columna != dsRegistros->ColumnaMarca() || fila < 0)
        return;
    TQorMemTable *tabla = GHistorico->Registros;
    if (!tabla->Active() || fila >= tabla->RecordCount())
        return;
    tabla->SetRecNo(fila + 1);
    const int marca = tabla->FieldByName(kSeleccionado).AsInteger() == 1 ? 0 : 1;
    tabla->Edit();
    tabla->FieldByName(kSeleccionado).SetAsInteger(marca);
    tabla->Post();
    dbgRegistros->viewport()->update();
}

void TFrHClientes::OrdenarPorColumna(int columna)
{
    const QString nombreColumna = ColumnaDeGrid(dbgRegistros, columna);
    if (!nombreColumna.isEmpty())
        GHistorico->OrdernarRegistros(nombreColumna, TQorOrdenRegistros::wvAuto);
}
