// On a machine whose locale is C (C.UTF-8, as this one and CI), what Qt shows
// by itself is Spanish (the calendar and the charts: test_FIRentabilidad.cpp),
// while the program's own conversions of stored amounts keep their fixed
// formats: an amount written to the database and read back is the same text
// and the same number.
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorQuery.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class FormatoRegionalPantallas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas"});
    }
};

TEST_P(FormatoRegionalPantallas, UnImporteGuardadoSeLeeIgual)
{
    // What is shown follows the Spanish locale...
    EXPECT_EQ(QLocale().toString(12345.5, 'f', 2), QStringLiteral("12.345,50"));
    // ...and the stored amount its fixed format, both ways.
    const QString texto = FormatearNumero(2, TextoANumero(QStringLiteral("1234,5")));
    ASSERT_EQ(texto, QStringLiteral("1.234,50"));
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("id"), 40);
        q.Campos.AddString(QStringLiteral("importe_neto"), texto);
        q.Campos.AddFloat(QStringLiteral("importe_neto_dec"), TextoANumero(texto));
        q.EjecutaInsert(QStringLiteral("facturas"));
    }
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT importe_neto, importe_neto_dec FROM facturas WHERE id = 40")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("importe_neto")).AsString(), QStringLiteral("1.234,50"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("importe_neto_dec")).AsFloat(), 1234.5);
    EXPECT_DOUBLE_EQ(TextoANumero(q.FieldByName(QStringLiteral("importe_neto")).AsString()), 1234.5);
    EXPECT_EQ(FormatearNumero(2, q.FieldByName(QStringLiteral("importe_neto_dec")).AsFloat()), texto);
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(FormatoRegionalPantallas);
