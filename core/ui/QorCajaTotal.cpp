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
    return {std::max(anchoMinimo_, AnchoParaMostrar(*this, text())), QLineEdit::sizeHint().height()};
}

int AnchoParaMostrar(const QLineEdit &caja, const QString &texto)
{
    // QLineEdit keeps 2 px on each side of the text and one for the cursor,
    // inside its text margins and frame.
    caja.ensurePolished();
    const QFontMetrics fm(caja.font());
    const QMargins margenes = caja.textMargins() + caja.contentsMargins();
    const int contenido = fm.horizontalAdvance(texto) + 1 + std::max(0, -fm.minRightBearing()) + 2 * 2 +
                          margenes.left() + margenes.right();
    // The style option QLineEdit draws itself with (its own maker is protected).
    QStyleOptionFrame opcion;
    opcion.initFrom(&caja);
    opcion.rect = caja.rect();
    opcion.lineWidth = caja.hasFrame() ? caja.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, &caja) : 0;
    opcion.midLineWidth = 0;
    opcion.state |= QStyle::State_Sunken;
    if (caja.isReadOnly())
        opcion.state |= QStyle::State_ReadOnly;
    return caja.style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, QSize(contenido, fm.height()), &caja).width();
}
