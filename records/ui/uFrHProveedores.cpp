/*
 * Builds the supplier list page in the same way as the company one, but without a state filter. It
 * has text filters, the shared buttons and menu with delete and print handlers, and an
 * InicializaFrame that creates the history object and model and runs the first query.
 */
#include "uFrHProveedores.h"

#include "QorFrameListadoWidgets.h"
#include "QorGridListado.h"
#include "QorHProveedores.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

TQorDescripcionListado DescripcionListaProveedores()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHProveedores");
    d.Titulo = QStringLiteral("Histórico de proveedores");
    d.Caption = QStringLiteral("H. Proveedores");
    d.PaginaEdicion = QStringLiteral("FGProveedores");
    d.Columnas = {{QStringLiteral("nif"), QStringLiteral("N.I.F.")},
                  {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                  {QStringLiteral("tel1"), QStringLiteral("Teléfono")},
                  {QStringLiteral("tel2"), QStringLiteral("Movil")},
                  {QStringLiteral("fax"), QStringLiteral("Fax")},
                  {QStringLiteral("email"), QStringLiteral("E-Mail")}};
    d.ColumnaMarca = QString();
    return d;
}

} // namespace

TFrHProveedores::TFrHProveedores(TQorParametros *parametro)
    : TQorPaginaListadoRegistros(parametro, DescripcionListaProveedores())
{
    nif = BarraFiltros->Texto(QStringLiteral("nif"), QStringLiteral("N.I.F."));
    nombre = BarraFiltros->Texto(QStringLiteral("nombre"), QStringLiteral("Nombre"));
    direccion = BarraFiltros->Texto(QStringLiteral("direccion"), QStringLiteral("Dirección"));
    email = BarraFiltros->Texto(QStringLiteral("email"), QStringLiteral("E-Mail"));

    // The base's buttons and menu call these handlers for deletion and printing.
    CrearBotonesYMenu([this] { EliminarClick(); }, [this] { ImprimirListadoClick(); });
}

void TFrHProveedores::InicializaFrame()
{
    // With "version_quorvel" set, the tab caption and title speak of firms. This runs before the
    // history object is created.
    if (Parametro->GetParametro(QStringLiteral("version_quorvel"))) {
        SCaptionPagina = QStringLiteral("H. Firmas");
        lbTitulo->setText(QStringLiteral("Histórico de firmas"));
    }
    GHistorico = new TQorHProveedores(this, Parametro, FrameListado());
    GHistorico->BCalcularTotales = false;   // this list shows no totals
    // The empty mark name matches the description's empty ColumnaMarca, so rows cannot be marked.
    dsRegistros = new TQorModeloListado(GHistorico->Registros, QString(), this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GHistorico->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHProveedores::DestruyeFrame()
{
    // The base teardown runs first, then the history pointer is cleared.
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
}

void TFrHProveedores::ImprimirListadoClick() { ImprimirListadoConMotor(GHistorico->Campos->ListaCampos); }

void TFrHProveedores::EliminarClick()
{
    // A negative current id means no row is current, and nothing is asked then. Otherwise
    // EliminarConPregunta receives the deletion as a callable.
    if (GHistorico->IdRegistroActual() < 0)
        return;
    EliminarConPregunta([this] { return GHistorico->EliminarRegistro(); });
}
