/*
 * Builds the user list page: a name filter and a state combo that filters the loaded rows, and the
 * shared buttons and menu given no delete or print handler. InicializaFrame creates the history
 * object and model, fills the state combo, focuses it and runs the first query.
 */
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

TFrHUsuarios::TFrHUsuarios(TQorParametros *parametro) : TQorPaginaListadoRegistros(parametro, DescripcionListaUsuarios())
{
    usuario = BarraFiltros->Texto(QStringLiteral("usuario"), QStringLiteral("Usuario"));
    // The state keeps its choice on "Quitar filtros".
    inactivo = BarraFiltros->Combo(QStringLiteral("inactivo"), QStringLiteral("Activo"), TQorEfectoFiltro::Filtra,
                                   TQorAlQuitarFiltros::Conservar);

    // Users have no list print and are never deleted here.
    CrearBotonesYMenu({}, {});
}

void TFrHUsuarios::InicializaFrame()
{
    GHistorico = new TQorHUsuarios(this, Parametro, FrameListado());
    // The empty mark name means users cannot be marked, matching the description.
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    LlenarFiltroEstado(inactivo);
    // Focus starts on the state combo, after it has been given its choices.
    inactivo->setFocus();
    GHistorico->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHUsuarios::DestruyeFrame()
{
    // The base teardown runs first, then the history pointer is cleared.
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
}
