/*
 * Builds the company list page on the shared records-list base. The constructor adds the filters
 * and hands the delete and print handlers to the base's buttons and menu. InicializaFrame creates
 * the history object and a list model with no mark column, fills the state filter and runs the
 * first query.
 */
#include "uFrHEmpresas.h"

#include "QorComboBox.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorGridListado.h"
#include "QorHEmpresa.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {

TQorDescripcionListado DescripcionListaEmpresas()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHEmpresas");
    d.Titulo = QStringLiteral("Histórico de empresas");
    d.Caption = QStringLiteral("H. Empresas");
    d.PaginaEdicion = QStringLiteral("FGEmpresas");
    d.Columnas = {{QStringLiteral("inactivo"), QStringLiteral("Inactiva")},
                  {QStringLiteral("dni"), QStringLiteral("N.I.F.")},
                  {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                  {QStringLiteral("direccion"), QStringLiteral("Dirección")},
                  {QStringLiteral("poblacion"), QStringLiteral("Población")},
                  {QStringLiteral("provincia"), QStringLiteral("Provincia")}};
    // No mark column, which matches the empty mark name given to the model.
    d.ColumnaMarca = QString();
    return d;
}

} // namespace

TFrHEmpresas::TFrHEmpresas(TQorParametros *parametro) : TQorPaginaListadoRegistros(parametro, DescripcionListaEmpresas())
{
    // The state keeps its choice on "Quitar filtros".
    inactivo = BarraFiltros->Combo(QStringLiteral("inactivo"), QStringLiteral("Activa"), TQorEfectoFiltro::Filtra,
                                   TQorAlQuitarFiltros::Conservar);
    dni = BarraFiltros->Texto(QStringLiteral("dni"), QStringLiteral("N.I.F."));
    nombre = BarraFiltros->Texto(QStringLiteral("nombre"), QStringLiteral("Nombre"));
    direccion = BarraFiltros->Texto(QStringLiteral("direccion"), QStringLiteral("Dirección"));
    provincia = BarraFiltros->Texto(QStringLiteral("provincia"), QStringLiteral("Provincia"));

    // The base builds the buttons and menu and calls these two handlers for deletion and printing.
    CrearBotonesYMenu([this] { EliminarClick(); }, [this] { ImprimirListadoClick(); });
}

void TFrHEmpresas::InicializaFrame()
{
    GHistorico = new TQorHEmpresa(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The state combo gets its choices before the first query runs.
    LlenarFiltroEstado(inactivo);
    GHistorico->EjecutaConsulta(1);
    FrameInicializado = true;
}

void TFrHEmpresas::DestruyeFrame()
{
    // The base teardown runs first, then the history pointer is cleared.
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
}

void TFrHEmpresas::ImprimirListadoClick() { ImprimirListadoConMotor(GHistorico->Campos->ListaCampos); }

void TFrHEmpresas::EliminarClick()
{
    // Here an empty record set, rather than a negative current id, is what skips the deletion.
    if (GHistorico->Registros->IsEmpty())
        return;
    EliminarConPregunta([this] { return GHistorico->EliminarRegistro(); });
}
