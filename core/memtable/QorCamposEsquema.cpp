/*
 * Builds field descriptors from the schema's column definitions. DefinicionDelEsquema finds a
 * table, or a shape when no table has the name, and ColumnaDelEsquema finds one column in it.
 * TipoCampoDeColumna turns the column's type word into a TQorTipoCampo and a size.
 * DefinirCampoDesdeEsquema fills one record field from these, and ColumnasDetalleDesdeEsquema
 * builds a detail table's column list, taking stored columns from the schema and calculated ones
 * as the caller gives them. Each lookup that fails throws EQorExcepcion naming what was asked for.
 */
#include "QorCamposEsquema.h"

#include "QorExcepcion.h"

#include <algorithm>

void TipoCampoDeColumna(const TQorColumnaEsquema &columna, TQorTipoCampo &tipo, int &tamanyo)
{
    using T = TQorTipoCampo;
    const QString &t = columna.Tipo;
    // The size is reset first, so only a "texto" column carries one; a "hora" column becomes a
    // string of size 0.
    tamanyo = 0;
    if (t == QLatin1String("entero"))
        tipo = T::wvInteger;
    else if (t == QLatin1String("texto")) {
        tipo = T::wvString;
        tamanyo = columna.Tamanyo;
    } else if (t == QLatin1String("memo"))
        tipo = T::wvLongText;
    else if (t == QLatin1String("decimal") || t == QLatin1String("real"))
        tipo = T::wvFloat;
    else if (t == QLatin1String("fecha"))
        tipo = T::wvDate;
    else if (t == QLatin1String("fechahora") || t == QLatin1String("marca_actualizacion"))
        tipo = T::wvDateTime;
    else if (t == QLatin1String("entero_grande"))
        tipo = T::wvLargeInt;
    else if (t == QLatin1String("hora"))
        tipo = T::wvString;
    else
        throw EQorExcepcion(QStringLiteral("La columna '%1' de tipo '%2' no tiene descriptor").arg(columna.Nombre, t));
}

const TQorTablaEsquema &DefinicionDelEsquema(const QString &tablaOForma, const TQorEsquema &esquema)
{
    // A table wins over a shape of the same name.
    const TQorTablaEsquema *t = esquema.Tabla(tablaOForma);
    if (!t)
        t = esquema.Forma(tablaOForma);
    if (!t)
        throw EQorExcepcion(QStringLiteral("El esquema no tiene la tabla '%1'").arg(tablaOForma));
    return *t;
}

const TQorColumnaEsquema &ColumnaDelEsquema(const QString &tablaOForma, const QString &columna,
                                            const TQorEsquema &esquema)
{
    const TQorColumnaEsquema *c = DefinicionDelEsquema(tablaOForma, esquema).Columna(columna);
    if (!c)
        throw EQorExcepcion(
            QStringLiteral("El esquema no tiene la columna '%1' de la tabla '%2'").arg(columna, tablaOForma));
    return *c;
}

namespace {

// A default as written in the schema: 'text' or a number.
QString TextoDefecto(const TQorColumnaEsquema &c)
{
    QString defecto = c.Defecto;
    // Only a value quoted at both ends loses its quotes, and each doubled quote inside becomes
    // one: 'it''s' gives it's. A lone quote (size 1) or a number such as 0 comes back unchanged.
    if (defecto.size() >= 2 && defecto.startsWith(QLatin1Char('\'')) && defecto.endsWith(QLatin1Char('\'')))
        defecto = defecto.mid(1, defecto.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return defecto;
}

} // namespace

void DefinirCampoDesdeEsquema(TQorCampo &campo, const QString &tablaOForma, const QString &columna,
                              const TQorEsquema &esquema)
{
    const TQorColumnaEsquema &c = ColumnaDelEsquema(tablaOForma, columna, esquema);
    campo.SCampo = c.Nombre;
    TipoCampoDeColumna(c, campo.TTipoCampo, campo.ITamanyo);
    campo.BGuardar = true;
    const QString defecto = c.TieneDefecto ? TextoDefecto(c) : QString();
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger: campo.IValorDefault = defecto.toInt(); break;
    case TQorTipoCampo::wvFloat: campo.FValorDefault = defecto.toDouble(); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: campo.SValorDefault = defecto; break;
    default: break;
    }
}

TLista2 ColumnasDetalleDesdeEsquema(const QString &tablaOForma, std::initializer_list<TQorColumnaMemoria> columnas,
                                    const TQorEsquema &esquema)
{
    const TQorTablaEsquema &tabla = DefinicionDelEsquema(tablaOForma, esquema);
    TLista2 lista;
    for (const TQorColumnaMemoria &columna : columnas) {
        TQorCampo campo;
        campo.SCampo = QString::fromLatin1(columna.Nombre);
        // A calculated column keeps BGuardar, BEsKey and BAutoInc false and IDecimales at 2.
        if (columna.Calculada) {
            campo.TTipoCampo = columna.Tipo;
            campo.ITamanyo = columna.Tamanyo;
        } else {
            const TQorColumnaEsquema *c = tabla.Columna(campo.SCampo);
            if (!c)
                throw EQorExcepcion(QStringLiteral("El esquema no tiene la columna '%1' de la tabla '%2'")
                                        .arg(campo.SCampo, tablaOForma));
            TipoCampoDeColumna(*c, campo.TTipoCampo, campo.ITamanyo);
            // A quantity column keeps the decimals its scale holds (a company
            // may count with three); amounts keep their two.
            campo.IDecimales = std::max(2, c->Escala);
            // An autoincrement column is filled by the database, so it is the key and is never
            // saved; every other stored column is saved.
            campo.BGuardar = !c->Autoincremento;
            campo.BEsKey = campo.BAutoInc = c->Autoincremento;
        }
        lista << campo;
    }
    return lista;
}
