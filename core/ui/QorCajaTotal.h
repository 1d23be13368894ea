#pragma once
// TQorCajaTotal: the read-only box of a total (a list's totals strip, a
// document's totals). It is never narrower than the width its page asks for,
// nor than its text, so a long amount is never cut or scrolled out of sight:
// the layout that holds it gives it its size hint (TQorTiraTotales flows the
// totals onto more rows rather than squeeze them).

#include <QLineEdit>

// The width a line edit needs to show `texto` whole in its font: its frame,
// its margins and the room QLineEdit keeps around the text and for its
// cursor. A box that takes typed amounts is given it for the largest one.
int AnchoParaMostrar(const QLineEdit &caja, const QString &texto);

class TQorCajaTotal : public QLineEdit {
public:
    TQorCajaTotal(int anchoMinimo, QWidget *padre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int anchoMinimo_;
};
