/*
 * Keeps each item's TQorCamposComboBox as the item's data, stored as a QObject pointer and read
 * back through Campos. Every getter goes through that lookup and returns a fallback (-1, empty
 * text, null or "0,00") when nothing is selected. All items enter through AnadirItem, which adds
 * without emitting signals and keeps an unselected list unselected. The positioning methods do
 * emit the usual selection signals.
 */
#include "QorComboBox.h"

#include <QSignalBlocker>

namespace {
bool MismoTextoSinCaso(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
} // namespace

TQorComboBox::TQorComboBox(QWidget *owner) : QComboBox(owner) {}

void TQorComboBox::AnadirItem(TQorCamposComboBox *campos)
{
    // QComboBox selects the first item added to an empty list; the program
    // expects adding to leave "nothing selected" as it was.
    const bool sinSeleccion = currentIndex() < 0;
    {
        // Blocks signals for the add and for the reset to -1, so listeners never see the brief
        // automatic selection of the first item.
        const QSignalBlocker bloqueo(this);
        addItem(campos->Texto, QVariant::fromValue<QObject *>(campos));
        if (sinSeleccion)
            setCurrentIndex(-1);
    }
}

TQorCamposComboBox *TQorComboBox::AddRegistro(const QString &GTexto, int GId, bool GFiltrar)
{
    auto *campos = new TQorCamposComboBox(this);
    campos->id = GId;
    campos->Texto = GTexto;
    campos->Filtrar = GFiltrar;
    AnadirItem(campos);
    return campos;
}

TQorCamposComboBox *TQorComboBox::AddRegistro(const QString &GTexto, int GId, bool GFiltrar,
                                              const QString &GCantidad)
{
    TQorCamposComboBox *campos = AddRegistro(GTexto, GId, GFiltrar);
    campos->Cantidad = GCantidad;
    return campos;
}

void TQorComboBox::AddObjeto(TQorCamposComboBox *GObjecto)
{
    if (!GObjecto)
        return;
    // An object that already has an owner keeps it, so its lifetime is not tied to this combo box.
    if (!GObjecto->parent())
        GObjecto->setParent(this);
    AnadirItem(GObjecto);
}

TQorCamposComboBox *TQorComboBox::Campos(int indice) const
{
    if (indice < 0 || indice >= count())
        return nullptr;
    // qobject_cast returns null for data of another type, so items added with plain addItem are
    // skipped by every lookup and getter.
    return qobject_cast<TQorCamposComboBox *>(itemData(indice).value<QObject *>());
}

bool TQorComboBox::ExisteId(int Gid) const
{
    for (int i = 0; i < count(); ++i)
        if (const TQorCamposComboBox *c = Campos(i); c && c->id == Gid)
            return true;
    return false;
}

bool TQorComboBox::FiltrarPorRegistro() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c && c->Filtrar;
}

int TQorComboBox::GetId(const QString &GTexto) const
{
    if (EstaVacio())
        return -1;
    const TQorCamposComboBox *seleccionado = CamposSeleccionado();
    // trimmed() makes a text of only spaces count as blank.
    if (GTexto.trimmed().isEmpty())
        return seleccionado ? seleccionado->id : -1;
    // The selected item is checked first, so with duplicate captions its id wins. With two
    // "Madrid" items, ids 3 and 8, and 8 selected, the result is 8 rather than 3.
    if (seleccionado && MismoTextoSinCaso(itemText(currentIndex()), GTexto))
        return seleccionado->id;
    for (int i = 0; i < count(); ++i)
        if (MismoTextoSinCaso(itemText(i), GTexto))
            if (const TQorCamposComboBox *c = Campos(i))
                return c->id;
    return -1;
}

QObject *TQorComboBox::GetObjeto() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->Objeto : nullptr;
}

int TQorComboBox::GetRef_Emp() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->ref_emp : -1;
}

int TQorComboBox::GetRef_TipoPorcen() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->ref_tipoporcen : -1;
}

QString TQorComboBox::GetTexto() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->Texto : QString();
}

QString TQorComboBox::GetCodigo() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->Codigo : QString();
}

QString TQorComboBox::GetCantidad() const
{
    const TQorCamposComboBox *c = CamposSeleccionado();
    return c ? c->Cantidad : QStringLiteral("0,00");
}

bool TQorComboBox::PosicionaEnRegistro(const QString &GTexto)
{
    int ultimo = -1;
    // Compares the object's Texto exactly, not itemText(), and keeps scanning so the last match is
    // chosen.
    for (int i = 0; i < count(); ++i)
        if (const TQorCamposComboBox *c = Campos(i); c && c->Texto == GTexto)
            ultimo = i;
    if (ultimo < 0)
        return false;
    setCurrentIndex(ultimo);
    return true;
}

bool TQorComboBox::PosicionaEnRegistroCantidad(const QString &GCantidad)
{
    int ultimo = -1;
    for (int i = 0; i < count(); ++i)
        if (const TQorCamposComboBox *c = Campos(i); c && c->Cantidad == GCantidad)
            ultimo = i;
    if (ultimo < 0)
        return false;
    setCurrentIndex(ultimo);
    return true;
}

bool TQorComboBox::PosicionaEnRegistro(int Gid)
{
    // Returns before scanning, so an item whose id is -1000 can never be selected by id.
    if (Gid == kIdMantenerSeleccion)
        return false;
    int ultimo = -1;
    for (int i = 0; i < count(); ++i)
        if (const TQorCamposComboBox *c = Campos(i); c && c->id == Gid)
            ultimo = i;
    if (ultimo >= 0) {
        setCurrentIndex(ultimo);
        return true;
    }
    // A miss still moves the selection to the first item. Only an empty list is left unselected.
    if (!EstaVacio())
        setCurrentIndex(0);
    return false;
}

void TQorComboBox::Vaciar()
{
    clear();
    setCurrentIndex(-1);
    if (isEditable())
        clearEditText();
}
