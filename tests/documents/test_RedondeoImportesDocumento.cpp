// The tax of a line whose base times its rate falls on a half cent, at every
// magnitude an amount can have: the line's IVA is that product rounded half
// away from zero, its net is base + IVA, the header's IVA and net are the
// line's, and the texts and their numbers are saved and read back so. Every
// expectation is worked out in whole cents.

#include "ImportesDePrueba.h"
#include "ImportesDocumentoDePrueba.h"
#include "QorClasesBase.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>
#include <vector>

namespace {

using TMD = TQorTipoMaestroDetalle;

struct CasoLinea {
    TMD tipo;
    QString cantidad, precio;
    qint64 baseCentimos;
    int porcentaje;
};

// The two lines that were stored one cent off, and bases of every size from
// ten to a thousand million whose IVA at 21 % or 10 % is exactly a half cent
// (the base typed as the price of one unit), some of them negative.
std::vector<CasoLinea> Casos()
{
    std::vector<CasoLinea> casos{
        {TMD::wvMDAlbaranVenta, QStringLiteral("99.045"), QStringLiteral("4,50"), 44570250, 21},
        {TMD::wvMDFacturaVenta, QStringLiteral("69.393"), QStringLiteral("4,50"), 31226850, 21},
    };
    for (int porcentaje : {21, 10}) {
        for (qint64 magnitud = 1000; magnitud <= 100000000000LL; magnitud *= 10) {   // 10,00 .. 1.000.000.000,00
            // the first base from this magnitude on (plus a few digits) whose IVA ends in half a cent
            qint64 base = magnitud + 4321 % magnitud;
            while ((base * porcentaje) % 100 != 50)
                ++base;
            const bool negativo = (magnitud / 1000) % 3 == 2;
            casos.push_back({TMD::wvMDFacturaVenta, negativo ? QStringLiteral("-1") : QStringLiteral("1"),
                             TextoDeCentimos(base), negativo ? -base : base, porcentaje});
        }
    }
    return casos;
}

class RedondeoImportesDocumento : public PruebaImportesDocumento {
protected:
    // One row of `sql` (bound :id): each column's text, and the number of
    // its "_dec" twin as the database gives it back.
    struct Fila {
        QMap<QString, QString> Texto;
        QMap<QString, double> Numero;
    };
    Fila Leer(const QString &sql, int id, const QStringList &columnas)
    {
        TQorQuery q(Conexion());
        Fila fila;
        if (!q.EjecutaOpen(sql, {{QStringLiteral("id"), id}}))
            return fila;
        for (const QString &c : columnas) {
            fila.Texto[c] = q.FieldByName(c).AsString();
            fila.Numero[c] = q.FieldByName(c + QStringLiteral("_dec")).AsFloat();
        }
        return fila;
    }

};

TEST_P(RedondeoImportesDocumento, ElIvaDeLaLineaEsSuBasePorElTipoRedondeadoYLaCabeceraLoSigue)
{
    const QStringList importes{QStringLiteral("importe_base"), QStringLiteral("importe_iva"), QStringLiteral("importe_neto")};
    qint64 ivaDelDia = 0, netoDelDia = 0;   // the invoices', in cents
    for (const CasoLinea &c : Casos()) {
        const qint64 iva = IvaEnCentimos(c.baseCentimos, c.porcentaje);
        if (c.tipo == TMD::wvMDFacturaVenta) {
            ivaDelDia += iva;
            netoDelDia += c.baseCentimos + iva;
        }
        const QMap<QString, QString> esperado{{QStringLiteral("importe_base"), TextoDeCentimos(c.baseCentimos)},
                                              {QStringLiteral("importe_iva"), TextoDeCentimos(iva)},
                                              {QStringLiteral("importe_neto"), TextoDeCentimos(c.baseCentimos + iva)}};
        SCOPED_TRACE((c.cantidad + QStringLiteral(" x ") + c.precio + QStringLiteral(" al %1 %").arg(c.porcentaje))
                         .toStdString());

        TQorGMaestroDetalle doc(nullptr, &contexto_, c.tipo);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 3));
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &lineas = *doc.Datos().Lineas;
        lineas.Append();
        lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Mercancía"));
        lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(c.cantidad);
        lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(c.precio);
        lineas.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::number(c.porcentaje));
        lineas.Post();

        // In the document: the line, and the header that has only that line.
        lineas.First();
        for (const QString &columna : importes)
            EXPECT_EQ(lineas.FieldByName(columna).AsString(), esperado[columna]) << "línea " << qPrintable(columna);
        const TQorDatosMaestroDetalle &d = doc.Datos();
        EXPECT_EQ(d.SImporte_Bruto.SValor, esperado[QStringLiteral("importe_base")]);
        EXPECT_EQ(d.SImporte_Iva.SValor, esperado[QStringLiteral("importe_iva")]);
        EXPECT_EQ(d.SImporte_Neto.SValor, esperado[QStringLiteral("importe_neto")]);

        // Saved and read back: each text and its number.
        ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        const QString tabla = c.tipo == TMD::wvMDAlbaranVenta ? QStringLiteral("albaranes") : QStringLiteral("facturas");
        const Fila linea = Leer(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("_lineas WHERE ref_cabecera = :id"),
                                doc.IId.IValor, importes);
        for (const QString &columna : importes) {
            EXPECT_EQ(linea.Texto[columna], esperado[columna]) << "línea guardada " << qPrintable(columna);
            EXPECT_EQ(linea.Numero[columna], TextoANumero(esperado[columna])) << "línea guardada " << qPrintable(columna) << "_dec";
        }
        const QStringList deCabecera{QStringLiteral("importe_bruto"), QStringLiteral("importe_iva"), QStringLiteral("importe_neto")};
        const Fila cabecera = Leer(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE id = :id"), doc.IId.IValor, deCabecera);
        for (int i = 0; i < deCabecera.size(); ++i) {
            const QString &columna = deCabecera.at(i);
            EXPECT_EQ(cabecera.Texto[columna], esperado[importes.at(i)]) << "cabecera guardada " << qPrintable(columna);
            EXPECT_EQ(cabecera.Numero[columna], TextoANumero(esperado[importes.at(i)]))
                << "cabecera guardada " << qPrintable(columna) << "_dec";
        }
    }

    // The day's cash row adds up the invoices as they were stored.
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT importe_iva_ventas, importe_neto_ventas FROM cajas_diarias")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("importe_iva_ventas")).AsString(), TextoDeCentimos(ivaDelDia));
    EXPECT_EQ(q.FieldByName(QStringLiteral("importe_neto_ventas")).AsString(), TextoDeCentimos(netoDelDia));
}

INSTANCIAR_CON_AMBOS_DRIVERS(RedondeoImportesDocumento);

} // namespace
