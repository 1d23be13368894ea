#include "uFrHUsuarios.h"

#include "QorComboBox.h"
#include "QorFrameListadoWidgets.h"
#include "QorGridListado.h"
#include "QorHUsuarios.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {

TQorDescripcionListado DescripcionListaUsuarios()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHUsuarios");
    d.Titulo = QStringLiteral("Histórico de usuarios");
    d.Caption = QStringLiteral("H. Usuarios");
    d.PaginaEdicion = QStringLiteral("FGUsuarios");
    d.Columnas = {{QStringLiteral("inactivo"), QStringLiteral("Inactivo")},
                  {QStringLiteral("usuario"), QStringLiteral("Usuario")}};
    d.ColumnaMarca = QString();
    return d;
}

} // namespace

TFrHUsuarios::TFrHUsuarios(TQorParametros *parametro) : TQorPaginaListado(parametro, DescripcionListaUsuarios())
{
    usuario = BarraFiltros->Texto(QStringLiteral("usuario"), QStringLiteral("Usuario"));
    // The state keeps its choice on "Quitar filtros".
    inactivo = BarraFiltros->Combo(QStringLiteral("inactivo"), QStringLiteral("Activo"), TQorEfectoFiltro::Filtra,
                                   TQorAlQuitarFiltros::Conservar);

    btnQuitarFiltros = AnyadirBoton<QPushButton>("btnQuitarFiltros", QStringLiteral("Quitar filtros"));
    btnImprimirListado = AnyadirBoton<QPushButton>("btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnInsertarRegistro = AnyadirBoton<QPushButton>("btnInsertarRegistro", QStringLiteral("Insertar registro"));
    // Users have no list print: the button and the menu item do nothing.
    btnImprimirListado->setEnabled(false);

    pmRegistros = CrearMenu("pmRegistros");
    acInsertar = Accion(pmRegistros, "acInsertar", QStringLiteral("Insertar"), [this] { InsertarClick(); });
    acModificar = Accion(pmRegistros, "acModificar", QStringLiteral("Modificar"), [this] { ModificarClick(); });
    pmRegistros->addSeparator();
    acImprimir = Accion(pmRegistros, "acImprimir", QStringLiteral("Imprimir"), [] {});
    acImprimir->setEnabled(false);
    pmRegistros->addSeparator();
    acActualizar = Accion(pmRegistros, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFrHUsuarios::tbQuitarFiltrosClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFrHUsuarios::InsertarClick);
}

void TFrHUsuarios::InicializaFrame()
{
    GHistorico = new TQorHUsuarios(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    {
        const QSignalBlocker bloqueo(inactivo);
        inactivo->Vaciar();
        inactivo->AddRegistro(QStringLiteral("<TODOS>"), -1, false);
        inactivo->AddRegistro(QStringLiteral("SI"), 0, true);
        inactivo->AddRegistro(QStringLiteral("NO"), 1, true);
        inactivo->PosicionaEnRegistro(0);
    }
    inactivo->setFocus();
    GHistorico->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHUsuarios::DestruyeFrame()
{
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
}
