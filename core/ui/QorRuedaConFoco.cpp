#include "QorRuedaConFoco.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {

bool ConValorDeRueda(const QWidget *w) { return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w); }

// The combo or number box the wheel is over: the widget itself or the one it
// is part of (a spin box's text), never past a window (a combo's open list
// is a window of its own and scrolls as it always did).
const QWidget *ControlDeRueda(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (ConValorDeRueda(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

bool TQorRuedaConFoco::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!objeto->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(objeto);
    if (evento->type() == QEvent::Polish) {
        if (ConValorDeRueda(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (evento->type() != QEvent::Wheel)
        return false;
    const QWidget *control = ControlDeRueda(widget);
    if (!control || control->hasFocus())
        return false;
    // Not handled here: Qt hands the wheel on to the parents, up to the
    // scroll area that moves the page.
    evento->ignore();
    return true;
}
