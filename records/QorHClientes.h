#pragma once
// The customer list: the rows of table clientes that pass the filters, by
// name. Used by the customer list frame, the customer picker and, without a
// screen, by the web service:
//
//   TQorHClientes lista(nullptr, contexto, nullptr);
//   lista.BCalcularTotales = false;
//   lista.Filtros->nombre.SValor = texto;  lista.Filtros->nombre.BActivo = true;
//   lista.Filtros->AsignarComoFiltroInterno(false, "nombre");   // in the SQL
//   lista.EjecutaConsulta(-1);
//   for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
//       ... lista.Campos->nombre.SValor ...

#include "QorHRegistros.h"

class TFiltrosConsultaClientes : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    // Texts: contains, in memory; id and validado: equal, in SQL.
    TQorCampoFiltros nombre, nif, direccion, poblacion, provincia, cp, web, email, id, validado;
};

class TCamposConsultaClientes : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampo id, seleccionado, nombre, nombre_fiscal, nif, direccion, poblacion, provincia, cp, web, email, tel1,
        tel2, fax, ref_tarifa;
};

class TQorHClientes : public TQorHRegistros {
    Q_OBJECT
public:
    TQorHClientes(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaClientes *Filtros = nullptr;
    TCamposConsultaClientes *Campos = nullptr;

    // Deletes the current row's customer and runs the query again. Refused,
    // with the reason as the result, when there is no current row or when
    // documents still name the customer; empty when it was deleted.
    QString EliminarRegistro() override;
};
