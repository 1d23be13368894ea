#include "QorGuardaPegado.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <utility>

namespace {

// Whether `widget` is a multi-line box the user can type in, or its viewport
// (where the mouse events arrive). A read-only box pastes nothing and is left alone.
bool EsCajaEditable(QWidget *widget)
{
    for (QWidget *caja : {widget, widget->parentWidget()}) {
        if (!caja)
            continue;
        const bool propia = caja == widget;
        if (auto *texto = qobject_cast<QTextEdit *>(caja);
            texto && (propia || texto->viewport() == widget))
            return texto->textInteractionFlags() & Qt::TextEditable;
        if (auto *plano = qobject_cast<QPlainTextEdit *>(caja);
            plano && (propia || plano->viewport() == widget))
            return plano->textInteractionFlags() & Qt::TextEditable;
    }
    return false;
}

// The mode a paste key reads, as the box chooses it: Ctrl+Shift+Insert
// pastes the selection where the platform has one.
QClipboard::Mode ModoDeTecla(const QKeyEvent &tecla)
{
    if (QGuiApplication::clipboard()->supportsSelection() &&
        tecla.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && tecla.key() == Qt::Key_Insert)
        return QClipboard::Selection;
    return QClipboard::Clipboard;
}

} // namespace

bool PegadoUtilizable(const QMimeData *datos)
{
    return datos && !datos->formats().isEmpty();
}

TQorGuardaPegado::TQorGuardaPegado(QObject *padre, FuenteDatos fuente)
    : QObject(padre), fuente_(std::move(fuente))
{
    if (!fuente_)
        fuente_ = [](QClipboard::Mode modo) { return QGuiApplication::clipboard()->mimeData(modo); };
}

bool TQorGuardaPegado::eventFilter(QObject *objeto, QEvent *evento)
{
    // Every event of the program passes here: the type comes first.
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::MouseButtonRelease) || !objeto->isWidgetType())
        return false;
    if (tipo == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        return tecla->matches(QKeySequence::Paste) && EsCajaEditable(static_cast<QWidget *>(objeto)) &&
               !Utilizable(ModoDeTecla(*tecla));
    }
    // The middle button pastes the selection; while the left one is held, the
    // box takes its release as the end of a selection by mouse. Where the
    // platform has no selection the box ignores the middle button, and there
    // is no data: eating the release changes nothing.
    const auto *raton = static_cast<QMouseEvent *>(evento);
    return raton->button() == Qt::MiddleButton && !(raton->buttons() & Qt::LeftButton) &&
           EsCajaEditable(static_cast<QWidget *>(objeto)) && !Utilizable(QClipboard::Selection);
}
