#pragma once
// The user list: every row of table usuarios by login name, filtered in
// memory by state (inactivo, equal) and name (usuario, contains). Users are
// not deleted from the list.

#include "QorHRegistros.h"

class TFiltrosConsultaUsuarios : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampoFiltros inactivo, usuario;
};

class TCamposConsultaUsuarios : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampo id, inactivo, usuario;
};

class TQorHUsuarios : public TQorHRegistros {
    Q_OBJECT
public:
    TQorHUsuarios(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaUsuarios *Filtros = nullptr;
    TCamposConsultaUsuarios *Campos = nullptr;
};
