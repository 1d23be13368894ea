#include "QorCajaTotal.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

TQorCajaTotal::TQorCajaTotal(int anchoMinimo, QWidget *padre) : QLineEdit(padre), anchoMinimo_(anchoMinimo)
{
    setReadOnly(true);
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

QSize TQorCajaTotal::sizeHint() const
{
    return {std::max(anchoMinimo_, AnchoParaTexto()), QLineEdit::sizeHint().height()};
}

int TQorCajaTotal::AnchoParaTexto() const
{
    // QLineEdit keeps 2 px on each side of the text and one for the cursor,
    // inside its text margins and frame.
    ensurePolished();
    const QFontMetrics fm(font());
    const QMargins margenes = textMargins() + contentsMargins();
    const int contenido = fm.horizontalAdvance(text()) + 1 + std::max(0, -fm.minRightBearing()) + 2 * 2 +
                          margenes.left() + margenes.right();
    QStyleOptionFrame opcion;
    initStyleOption(&opcion);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, QSize(contenido, fm.height()), this).width();
}
