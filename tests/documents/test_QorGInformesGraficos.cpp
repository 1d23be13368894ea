// The profit charts' figures on SQLite and MariaDB (with ONLY_FULL_GROUP_BY):
// the periods of a range by months and quarters with their short titles, the
// round ticks of a value axis, the income, expenses and profit of each period
// against the invoices, the totals in the money format with the tax's
// currency symbol, the expenses by type, cancelled invoices left out and the
// company restriction.
#include "PruebaBaseDatos.h"

#include "QorFrameListado.h"
#include "QorGInformesGraficos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(PeriodosGrafico, MesesYTrimestresDelRango)
{
    const struct {
        QDate desde, hasta;
        int agrupar;
        QStringList descripciones;
        QVector<int> ids;
    } casos[] = {
        {{2015, 11, 15}, {2016, 2, 10}, 2, {"4º Trim/2015", "1º Trim/2016"}, {201504, 201601}},
        {{2016, 3, 1}, {2016, 5, 31}, 1, {"Marzo/2016", "Abril/2016", "Mayo/2016"}, {201603, 201604, 201605}},
        {{2015, 11, 15}, {2016, 2, 10}, 1, {"Noviembre/2015", "Diciembre/2015", "Enero/2016", "Febrero/2016"},
         {201511, 201512, 201601, 201602}},
        {{2015, 2, 1}, {2016, 12, 1}, 2,
         {"1º Trim/2015", "2º Trim/2015", "3º Trim/2015", "4º Trim/2015", "1º Trim/2016", "2º Trim/2016", "3º Trim/2016",
          "4º Trim/2016"},
         {201501, 201502, 201503, 201504, 201601, 201602, 201603, 201604}},
        {{2016, 5, 1}, {2016, 3, 1}, 1, {}, {}},   // a range backwards has no period
        {{}, {2016, 3, 1}, 1, {}, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.desde.toString().toStdString() + " " + std::to_string(c.agrupar));
        QStringList descripciones;
        QVector<int> ids;
        for (const TQorPeriodoGrafico &p : TQorGestorInformesGraficos::CrearPeriodos(c.desde, c.hasta, c.agrupar)) {
            descripciones << p.descripcion;
            ids << p.id;
            EXPECT_EQ(p.importe_base_ventas, 0);
            EXPECT_EQ(p.ref_empresa, -1);
        }
        EXPECT_EQ(descripciones, c.descripciones);
        EXPECT_EQ(ids, c.ids);
    }
}

// What fits under a point of the chart: the short month and the year, or the quarter.
TEST(PeriodosGrafico, TitulosCortosParaElEje)
{
    const struct {
        QDate desde, hasta;
        int agrupar;
        QStringList cortas;
    } casos[] = {
        {{2026, 1, 1}, {2026, 12, 31}, 1,
         {"ene 2026", "feb 2026", "mar 2026", "abr 2026", "may 2026", "jun 2026", "jul 2026", "ago 2026", "sep 2026",
          "oct 2026", "nov 2026", "dic 2026"}},
        {{2025, 12, 1}, {2026, 1, 31}, 1, {"dic 2025", "ene 2026"}},
        {{2025, 11, 15}, {2026, 9, 30}, 2, {"4T 2025", "1T 2026", "2T 2026", "3T 2026"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.desde.toString().toStdString() + " " + std::to_string(c.agrupar));
        QStringList cortas;
        for (const TQorPeriodoGrafico &p : TQorGestorInformesGraficos::CrearPeriodos(c.desde, c.hasta, c.agrupar))
            cortas << p.descripcion_corta;
        EXPECT_EQ(cortas, c.cortas);
    }
}

// Ticks at 1, 2 or 5 times a power of ten, in whole amounts with the thousands
// dot, from a tick at or below the lowest value (and zero) to one at or above
// the highest.
TEST(EscalaGrafico, MarcasRedondasQueCubrenLosValores)
{
    const struct {
        double minimo, maximo;
        double paso;
        QStringList etiquetas;
    } casos[] = {
        {0, 2640, 500, {"0", "500", "1.000", "1.500", "2.000", "2.500", "3.000"}},
        {0, 2400, 500, {"0", "500", "1.000", "1.500", "2.000", "2.500"}},
        {-700, 2648, 500, {"-1.000", "-500", "0", "500", "1.000", "1.500", "2.000", "2.500", "3.000"}},
        {-2400, -100, 500, {"-2.500", "-2.000", "-1.500", "-1.000", "-500", "0"}},   // losses only: up to zero
        {300, 940, 200, {"0", "200", "400", "600", "800", "1.000"}},                 // zero is on the axis
        {0, 123456, 20000,
         {"0", "20.000", "40.000", "60.000", "80.000", "100.000", "120.000", "140.000"}},
        {0, 9, 2, {"0", "2", "4", "6", "8", "10"}},
        {0, 2.25, 1, {"0", "1", "2", "3"}},   // a tiny range: whole amounts, never "0,5"
        {0, 0.3, 1, {"0", "1"}},
        {0, 0, 1, {"0", "1"}},   // all zero
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.minimo) + " .. " + std::to_string(c.maximo));
        const TQorEscalaGrafico escala = TQorEscalaGrafico::Calcular(c.minimo, c.maximo);
        EXPECT_EQ(escala.Paso, c.paso);
        EXPECT_EQ(escala.Etiquetas(), c.etiquetas);
        const QVector<double> marcas = escala.Marcas();
        ASSERT_FALSE(marcas.isEmpty());
        EXPECT_EQ(marcas.first(), escala.Minimo);
        EXPECT_EQ(marcas.last(), escala.Maximo);
        EXPECT_LE(escala.Minimo, std::min(c.minimo, 0.0));
        EXPECT_GE(escala.Maximo, c.maximo);
    }
}

TEST(ImporteGrafico, ElFormatoDeDineroDelPrograma)
{
    EXPECT_EQ(TQorGestorInformesGraficos::TextoCentimos(240000, QStringLiteral("€")), QStringLiteral("2.400,00 €"));
    EXPECT_EQ(TQorGestorInformesGraficos::TextoCentimos(-123450, QStringLiteral("€")), QStringLiteral("-1.234,50 €"));
    EXPECT_EQ(TQorGestorInformesGraficos::TextoCentimos(0, QStringLiteral("$")), QStringLiteral("0,00 $"));
    EXPECT_EQ(TQorGestorInformesGraficos::TextoCentimos(240000, QString()), QStringLiteral("2.400,00"));
}

class InformesGraficos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_gastos", "tipo_gastos", "empresas", "usuarios", "usuarios_empresas"});
        if (EsMySQL())
            Sql("SET SESSION sql_mode = 'ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES'");
        Sql("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Sql("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda'), (5, 'Otra')");
        Sql("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Sql("INSERT INTO tipo_gastos (id, descripcion) VALUES (1, 'Alquiler'), (2, 'Luz')");
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Simbolo_Moneda = QStringLiteral("$");
        // sales: March 100 + 50 (a return counts), a cancelled 999, May 200; February is outside
        Factura("facturas", 2, {2016, 3, 4}, 1, 100);
        Factura("facturas", 2, {2016, 3, 20}, 2, 50);
        Factura("facturas", 2, {2016, 3, 21}, 3, 999);
        Factura("facturas", 2, {2016, 5, 2}, 1, 200);
        Factura("facturas", 2, {2016, 2, 27}, 1, 70);
        Factura("facturas", 5, {2016, 3, 4}, 1, 1000);   // another company's
        // expenses: March 30 rent, May 20 light and 5 rent
        Factura("facturas_gastos", 2, {2016, 3, 8}, 1, 30);
        Factura("facturas_gastos", 2, {2016, 5, 9}, 2, 20);
        Factura("facturas_gastos", 2, {2016, 5, 30}, 1, 5);
        Factura("facturas_gastos", 5, {2016, 5, 30}, 1, 400);
    }

    void Sql(const char *sql)
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql));
    }

    void Factura(const char *tabla, int empresa, const QDate &fecha, int tipo, double base)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddInteger(QStringLiteral("anyo"), fecha.year());
        q.Campos.AddInteger(QStringLiteral("mes"), fecha.month());
        q.Campos.AddInteger(QStringLiteral("ref_tipo_registro"), tipo);
        q.Campos.AddFloat(QStringLiteral("importe_bruto_dec"), base);
        q.Campos.AddFloat(QStringLiteral("importe_iva_dec"), base * 0.21);
        q.Campos.AddFloat(QStringLiteral("importe_neto_dec"), base * 1.21);
        q.EjecutaInsert(QString::fromLatin1(tabla));
    }

    void Filtros(int empresa, const QDate &desde, const QDate &hasta, int agrupar)
    {
        if (empresa > 0)
            frame.AsignarCombo(QStringLiteral("ref_empresa"), QString(), empresa);
        else
            frame.Quitar(QStringLiteral("ref_empresa"));
        frame.AsignarFecha(QStringLiteral("desdefecha"), desde);
        frame.AsignarFecha(QStringLiteral("hastafecha"), hasta);
        frame.AsignarCombo(QStringLiteral("agrupar_por"), QString(), agrupar);
    }

    // "titulo: etiqueta=valor@x ..." of every series, for comparing at a glance.
    static QStringList Texto(const QVector<TQorSerieGrafico> &series)
    {
        QStringList texto;
        for (const TQorSerieGrafico &s : series) {
            QStringList puntos;
            for (const TQorPuntoGrafico &p : s.Puntos)
                puntos << QStringLiteral("%1=%2@%3").arg(p.Etiqueta).arg(p.Valor).arg(p.X);
            texto << s.Titulo + QStringLiteral(": ") + puntos.join(QLatin1Char(' '));
        }
        return texto;
    }

    // A chart that keeps what it was given.
    struct GraficoDePrueba : IQorGrafico {
        void MostrarSeries(TQorTipoInformeGratico t, const QVector<TQorSerieGrafico> &s) override
        {
            tipo = t;
            series = s;
        }
        TQorTipoInformeGratico tipo = wvGastosPorTipo;
        QVector<TQorSerieGrafico> series;
    };

    TQorParametros Parametros;
    TQorValoresFrameListado frame;
};

TEST_P(InformesGraficos, EvolucionPorMesesYTrimestresConLasSumasDeLasFacturas)
{
    TQorGestorInformesGraficos informe(nullptr, &Parametros, &frame);
    GraficoDePrueba grafico;
    Filtros(2, {2016, 3, 1}, {2016, 5, 31}, 1);
    informe.CargarInformeGrafico(&grafico, wvEvolucionRentabilidad);
    EXPECT_EQ(grafico.tipo, wvEvolucionRentabilidad);
    EXPECT_EQ(Texto(grafico.series),
              (QStringList{"INGRESOS: Marzo/2016=150@0 Abril/2016=0@1 Mayo/2016=200@2",
                           "GASTOS: Marzo/2016=30@0 Abril/2016=0@1 Mayo/2016=25@2",
                           "BENEFICIOS: =120@0 =0@1 =175@2"}));
    ASSERT_EQ(grafico.series.size(), 3);
    EXPECT_EQ(grafico.series[0].Color, 0x3366FFu);
    EXPECT_EQ(grafico.series[1].Color, 0xFDC951u);
    EXPECT_EQ(grafico.series[2].Color, 0x00974Bu);
    // Under each point the short title, and the value as money.
    QStringList puntos;
    for (const TQorPuntoGrafico &p : grafico.series[2].Puntos)
        puntos << p.EtiquetaCorta + QLatin1Char('=') + p.TextoValor;
    EXPECT_EQ(puntos, (QStringList{"mar 2016=120,00 $", "abr 2016=0,00 $", "may 2016=175,00 $"}));
    ASSERT_EQ(informe.DatosGrafica.size(), 3);
    EXPECT_NEAR(informe.DatosGrafica[0].importe_neto_ventas, 150 * 1.21, 1e-9);
    EXPECT_NEAR(informe.DatosGrafica[2].importe_iva_gastos, 25 * 0.21, 1e-9);

    // By quarters over the turn of the year: two periods; February's sale in the first of 2016.
    Filtros(0, {2015, 11, 15}, {2016, 2, 10}, 2);
    informe.CargarInformeGrafico(&grafico, wvEvolucionRentabilidad);
    EXPECT_EQ(Texto(grafico.series), (QStringList{"INGRESOS: 4º Trim/2015=0@0 1º Trim/2016=0@1",
                                                  "GASTOS: 4º Trim/2015=0@0 1º Trim/2016=0@1",
                                                  "BENEFICIOS: =0@0 =0@1"}));
    Filtros(0, {2015, 11, 15}, {2016, 3, 31}, 2);
    informe.CargarInformeGrafico(&grafico, wvEvolucionRentabilidad);
    // No company chosen: the user's companies only (company 5's sale stays out).
    EXPECT_EQ(Texto(grafico.series), (QStringList{"INGRESOS: 4º Trim/2015=0@0 1º Trim/2016=220@1",
                                                  "GASTOS: 4º Trim/2015=0@0 1º Trim/2016=30@1",
                                                  "BENEFICIOS: =0@0 =190@1"}));
}

TEST_P(InformesGraficos, TotalesEnFormatoDeDineroConElSimboloDelImpuestoYGastosPorTipo)
{
    TQorGestorInformesGraficos informe(nullptr, &Parametros, &frame);
    GraficoDePrueba grafico;
    Filtros(2, {2016, 3, 1}, {2016, 5, 31}, 1);
    informe.CargarInformeGrafico(&grafico, wvTotalRentabilidad);
    EXPECT_EQ(Texto(grafico.series),
              (QStringList{"INGRESOS: 350,00 $=350@0", "GASTOS: 55,00 $=55@0", "BENEFICIOS: 295,00 $=295@0"}));
    ASSERT_EQ(grafico.series.size(), 3);
    EXPECT_EQ(grafico.series[1].Puntos.value(0).TextoValor, QStringLiteral("55,00 $"));
    informe.CargarInformeGrafico(&grafico, wvGastosPorTipo);
    EXPECT_EQ(Texto(grafico.series), (QStringList{"GASTOS: Alquiler - 35,00 $=35@1 Luz - 20,00 $=20@2"}));

    // A range without expenses: an empty pie and expenses "0,00 $".
    Filtros(2, {2016, 4, 1}, {2016, 4, 30}, 1);
    informe.CargarInformeGrafico(&grafico, wvGastosPorTipo);
    EXPECT_EQ(Texto(grafico.series), (QStringList{"GASTOS: "}));
    informe.CargarInformeGrafico(&grafico, wvTotalRentabilidad);
    EXPECT_EQ(Texto(grafico.series),
              (QStringList{"INGRESOS: 0,00 $=0@0", "GASTOS: 0,00 $=0@0", "BENEFICIOS: 0,00 $=0@0"}));

    // Company 5 chosen by id.
    Filtros(5, {2016, 1, 1}, {2016, 12, 31}, 1);
    informe.CargarInformeGrafico(&grafico, wvTotalRentabilidad);
    EXPECT_EQ(Texto(grafico.series),
              (QStringList{"INGRESOS: 1.000,00 $=1000@0", "GASTOS: 400,00 $=400@0", "BENEFICIOS: 600,00 $=600@0"}));
}

// Expenses without a type of their own (none chosen, a type since deleted, a
// type without description) are one slice of their own name; a typed slice
// keeps "<tipo> - <importe>", and no label reads as a negative amount.
TEST_P(InformesGraficos, LosGastosSinTipoSonUnaPorcionConNombre)
{
    Sql("INSERT INTO tipo_gastos (id, descripcion) VALUES (4, '')");
    const struct {
        const char *caso;
        QVector<QPair<int, double>> gastos;   // type, base
        QString esperado;
    } casos[] = {
        {"con tipo", {{1, 10}, {2, 20}}, "GASTOS: Alquiler - 10,00 $=10@1 Luz - 20,00 $=20@2"},
        {"ninguno elegido", {{-1, 3300}}, "GASTOS: Sin tipo de gasto - 3.300,00 $=3300@-1"},
        {"tipo cero", {{0, 3300}}, "GASTOS: Sin tipo de gasto - 3.300,00 $=3300@-1"},
        {"tipo borrado", {{9, 12.5}}, "GASTOS: Sin tipo de gasto - 12,50 $=12.5@-1"},
        {"tipo sin descripción", {{4, 7}}, "GASTOS: Sin tipo de gasto - 7,00 $=7@-1"},
        {"mezcla", {{-1, 1000}, {1, 10}, {9, 2000}, {0, 300}},
         "GASTOS: Sin tipo de gasto - 3.300,00 $=3300@-1 Alquiler - 10,00 $=10@1"},
    };
    TQorGestorInformesGraficos informe(nullptr, &Parametros, &frame);
    GraficoDePrueba grafico;
    Filtros(2, {2020, 1, 1}, {2020, 12, 31}, 1);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Sql("DELETE FROM facturas_gastos");
        for (const auto &[tipo, base] : c.gastos)
            Factura("facturas_gastos", 2, {2020, 6, 1}, tipo, base);
        informe.CargarInformeGrafico(&grafico, wvGastosPorTipo);
        EXPECT_EQ(Texto(grafico.series), QStringList{c.esperado});
        for (const TQorPuntoGrafico &p : grafico.series.value(0).Puntos)
            EXPECT_FALSE(p.Etiqueta.trimmed().startsWith(QLatin1Char('-'))) << p.Etiqueta.toStdString();
    }
}

} // namespace

// Past 2^53 cents a sum read back as a double has lost its cent (twelve
// bases of 8.000.000.000.000,01 and one of 0,01 would read ...000,12 or
// ...000,14): the sums come as whole cents and are written from them.
TEST_P(InformesGraficos, UnaSumaPasadoDosALaCincuentaYTresCentimosEsExacta)
{
    for (int i = 0; i < 12; ++i)
        Factura("facturas", 2, {2016, 7, 1}, 1, 8000000000000.01);
    Factura("facturas", 2, {2016, 7, 2}, 1, 0.01);
    TQorGestorInformesGraficos informe(nullptr, &Parametros, &frame);
    GraficoDePrueba grafico;
    Filtros(2, {2016, 7, 1}, {2016, 7, 31}, 1);
    const QString suma = QStringLiteral("96.000.000.000.000,13 $");
    for (const TQorTipoInformeGratico tipo : {wvTotalRentabilidad, wvEvolucionRentabilidad}) {
        SCOPED_TRACE(int(tipo));
        informe.CargarInformeGrafico(&grafico, tipo);
        ASSERT_EQ(grafico.series.size(), 3);
        EXPECT_EQ(grafico.series[0].Puntos.value(0).TextoValor, suma);   // income
        EXPECT_EQ(grafico.series[2].Puntos.value(0).TextoValor, suma);   // profit: no expenses in July
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(InformesGraficos);
