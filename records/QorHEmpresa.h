#pragma once
// The company list: every row of table empresas, filtered in memory by the
// controls of the list's frame (inactivo, nombre, dni, the address fields,
// web, email, telefono), sorted by name, with the record count as its total.

#include "QorBaseHistoricos.h"

class TFiltrosConsultaEmpresa : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampoFiltros inactivo, nombre, dni, direccion, poblacion, provincia, cp, web, email, telefono;
};

class TCamposConsultaEmpresa : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampo id, inactivo, nombre, dni, direccion, poblacion, provincia, cp, web, email, telefono;
};

class TQorHEmpresa : public TQorBaseHistoricos {
    Q_OBJECT
public:
    TQorHEmpresa(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaEmpresa *Filtros = nullptr;
    TCamposConsultaEmpresa *Campos = nullptr;

    void EjecutaConsulta(int numeroDePagina) override;
    void EjecutaFiltros(bool cargarDatosDesdeFrame) override;
    // The reason, in Spanish, when no company is current; otherwise deletes
    // it, re-reads and answers an empty text.
    QString EliminarRegistro() override;
    void VerTodos() override;

private:
    void PrepararTotales();
};
