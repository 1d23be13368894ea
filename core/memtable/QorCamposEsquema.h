#pragma once
// Field descriptors made from the schema (schema/*.tabla): a stored column's
// type, size and default are written once, there. Code names the columns it
// uses, in its order, and describes only what the schema cannot: calculated
// columns (calc_*), which are held in memory and never stored.
//
// Types: entero → wvInteger; texto(n) → wvString of n; memo → wvLongText;
// decimal, real → wvFloat; fecha → wvDate; fechahora, marca_actualizacion →
// wvDateTime; entero_grande → wvLargeInt; hora → wvString. A `binario` column
// has no descriptor.

#include "QorCampos.h"
#include "QorEsquema.h"

#include <initializer_list>

// Type and size of a stored column, from its schema definition. Throws
// EQorExcepcion for a `binario` column.
void TipoCampoDeColumna(const TQorColumnaEsquema &columna, TQorTipoCampo &tipo, int &tamanyo);

// A table's definition, or a shape's (schema/formas) when no table has that
// name; throws EQorExcepcion when there is neither (a mistake in the code).
const TQorTablaEsquema &DefinicionDelEsquema(const QString &tablaOForma,
                                             const TQorEsquema &esquema = TQorEsquema::Principal());

// The schema's definition of a column; throws EQorExcepcion naming the table
// and column when the schema does not hold it.
const TQorColumnaEsquema &ColumnaDelEsquema(const QString &tablaOForma, const QString &columna,
                                            const TQorEsquema &esquema = TQorEsquema::Principal());

// A record field of a stored column: SCampo, type, size and default (the
// written number, or the text without its quotes; none: zero or empty), saved.
// Every other member keeps its value.
void DefinirCampoDesdeEsquema(TQorCampo &campo, const QString &tablaOForma, const QString &columna,
                              const TQorEsquema &esquema = TQorEsquema::Principal());

// One column of an in-memory detail table: a stored column names itself; a
// calculated one gives its type and size.
struct TQorColumnaMemoria {
    TQorColumnaMemoria(const char *guardada) : Nombre(guardada) {}
    TQorColumnaMemoria(const char *calculada, TQorTipoCampo tipo, int tamanyo = 0)
        : Nombre(calculada), Calculada(true), Tipo(tipo), Tamanyo(tamanyo)
    {
    }
    const char *Nombre;
    bool Calculada = false;
    TQorTipoCampo Tipo = TQorTipoCampo::wvInteger;
    int Tamanyo = 0;
};

// The columns of a detail table kept in memory, in the order given: "id" is
// the key the database fills in (never saved), the other stored columns are
// saved, calculated ones never. As ListaColumnasDetalle, no defaults.
TLista2 ColumnasDetalleDesdeEsquema(const QString &tablaOForma, std::initializer_list<TQorColumnaMemoria> columnas,
                                    const TQorEsquema &esquema = TQorEsquema::Principal());
