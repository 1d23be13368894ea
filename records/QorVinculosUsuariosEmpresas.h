#pragma once
// The links between users and companies (usuarios_empresas) that a user's
// record and a company's record each hold in memory, seen from either side.

#include <QString>
#include <QVariantMap>

class TQorMemTable;

// " AND id <> :<prefijo>N" for every linked row's `columna`, the values bound
// in `valores`: the condition that leaves out what is already linked.
QString CondicionSinVinculados(TQorMemTable *vinculados, const QString &columna, const QString &prefijo,
                               QVariantMap &valores);

// Whether a linked row has `id` in `columna`; the current row stays.
bool EstaVinculado(TQorMemTable *vinculados, const QString &columna, int id);
