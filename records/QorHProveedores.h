#pragma once
// The supplier list: the rows of table proveedores that pass the filters,
// by name, run like the customer list (QorHRegistros.h). Used by the
// supplier list page and the supplier picker. Every filter is a text typed
// by the user, applied to the loaded rows (never pasted into the SQL).
// There is no mark column.

#include "QorHRegistros.h"

class TFiltrosConsultaProveedores : public TFiltrosConsultaBase {
    Q_OBJECT
public:
    using TFiltrosConsultaBase::TFiltrosConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampoFiltros nombre, nif, direccion, poblacion, provincia, cp, web, email;
};

class TCamposConsultaProveedores : public TCamposConsultaBase {
    Q_OBJECT
public:
    using TCamposConsultaBase::TCamposConsultaBase;
    void DefinirTipoCampos() override;

    TQorCampo id, nombre, nif, direccion, poblacion, provincia, cp, web, email, tel1, tel2, fax;
};

class TQorHProveedores : public TQorHRegistros {
    Q_OBJECT
public:
    TQorHProveedores(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame);

    TFiltrosConsultaProveedores *Filtros = nullptr;
    TCamposConsultaProveedores *Campos = nullptr;

    // Deletes the current row's supplier and runs the query again. Refused,
    // with the reason as the result, when there is no current row or when
    // documents or articles still name the supplier (the text says which
    // and how many); empty when it was deleted.
    QString EliminarRegistro() override;
};
