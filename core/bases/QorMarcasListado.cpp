/*
 * Remembers the user's row marks by row key across reloads of a memory table. PosicionesEn finds
 * the mark and key columns, Clave turns a row into a key string, and Leer, Poner and Olvidar walk
 * every row through them, handing the rows whose mark must change to Marcar. Leer clears
 * filasAlDia_ and Poner or Olvidar set it again, so a Leer with no Poner since only adds marks.
 */
#include "QorMarcasListado.h"

#include "QorMemTable.h"

#include <QScopeGuard>
#include <QStringList>

#include <utility>

TQorMarcasListado::Posiciones TQorMarcasListado::PosicionesEn(const TQorMemTable &filas) const
{
    Posiciones p;
    if (Columna.isEmpty() || !filas.Active())
        return p;
    // A key column the table lacks returns before Marca is set, so the positions stay invalid and
    // the callers do nothing.
    for (const QString &nombre : ColumnasClave.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int columna = filas.IndiceColumna(nombre.trimmed());
        if (columna < 0)
            return p;
        p.Clave.append(columna);
    }
    p.Marca = filas.IndiceColumna(Columna);
    return p;
}

QString TQorMarcasListado::Clave(const TQorMemTable &filas, int fila, const QVector<int> &columnas)
{
    if (columnas.size() == 1)
        return filas.ValorEnFila(fila, columnas.first()).toString();
    QStringList partes;
    for (int columna : columnas)
        partes << filas.ValorEnFila(fila, columna).toString();
    // Several key columns are joined with U+001F: values 5 and 12 give "5", U+001F, "12", unlike
    // 51 and 2.
    return partes.join(QChar(0x1f));
}

bool TQorMarcasListado::Marcada(const TQorMemTable &filas, int fila, int columna)
{
    return filas.ValorEnFila(fila, columna).toInt() == 1;
}

void TQorMarcasListado::Leer(const TQorMemTable &filas)
{
    const Posiciones p = PosicionesEn(filas);
    // The flag is cleared even when the positions are invalid, so until Poner runs again no mark
    // is forgotten.
    const bool alDia = std::exchange(filasAlDia_, false);
    if (!p.Validas())
        return;
    for (int fila = 0; fila < filas.RecordCount(); ++fila) {
        // An unmarked row's key is removed only when the rows last came from Poner, so marks left
        // by a failed change never erase a remembered one.
        if (Marcada(filas, fila, p.Marca))
            marcadas_.insert(Clave(filas, fila, p.Clave));
        else if (alDia && !marcadas_.isEmpty())
            marcadas_.remove(Clave(filas, fila, p.Clave));
    }
}

void TQorMarcasListado::Poner(TQorMemTable &filas)
{
    const Posiciones p = PosicionesEn(filas);
    if (!p.Validas()) {
        filasAlDia_ = true;
        return;
    }
    QVector<int> aMarcar, aDesmarcar;
    for (int fila = 0; fila < filas.RecordCount(); ++fila) {
        // With nothing remembered every marked row is unmarked, and no key is built.
        const bool debe = !marcadas_.isEmpty() && marcadas_.contains(Clave(filas, fila, p.Clave));
        if (debe != Marcada(filas, fila, p.Marca))
            (debe ? aMarcar : aDesmarcar).append(fila);
    }
    Marcar(filas, aMarcar, p.Marca, 1);
    Marcar(filas, aDesmarcar, p.Marca, 0);
    filasAlDia_ = true;
}

void TQorMarcasListado::Olvidar(TQorMemTable &filas)
{
    marcadas_.clear();
    filasAlDia_ = true;
    const Posiciones p = PosicionesEn(filas);
    if (!p.Validas())
        return;
    // The rows a filter hides are unmarked too.
    const TQorControlesDesactivados apagados(&filas, TQorControlesDesactivados::ConservarFila |
                                                          TQorControlesDesactivados::SinFiltro);
    QVector<int> marcadas;
    for (int fila = 0; fila < filas.RecordCount(); ++fila)
        if (Marcada(filas, fila, p.Marca))
            marcadas.append(fila);
    Marcar(filas, marcadas, p.Marca, 0);
}

void TQorMarcasListado::Marcar(TQorMemTable &filas, const QVector<int> &posiciones, int columna, int valor)
{
    if (posiciones.isEmpty())
        return;
    const TQorControlesDesactivados apagados(&filas);
    // Bookmarks first: a list sorted by its marks moves a row as it changes.
    QVector<TQorBookmark> marcas;
    marcas.reserve(posiciones.size());
    for (int fila : posiciones) {
        // SetRecNo counts from 1, so view row 0 is record 1.
        filas.SetRecNo(fila + 1);
        marcas.append(filas.GetBookmark());
    }
    // A row left half-edited by a failure is dropped before the views come back.
    const auto cancelar = qScopeGuard([&filas] {
        if (filas.State() != TQorEstadoMemTable::Navegacion)
            filas.Cancel();
    });
    // A row whose bookmark is no longer found is skipped.
    for (const TQorBookmark &marca : std::as_const(marcas)) {
        if (!filas.GotoBookmark(marca))
            continue;
        filas.Edit();
        filas.Fields(columna).SetAsInteger(valor);
        filas.Post();
    }
}
