#pragma once
// The suppliers tab of the article page ("tsProveedores"): who sells the
// article, their code for it, the purchase price, invoice and date. The
// price typed is a base; its tax and net follow the supplier's tax rate. A
// supplier stored sets the article's cost (CosteDeCompra).

#include "QorEditorLineasArticulo.h"

class TQorCajaFecha;
class TQorComboBox;

class TQorPestanyaProveedoresArticulo : public TQorEditorLineasArticulo {
    Q_OBJECT
public:
    explicit TQorPestanyaProveedoresArticulo(QTabWidget *pestanyas);

    QLineEdit *codigo_proveedor = nullptr, *nombre = nullptr, *impbase_proveedor = nullptr,
              *impuesto_proveedor = nullptr, *impiva_proveedor = nullptr, *impneto_proveedor = nullptr,
              *codigo_compra = nullptr;
    TQorComboBox *ref_proveedor = nullptr, *ref_impuesto_proveedor = nullptr;
    TQorCajaFecha *fecha_compra = nullptr;
    QPushButton *btnInsertarProveedor = nullptr, *btnModificarProveedor = nullptr, *btnEliminarProveedor = nullptr,
                *btnCancelarProveedor = nullptr;
    QTableView *dbgProveedores = nullptr;

    // The grid over the article's suppliers.
    void Enlazar(TQorGArticulo *articulo);
    // The purchase amounts from the base (`desdeBase`) or from the net.
    void Recalcular(bool desdeBase);
    // The supplier's tax rate chosen: its percentage, and the amounts from the base.
    void CambioImpuesto();
    // A supplier typed but not stored is offered before the article is saved.
    void OfrecerProveedorEscrito();

    void EditorInsercion() override;
    void InsertarClick(bool modificar) override;
    void CargarEnEditor() override;
    void EliminarClick() override;

signals:
    // A supplier was stored with this purchase base.
    void CosteDeCompra(const QString &importe);
};
