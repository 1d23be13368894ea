#pragma once
// Reading a memory table's rows back in tests.

#include "QorMemTable.h"

#include <QString>
#include <QStringList>

// The text of one column in every row the table shows, in order.
inline QStringList ValoresColumna(TQorMemTable *t, const QString &columna)
{
    QStringList valores;
    for (t->First(); !t->Eof(); t->Next())
        valores << t->FieldByName(columna).AsString();
    return valores;
}
