// The user's marks of a list kept by the row's key while its rows are loaded
// again: a load that failed half-way (its rows as the database has them)
// forgets no mark, and rows sorted by their mark all take theirs.
#include "QorMarcasListado.h"
#include "QorMemTable.h"

#include "PruebaBaseDatos.h"   // readable QString in failures

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rows as the database gives them: every mark 0.
void Cargar(TQorMemTable &filas, const QVector<int> &ids)
{
    filas.EmptyDataSet();
    for (int id : ids) {
        filas.Append();
        filas.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        filas.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
        filas.Post();
    }
}

void Marcar(TQorMemTable &filas, int id)
{
    ASSERT_TRUE(filas.Locate(QStringLiteral("id"), id));
    filas.Edit();
    filas.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(1);
    filas.Post();
}

QVector<int> Marcadas(TQorMemTable &filas)
{
    QVector<int> ids;
    for (filas.First(); !filas.Eof(); filas.Next())
        if (filas.FieldByName(QStringLiteral("seleccionado")).AsInteger() == 1)
            ids << filas.FieldByName(QStringLiteral("id")).AsInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(MarcasListado, UnaCargaFallidaNoOlvidaMarcasYLasFilasOrdenadasPorLaMarcaLasTomanTodas)
{
    TQorMemTable filas;
    filas.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    filas.AnyadirColumna(QStringLiteral("seleccionado"), TQorTipoCampo::wvInteger);
    filas.Open();
    filas.SetIndexFieldNames(QStringLiteral("seleccionado:D; id"));
    TQorMarcasListado marcas;
    Cargar(filas, {1, 2, 3, 4, 5});
    Marcar(filas, 2);

    marcas.Leer(filas);
    Cargar(filas, {1, 2, 3, 4, 5});   // the load fails here: no Poner
    Marcar(filas, 4);                 // the user marks the rows the failure left
    marcas.Leer(filas);
    Cargar(filas, {1, 2, 3, 4, 5});
    marcas.Poner(filas);
    EXPECT_EQ(Marcadas(filas), (QVector<int>{2, 4}));

    // With the rows in step again, a mark taken off is forgotten.
    ASSERT_TRUE(filas.Locate(QStringLiteral("id"), 2));
    filas.Edit();
    filas.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
    filas.Post();
    marcas.Leer(filas);
    Cargar(filas, {1, 2, 3, 4, 5});
    marcas.Poner(filas);
    EXPECT_EQ(Marcadas(filas), (QVector<int>{4}));
}

} // namespace
