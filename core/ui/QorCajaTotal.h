#pragma once
// TQorCajaTotal: the read-only box of a total (a list's totals strip, a
// document's totals). It is never narrower than the width its page asks for,
// nor than its text, so a long amount is never cut or scrolled out of sight:
// the layout that holds it gives it its size hint (TQorTiraTotales flows the
// totals onto more rows rather than squeeze them).

#include <QLineEdit>

class TQorCajaTotal : public QLineEdit {
public:
    TQorCajaTotal(int anchoMinimo, QWidget *padre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    // The width that shows the whole text.
    int AnchoParaTexto() const;

    int anchoMinimo_;
};
