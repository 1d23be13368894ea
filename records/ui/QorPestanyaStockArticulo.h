#pragma once
// The stock tab of the article page ("tsStock"): the stock and minimum per
// warehouse (and size and colour, where the program keeps them), and the
// article's total (`cantidad_stock`, bound to the record by name), shown
// again after every change.

#include "QorEditorLineasArticulo.h"

class TQorComboBox;

class TQorPestanyaStockArticulo : public TQorEditorLineasArticulo {
    Q_OBJECT
public:
    explicit TQorPestanyaStockArticulo(QTabWidget *pestanyas);

    TQorComboBox *ref_almacen = nullptr, *ref_talla = nullptr, *ref_color = nullptr;
    QLineEdit *stock_minimo = nullptr, *stock = nullptr, *cantidad_stock = nullptr;

    // Sizes and colours are shown (combos, labels, grid columns) only where
    // the program keeps them.
    void MostrarTallasYColores(bool tallas, bool colores);
    // The grid over the article's stock rows.
    void Enlazar(TQorGArticulo *articulo, bool tallas, bool colores);

    void EditorInsercion() override;
    void InsertarClick(bool modificar) override;
    void CargarEnEditor() override;
    void EliminarClick() override;

private:
    void MostrarTotal();
};
