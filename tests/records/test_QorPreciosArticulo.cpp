// Price entry of the article screens: the amount changed last decides, the
// "version_quorvel" variant keeps a typed net, the supplier's purchase
// price, the clipboard's seven lines and the tax rates valid on a day.
#include "PruebaBaseDatos.h"
#include "QorPreciosArticulo.h"
#include "QorQuery.h"

#include <gtest/gtest.h>

namespace {

struct CasoPrecio {
    // caso labels the failure. pantalla holds the amounts as shown and referencia those from
    // before the edit; the amount that differs from its reference is taken as the one typed last.
    // netoExacto selects the variant that keeps a typed net.
    const char *caso;
    TQorPreciosArticulo pantalla, referencia;
    const char *impuesto;
    bool netoExacto;
    TQorPreciosArticulo esperado;
};

class PreciosArticulo : public ::testing::TestWithParam<CasoPrecio> {};

TEST_P(PreciosArticulo, MandaElImporteCambiadoElUltimo)
{
    const CasoPrecio c = GetParam();
    const TQorPreciosArticulo r =
        RecalcularPreciosArticulo(c.pantalla, c.referencia, QString::fromLatin1(c.impuesto), c.netoExacto);
    // Each amount is compared as formatted text, so the grouping dots and the two decimals are
    // part of what is checked.
    EXPECT_EQ(r.Bruto, c.esperado.Bruto) << c.caso;
    EXPECT_EQ(r.Iva, c.esperado.Iva) << c.caso;
    EXPECT_EQ(r.Neto, c.esperado.Neto) << c.caso;
}

// The zero amount as the screens format it.
const QString k0 = QStringLiteral("0,00");
// Builds prices as base, tax, net and tax class. The class defaults to 3, so a case differs only
// when it names another class.
TQorPreciosArticulo P(const char *b, const char *i, const char *n, int tipo = 3)
{
    return {QString::fromUtf8(b), QString::fromUtf8(i), QString::fromUtf8(n), tipo};
}

// In "neto que no se reparte", net 10 / 1,21 = 8,26 base and 8,26 × 0,21 = 1,73 tax, so the net
// becomes 9,99. With netoExacto the typed 10,00 stays and the tax is 10,00 − 8,26 = 1,74. "1.000"
// equals 1.000,00 in value, so nothing counts as changed and it is only reformatted.
INSTANTIATE_TEST_SUITE_P(
    Casos, PreciosArticulo,
    ::testing::Values(
        CasoPrecio{"neto tecleado en uno nuevo", P("0,00", "0,00", "121"), P("0,00", "0,00", "0,00"), "21,00", false,
                   P("100,00", "21,00", "121,00")},
        CasoPrecio{"base tecleada despues", P("50", "21,00", "121,00"), P("100,00", "21,00", "121,00"), "21,00", false,
                   P("50,00", "10,50", "60,50")},
        CasoPrecio{"cambio de tipo recalcula desde la base", P("100,00", "21,00", "121,00", 2),
                   P("100,00", "21,00", "121,00", 3), "10,00", false, P("100,00", "10,00", "110,00")},
        CasoPrecio{"neto que no se reparte exacto", P("100,00", "21,00", "10"), P("100,00", "21,00", "121,00"), "21,00",
                   false, P("8,26", "1,73", "9,99")},
        CasoPrecio{"version_quorvel guarda el neto", P("100,00", "21,00", "10"), P("100,00", "21,00", "121,00"),
                   "21,00", true, P("8,26", "1,74", "10,00")},
        CasoPrecio{"nada cambiado", P("1.000", "210,00", "1.210,00"), P("1.000,00", "210,00", "1.210,00"), "21,00",
                   false, P("1.000,00", "210,00", "1.210,00")},
        CasoPrecio{"sin impuesto", P("0,00", "0,00", "30"), P("0,00", "0,00", "0,00"), "0,00", false,
                   P("30,00", "0,00", "30,00")},
        // Thirteen whole figures: a double has lost the cent of the net.
        CasoPrecio{"base de trece cifras", P("9.999.999.999.999,99", "0,00", "0,00"), P("0,00", "0,00", "0,00"),
                   "21,00", false, P("9.999.999.999.999,99", "2.100.000.000.000,00", "12.099.999.999.999,99")},
        CasoPrecio{"neto de catorce cifras", P("0,00", "0,00", "12.099.999.999.999,99"), P("0,00", "0,00", "0,00"),
                   "21,00", false, P("9.999.999.999.999,99", "2.100.000.000.000,00", "12.099.999.999.999,99")},
        CasoPrecio{"version_quorvel con un neto de catorce cifras", P("0,00", "0,00", "12.099.999.999.999,98"),
                   P("0,00", "0,00", "0,00"), "21,00", true,
                   P("9.999.999.999.999,98", "2.100.000.000.000,00", "12.099.999.999.999,98")}));

TEST(PreciosProveedor, DesdeLaBaseODesdeElNeto)
{
    // true means start from the base: 100 gives 21,00 tax and 121,00 net.
    const TQorPreciosArticulo base = RecalcularPreciosProveedor(QStringLiteral("100"), k0, QStringLiteral("21,00"), true);
    EXPECT_EQ(base.Iva, QStringLiteral("21,00"));
    EXPECT_EQ(base.Neto, QStringLiteral("121,00"));
    const TQorPreciosArticulo neto =
        RecalcularPreciosProveedor(QStringLiteral("5"), QStringLiteral("60,5"), QStringLiteral("21,00"), false);
    EXPECT_EQ(neto.Bruto, QStringLiteral("50,00"));
    EXPECT_EQ(neto.Iva, QStringLiteral("10,50"));
    EXPECT_EQ(neto.Neto, QStringLiteral("60,50"));
    // Exact at thirteen whole figures, from either side.
    const TQorPreciosArticulo grande =
        RecalcularPreciosProveedor(QStringLiteral("9.999.999.999.999,99"), k0, QStringLiteral("21,00"), true);
    EXPECT_EQ(grande.Iva, QStringLiteral("2.100.000.000.000,00"));
    EXPECT_EQ(grande.Neto, QStringLiteral("12.099.999.999.999,99"));
    const TQorPreciosArticulo desdeNeto =
        RecalcularPreciosProveedor(k0, QStringLiteral("12.099.999.999.999,99"), QStringLiteral("21,00"), false);
    EXPECT_EQ(desdeNeto.Bruto, QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(desdeNeto.Iva, QStringLiteral("2.100.000.000.000,00"));
}

TEST(Portapapeles, SieteLineasConSusRotulos)
{
    TQorDatosPortapapelesArticulo d;
    d.Referencia = QStringLiteral("1042");
    d.Proveedor = QStringLiteral("Taller Ruiz");
    d.CodigoCompra = QStringLiteral("F-2026-17");
    d.Codigo = QStringLiteral("TR-9");
    d.FechaCompra = QStringLiteral("02/03/2026");
    d.ImpCoste = QStringLiteral("12,00");
    d.ImpNeto = QStringLiteral("39,95");
    // Each caption is padded to twelve characters, so the values line up in one column.
    EXPECT_EQ(TextoPortapapelesArticulo(d).split(QLatin1Char('\n')),
              (QStringList{"Referencia: 1042", "Proveedor:  Taller Ruiz", "Fra:        F-2026-17", "Ref:        TR-9",
                           "FC:         02/03/2026", "CODIGO:     12,00", "PVP:        39,95"}));
    // Without a supplier its lines stay, empty after the caption.
    EXPECT_EQ(TextoPortapapelesArticulo({}).split(QLatin1Char('\n')).size(), 7);
}

class TiposVigentes : public PruebaBaseDatos {};

TEST_P(TiposVigentes, SoloLosQueCubrenElDiaConElPredeterminado)
{
    CrearEsquema({QStringLiteral("tipo_impuestos")});
    // Inserts one rate with a class, amount, date range and default flag. The lambda captures by
    // reference so it can use Conexion().
    const auto tipo = [&](int slot, const char *cantidad, const QDate &desde, const QDate &hasta, int defecto) {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), slot);
        q.Campos.AddString(QStringLiteral("cantidad"), QLatin1String(cantidad));
        q.Campos.AddDate(QStringLiteral("desdefecha"), desde);
        q.Campos.AddDate(QStringLiteral("hastafecha"), hasta);
        q.Campos.AddInteger(QStringLiteral("predeterminado"), defecto);
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
    };
    const QDate dia(2026, 6, 15);
    // This rate ended in 2012, so it does not cover the day.
    tipo(3, "18,00", QDate(2000, 1, 1), QDate(2012, 8, 31), 1);
    tipo(3, "21,00", QDate(2012, 9, 1), QDate(2099, 12, 31), 1);
    tipo(2, "10,00", QDate(2012, 9, 1), QDate(2099, 12, 31), 0);
    // A range of a single day that is that day counts as covering it.
    tipo(1, "4,00", dia, dia, 0);
    const QVector<TQorTipoImpuestoVigente> tipos = LeerTiposImpuestoVigentes(Conexion(), dia);
    // The expectations fix the order: first the default 21,00, then class 2, then the 4,00.
    ASSERT_EQ(tipos.size(), 3);
    EXPECT_EQ(tipos[0].Cantidad, QStringLiteral("21,00"));
    EXPECT_TRUE(tipos[0].Predeterminado);
    EXPECT_EQ(tipos[1].Ref_TipoPorcen, 2);
    EXPECT_EQ(tipos[2].Cantidad, QStringLiteral("4,00"));
    // On 2010-01-01 only the 18,00 rate covers the day.
    EXPECT_EQ(LeerTiposImpuestoVigentes(Conexion(), QDate(2010, 1, 1)).size(), 1);
}

INSTANCIAR_CON_AMBOS_DRIVERS(TiposVigentes);

} // namespace
