#pragma once
// The totals strip at the foot of a list: right-aligned titled read-only
// boxes named after the totals the list writes into them by name
// (edTotalRegistros, edTotalImporteNeto...). The list fills them after each
// query or filter; the strip only shows them.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

class TQorTiraTotales : public QWidget {
    Q_OBJECT
public:
    explicit TQorTiraTotales(QWidget *padre);

    // A titled box <nombre> (its title "lb" + the name without its "ed");
    // moneda adds the currency symbol after it (filled by
    // AsignarSimboloMoneda). The title label is returned in etiqueta.
    QLineEdit *Total(const QString &nombre, const QString &titulo, int ancho = 110, bool moneda = false,
                     QLabel **etiqueta = nullptr);

private:
    QHBoxLayout *capa_ = nullptr;
};
