/*
 * Implements the shared party picker. The constructor sets up the listing control with fixed
 * columns and builds the title, filter bar, button row, grid and total strip. InicializaForm then
 * asks the subclass for its list, binds it to the control and the grid, runs the subclass hook and
 * starts the first query. Selecting, "Insertar registro" and leaving each emit RegistroDevuelto
 * once before closing, with the row id, 0 or -1. The destructor stops the timer and detaches the
 * list from the grid and the control before releasing it.
 */
#include "uFSelTercero.h"

#include "QorBarraFiltros.h"
#include "QorControlListado.h"
#include "QorFrameListadoWidgets.h"
#include "QorGridListado.h"
#include "QorHRegistros.h"
#include "QorMemTable.h"
#include "QorTiraTotales.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFSelTercero::TFSelTercero(TQorParametros *parametro, const QString &nombreObjeto, const QString &titulo,
                           const QString &tituloTotal)
    : TFormularioBase(parametro)
{
    setObjectName(nombreObjeto);
    setWindowTitle(titulo);
    // The control shares the form's query timer, so typed filters and tmrConsultaTimer go through
    // the same pending query.
    Control = new TQorControlListado(this, tmrConsulta, EjecutaConsulta, GMensajes);
    // The picker has no mark column, which matches the empty mark column given to the grid model
    // in InicializaForm.
    Control->Descripcion.ColumnaMarca.clear();
    Control->Descripcion.Columnas = {{QStringLiteral("id"), QString()},
                                     {QStringLiteral("nif"), QStringLiteral("N.I.F.")},
                                     {QStringLiteral("nombre"), QStringLiteral("Nombre")},
                                     {QStringLiteral("poblacion"), QStringLiteral("Población")},
                                     {QStringLiteral("tel1"), QStringLiteral("Teléfono")}};
    // A double click on a row goes through the same path as "Seleccionar", including applying a
    // pending filter and the check for a current row.
    Control->AlAbrirFila = [this] { tbAceptarClick(); };
    // Must come after Control exists, because CrearControles hands the filter bar to
    // Control->EscucharBarra.
    CrearControles(titulo, tituloTotal);
}

TFSelTercero::~TFSelTercero()
{
    // Stopping the timer first keeps a pending filter from firing against a list that is being
    // torn down.
    tmrConsulta.stop();
    if (lista_) {
        // The grid and the control are detached before Liberar, so neither keeps a pointer to the
        // released list.
        dbgRegistros->setModel(nullptr);
        Control->AsignarLista(nullptr);
        lista_->Liberar();
        lista_ = nullptr;
    }
}

void TFSelTercero::CrearControles(const QString &titulo, const QString &tituloTotal)
{
    tbAceptar->setText(QStringLiteral("Seleccionar"));
    tbAceptar->setToolTip(tbAceptar->text());
    tbAceptar->show();
    connect(tbAceptar, &QToolButton::clicked, this, &TFSelTercero::tbAceptarClick);

    auto *capa = new QVBoxLayout(pnlBase);
    capa->setContentsMargins(10, 6, 10, 6);
    lbTitulo = new QLabel(titulo, pnlBase);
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
    // The row starts with a stretch, so the two buttons sit on the right. Anything a subclass
    // inserts at index 0 lands to the left of the stretch.
    FilaBotones = new QHBoxLayout(fila2);
    FilaBotones->setContentsMargins(0, 0, 0, 0);
    FilaBotones->addStretch(1);
    btnQuitarFiltros = new QPushButton(QStringLiteral("Quitar filtros"), fila2);
    btnQuitarFiltros->setObjectName(QStringLiteral("btnQuitarFiltros"));
    btnInsertarRegistro = new QPushButton(QStringLiteral("Insertar registro"), fila2);
    btnInsertarRegistro->setObjectName(QStringLiteral("btnInsertarRegistro"));
    FilaBotones->addWidget(btnQuitarFiltros);
    FilaBotones->addWidget(btnInsertarRegistro);
    capa->addWidget(fila2);

    dbgRegistros = new QTableView(pnlBase);
    dbgRegistros->setObjectName(QStringLiteral("dbgRegistros"));
    capa->addWidget(dbgRegistros, 1);

    auto *totales = new TQorTiraTotales(pnlBase);
    edTotalRegistros = totales->Total(QStringLiteral("edTotalRegistros"), tituloTotal, 120);
    capa->addWidget(totales);

    connect(btnQuitarFiltros, &QPushButton::clicked, this, &TFSelTercero::QuitarFiltrosClick);
    connect(btnInsertarRegistro, &QPushButton::clicked, this, &TFSelTercero::InsertarRegistroClick);
}

void TFSelTercero::InicializaForm()
{
    // The list is made here rather than in the constructor because CrearLista is pure virtual, and
    // a call from the base constructor would not reach the subclass.
    lista_ = CrearLista();
    Control->AsignarLista(lista_);
    // No mark column is passed, matching ColumnaMarca cleared in the constructor.
    dsRegistros = new TQorModeloListado(lista_->Registros, QString(), this);
    Control->ConfigurarGrid(dbgRegistros, dsRegistros);
    AntesDeConsultar();
    lista_->EjecutaConsulta(-1);
    // What the user types at once filters by name: the focus would otherwise
    // start on "Seleccionar", the letters would go nowhere and Enter would
    // take the first row.
    nombre->setFocus();
    FormInicializado = true;
}

void TFSelTercero::tbAceptarClick()
{
    // A filter still waiting for its pause is applied first: "Bod" and at
    // once Enter picks the row that "Bod" leaves.
    if (tmrConsulta.isActive())
        Control->AlVencerTemporizador();
    // The id is -1 when there is no list, and negative when no row is current; both cases only
    // show the notice and keep the dialog open.
    const int id = lista_ ? lista_->IdRegistroActual() : -1;
    if (id < 0) {
        MostrarNotificacion(QStringLiteral("Debe de seleccionar un registro"));
        return;
    }
    // The name comes from the "nombre" field of the current record, the row whose id was just
    // read.
    emit RegistroDevuelto(id, lista_->Registros->FieldByName(QStringLiteral("nombre")).AsString());
    accept();
}

void TFSelTercero::tbSalirClick()
{
    emit RegistroDevuelto(-1, QString());
    // Leaving rejects the dialog, while the other two exits accept it. Callers can therefore tell
    // a cancel apart either by the result or by the -1 id.
    done(QDialog::Rejected);
}

void TFSelTercero::InsertarRegistroClick()
{
    // The id 0 with no name asks the caller to create a new party instead of choosing one.
    emit RegistroDevuelto(0, QString());
    accept();
}

void TFSelTercero::QuitarFiltrosClick() { Control->QuitarFiltros(BarraFiltros); }

// The timer's expiry applies the filters typed since the last query, the same step tbAceptarClick
// forces when the timer is still running.
void TFSelTercero::tmrConsultaTimer() { Control->AlVencerTemporizador(); }
