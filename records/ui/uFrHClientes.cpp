/*
 * Builds the customer list page: the constructor adds the filters, buttons, total and the rows'
 * menu, and InicializaFrame creates the history object, its list model and the mailing job, then
 * runs the first query. The mark column ties the grid, the model and the mailing together, because
 * the mailing sends to the marked rows. The sending page reports the ids it saved; they are
 * collected and shown again when this page is reactivated.
 */
#include "uFrHClientes.h"

#include "QorComboBox.h"
#include "QorControlesListado.h"
#include "QorFrameListadoWidgets.h"
#include "QorGestorMensajes.h"
#include "QorHClientes.h"
#include "QorServicioMailing.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {

// Name of the mark column. The column list, the list model and the mailing's destination loader
// must all use it, or the marks stop choosing who gets mail.
const QString kSeleccionado = QStringLiteral("seleccionado");

// Launcher name, titles, the edit page opened to insert or change a customer, and the grid columns
// in order with the mark column first.
TQorDescripcionListado DescripcionListaClientes()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHClientes");
    d.Titulo = QStringLiteral("Histórico de clientes");
    d.Caption = QStringLiteral("H. Clientes");
    d.PaginaEdicion = QStringLiteral("FGClientes");
    d.Columnas = {{kSeleccionado, QStringLiteral("Sel.")},
                  {QStringLiteral("nif"), QStringLiteral("N.I.F.")},
                  {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                  {QStringLiteral("tel1"), QStringLiteral("Teléfono")},
                  {QStringLiteral("tel2"), QStringLiteral("Movil")},
                  {QStringLiteral("fax"), QStringLiteral("Fax")},
                  {QStringLiteral("email"), QStringLiteral("E-Mail")}};
    return d;
}

} // namespace

TFrHClientes::TFrHClientes(TQorParametros *parametro) : TQorPaginaListado(parametro, DescripcionListaClientes())
{
    nif = BarraFiltros->Texto(QStringLiteral("nif"), QStringLiteral("N.I.F"));
    nombre = BarraFiltros->Texto(QStringLiteral("nombre"), QStringLiteral("Nombre"));
    direccion = BarraFiltros->Texto(QStringLiteral("direccion"), QStringLiteral("Dirección"));
    email = BarraFiltros->Texto(QStringLiteral("email"), QStringLiteral("E-Mail"));
    // The validation state keeps its choice on "Quitar filtros".
    pnlValidado = CrearPanelValidado(BarraFiltros, validado);
    BarraFiltros->Anyadir(pnlValidado);
    // A change of the validation combo runs a new query instead of filtering the rows already
    // loaded.
    BarraFiltros->Vigilar(validado, TQorEfectoFiltro::Consulta, TQorAlQuitarFiltros::Conservar);

    btnQuitarFiltros = AnyadirBoton<QPushButton>("btnQuitarFiltros", QStringLiteral("Quitar filtros"));
    btnImprimirListado = AnyadirBoton<QPushButton>("btnImprimirListado", QStringLiteral("Imprimir listado"));
    btnInsertarRegistro = AnyadirBoton<QPushButton>("btnInsertarRegistro", QStringLiteral("Insertar registro"));
    edTotalRegistros = TiraTotales->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Total Clientes"), 120);

    pmRegistros = CrearMenu("pmRegistros");
    acInsertar = Accion(pmRegistros, "acInsertar", QStringLiteral("Insertar"), [this] { InsertarClick(); });
    acModificar = Accion(pmRegistros, "acModificar", QStringLiteral("Modificar"), [this] { ModificarClick(); });
    acEliminar = Accion(pmRegistros, "acEliminar", QStringLiteral("Eliminar"), [this] { EliminarClick(); });
    pmRegistros->addSeparator();
    acMarcarTodos = Accion(pmRegistros, "acMarcarTodos", QStringLiteral("Marcar Todos"), [this] { MarcarTodosClick(); });
    acDesmarcarTodos = Accion(pmRegistros, "acDesmarcarTodos", QStringLiteral("Desmarcar Todos"), [this] { DesmarcarTodosClick(); });
    pmRegistros->addSeparator();
    acMailing = Accion(pmRegistros, "acMailing", QStringLiteral("Mailing"), [this] { MailingClick(); });
    pmRegistros->addSeparator();
    acImprimir = Accion(pmRegistros, "acImprimir", QStringLiteral("Imprimir"), [this] { ImprimirListadoClick(); });
    pmRegistros->addSeparator();
    acActualizar = Accion(pmRegistros, "acActualizar", QStringLiteral("Actualizar"), [this] { ActualizarClick(); });

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFrHClientes::QuitarFiltrosClick);
    connect(btnImprimirListado, &QPushButton::clicked, this, &TFrHClientes::ImprimirListadoClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFrHClientes::InsertarClick);
}

// Defined here rather than in the header because the unique_ptr member can only delete
// IQorGestorMailing where that type is complete.
TFrHClientes::~TFrHClientes() = default;

void TFrHClientes::InicializaFrame()
{
    // The history object comes first: the model wraps its Registros, and AsignarLista needs both.
    GHistorico = new TQorHClientes(this, Parametro, FrameListado());
    dsRegistros = new TQorModeloListado(GHistorico->Registros, kSeleccionado, this);
    AsignarLista(GHistorico, dsRegistros);
    dbgRegistros->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GMailing = CrearGestorMailing(Parametro);

    // With customer validation on, the list opens on the validated customers.
    PrepararFiltroValidado(Parametro, validado, pnlValidado);
    // The validation filter is prepared just before this call, so this first query already applies
    // it.
    GHistorico->EjecutaConsulta(-1);
    FrameInicializado = true;
}

void TFrHClientes::OnActivateFrame()
{
    // The base activation runs first. Then each id collected by the mailing callback is shown, and
    // std::exchange empties the list in the same step, so a later activation does not repeat them.
    // Saves of customers 12 and 40 show each of them once.
    TQorPaginaListado::OnActivateFrame();
    // Back from the mailing: the customers saved from it show as saved.
    for (const int id : std::exchange(clientesGuardados_, {}))
        MostrarRegistroGuardado(id);
}

void TFrHClientes::DestruyeFrame()
{
    GMailing.reset();
    TQorPaginaListado::DestruyeFrame();
    GHistorico = nullptr;
}

void TFrHClientes::ImprimirListadoClick() { ImprimirListadoConMotor(GHistorico->Campos->ListaCampos); }

void TFrHClientes::EliminarClick()
{
    // A negative current id means no row is current, as in an empty list, and nothing is asked
    // then.
    if (GHistorico->IdRegistroActual() < 0)
        return;
    EliminarConPregunta([this] { return GHistorico->EliminarRegistro(); });
}

void TFrHClientes::MailingClick()
{
    if (!GMailing) {
        GMensajes->ShowMensaje(TextoMailingNoDisponible());
        return;
    }
    // Destinations come from the loaded rows through the id, mark, name and e-mail columns. On
    // true the sending page opens; on false the warnings and errors are shown instead.
    if (GMailing->CargarListaDestinosDesdeDataSet(GHistorico->Registros, QStringLiteral("id"), kSeleccionado,
                                                  QStringLiteral("nombre"), QStringLiteral("email"))) {
        TQorApertura apertura;
        apertura.Objeto2 = GMailing.get();   // the job stays with this page
        // Emptied before opening, so only the saves made from this mailing are shown on return.
        clientesGuardados_.clear();
        // Called with each saved customer's id. The contains check keeps one entry per id, so
        // saving customer 7 twice records 7 once.
        MuestraFrame(Parametro, QStringLiteral("FEnvioEmails"), this, apertura, [this](int id, const QString &) {
            if (!clientesGuardados_.contains(id))
                clientesGuardados_ << id;
        });
        return;
    }
    MostrarNotificacion(GMailing->SAvisos().join(QLatin1Char('\n')));
    // Trimmed, so whitespace alone raises no error box; the warnings are notified either way.
    const QString errores = GMailing->SErrores().join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GMensajes->ShowError(errores);
}
