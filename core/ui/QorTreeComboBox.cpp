/*
 * Implements a combo box whose drop-down is a tree. A read-only line edit and an arrow button form
 * the visible control, and a popup frame holds the QTreeWidget. Each tree item stores a
 * TQorCamposNodos in column 0 under kRolCampos, and CamposDe reads it back. The selection lives in
 * seleccionado_ and changes only through SeleccionarNodo, which syncs the tree, the shown text and
 * the SeleccionCambiada signal. Every lookup by id or caption walks Nodos(), the tree's pre-order
 * list.
 */
#include "QorTreeComboBox.h"

#include "QorComboBox.h" // kIdMantenerSeleccion

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Caption comparisons ignore case, so "Ropa" matches "ROPA".
bool MismoTextoSinCaso(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
} // namespace

TQorTreeComboBox::TQorTreeComboBox(QWidget *owner) : QWidget(owner)
{
    texto_ = new QLineEdit(this);
    // Read-only: the text changes only when a node is selected, never by typing.
    texto_->setReadOnly(true);
    texto_->setObjectName(QStringLiteral("texto"));
    boton_ = new QToolButton(this);
    boton_->setArrowType(Qt::DownArrow);
    boton_->setObjectName(QStringLiteral("desplegar"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    fila->addWidget(texto_, 1);
    fila->addWidget(boton_);
    // Focus given to the control lands on the line edit, where eventFilter catches the opening
    // keys.
    setFocusProxy(texto_);
    texto_->installEventFilter(this);

    // A Qt::Popup window floats above other windows, and Qt hides it when the user clicks outside
    // it.
    desplegable_ = new QFrame(this, Qt::Popup);
    desplegable_->setFrameShape(QFrame::Box);
    arbol_ = new QTreeWidget(desplegable_);
    arbol_->setHeaderHidden(true);
    arbol_->setColumnCount(1);
    arbol_->header()->setStretchLastSection(true);
    auto *columna = new QVBoxLayout(desplegable_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(arbol_);

    // Lets eventFilter see Escape pressed inside the tree.
    arbol_->installEventFilter(this);

    connect(boton_, &QToolButton::clicked, this, &TQorTreeComboBox::MostrarDesplegable);
    // A click and an activation (Enter or double-click) both select the node and close the popup.
    connect(arbol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *nodo) {
        SeleccionarNodo(nodo);
        OcultarDesplegable();
    });
    connect(arbol_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *nodo) {
        SeleccionarNodo(nodo);
        OcultarDesplegable();
    });
}

TQorTreeComboBox::~TQorTreeComboBox() = default;

TQorCamposNodos *TQorTreeComboBox::CamposDe(const TNodo *nodo)
{
    if (!nodo)
        return nullptr;
    // An item without stored data, or with an object of another class, gives null through
    // qobject_cast.
    return qobject_cast<TQorCamposNodos *>(nodo->data(0, kRolCampos).value<QObject *>());
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::AddObjetoEn(TNodo *rama, TQorCamposNodos *GObjecto)
{
    if (!GObjecto)
        return nullptr;
    // An object that already has an owner keeps it; only an unowned one is adopted, so it is
    // deleted with the control.
    if (!GObjecto->parent())
        GObjecto->setParent(this);
    // With a null branch the item becomes a top-level node of the tree.
    auto *nodo = rama ? new QTreeWidgetItem(rama) : new QTreeWidgetItem(arbol_);
    nodo->setText(0, GObjecto->Texto);
    nodo->setData(0, kRolCampos, QVariant::fromValue<QObject *>(GObjecto));
    return nodo;
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::AddRegistro(const QString &GTexto, int GId, bool GFiltrar)
{
    // Owned by the control from the start, so the adoption check in AddObjetoEn leaves it alone.
    auto *campos = new TQorCamposNodos(this);
    campos->Id = GId;
    campos->IdPadre = -1;
    campos->Texto = GTexto;
    campos->Filtrar = GFiltrar;
    return AddObjetoEn(nullptr, campos);
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::AddRegistro(const QString &GTexto, int GId, bool GFiltrar, int GidPadre)
{
    // An unknown parent id makes GetNodo return null, so the node falls back to the top level.
    // kIdMantenerSeleccion puts it under the current selection, if there is one.
    TNodo *padre = GetNodo(GidPadre);
    auto *campos = new TQorCamposNodos(this);
    campos->Id = GId;
    campos->IdPadre = -1;
    campos->Texto = GTexto;
    campos->Filtrar = GFiltrar;
    return AddObjetoEn(padre, campos);
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::AddObjeto(TQorCamposNodos *GObjecto)
{
    return AddObjetoEn(nullptr, GObjecto);
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::AddObjeto(int GidPadre, TQorCamposNodos *GObjecto)
{
    return AddObjetoEn(GetNodo(GidPadre), GObjecto);
}

QList<TQorTreeComboBox::TNodo *> TQorTreeComboBox::Nodos() const
{
    QList<TNodo *> nodos;
    // The iterator visits in pre-order. For root A with children B and C, then root D, the list is
    // A, B, C, D.
    for (QTreeWidgetItemIterator it(arbol_); *it; ++it)
        nodos << *it;
    return nodos;
}

int TQorTreeComboBox::IndiceSeleccionado() const
{
    // Rebuilds the full list on every call. Selecting C in the example above gives 2.
    return seleccionado_ ? Nodos().indexOf(seleccionado_) : -1;
}

// No top-level items means no items at all, since every child hangs under some top-level node.
bool TQorTreeComboBox::EstaVacio() const { return arbol_->topLevelItemCount() == 0; }

bool TQorTreeComboBox::ExisteId(int Gid) const
{
    // Checks every node, not just the selected one.
    for (TNodo *nodo : Nodos())
        if (const TQorCamposNodos *c = CamposDe(nodo); c && c->Id == Gid)
            return true;
    return false;
}

bool TQorTreeComboBox::FiltrarPorRegistro() const
{
    // False when nothing is selected or the selected node carries no data.
    const TQorCamposNodos *c = CamposDe(seleccionado_);
    return c && c->Filtrar;
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::NodoPorTexto(const QString &texto) const
{
    if (EstaVacio())
        return nullptr;
    // A blank or whitespace-only text stands for the current selection, which may be null.
    if (texto.trimmed().isEmpty())
        return seleccionado_;
    // The selection is checked first, so among nodes sharing a caption the selected one wins over
    // the first in order.
    if (seleccionado_ && MismoTextoSinCaso(seleccionado_->text(0), texto))
        return seleccionado_;
    for (TNodo *nodo : Nodos())
        if (MismoTextoSinCaso(nodo->text(0), texto))
            return nodo;
    return nullptr;
}

int TQorTreeComboBox::GetId(const QString &GTexto) const
{
    // -1 when no node matches or the matched node has no data.
    const TQorCamposNodos *c = CamposDe(NodoPorTexto(GTexto));
    return c ? c->Id : -1;
}

int TQorTreeComboBox::GetIdPadre(const QString &GTexto) const
{
    const TQorCamposNodos *c = CamposDe(NodoPorTexto(GTexto));
    return c ? c->IdPadre : -1;
}

TQorTreeComboBox::TNodo *TQorTreeComboBox::GetNodo(int Gid) const
{
    if (EstaVacio())
        return nullptr;
    // kIdMantenerSeleccion returns the selection as it is, null included.
    if (Gid == kIdMantenerSeleccion)
        return seleccionado_;
    if (const TQorCamposNodos *c = CamposDe(seleccionado_); c && c->Id == Gid)
        return seleccionado_;
    for (TNodo *nodo : Nodos())
        if (const TQorCamposNodos *c = CamposDe(nodo); c && c->Id == Gid)
            return nodo;
    return nullptr;
}

TQorCamposNodos *TQorTreeComboBox::GetObjeto() const { return CamposDe(seleccionado_); }

QString TQorTreeComboBox::GetTexto() const
{
    const TQorCamposNodos *c = CamposDe(seleccionado_);
    return c ? c->Texto : QString();
}

bool TQorTreeComboBox::PosicionarEnUltimo(const std::function<bool(const TQorCamposNodos &)> &coincide)
{
    TNodo *ultimo = nullptr;
    // Takes one snapshot of the list, used both for the scan and for the fallback.
    const QList<TNodo *> nodos = Nodos();
    // The scan never stops early, so the last match is the one kept. With captions A, B, A, the
    // third node is selected.
    for (TNodo *nodo : nodos)
        if (const TQorCamposNodos *c = CamposDe(nodo); c && coincide(*c))
            ultimo = nodo;
    if (ultimo) {
        SeleccionarNodo(ultimo);
        return true;
    }
    // On a miss the first node in pre-order (the first top-level node) is selected. An empty tree
    // leaves everything unchanged.
    if (!nodos.isEmpty())
        SeleccionarNodo(nodos.first());
    return false;
}

bool TQorTreeComboBox::PosicionaEnRegistro(const QString &GTexto)
{
    return PosicionarEnUltimo([&](const TQorCamposNodos &c) { return MismoTextoSinCaso(c.Texto, GTexto); });
}

bool TQorTreeComboBox::PosicionaEnRegistro(int Gid)
{
    // Returns without touching the selection.
    if (Gid == kIdMantenerSeleccion)
        return false;
    return PosicionarEnUltimo([&](const TQorCamposNodos &c) { return c.Id == Gid; });
}

void TQorTreeComboBox::SeleccionarNodo(TNodo *nodo)
{
    // Computed before the assignment. Reselecting the same node still refreshes the text but emits
    // nothing.
    const bool cambia = nodo != seleccionado_;
    seleccionado_ = nodo;
    {
        // Blocks the tree's own signals, such as currentItemChanged, while the current item is
        // moved programmatically.
        const QSignalBlocker bloqueo(arbol_);
        arbol_->setCurrentItem(nodo);
    }
    texto_->setText(nodo ? nodo->text(0) : QString());
    if (cambia)
        emit SeleccionCambiada();
}

void TQorTreeComboBox::Vaciar()
{
    // The selection pointer is cleared before any item is deleted, so it never points at a freed
    // item.
    const bool habiaSeleccion = seleccionado_ != nullptr;
    seleccionado_ = nullptr;
    while (arbol_->topLevelItemCount() > 0) {
        // Taking item 0 repeatedly empties the tree. Deleting a top-level item also deletes its
        // child items.
        QTreeWidgetItem *primero = arbol_->takeTopLevelItem(0);
        delete CamposDe(primero);
        delete primero;
    }
    texto_->clear();
    // Emitted after the tree is empty, so handlers see no nodes and no selection.
    if (habiaSeleccion)
        emit SeleccionCambiada();
}

QString TQorTreeComboBox::Text() const { return texto_->text(); }

bool TQorTreeComboBox::eventFilter(QObject *objeto, QEvent *evento)
{
    // The keys that open a combo box's list: F4, Alt+Down and Space.
    if (objeto == texto_ && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Returning true swallows the key, so Space never reaches the read-only edit.
        if (tecla->key() == Qt::Key_F4 || tecla->key() == Qt::Key_Space ||
            (tecla->key() == Qt::Key_Down && tecla->modifiers().testFlag(Qt::AltModifier))) {
            MostrarDesplegable();
            return true;
        }
    }
    // Escape closes the popup without changing the selection and hands focus back to the line
    // edit.
    if (objeto == arbol_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
        OcultarDesplegable();
        texto_->setFocus();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TQorTreeComboBox::ExpandirTodo() { arbol_->expandAll(); }

void TQorTreeComboBox::MostrarDesplegable()
{
    // The popup is as wide as the control but at least 200 px, and 250 px high.
    desplegable_->resize(qMax(width(), 200), 250);
    // Placed right under the control, converted to screen coordinates because the popup is a
    // top-level window.
    desplegable_->move(mapToGlobal(QPoint(0, height())));
    desplegable_->show();
    arbol_->setFocus();
    // Brings the selected node into view inside the popup.
    if (seleccionado_)
        arbol_->scrollToItem(seleccionado_);
}

void TQorTreeComboBox::OcultarDesplegable() { desplegable_->hide(); }
