#pragma once
// "Histórico de usuarios": the user list page ("FHUsuarios"). Filters by
// name as the user types and by state ("Activo": <TODOS>, SI, NO; the active
// users at start), both over the rows loaded; opens the user page to insert
// or change one. Users are not deleted nor printed from here.

#include "QorPaginaListado.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TQorComboBox;
class TQorHUsuarios;
class TQorModeloListado;

class TFrHUsuarios : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrHUsuarios(TQorParametros *parametro);

    TQorHUsuarios *GHistorico = nullptr;
    QLineEdit *usuario = nullptr;
    TQorComboBox *inactivo = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnImprimirListado = nullptr, *btnInsertarRegistro = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acImprimir = nullptr, *acActualizar = nullptr;

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
};
