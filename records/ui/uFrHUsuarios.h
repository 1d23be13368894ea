#pragma once
// "Histórico de usuarios": the user list page ("FHUsuarios"). Filters by
// name as the user types and by state ("Activo": <TODOS>, SI, NO; the active
// users at start), both over the rows loaded; opens the user page to insert
// or change one. Users are not deleted nor printed from here.

#include "QorPaginaListadoRegistros.h"

class QLineEdit;
class TQorComboBox;
class TQorHUsuarios;
class TQorModeloListado;

class TFrHUsuarios : public TQorPaginaListadoRegistros {
    Q_OBJECT
public:
    explicit TFrHUsuarios(TQorParametros *parametro);

    TQorHUsuarios *GHistorico = nullptr;
    QLineEdit *usuario = nullptr;
    TQorComboBox *inactivo = nullptr;
    TQorModeloListado *dsRegistros = nullptr;

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
};
