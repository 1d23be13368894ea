#pragma once
// The column set of a browse list: the columns read, and after a row is
// read each descriptor holds that row's values.

#include "QorCampos.h"

#include <QObject>

class TQorMemTable;
class TQorQuery;

class TCamposConsultaBase : public QObject {
    Q_OBJECT
public:
    explicit TCamposConsultaBase(QObject *owner = nullptr) : QObject(owner) {}

    TLista ListaCampos;   // points at descriptors the subclass declares

    // Each list fills ListaCampos here and ends with CompletarCampos.
    virtual void DefinirTipoCampos() {}
    void CompletarCampos();
    // Copies the current row into the descriptors, each by its SAlias.
    void CargarCamposConsulta(TQorMemTable &tabla);
    // The same from a query; a date that cannot be read gives the zero date.
    void CargarCamposConsulta(const TQorQuery &consulta);
    void InicializaCampos();
};
