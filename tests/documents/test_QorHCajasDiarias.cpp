// The cash-day list on SQLite and MariaDB over the rows the document engine
// writes: the columns of each day, the seven totals against the documents,
// the company restriction with the rows of no company, the date range and
// the venue and till filters (in memory, and in the totals alike).
#include "CajasDiariasDePrueba.h"

#include "QorClasesBase.h"
#include "QorFrameListado.h"
#include "QorHCajasDiarias.h"
#include "QorHMaestroDetalle.h"

#include <gtest/gtest.h>

namespace {

class HistoricoCajasDiarias : public PruebaCajasDiarias {
protected:
    // Builds a list over the fixture's Parametros with the timer for totals switched off. The
    // tests call ObtenerValorTotal straight after EjecutaConsulta with no wait in between. With a
    // frame, the filters take their values from it; without one, frame stays nullptr.
    std::unique_ptr<TQorHCajasDiarias> Lista(TQorFrameListado *frame = nullptr)
    {
        auto lista = std::make_unique<TQorHCajasDiarias>(nullptr, &Parametros, frame);
        lista->BDesactivaTimerTotales = true;
        return lista;
    }

    // The days listed, "fecha/empresa" in their order.
    static QStringList Dias(TQorHCajasDiarias &lista)
    {
        QStringList dias;
        // Walks the cursor from First to Eof, so afterwards it sits past the last row. A caller
        // that reads Campos must call First again. A day of company 2 on 4 June gives "04/06/2"; a
        // row of company -1 gives "04/06/-1".
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
            dias << lista.Campos->DFecha.DValor.toString(QStringLiteral("dd/MM")) + QLatin1Char('/') +
                        QString::number(lista.Campos->IRef_Empresa.IValor);
        return dias;
    }

    // Reads a total back through its formatted text, so "101,20" becomes 101.2 and the comparison
    // goes through the same formatting the list shows.
    static double Total(TQorHCajasDiarias &lista, const char *alias)
    {
        return TextoANumero(lista.ObtenerValorTotal(QLatin1String(alias)));
    }

    // Writes a cajas_diarias row directly, with no document behind it, so a company, venue or till
    // the documents don't produce can appear. The net goes in twice: as text formatted to two
    // decimals and as a float.
    void CajaSuelta(int empresa, const QDate &fecha, int local, int tpv, double neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddInteger(QStringLiteral("ref_local"), local);
        q.Campos.AddInteger(QStringLiteral("ref_tpv"), tpv);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddString(QStringLiteral("importe_neto_ventas"), FormatearNumero(2, neto));
        q.Campos.AddFloat(QStringLiteral("importe_neto_ventas_dec"), neto);
        q.Campos.AddFloat(QStringLiteral("importe_base_gastos_dec"), 1);
        q.EjecutaInsert(QStringLiteral("cajas_diarias"));
    }
};

TEST_P(HistoricoCajasDiarias, CadaDiaConSusImportesYLosSieteTotalesSonLasSumasDeLosDocumentos)
{
    // Day 2 nets 15,00 + 1,50 = 16,50, of which 10,00 is collected and 6,50 is pending. Day 1 nets
    // 70,00 + 14,70 = 84,70, split as 24,20 cash + 60,50 other. Its expenses are 30,00 + 6,30 =
    // 36,30.
    DocumentosDeDosDias();
    auto lista = Lista();
    lista->EjecutaConsulta(-1);
    // Newest first; the other company's day is not the user's.
    ASSERT_EQ(Dias(*lista), (QStringList{"04/06/2", "03/06/2"}));

    // Dias left the cursor at the end, so it is rewound to the newest day before the fields are
    // read.
    lista->Registros->First();
    const TCamposConsultaCajasDiarias &c = *lista->Campos;
    EXPECT_EQ(c.SImporte_Base_Ventas.SValor, QStringLiteral("15,00"));
    EXPECT_EQ(c.SImporte_Iva_Ventas.SValor, QStringLiteral("1,50"));
    EXPECT_EQ(c.SImporte_Neto_Ventas.SValor, QStringLiteral("16,50"));
    EXPECT_EQ(c.SImporte_Beneficio_Ventas.SValor, QStringLiteral("9,00"));
    EXPECT_EQ(c.SImporte_Cobro_Ventas.SValor, QStringLiteral("10,00"));
    EXPECT_EQ(c.SImporte_Pendiente_Cobro_Ventas.SValor, QStringLiteral("6,50"));
    EXPECT_EQ(c.SVentas_En_Otros.SValor, QStringLiteral("10,00"));
    EXPECT_EQ(c.SImporte_Neto_Gastos.SValor, QStringLiteral("0,00"));
    lista->Registros->Next();
    EXPECT_EQ(c.DFecha.DValor, kDia1);
    EXPECT_EQ(c.SImporte_Base_Ventas.SValor, QStringLiteral("70,00"));
    EXPECT_EQ(c.SImporte_Iva_Ventas.SValor, QStringLiteral("14,70"));
    EXPECT_EQ(c.SImporte_Neto_Ventas.SValor, QStringLiteral("84,70"));
    EXPECT_EQ(c.SImporte_Cobro_Ventas.SValor, QStringLiteral("84,70"));
    EXPECT_EQ(c.SImporte_Pendiente_Cobro_Ventas.SValor, QStringLiteral("0,00"));
    EXPECT_EQ(c.SVentas_En_Efectivo.SValor, QStringLiteral("24,20"));
    EXPECT_EQ(c.SVentas_En_Otros.SValor, QStringLiteral("60,50"));
    EXPECT_EQ(c.SImporte_Base_Gastos.SValor, QStringLiteral("30,00"));
    EXPECT_EQ(c.SImporte_Iva_Gastos.SValor, QStringLiteral("6,30"));
    EXPECT_EQ(c.SImporte_Neto_Gastos.SValor, QStringLiteral("36,30"));
    EXPECT_EQ(c.SImporte_Cobro_Gastos.SValor, QStringLiteral("36,30"));
    EXPECT_EQ(c.SCompras_En_Efectivo.SValor, QStringLiteral("36,30"));

    // The seven totals are the sums of the user's documents.
    const struct {
        const char *total, *tabla, *columna;
    } totales[] = {
        {"importe_base_ventas_dec", "facturas", "importe_bruto_dec"},
        {"importe_iva_ventas_dec", "facturas", "importe_iva_dec"},
        {"importe_neto_ventas_dec", "facturas", "importe_neto_dec"},
        {"importe_beneficio_ventas_dec", "facturas", "importe_beneficio_dec"},
        {"importe_base_gastos_dec", "facturas_gastos", "importe_bruto_dec"},
        {"importe_iva_gastos_dec", "facturas_gastos", "importe_iva_dec"},
        {"importe_neto_gastos_dec", "facturas_gastos", "importe_neto_dec"},
    };
    // EXPECT_GT keeps a pair of empty sums from matching as 0 against 0. Each total must equal its
    // table's column sum rounded to two decimals.
    for (const auto &t : totales) {
        SCOPED_TRACE(t.total);
        EXPECT_GT(Suma(t.tabla, t.columna), 0);
        EXPECT_DOUBLE_EQ(Total(*lista, t.total), RedondearNumero(2, false, Suma(t.tabla, t.columna)));
    }
    // 16,50 + 84,70 = 101,20. The "id" total is the row count, 2.
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("importe_neto_ventas_dec")), QStringLiteral("101,20"));
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("2"));

    // An empty list leaves the descriptors empty.
    lista->Filtros->DFechaDesde.DValor = QDate(2030, 1, 1);
    lista->Filtros->DFechaDesde.BActivo = true;
    lista->EjecutaConsulta(-1);
    EXPECT_TRUE(lista->Registros->IsEmpty());
    EXPECT_EQ(lista->Campos->IId.IValor, 0);
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("importe_neto_ventas_dec")), QStringLiteral("0,00"));
}

TEST_P(HistoricoCajasDiarias, EmpresaFechasLocalYCajaFiltranFilasYTotalesPorIgual)
{
    DocumentosDeDosDias();
    // Company -1 is listed only under "-TODAS-". Choosing company 2 leaves it out, as the "empresa
    // 2" case shows.
    CajaSuelta(-1, kDia2, 7, 1, 5);     // a row of no company: listed and summed
    // The day before kDia1, at venue 8 and till 2, is the only row the "caja 2" case keeps.
    CajaSuelta(2, kDia1.addDays(-1), 8, 2, 3);
    struct Caso {
        const char *nombre;
        int empresa;                    // 0: "-TODAS-"
        QDate desde, hasta;             // null: the picker is off
        int local, tpv;                 // 0: no filter
        QStringList dias;
        double netoVentas;
        int registros;
    };
    // In "todas", the net total is 101,20 from the documents, plus 5 from company -1, plus 3 from
    // the earlier day, which gives 109,20 over 4 rows. In "caja -1", only the two days written by
    // the document engine remain, because CajaSuelta's rows use tills 1 and 2.
    const Caso casos[] = {
        {"todas", 0, {}, {}, 0, 0, {"04/06/-1", "04/06/2", "03/06/2", "02/06/2"}, 101.20 + 5 + 3, 4},
        {"empresa 2", 2, {}, {}, 0, 0, {"04/06/2", "03/06/2", "02/06/2"}, 101.20 + 3, 3},
        {"empresa 5 (chosen by id)", 5, {}, {}, 0, 0, {"04/06/5"}, 1208.79, 1},
        {"desde el día 1", 0, kDia1, {}, 0, 0, {"04/06/-1", "04/06/2", "03/06/2"}, 101.20 + 5, 3},
        {"solo el día 1", 0, kDia1, kDia1, 0, 0, {"03/06/2"}, 84.70, 1},
        {"local 7", 0, {}, {}, 7, 0, {"04/06/-1"}, 5, 1},
        {"caja 2", 0, {}, {}, 0, 2, {"02/06/2"}, 3, 1},
        {"caja -1 (engine rows)", 2, {}, {}, 0, -1, {"04/06/2", "03/06/2"}, 101.20, 2},
    };
    TQorValoresFrameListado frame;
    auto lista = Lista(&frame);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A nonzero company is chosen by id with empty text. Zero sets the combo to "-TODAS-" with
        // id -1.
        if (c.empresa)
            frame.AsignarCombo(QStringLiteral("ref_empresa"), QString(), c.empresa);
        else
            frame.AsignarCombo(QStringLiteral("ref_empresa"), QStringLiteral("-TODAS-"), -1, false);
        // A null QDate is not valid, so the picker is set inactive and that end of the range is
        // open.
        frame.AsignarFecha(QStringLiteral("fechadesde"), c.desde, c.desde.isValid());
        frame.AsignarFecha(QStringLiteral("fechahasta"), c.hasta, c.hasta.isValid());
        if (c.local)
            frame.AsignarCombo(QStringLiteral("ref_local"), QString(), c.local);
        else
            frame.Quitar(QStringLiteral("ref_local"));
        if (c.tpv)
            frame.AsignarCombo(QStringLiteral("ref_tpv"), QString(), c.tpv);
        else
            frame.Quitar(QStringLiteral("ref_tpv"));
        // The same list serves every case. Its filters are re-read from the frame after each
        // change and before the query; without this, the previous case's filters would apply.
        lista->Filtros->InicializaFiltros();
        lista->EjecutaConsulta(-1);
        EXPECT_EQ(Dias(*lista), c.dias);
        // The expected values are double sums such as 101.20 + 5 + 3, so the comparison allows a
        // small tolerance.
        EXPECT_NEAR(Total(*lista, "importe_neto_ventas_dec"), c.netoVentas, 0.001);
        EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("id")), QString::number(c.registros));
    }
}

// Ten days of 9.999.999.999.999,99 and one of 0,01 add up past 2^53 cents,
// where a sum read back as a double has lost its cent.
TEST_P(HistoricoCajasDiarias, UnTotalPasadoDosALaCincuentaYTresCentimosEsExacto)
{
    // Ten rows of 9.999.999.999.999,99 add up to 99.999.999.999.999,90. The eleventh row brings it
    // to ,91, which is 9 999 999 999 999 991 cents, above 2^53 ≈ 9 007 199 254 740 992.
    for (int dia = 1; dia <= 10; ++dia)
        CajaSuelta(2, QDate(2024, 7, dia), -1, -1, 9999999999999.99);
    CajaSuelta(2, QDate(2024, 7, 11), -1, -1, 0.01);
    auto lista = Lista();
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(lista->ObtenerValorTotal(QStringLiteral("importe_neto_ventas_dec")), QStringLiteral("99.999.999.999.999,91"));
}

// The day's row holds the day's profit: an invoice whose base, tax and net
// are 0,00 but which cost 0,10 makes it, and its cost changed or the invoice
// deleted makes it again.
TEST_P(HistoricoCajasDiarias, UnCosteSinImportesRehaceElBeneficioDelDia)
{
    using TMD = TQorTipoMaestroDetalle;
    // Returns the day's stored profit for company 2 as "text|decimal". When EjecutaOpen reports
    // false, it returns "sin fila" instead.
    const auto beneficio = [this] {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT importe_beneficio_ventas, importe_beneficio_ventas_dec FROM cajas_diarias"
                                          " WHERE ref_empresa = 2 AND fecha = :fecha"),
                           {{QStringLiteral("fecha"), kDia1}}))
            return QStringLiteral("sin fila");
        return q.FieldByName(QStringLiteral("importe_beneficio_ventas")).AsString() + QLatin1Char('|') +
               FormatearNumero(2, q.FieldByName(QStringLiteral("importe_beneficio_ventas_dec")).AsFloat());
    };
    // The first invoice has zero amounts and a cost of 0,10, so the profit is -0,10. The second
    // adds 100,00 at zero cost: 100,00 - 0,10 = 99,90.
    Documento(TMD::wvMDFacturaVenta, 2, kDia1, "1", "0,00", "21,00", "0,10", 1, nullptr);
    EXPECT_EQ(beneficio(), QStringLiteral("-0,10|-0,10"));
    Documento(TMD::wvMDFacturaVenta, 2, kDia1, "1", "100,00", "21,00", "0", 1, nullptr);
    EXPECT_EQ(beneficio(), QStringLiteral("99,90|99,90"));

    TQorQuery q(Conexion());
    // The expected 99,75 shows this id is the invoice with the 0,10 cost: 100,00 - 0,25 = 99,75.
    // Changing the other invoice's cost would give 100,00 - 0,10 - 0,25 = 99,65.
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT min(id) FROM facturas")));
    const int id = q.Campo(0).AsInteger();
    {
        // The block ends the document before the day's row is read again.
        TQorGMaestroDetalle doc(nullptr, &Parametros, TMD::wvMDFacturaVenta);
        doc.CargarRegistro(id);
        ASSERT_EQ(doc.IId.IValor, id);
        TQorMemTable &t = *doc.Datos().Lineas;
        t.First();
        // The line must be posted into the in-memory table before GuardarRegistro saves it. Any
        // errors from the save are joined into the failure message.
        t.Edit();
        t.FieldByName(QStringLiteral("coste")).SetAsString(QStringLiteral("0,25"));
        t.Post();
        ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(beneficio(), QStringLiteral("99,75|99,75"));

    TQorValoresFrameListado frame;
    // The list is created with new and let go through Liberar, not delete.
    auto *lista = new TQorHistoricoMaestroDetalle(nullptr, &Parametros, TMD::wvMDFacturaVenta, &frame);
    lista->SetDesactivaTimerTotales(true);
    lista->EjecutaConsulta(-1);
    // Locate puts the cursor on that invoice, so EliminarRegistro acts on it. An empty string back
    // means it reported no error. With the 0,25 cost gone, the profit returns to 100,00.
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("id"), id));
    EXPECT_EQ(lista->EliminarRegistro(true), QString());
    lista->Liberar();
    EXPECT_EQ(beneficio(), QStringLiteral("100,00|100,00"));
}

} // namespace

// Runs every test of the fixture once per driver, on SQLite and on MariaDB.
INSTANCIAR_CON_AMBOS_DRIVERS(HistoricoCajasDiarias);
