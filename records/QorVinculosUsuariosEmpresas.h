#pragma once
// The links between users and companies (usuarios_empresas) that a user's
// record and a company's record each hold in memory, seen from either side.

#include "QorCamposEsquema.h"

#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <memory>

class TPSBaseRegistros;
class TQorMemTable;

// A detail table of the record: the given columns (types from the schema's
// table `tablaBD`) plus the row state calc_accion, erased rows hidden.
std::unique_ptr<TQorMemTable> TablaDetalleVinculos(TPSBaseRegistros &registro, const QString &tablaBD,
                                                   std::initializer_list<TQorColumnaMemoria> columnas);

// " AND id <> :<prefijo>N" for every linked row's `columna`, the values bound
// in `valores`: the condition that leaves out what is already linked.
QString CondicionSinVinculados(TQorMemTable *vinculados, const QString &columna, const QString &prefijo,
                               QVariantMap &valores);

// Whether a linked row has `id` in `columna`; the current row stays.
bool EstaVinculado(TQorMemTable *vinculados, const QString &columna, int id);
