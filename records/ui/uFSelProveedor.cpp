#include "uFSelProveedor.h"

#include "QorBarraFiltros.h"
#include "QorControlListado.h"
#include "QorFrameListadoWidgets.h"
#include "QorGridListado.h"
#include "QorHProveedores.h"
#include "QorMemTable.h"
#include "QorTiraTotales.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFSelProveedor::TFSelProveedor(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FSelProveedor"));
    setWindowTitle(QStringLiteral("Selección de Proveedor"));
    Control = new TQorControlListado(this, tmrConsulta, EjecutaConsulta, GMensajes);
    Control->Descripcion.ColumnaMarca.clear();
    Control->Descripcion.Columnas = {{QStringLiteral("id"), QString()},
                                     {QStringLiteral("nif"), QStringLiteral("N.I.F.")},
                                     {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                                     {QStringLiteral("poblacion"), QStringLiteral("Población")},
                                     {QStringLiteral("tel1"), QStringLiteral("Teléfono")}};
    Control->AlAbrirFila = [this] { tbAceptarClick(); };
    CrearControles();
}

TFSelProveedor::~TFSelProveedor()
{
    tmrConsulta.stop();
    if (GHistorico) {
        dbgRegistros->setModel(nullptr);
        Control->AsignarLista(nullptr);
        GHistorico->Liberar();
        GHistorico = nullptr;
    }
}

void TFSelProveedor::CrearControles()
{
    tbAceptar->setText(QStringLiteral("Seleccionar"));
    tbAceptar->setToolTip(tbAceptar->text());
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFSelProveedor::tbAceptarClick);
    disconnect(tbSalir, &QToolButton::clicked, this, nullptr);
    connect(tbSalir, &QToolButton::clicked, this, &TFSelProveedor::tbSalirClick);

    auto *capa = new QVBoxLayout(pnlBase);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = new QLabel(QStringLiteral("Selección de Proveedor"), pnlBase);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font: bold 16px;"));
    capa->addWidget(lbTitulo);

    BarraFiltros = new TQorBarraFiltros(pnlBase);
    nombre = BarraFiltros->Texto(QStringLiteral("nombre"), QStringLiteral("Nombre"));
    poblacion = BarraFiltros->Texto(QStringLiteral("poblacion"), QStringLiteral("Población"));
    nif = BarraFiltros->Texto(QStringLiteral("nif"), QStringLiteral("N.I.F."));
    Control->EscucharBarra(BarraFiltros);
    capa->addWidget(BarraFiltros);

    auto *fila2 = new QWidget(pnlBase);
    auto *capaFila2 = new QHBoxLayout(fila2);
    capaFila2->setContentsMargins(0, 0, 0, 0);
    capaFila2->addStretch(1);
    btnQuitarFiltros = new QPushButton(QStringLiteral("Quitar filtros"), fila2);
    btnQuitarFiltros->setObjectName(QStringLiteral("btnQuitarFiltros"));
    btnInsertarRegistro = new QPushButton(QStringLiteral("Insertar registro"), fila2);
    btnInsertarRegistro->setObjectName(QStringLiteral("btnInsertarRegistro"));
    capaFila2->addWidget(btnQuitarFiltros);
    capaFila2->addWidget(btnInsertarRegistro);
    capa->addWidget(fila2);

    dbgRegistros = new QTableView(pnlBase);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    capa->addWidget(dbgRegistros, 1);

    auto *totales = new TQorTiraTotales(pnlBase);
    edTotalRegistros = totales->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Total Proveedores"), 120);
    capa->addWidget(totales);

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFSelProveedor::QuitarFiltrosClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFSelProveedor::InsertarRegistroClick);
}

void TFSelProveedor::InicializaForm()
{
    GHistorico = new TQorHProveedores(this, Parametros, FrameListado());
    Control->AsignarLista(GHistorico);
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    Control->ConfigurarGrid(dbgRegistros, dsRegistros);
    GHistorico->EjecutaConsulta(-1);
    FormInicializado = true;
}

void TFSelProveedor::tbAceptarClick()
{
    const int id = GHistorico ? GHistorico->IdRegistroActual() : -1;
    if (id < 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar un registro"));
        return;
    }
    Parametros->DatosDevueltos.IdRegistro = id;
    Parametros->DatosDevueltos.Descripcion = GHistorico->Registros->FieldByName(QStringLiteral("nombre")).AsString();
    accept();
}

void TFSelProveedor::tbSalirClick()
{
    Parametros->DatosDevueltos.IdRegistro = -1;
    reject();
}

void TFSelProveedor::InsertarRegistroClick()
{
    Parametros->DatosDevueltos.IdRegistro = 0;
    Parametros->DatosDevueltos.Descripcion.clear();
    accept();
}

void TFSelProveedor::QuitarFiltrosClick() { Control->QuitarFiltros(BarraFiltros); }

void TFSelProveedor::tmrConsultaTimer() { Control->AlVencerTemporizador(); }
