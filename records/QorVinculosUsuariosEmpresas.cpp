#include "QorVinculosUsuariosEmpresas.h"

#include "QorMemTable.h"

QString CondicionSinVinculados(TQorMemTable *vinculados, const QString &columna, const QString &prefijo,
                               QVariantMap &valores)
{
    QString condicion;
    TQorControlesDesactivados recorrido(vinculados, TQorControlesDesactivados::ConservarFila);
    int n = 0;
    for (vinculados->First(); !vinculados->Eof(); vinculados->Next(), ++n) {
        const QString nombre = prefijo + QString::number(n);
        condicion += QStringLiteral(" AND id <> :") + nombre;
        valores.insert(nombre, vinculados->FieldByName(columna).AsInteger());
    }
    return condicion;
}

bool EstaVinculado(TQorMemTable *vinculados, const QString &columna, int id)
{
    TQorControlesDesactivados recorrido(vinculados, TQorControlesDesactivados::ConservarFila);
    for (vinculados->First(); !vinculados->Eof(); vinculados->Next())
        if (vinculados->FieldByName(columna).AsInteger() == id)
            return true;
    return false;
}
