#pragma once
// "Histórico de empresas": the company list page ("FHEmpresas"). Filters by
// state, N.I.F., name, address and province over the rows loaded; prints
// the list; opens the company page to insert or change one; deletes a
// company nothing uses.

#include "QorPaginaListadoRegistros.h"

class QLineEdit;
class TQorComboBox;
class TQorHEmpresa;
class TQorModeloListado;

class TFrHEmpresas : public TQorPaginaListadoRegistros {
    Q_OBJECT
public:
    explicit TFrHEmpresas(TQorParametros *parametro);

    TQorHEmpresa *GHistorico = nullptr;
    TQorComboBox *inactivo = nullptr;
    QLineEdit *dni = nullptr, *nombre = nullptr, *direccion = nullptr, *provincia = nullptr;
    TQorModeloListado *dsRegistros = nullptr;

    void ImprimirListadoClick();
    void EliminarClick();

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
};
