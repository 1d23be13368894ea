// A line's price and quantity are kept as texts of 20 characters, written
// with the company's decimals (here 4 and 3): up to the most that fits each
// is stored whole and the line's figures are exact; past it the line is
// refused when it is posted, naming the field, the most it holds and the
// figure as it was written, and nothing is stored (never a text cut to its
// column). The save refuses one that reaches it another way.

#include "ImportesDocumentoDePrueba.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorQuery.h"

namespace {

class CifrasDeLineaEnTexto : public PruebaImportesDocumento {
protected:
    void SetUp() override
    {
        PruebaImportesDocumento::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EjecutarSentencia(QStringLiteral("UPDATE empresas SET decimales_precio = 4, decimales_cantidad = 3 WHERE id = 2"));
    }

    std::unique_ptr<TQorGMaestroDetalle> Factura()
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &contexto_, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc->AsignarEmpresaYDecimales(2);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 3));
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        return doc;
    }
};

struct Caso {
    const char *cantidad, *precio, *descuento;
    // Stored: the quantity, price and base texts; refused: the refusal.
    const char *cantidadGuardada, *precioGuardado, *base;
    const char *rechazo;
};

TEST_P(CifrasDeLineaEnTexto, CadaCifraSeGuardaEnteraOLaLineaSeRechazaAlAceptarla)
{
    const Caso casos[] = {
        // The most each column holds, either sign.
        {"1", "999.999.999.999,9999", "0", "1,000", "999.999.999.999,9999", "1.000.000.000.000,00", nullptr},
        {"1", "-99.999.999.999,9999", "0", "1,000", "-99.999.999.999,9999", "-100.000.000.000,00", nullptr},
        {"999.999.999.999,999", "0,01", "0", "999.999.999.999,999", "0,0100", "10.000.000.000,00", nullptr},
        {"-999.999.999.999,999", "0,01", "0", "-999.999.999.999,999", "0,0100", "-10.000.000.000,00", nullptr},
        {"7,125", "123.456.789,1234", "0", "7,125", "123.456.789,1234", "879.629.622,50", nullptr},
        // Past it, however it was typed; the refusal names what was typed.
        {"2", "1.000.000.000.000,125", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «precio» admite como máximo 999.999.999.999,9999 "
         "y se ha escrito 1.000.000.000.000,125."},
        {"2", "1000000000000,125", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «precio» admite como máximo 999.999.999.999,9999 "
         "y se ha escrito 1.000.000.000.000,125."},
        {"1", "12.345.678.901.234,56", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «precio» admite como máximo 999.999.999.999,9999 "
         "y se ha escrito 12.345.678.901.234,56."},
        {"1", "-100.000.000.000", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «precio» admite como mínimo -99.999.999.999,9999 "
         "y se ha escrito -100.000.000.000."},
        {"1.000.000.000.000,125", "1", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «cantidad» admite como máximo 999.999.999.999,999 "
         "y se ha escrito 1.000.000.000.000,125."},
        // Rounded to its three decimals it would no longer fit: the typed figure is told.
        {"999.999.999.999,9995", "1", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «cantidad» admite como máximo 999.999.999.999,999 "
         "y se ha escrito 999.999.999.999,9995."},
        // Far past what can be computed: refused the same, before any figure is.
        {"1234567890123456789012345678901234567890", "1", "0", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «cantidad» admite como máximo 999.999.999.999,999 "
         "y se ha escrito 1.234.567.890.123.456.789.012.345.678.901.234.567.890."},
        {"1", "1", "123456789012345678,5", nullptr, nullptr, nullptr,
         "No se puede aceptar la línea: el campo «descuento» admite como máximo 9.999.999.999.999,99 "
         "y se ha escrito 123.456.789.012.345.678,5."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(QLatin1String(c.cantidad), QLatin1String(c.precio)).toStdString());
        const int lineasAntes = ContarFilas(QStringLiteral("facturas_lineas"));
        auto doc = Factura();
        TQorMemTable &lineas = *doc->Datos().Lineas;
        const QString rechazo = AnyadirLinea(lineas, {{"cantidad", QString::fromLatin1(c.cantidad)},
                                                      {"importe_unidad", QString::fromLatin1(c.precio)},
                                                      {"descuento", QString::fromLatin1(c.descuento)}});
        if (c.rechazo) {
            EXPECT_EQ(rechazo, QString::fromUtf8(c.rechazo));
            EXPECT_TRUE(lineas.IsEmpty());
            EXPECT_EQ(doc->Datos().SImporte_Bruto.SValor, QStringLiteral("0,00"));
            EXPECT_EQ(ContarFilas(QStringLiteral("facturas_lineas")), lineasAntes);
            continue;
        }
        ASSERT_TRUE(rechazo.isEmpty()) << rechazo.toStdString();
        EXPECT_EQ(doc->Datos().SImporte_Bruto.SValor, QString::fromLatin1(c.base));
        ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();

        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT l.cantidad, l.importe_unidad, l.importe_base, l.importe_base_dec,"
                                                 "       f.importe_bruto, f.importe_bruto_dec"
                                                 "  FROM facturas_lineas l JOIN facturas f ON f.id = l.ref_cabecera"
                                                 " WHERE f.id = :id"),
                                  {{QStringLiteral("id"), doc->IId.IValor}}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("cantidad")).AsString(), QString::fromLatin1(c.cantidadGuardada));
        EXPECT_EQ(q.FieldByName(QStringLiteral("importe_unidad")).AsString(), QString::fromLatin1(c.precioGuardado));
        for (const char *columna : {"importe_base", "importe_bruto"}) {
            EXPECT_EQ(q.FieldByName(QLatin1String(columna)).AsString(), QString::fromLatin1(c.base)) << columna;
            EXPECT_EQ(FormatearNumero(2, q.FieldByName(QLatin1String(columna) + QStringLiteral("_dec")).AsFloat()),
                      QString::fromLatin1(c.base))
                << columna << "_dec";
        }
    }
}

// A line that reaches the save without its line step (a program filling
// the lines itself) is refused there, with nothing written, rather than cut.
TEST_P(CifrasDeLineaEnTexto, LaCifraQueLlegaAlGuardarSinCaberSeRechazaSinEscribirNada)
{
    auto doc = Factura();
    TQorMemTable &lineas = *doc->Datos().Lineas;
    doc->AsignarCalcularBeforePost(false);
    lineas.Append();
    lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Mercancía"));
    lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2,000"));
    lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("1.000.000.000.000,1250"));
    lineas.FieldByName(QStringLiteral("calc_accion")).SetAsString(QStringLiteral("I"));
    lineas.Post();
    doc->AsignarCalcularBeforePost(true);

    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_FALSE(doc->FalloAlGuardar);   // a refusal, not a fault
    EXPECT_TRUE(doc->Errores.contains(QStringLiteral(
        "No se ha podido guardar: el campo «precio» de la línea 1 admite como máximo 999.999.999.999,9999 "
        "y vale 1.000.000.000.000,1250.")))
        << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("facturas")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("facturas_lineas")), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(CifrasDeLineaEnTexto);

} // namespace
