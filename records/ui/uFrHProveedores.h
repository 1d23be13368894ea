#pragma once
// "Histórico de proveedores" ("Histórico de firmas" with "version_quorvel"):
// the supplier list page ("FHProveedores"). Filters by N.I.F., name,
// address and e-mail as the user types (500 ms after the last key, over the
// rows loaded); prints the list; opens the supplier page to insert or change
// one; deletes the current supplier unless something uses it.

#include "QorPaginaListadoRegistros.h"

class QLineEdit;
class TQorHProveedores;
class TQorModeloListado;

class TFrHProveedores : public TQorPaginaListadoRegistros {
    Q_OBJECT
public:
    explicit TFrHProveedores(TQorParametros *parametro);

    TQorHProveedores *GHistorico = nullptr;
    QLineEdit *nif = nullptr, *nombre = nullptr, *direccion = nullptr, *email = nullptr;
    TQorModeloListado *dsRegistros = nullptr;

    void ImprimirListadoClick();
    void EliminarClick();
    void OrdenarPorColumna(int columna) { dbgRegistrosTitleClick(columna); }

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
};
