/*
 * Base of an article tab that edits rows of one detail table. It builds the named buttons, grid
 * and popup menu and wires them to the tab's pure virtual handlers. It shows the table through a
 * model and switches between insert and change mode by which button is visible. It reports what
 * the article manager refused or failed. AnyadirBotonesYRejilla (or PrepararEditor) must run
 * before MostrarFilas, AsignarModo, EnModificacion or Desenlazar, which use the stored pointers.
 * MostrarFilas must run before Hecho, which reads articulo_.
 */
#include "QorEditorLineasArticulo.h"

#include "QorControlesNombrados.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorMemTable.h"
#include "QorModeloEditable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TQorEditorLineasArticulo::TQorEditorLineasArticulo(QTabWidget *pestanyas, const char *nombre)
    : QWidget(pestanyas), pestanyas_(pestanyas)
{
    setObjectName(QString::fromLatin1(nombre));
}

void TQorEditorLineasArticulo::PrepararEditor(QPushButton *insertar, QPushButton *modificar, QPushButton *cancelar,
                                              QTableView *rejilla, const QList<QWidget *> &claves)
{
    insertar_ = insertar;
    modificar_ = modificar;
    cancelar_ = cancelar;
    rejilla_ = rejilla;
    claves_ = claves;
    // Both buttons reach the same handler; the flag tells a new row (Insertar) from the loaded row
    // (Modificar).
    connect(insertar_, &QPushButton::clicked, this, [this] { InsertarClick(false); });
    connect(modificar_, &QPushButton::clicked, this, [this] { InsertarClick(true); });
    connect(cancelar_, &QPushButton::clicked, this, &TQorEditorLineasArticulo::CancelarClick);
    // A double click loads the row just as the menu's "Modificar" does.
    connect(rejilla_, &QTableView::doubleClicked, this, [this] { CargarEnEditor(); });
}

void TQorEditorLineasArticulo::AnyadirFilaEditor(QVBoxLayout *capa, std::initializer_list<TQorCampoEditor> campos)
{
    auto *fila = new QHBoxLayout;
    for (const TQorCampoEditor &campo : campos) {
        QLabel *etiqueta = EtiquetaNombrada(this, campo.nombreEtiqueta, QString::fromUtf8(campo.titulo));
        etiqueta->setBuddy(campo.control);   // the control's name in what is said of it
        fila->addWidget(etiqueta);
        fila->addWidget(campo.control);
    }
    capa->addLayout(fila);
}

void TQorEditorLineasArticulo::AnyadirBotonesYRejilla(QVBoxLayout *capa, const char *sufijo, const char *nombreRejilla,
                                                      const QList<QWidget *> &claves)
{
    // Each name is a temporary QByteArray that lives until the end of the full call, so its
    // constData stays valid while the control is named.
    const auto nombre = [sufijo](const char *prefijo) { return QByteArray(prefijo) + sufijo; };
    auto *botones = new QHBoxLayout;
    auto *insertar = BotonNombrado(this, nombre("btnInsertar").constData(), QStringLiteral("Insertar"));
    auto *modificar = BotonNombrado(this, nombre("btnModificar").constData(), QStringLiteral("Modificar"));
    auto *cancelar = BotonNombrado(this, nombre("btnCancelar").constData(), QStringLiteral("Cancelar cambios realizados"));
    for (QPushButton *b : {insertar, modificar, cancelar})
        botones->addWidget(b);
    botones->addStretch(1);
    capa->addLayout(botones);
    auto *rejilla = ControlNombrado<QTableView>(this, nombreRejilla);
    // Stretch 1 gives the grid all spare height below the button row.
    capa->addWidget(rejilla, 1);
    auto *menu = new QMenu(this);
    QAction *acModificar = AccionNombrada(menu, nombre("acModificar").constData(), QStringLiteral("Modificar"));
    QAction *acEliminar = AccionNombrada(menu, nombre("acEliminar").constData(), QStringLiteral("Eliminar"));
    MenuContextual(rejilla, menu);
    connect(acModificar, &QAction::triggered, this, [this] { CargarEnEditor(); });
    connect(acEliminar, &QAction::triggered, this, [this] { EliminarClick(); });
    PrepararEditor(insertar, modificar, cancelar, rejilla, claves);
}

void TQorEditorLineasArticulo::MostrarFilas(TQorGArticulo *articulo, TQorMemTable *tabla,
                                            const QVector<QPair<QString, QString>> &columnas)
{
    articulo_ = articulo;
    // The model is a child of this tab, and every call creates a new one.
    MostrarColumnas(rejilla_, new TQorModeloMemTable(tabla, this), columnas);
    rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's rows count from 0 and the table's records from 1, so clicking grid row 2 makes
    // record 3 current. After Desenlazar the model is null, the cast fails and a click does
    // nothing.
    connect(rejilla_, &QTableView::clicked, this, [grid = rejilla_](const QModelIndex &i) {
        if (auto *m = qobject_cast<TQorModeloMemTable *>(grid->model()))
            m->Tabla()->SetRecNo(i.row() + 1);
    });
}

void TQorEditorLineasArticulo::Desenlazar()
{
    // articulo_ is null from here on, so Hecho must not run again until MostrarFilas sets it.
    rejilla_->setModel(nullptr);
    articulo_ = nullptr;
}

void TQorEditorLineasArticulo::AsignarModo(bool modificando)
{
    // Only one of the two buttons shows at a time; EnModificacion reads the mode back from this.
    insertar_->setVisible(!modificando);
    modificar_->setVisible(modificando);
    cancelar_->setEnabled(modificando);
    for (QWidget *w : BloqueadosAlModificar)
        w->setEnabled(!modificando);
    rejilla_->setEnabled(!modificando);
    for (QWidget *combo : claves_)
        combo->setEnabled(!modificando);
}

// isVisibleTo(this) ignores whether the tab itself is hidden behind another, so the answer holds
// while another tab is in front.
bool TQorEditorLineasArticulo::EnModificacion() const { return modificar_->isVisibleTo(this); }

void TQorEditorLineasArticulo::CancelarClick()
{
    // Only an accepted question empties the editor; otherwise the typed or loaded values stay.
    if (GestorMensajes->ShowMensajeDLG(QStringLiteral("¿Desea cancelar los cambios realizados?")))
        EditorInsercion();
}

bool TQorEditorLineasArticulo::Hecho(const std::function<bool()> &operacion)
{
    // Cleared first so only this operation's messages and errors are shown.
    articulo_->Mensajes.clear();
    articulo_->Errores.clear();
    if (operacion())
        return true;
    // A refusal in the strip; a failure in the error dialog.
    Avisar(articulo_->Mensajes.join(QLatin1Char('\n')));
    // Trimmed, so errors that are only whitespace open no dialog; the strip is told even when
    // Mensajes is empty.
    const QString errores = articulo_->Errores.join(QLatin1Char('\n')).trimmed();
    if (!errores.isEmpty())
        GestorMensajes->ShowError(errores);
    return false;
}

void TQorEditorLineasArticulo::Avisar(const QString &texto)
{
    // Without a Notificar set, refusals are not shown anywhere.
    if (Notificar)
        Notificar(texto);
}

void TQorEditorLineasArticulo::Mostrar() { pestanyas_->setCurrentWidget(this); }
