/*
 * Checks how record fields and in-memory detail columns are built from a schema parsed from text.
 * DefinirCampoDesdeEsquema fills one TQorCampo's type, size and defaults from a table column.
 * ColumnasDetalleDesdeEsquema builds a TLista2 mixing schema columns with calculated ones given
 * inline, and TQorMemTable takes the decimals that list carries. Every test shares one static
 * schema holding a table and a shape. Unknown columns, unknown tables and binary columns throw
 * EQorExcepcion.
 */
#include "QorCamposEsquema.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"

#include <gtest/gtest.h>

namespace {

using T = TQorTipoCampo;

// The function-local static parses the schema once, on first use, and later calls reuse it.
const TQorEsquema &Esquema()
{
    // Each line gives a column, its type and an optional default. A quote inside a default is
    // doubled, so 'l''ami' reads as l'ami.
    static const TQorEsquema esquema = TQorEsquema::DesdeTextos({
        {QStringLiteral("prueba.tabla"), QStringLiteral("tabla: prueba\n"
                                                        "id entero autoincremento\n"
                                                        "numero entero defecto -1\n"
                                                        "sin_defecto entero\n"
                                                        "nombre texto(40) defecto 'sin nombre'\n"
                                                        "cita texto(10) defecto 'l''ami'\n"
                                                        "notas memo\n"
                                                        "importe_dec decimal(15,2) defecto 0\n"
                                                        "cantidad_dec decimal(18,6) defecto 0\n"
                                                        "peso real defecto 1.5\n"
                                                        "fecha fecha\n"
                                                        "momento fechahora\n"
                                                        "hora hora\n"
                                                        "grande entero_grande defecto 0\n"
                                                        "cambio marca_actualizacion\n"
                                                        "foto binario\n")},
        {QStringLiteral("lineas.forma"), QStringLiteral("forma: lineas\nid entero autoincremento\n"
                                                        "ref_cabecera entero defecto -1\n")},
    });
    return esquema;
}

// A record field takes type, size and default from the schema; whatever
// else it holds stays.
TEST(CamposDesdeEsquema, UnCampoTomaTipoTamanyoYDefectoDelEsquema)
{
    struct Caso {
        const char *columna;
        T tipo;
        int tamanyo;
        int entero;
        const char *texto;
        double real;
    };
    // The table gives the type mapping: decimal and real become wvFloat, marca_actualizacion
    // wvDateTime, hora a sizeless wvString, memo wvLongText, entero_grande wvLargeInt. A column
    // without a default gets 0 and an empty text.
    const Caso casos[] = {
        {"numero", T::wvInteger, 0, -1, "", 0},
        {"sin_defecto", T::wvInteger, 0, 0, "", 0},
        {"nombre", T::wvString, 40, 0, "sin nombre", 0},
        {"cita", T::wvString, 10, 0, "l'ami", 0},
        {"notas", T::wvLongText, 0, 0, "", 0},
        {"importe_dec", T::wvFloat, 0, 0, "", 0},
        {"peso", T::wvFloat, 0, 0, "", 1.5},
        {"fecha", T::wvDate, 0, 0, "", 0},
        {"momento", T::wvDateTime, 0, 0, "", 0},
        {"cambio", T::wvDateTime, 0, 0, "", 0},
        {"hora", T::wvString, 0, 0, "", 0},
        {"grande", T::wvLargeInt, 0, 0, "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.columna);
        TQorCampo campo;
        // Set beforehand so the last check can prove the call leaves the table name untouched.
        campo.STabla = QStringLiteral("p");
        DefinirCampoDesdeEsquema(campo, QStringLiteral("prueba"), QString::fromLatin1(c.columna), Esquema());
        EXPECT_EQ(campo.SCampo, QString::fromLatin1(c.columna));
        EXPECT_EQ(campo.TTipoCampo, c.tipo);
        EXPECT_EQ(campo.ITamanyo, c.tamanyo);
        EXPECT_EQ(campo.IValorDefault, c.entero);
        EXPECT_EQ(campo.SValorDefault, QString::fromUtf8(c.texto));
        EXPECT_DOUBLE_EQ(campo.FValorDefault, c.real);
        EXPECT_TRUE(campo.BGuardar);
        EXPECT_EQ(campo.STabla, QStringLiteral("p"));
    }
}

// A detail table in memory: stored columns from the schema (or a shape),
// calculated ones as given, in the order given; the key is never saved.
TEST(CamposDesdeEsquema, ColumnasDeDetalleGuardadasYCalculadas)
{
    // Plain names are looked up in the schema. Braced entries give a calculated column's name,
    // type and optional size, and keep their place in the list.
    const TLista2 lista = ColumnasDetalleDesdeEsquema(
        QStringLiteral("prueba"), {"id", "nombre", {"calc_texto", T::wvString, 7}, "importe_dec", {"calc_n", T::wvInteger}},
        Esquema());
    ASSERT_EQ(lista.size(), 5);
    // The autoincrement id comes back as key and autoincrement with BGuardar false.
    EXPECT_TRUE(lista[0].BEsKey && lista[0].BAutoInc && !lista[0].BGuardar);
    EXPECT_EQ(lista[1].TTipoCampo, T::wvString);
    EXPECT_EQ(lista[1].ITamanyo, 40);
    EXPECT_TRUE(lista[1].BGuardar);
    // The schema default 'sin nombre' is not carried into memory columns.
    EXPECT_EQ(lista[1].SValorDefault, QString()); // memory rows start empty
    EXPECT_EQ(lista[2].SCampo, QStringLiteral("calc_texto"));
    EXPECT_EQ(lista[2].ITamanyo, 7);
    EXPECT_FALSE(lista[2].BGuardar);
    EXPECT_EQ(lista[3].TTipoCampo, T::wvFloat);
    EXPECT_EQ(lista[4].TTipoCampo, T::wvInteger);
    EXPECT_FALSE(lista[4].BGuardar);

    // A shape resolves by its own name just as a table does, and its column is saved.
    const TLista2 forma = ColumnasDetalleDesdeEsquema(QStringLiteral("lineas"), {"ref_cabecera"}, Esquema());
    ASSERT_EQ(forma.size(), 1);
    EXPECT_TRUE(forma[0].BGuardar);
}

// A number column of a detail table is saved with the decimals its scale
// holds when they are more than two (a quantity of a company that counts
// with three), an amount or a plain real with two; the memory table keeps it.
TEST(CamposDesdeEsquema, LosNumerosSeGuardanConLosDecimalesDeSuEscala)
{
    // decimal(15,2) gives 2 and decimal(18,6) gives 6; a plain real gets 2.
    const TLista2 lista = ColumnasDetalleDesdeEsquema(QStringLiteral("prueba"), {"importe_dec", "cantidad_dec", "peso"}, Esquema());
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].IDecimales, 2);
    EXPECT_EQ(lista[1].IDecimales, 6);
    EXPECT_EQ(lista[2].IDecimales, 2);
    // DefinirColumnas copies each entry's IDecimales into the matching column's Decimales.
    TQorMemTable tabla;
    tabla.DefinirColumnas(lista);
    EXPECT_EQ(tabla.Columna(0).Decimales, 2);
    EXPECT_EQ(tabla.Columna(1).Decimales, 6);
    EXPECT_EQ(tabla.Columna(2).Decimales, 2);
}

TEST(CamposDesdeEsquema, UnaColumnaQueElEsquemaNoTieneEsUnError)
{
    // The four throws cover a column the table lacks, a table the schema lacks, a binary column
    // and a missing column in a detail list.
    TQorCampo campo;
    EXPECT_THROW(DefinirCampoDesdeEsquema(campo, QStringLiteral("prueba"), QStringLiteral("falta"), Esquema()),
                 EQorExcepcion);
    EXPECT_THROW(DefinirCampoDesdeEsquema(campo, QStringLiteral("otra"), QStringLiteral("id"), Esquema()),
                 EQorExcepcion);
    EXPECT_THROW(DefinirCampoDesdeEsquema(campo, QStringLiteral("prueba"), QStringLiteral("foto"), Esquema()),
                 EQorExcepcion);
    EXPECT_THROW(ColumnasDetalleDesdeEsquema(QStringLiteral("lineas"), {"falta"}, Esquema()), EQorExcepcion);
}

} // namespace
