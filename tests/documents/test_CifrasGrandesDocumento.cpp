// Lines at 21 %, 10 % and 4 % whose bases have 11, 12 and 13 whole digits,
// up to the most an amount column holds (9.999.999.999.999,99; a negative
// one -999.999.999.999,99): each figure of the line, the header and the day's
// cash row is base × rate rounded half away from zero, worked out in whole
// cents; a line with a figure past its column is refused when it is posted,
// with the most the column holds, and leaves the document as it was.

#include "ImportesDePrueba.h"
#include "ImportesDocumentoDePrueba.h"
#include "QorClasesBase.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <vector>

namespace {

constexpr qint64 kMaximo = 999999999999999LL;   // 9.999.999.999.999,99
constexpr qint64 kMinimo = -99999999999999LL;   // -999.999.999.999,99

struct CasoCifrasGrandesDocumento {
    const char *cantidad;
    qint64 precio;   // cents
    int tipo;
    qint64 Base() const { return QByteArray(cantidad).toLongLong() * precio; }
    bool Cabe() const
    {
        const qint64 neto = Base() + IvaEnCentimos(Base(), tipo);
        return Base() <= kMaximo && neto <= kMaximo && Base() >= kMinimo && neto >= kMinimo;
    }
};

// The two lines that were one cent off, half cents at every size, the most
// a column holds, and lines past it.
const std::vector<CasoCifrasGrandesDocumento> kCasos{
    {"1", 9999999999969LL, 21},     // 99.999.999.999,69: its net was stored ,63
    {"1", 250000000000012LL, 4},    // 2.500.000.000.000,12: its IVA was stored ,01
    {"1", 9999999999995LL, 10},     // 11 digits, IVA on a half cent
    {"1", 1234567890113LL, 4},
    {"1", 50000000000050LL, 21},    // 12 digits
    {"1", 12345678901235LL, 10},
    {"1", 99999999999999LL, 4},
    {"7", 14285714285715LL, 21},    // 7 × 142.857.142.857,15
    {"-1", 50000000000050LL, 21},   // a negative net of 12 digits
    {"1", 876543210987655LL, 10},   // 13 digits
    {"1", 826446280991735LL, 21},   // net 9.999.999.999.999,99, the most
    {"1", 900000000000005LL, 21},   // net past the most: refused
    {"1", 999999999999999LL, 10},   // base the most, net past it: refused
    {"-1", 100000000000000LL, 4},   // -1.000.000.000.000,00: refused
    {"3", 400000000000000LL, 4},    // 12.000.000.000.000,00 from a fitting price: refused
};

class CifrasGrandesDocumento : public PruebaImportesDocumento {
protected:
    static QString Anyadir(TQorMemTable &lineas, const char *cantidad, const QString &precio, int tipo)
    {
        return AnyadirLinea(lineas, {{"cantidad", QString::fromLatin1(cantidad)},
                                     {"importe_unidad", precio},
                                     {"porcentaje_impuesto", QString::number(tipo)}});
    }

    // The texts of a row of `sql` (bound :id) and, for each, its "_dec" twin
    // read back as an amount text.
    QMap<QString, QString> Leer(const QString &sql, int id, const QStringList &columnas)
    {
        TQorQuery q(Conexion());
        QMap<QString, QString> fila;
        if (!q.EjecutaOpen(sql, {{QStringLiteral("id"), id}}))
            return fila;
        for (const QString &c : columnas) {
            fila[c] = q.FieldByName(c).AsString();
            fila[c + QStringLiteral("_dec")] = FormatearNumero(2, q.FieldByName(c + QStringLiteral("_dec")).AsFloat());
        }
        return fila;
    }

};

TEST_P(CifrasGrandesDocumento, CadaCifraEsExactaOLaLineaSeRechazaAlAceptarla)
{
    QDate dia(2024, 6, 1);
    for (const CasoCifrasGrandesDocumento &c : kCasos) {
        dia = dia.addDays(1);   // a cash day each
        const qint64 base = c.Base(), iva = IvaEnCentimos(base, c.tipo), neto = base + iva;
        SCOPED_TRACE(QStringLiteral("%1 x %2 al %3 %").arg(QLatin1String(c.cantidad), TextoDeCentimos(c.precio)).arg(c.tipo).toStdString());

        TQorGMaestroDetalle doc(nullptr, &contexto_, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, dia);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &lineas = *doc.Datos().Lineas;
        const QString rechazo = Anyadir(lineas, c.cantidad, TextoDeCentimos(c.precio), c.tipo);
        const TQorDatosMaestroDetalle &d = doc.Datos();
        if (!c.Cabe()) {
            EXPECT_TRUE(rechazo.startsWith(QStringLiteral("No se puede aceptar la línea: el campo «importe_")))
                << rechazo.toStdString();
            EXPECT_TRUE(rechazo.contains(base < 0 ? QStringLiteral("mínimo -999.999.999.999,99")
                                                  : QStringLiteral("máximo 9.999.999.999.999,99")))
                << rechazo.toStdString();
            EXPECT_TRUE(lineas.IsEmpty());
            EXPECT_EQ(d.SImporte_Neto.SValor, QStringLiteral("0,00"));
            continue;
        }
        ASSERT_TRUE(rechazo.isEmpty()) << rechazo.toStdString();
        const QMap<QString, QString> esperado{{QStringLiteral("importe_base"), TextoDeCentimos(base)},
                                              {QStringLiteral("importe_iva"), TextoDeCentimos(iva)},
                                              {QStringLiteral("importe_neto"), TextoDeCentimos(neto)}};
        lineas.First();
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
            EXPECT_EQ(lineas.FieldByName(it.key()).AsString(), it.value()) << "línea " << qPrintable(it.key());
        EXPECT_EQ(d.SImporte_Bruto.SValor, TextoDeCentimos(base));
        EXPECT_EQ(d.SImporte_Iva.SValor, TextoDeCentimos(iva));
        EXPECT_EQ(d.SImporte_Neto.SValor, TextoDeCentimos(neto));

        ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        const QMap<QString, QString> linea = Leer(QStringLiteral("SELECT * FROM facturas_lineas WHERE ref_cabecera = :id"),
                                                  doc.IId.IValor, esperado.keys());
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            EXPECT_EQ(linea[it.key()], it.value()) << "línea guardada " << qPrintable(it.key());
            EXPECT_EQ(linea[it.key() + QStringLiteral("_dec")], it.value()) << "línea guardada " << qPrintable(it.key()) << "_dec";
        }
        const QMap<QString, QString> cabecera =
            Leer(QStringLiteral("SELECT * FROM facturas WHERE id = :id"), doc.IId.IValor,
                 {QStringLiteral("importe_bruto"), QStringLiteral("importe_iva"), QStringLiteral("importe_neto")});
        for (const QString &columna : {QStringLiteral("importe_iva"), QStringLiteral("importe_neto")}) {
            EXPECT_EQ(cabecera[columna], esperado[columna]) << "cabecera guardada " << qPrintable(columna);
            EXPECT_EQ(cabecera[columna + QStringLiteral("_dec")], esperado[columna]) << "cabecera guardada " << qPrintable(columna);
        }
        EXPECT_EQ(cabecera[QStringLiteral("importe_bruto_dec")], TextoDeCentimos(base));
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT importe_iva_ventas, importe_neto_ventas FROM cajas_diarias"
                                                 " WHERE fecha = :fecha"),
                                  {{QStringLiteral("fecha"), dia}}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("importe_iva_ventas")).AsString(), TextoDeCentimos(iva));
        EXPECT_EQ(q.FieldByName(QStringLiteral("importe_neto_ventas")).AsString(), TextoDeCentimos(neto));
    }
}

// One document with a line of each rate and size: each slot's IVA is its
// base × its rate, the header's IVA their sum, the net base + IVA.
TEST_P(CifrasGrandesDocumento, LaCabeceraSumaLasTresTasasExactamente)
{
    TQorGMaestroDetalle doc(nullptr, &contexto_, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 7, 1));
    doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
    TQorMemTable &lineas = *doc.Datos().Lineas;
    const struct {
        int tipo;
        qint64 base;
    } porTasa[] = {{21, 9999999999969LL}, {10, 12345678901235LL}, {4, 250000000000012LL}};
    qint64 bruto = 0, iva = 0;
    for (const auto &l : porTasa) {
        ASSERT_TRUE(Anyadir(lineas, "1", TextoDeCentimos(l.base), l.tipo).isEmpty());
        bruto += l.base;
        iva += IvaEnCentimos(l.base, l.tipo);
    }
    const TQorDatosMaestroDetalle &d = doc.Datos();
    EXPECT_EQ(d.SImporte_Iva3.SValor, TextoDeCentimos(IvaEnCentimos(porTasa[0].base, 21)));
    EXPECT_EQ(d.SImporte_Iva2.SValor, TextoDeCentimos(IvaEnCentimos(porTasa[1].base, 10)));
    EXPECT_EQ(d.SImporte_Iva1.SValor, TextoDeCentimos(IvaEnCentimos(porTasa[2].base, 4)));
    EXPECT_EQ(d.SImporte_Bruto.SValor, TextoDeCentimos(bruto));
    EXPECT_EQ(d.SImporte_Iva.SValor, TextoDeCentimos(iva));
    EXPECT_EQ(d.SImporte_Neto.SValor, TextoDeCentimos(bruto + iva));
    ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QString> cabecera = Leer(QStringLiteral("SELECT * FROM facturas WHERE id = :id"), doc.IId.IValor,
                                                 {QStringLiteral("importe_neto"), QStringLiteral("importe_iva1")});
    EXPECT_EQ(cabecera[QStringLiteral("importe_neto_dec")], TextoDeCentimos(bruto + iva));
    EXPECT_EQ(cabecera[QStringLiteral("importe_iva1_dec")], TextoDeCentimos(IvaEnCentimos(porTasa[2].base, 4)));
}

INSTANCIAR_CON_AMBOS_DRIVERS(CifrasGrandesDocumento);

} // namespace
