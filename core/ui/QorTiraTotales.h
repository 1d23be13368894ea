#pragma once
// The totals strip at the foot of a list: right-aligned titled read-only
// boxes named after the totals the list writes into them by name
// (edTotalRegistros, edTotalImporteNeto...). The list fills them after each
// query or filter; the strip only shows them.
//
// Each total is one unit (title, box, currency symbol) that is never split
// nor squeezed: when the units do not fit the strip's width they flow onto
// more rows, and the height those rows take at the width the strip has is
// its least height. It tells its page no height for width: Qt lays out a
// page holding such a widget from its parts' preferred heights, not their
// least ones, and a document page would no longer fit its window.
// A box is at least the width given and grows with its text. The layout
// keeps the three widgets of a unit next to each other in its item order,
// so a page may find a box's title before it and its symbol after it
// (layout()->indexOf); a unit whose widgets are all hidden takes no room.

#include <QWidget>

#include <initializer_list>

class QLabel;
class QLineEdit;
class TQorCapaTotales;

class TQorTiraTotales : public QWidget {
    Q_OBJECT
public:
    explicit TQorTiraTotales(QWidget *padre);

    // A titled box <nombre> (its title "lb" + the name without its "ed");
    // moneda adds the currency symbol after it (filled by
    // AsignarSimboloMoneda). ancho is the box's least width. The title label
    // is returned in etiqueta.
    QLineEdit *Total(const QString &nombre, const QString &titulo, int ancho = 110, bool moneda = false,
                     QLabel **etiqueta = nullptr);
    // A total made by its page (title, a TQorCajaTotal, symbol; any may be
    // null), laid out as one unit like those above.
    void AnyadirUnidad(std::initializer_list<QWidget *> widgets);

    bool hasHeightForWidth() const override { return false; }   // see above

private:
    TQorCapaTotales *capa_ = nullptr;
};
