// The tariff prices editor's job: the row recalculation (the edited base
// wins, the net is the rounded base plus the rounded tax), loading a tariff
// (the article's own prices where it has none), storing (a tariff row
// written, an equal price deleting it, the article's own prices with their
// numeric twins, all in one transaction) and the list's sums afterwards, on
// both databases.
#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorFrameListado.h"
#include "QorGestorPreciosTarifas.h"
#include "QorHArticulos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorPreciosArticulo.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <algorithm>
#include <vector>

namespace {

// Sets up a database with the article, tariff and log tables and the MAYORISTA tariff. It offers
// helpers to insert articles and tariff rows directly, to load the editor from the article list,
// and to type and read cells on the editor's table.
class PreciosTarifas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only these tables are created. The article list and the price editor need nothing beyond
        // them in these cases.
        CrearEsquema({"articulos", "articulos_imagenes", "articulos_proveedores", "articulos_stock",
                      "articulos_tarifas", "articulos_categorias", "tarifas", "logs", "parametros"});
        // The parameters point at this test's connection and folder. They are shared by the list
        // and by the editor declared below.
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        Parametros.Rutas.Documentos = Carpeta() + QStringLiteral("/documentos/");
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("MAYORISTA"));
        // The tariff's id is kept, so every tariff row and editor call in the tests uses it.
        mayorista = q.EjecutaInsert(QStringLiteral("tarifas"));
    }

    // Inserts an article with cost 50,00, tax 21,00 and tax class 3. Each price text goes
    // alongside its numeric _dec twin, converted with TextoANumero, as a stored article would have
    // them.
    int Articulo(const QString &codigo, const QString &bruto, const QString &iva, const QString &neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Artículo ") + codigo);
        q.Campos.AddString(QStringLiteral("impcoste"), QStringLiteral("50,00"));
        q.Campos.AddString(QStringLiteral("impbruto"), bruto);
        q.Campos.AddString(QStringLiteral("impiva"), iva);
        q.Campos.AddString(QStringLiteral("impneto"), neto);
        q.Campos.AddString(QStringLiteral("impuesto"), QStringLiteral("21,00"));
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddFloat(QStringLiteral("impbruto_dec"), TextoANumero(bruto));
        q.Campos.AddFloat(QStringLiteral("impiva_dec"), TextoANumero(iva));
        q.Campos.AddFloat(QStringLiteral("impneto_dec"), TextoANumero(neto));
        return q.EjecutaInsert(QStringLiteral("articulos"));
    }

    // Writes a MAYORISTA price row for the article, with text prices only.
    void Tarifa(int articulo, const QString &bruto, const QString &iva, const QString &neto)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_articulo"), articulo);
        q.Campos.AddInteger(QStringLiteral("ref_tarifa"), mayorista);
        q.Campos.AddString(QStringLiteral("impbruto_tarifa"), bruto);
        q.Campos.AddString(QStringLiteral("impiva_tarifa"), iva);
        q.Campos.AddString(QStringLiteral("impneto_tarifa"), neto);
        q.EjecutaInsert(QStringLiteral("articulos_tarifas"));
    }

    // The list's rows, every one marked, and the job loaded from them.
    void Cargar()
    {
        // The list is built fresh on each call, so repeated loads within a test see the current
        // rows.
        lista = std::make_unique<TQorHArticulos>(nullptr, &Parametros, &frame);
        // Totals are off here. Only the rows are needed, and the sums get their own list in the
        // test that checks them.
        lista->BCalcularTotales = false;
        lista->EjecutaConsulta(-1);
        ASSERT_TRUE(lista->Errores.isEmpty()) << lista->Errores.join('\n').toStdString();
        // Every row is marked, because the editor takes only marked articles. The codigo column is
        // passed as the key it loads them by.
        lista->MarcarTodosLosRegistros(true);
        ASSERT_TRUE(trabajo.CargarListaArticulosDesdeDataSet(lista->Registros, QStringLiteral("codigo")));
    }

    // Moves the editor's cursor to the article with that code, so Valor and Teclear act on it.
    bool IrA(const QString &codigo) { return trabajo.TablaArticulos->Locate(QStringLiteral("codigo"), codigo); }
    QString Valor(const char *columna) { return trabajo.TablaArticulos->FieldByName(QLatin1String(columna)).AsString(); }
    // One Edit/Post per cell, so each typed value is recalculated on its own.
    void Teclear(const char *columna, const QString &valor)
    {
        trabajo.TablaArticulos->Edit();
        trabajo.TablaArticulos->FieldByName(QLatin1String(columna)).SetAsString(valor);
        trabajo.TablaArticulos->Post();
    }
    // Returns the first row's columns joined by "|", or "<sin fila>" when the query cannot be
    // opened.
    QString Fila(const QString &sql)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql))
            return QStringLiteral("<sin fila>");
        QStringList valores;
        for (const QString &c : q.NombresCampos())
            valores << q.FieldByName(c).AsString();
        return valores.join(QLatin1Char('|'));
    }

    TQorParametros Parametros;
    TQorValoresFrameListado frame;
    std::unique_ptr<TQorHArticulos> lista;
    // The editor under test. It lives for the whole case and is reloaded by each Cargar.
    TQorGestorPreciosTarifas trabajo{nullptr, &Parametros};
    int mayorista = 0;
};

TEST_P(PreciosTarifas, ElNetoTecleadoDaLaBaseYElImpuestoYLaBaseTecleadaGana)
{
    Articulo("A", "80,00", "16,80", "96,80");
    Cargar();
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    // Before any tariff is loaded, the row shows the article's own base 80,00 and its cost 50,00.
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("80,00"));
    EXPECT_EQ(Valor("importe_coste"), QStringLiteral("50,00"));
    // Net 121 at the article's 21% gives base 100,00 and tax 21,00.
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("100,00"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("21,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("121,00"));

    // Both typed in one go: the base wins and the net follows it.
    trabajo.TablaArticulos->Edit();
    trabajo.TablaArticulos->FieldByName(QStringLiteral("importe_base_tarifa")).SetAsString(QStringLiteral("10"));
    trabajo.TablaArticulos->FieldByName(QStringLiteral("importe_neto_tarifa")).SetAsString(QStringLiteral("500"));
    trabajo.TablaArticulos->Post();
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("10,00"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("2,10"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("12,10"));

    // The net is the rounded base plus the rounded tax, each rounded half
    // away from zero: 0,125 + 0,02625 is 0,13 + 0,03.
    Teclear("importe_base_tarifa", QStringLiteral("0,125"));
    // 0,125 rounds to 0,13 and 0,02625 rounds to 0,03, which makes net 0,16.
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("0,16"));

    // A net typed gives itself back when base and tax round to it: 15 is
    // 12,3967 + 2,6033, that is 12,40 + 2,60 (not a tax rounded up to 2,61).
    Teclear("importe_neto_tarifa", QStringLiteral("15"));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("12,40"));
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("2,60"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("15,00"));
}

TEST_P(PreciosTarifas, UnaTarifaMuestraSusPreciosYLosPropiosDondeNoTiene)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Tarifa(a, QStringLiteral("70,00"), QStringLiteral("14,70"), QStringLiteral("84,70"));
    Cargar();
    // Loading the tariff puts A's MAYORISTA prices in the row. B has no row in that tariff, so it
    // shows its own prices.
    trabajo.CargarTarifa(mayorista);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("84,70"));
    ASSERT_TRUE(IrA(QStringLiteral("B")));
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("10,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("12,10"));

    // "Asignar precio sin tarifa" puts the article's own prices back.
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    // This acts on the current row, A, which the IrA above selected.
    trabajo.AsignarPrecioSinTarifaOriginal();
    EXPECT_EQ(Valor("importe_base_tarifa"), QStringLiteral("80,00"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("96,80"));
}

TEST_P(PreciosTarifas, GuardarEscribeLaTarifaYUnPrecioIgualAlPropioBorraSuFila)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    const int b = Articulo("B", "10,00", "2,10", "12,10");
    // B starts with a tariff row of 9,00. Typing its own base 10 below should remove that row, not
    // store a duplicate of the own price.
    Tarifa(b, QStringLiteral("9,00"), QStringLiteral("1,89"), QStringLiteral("10,89"));
    Cargar();
    trabajo.CargarTarifa(mayorista);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    // Net 121 gives 100,00 + 21,00 for A's new tariff row.
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    ASSERT_TRUE(IrA(QStringLiteral("B")));
    Teclear("importe_base_tarifa", QStringLiteral("10"));   // the article's own base again
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(mayorista)) << trabajo.SErrores.join('\n').toStdString();

    // The row carries the rate, the tax class and the tariff's description alongside the three
    // prices.
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto_tarifa, impiva_tarifa, impneto_tarifa, impuesto_tarifa, ref_tipoporcen, "
                                  "tarifa_descripcion FROM articulos_tarifas WHERE ref_articulo = %1").arg(a)),
              QStringLiteral("100,00|21,00|121,00|21,00|3|MAYORISTA"));
    // B's price now equals its own, so its tariff row is deleted.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(b)), 0);
    // The article's own prices are left alone.
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impneto FROM articulos WHERE id = %1").arg(a)),
              QStringLiteral("80,00|96,80"));

    // A second store changes the row it wrote, not another one.
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    // Base 90 at 21% is 108,90 net, and it is written over A's existing row.
    Teclear("importe_base_tarifa", QStringLiteral("90"));
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(mayorista)) << trabajo.SErrores.join('\n').toStdString();
    // Still one row for A, so the second store updated the row rather than inserting another.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(a)), 1);
    EXPECT_EQ(Fila(QStringLiteral("SELECT impneto_tarifa FROM articulos_tarifas WHERE ref_articulo = %1").arg(a)),
              QStringLiteral("108,90"));
}

TEST_P(PreciosTarifas, SinTarifaCambiaLosPreciosPropiosConSusGemelosYLasSumasDelListadoLosSiguen)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Tarifa(a, QStringLiteral("70,00"), QStringLiteral("14,70"), QStringLiteral("84,70"));
    Cargar();
    // Tariff -1 means the editor works on the articles' own prices.
    trabajo.CargarTarifa(-1);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    Teclear("importe_neto_tarifa", QStringLiteral("121"));
    // With tariff -1 the store writes to articulos. A's tariff row is not touched.
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(-1)) << trabajo.SErrores.join('\n').toStdString();
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impiva, impneto FROM articulos WHERE id = %1").arg(a)),
              QStringLiteral("100,00|21,00|121,00"));
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas")), 1);   // nothing deleted

    // A separate list with totals computed at once, with the timer off so the sums are ready
    // straight after the query.
    TQorHArticulos sumas(nullptr, &Parametros, &frame);
    sumas.BCalcularTotales = true;
    sumas.BDesactivaTimerTotales = true;
    sumas.EjecutaConsulta(-1);
    // Sums over A and B after the store: 100 + 10 = 110,00, 21 + 2,10 = 23,10, and 121 + 12,10 =
    // 133,10.
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impbruto")), QStringLiteral("110,00"));
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impiva")), QStringLiteral("23,10"));
    EXPECT_EQ(sumas.ObtenerValorTotal(QStringLiteral("impneto")), QStringLiteral("133,10"));
}

TEST_P(PreciosTarifas, UnFalloAlGuardarSeDiceYNoDejaNadaAMedias)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Articulo("B", "10,00", "2,10", "12,10");
    Cargar();
    trabajo.CargarTarifa(mayorista);
    // Both rows get base 50, so both differ from their own prices and each would need a tariff row
    // written.
    for (const QString codigo : {QStringLiteral("A"), QStringLiteral("B")}) {
        ASSERT_TRUE(IrA(codigo));
        Teclear("importe_base_tarifa", QStringLiteral("50"));
    }
    // The second article's row cannot be written: the first one's goes back too.
    const int b = trabajo.TablaArticulos->FieldByName(QStringLiteral("id")).AsInteger();
    // The trigger aborts only B's insert. MySQL uses SIGNAL and SQLite uses RAISE(ABORT); both
    // carry the text "rechazado".
    EjecutarSentencia(EsMySQL()
                          ? QStringLiteral("CREATE TRIGGER rechazar_b BEFORE INSERT ON articulos_tarifas FOR EACH ROW "
                                           "BEGIN IF NEW.ref_articulo = %1 THEN SIGNAL SQLSTATE '45000' "
                                           "SET MESSAGE_TEXT = 'rechazado'; END IF; END").arg(b)
                          : QStringLiteral("CREATE TRIGGER rechazar_b BEFORE INSERT ON articulos_tarifas "
                                           "WHEN NEW.ref_articulo = %1 BEGIN SELECT RAISE(ABORT, 'rechazado'); END").arg(b));
    // The store fails with a single error. That error names the database's reason, as the next
    // checks show.
    EXPECT_FALSE(trabajo.ActualizarPreciosTarifa(mayorista));
    ASSERT_EQ(trabajo.SErrores.size(), 1);
    EXPECT_TRUE(trabajo.SErrores.first().startsWith(QStringLiteral("No se han podido guardar los precios: ")));
    EXPECT_TRUE(trabajo.SErrores.first().contains(QStringLiteral("rechazado"))) << trabajo.SErrores.first().toStdString();
    // A's row, written before B's in the same store, is gone as well, so the store was one
    // transaction.
    EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas WHERE ref_articulo = %1").arg(a)), 0);
}

// The prices are computed as the article page computes them, exactly: at 12
// or 13 whole digits a double is a cent off, and a figure longer than its
// column is held whole, not cut to 20 characters.
TEST_P(PreciosTarifas, LosPreciosSeCalculanComoEnLaFichaDelArticulo)
{
    struct Caso {
        const char *columna, *tecleado;
        const char *base, *iva, *neto;
    };
    const Caso casos[] = {
        {"importe_base_tarifa", "1.000.000.000.000,07", "1.000.000.000.000,07", "210.000.000.000,01", "1.210.000.000.000,08"},
        {"importe_neto_tarifa", "100.000.000.000,28", "82.644.628.099,40", "17.355.371.900,87", "100.000.000.000,27"},
        {"importe_base_tarifa", "9.999.999.999.999,99", "9.999.999.999.999,99", "2.100.000.000.000,00",
         "12.099.999.999.999,99"},
        {"importe_base_tarifa", "-9.999.999.999.999,99", "-9.999.999.999.999,99", "-2.100.000.000.000,00",
         "-12.099.999.999.999,99"},
    };
    Articulo("A", "80,00", "16,80", "96,80");
    Cargar();
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        Teclear(c.columna, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(Valor("importe_base_tarifa"), QString::fromUtf8(c.base));
        EXPECT_EQ(Valor("importe_iva_tarifa"), QString::fromUtf8(c.iva));
        EXPECT_EQ(Valor("importe_neto_tarifa"), QString::fromUtf8(c.neto));
        // The article page gives the same figures from the same typing.
        const bool base = QLatin1String(c.columna) == QLatin1String("importe_base_tarifa");
        // The typed figure goes in the slot of the field it was typed into. The other slots keep
        // the stored 80,00 / 16,80 / 96,80, and the second set is the stored prices, with the
        // 21,00 rate.
        const TQorPreciosArticulo ficha = RecalcularPreciosArticulo(
            {base ? QString::fromUtf8(c.tecleado) : QStringLiteral("80,00"), QStringLiteral("16,80"),
             base ? QStringLiteral("96,80") : QString::fromUtf8(c.tecleado), 3},
            {QStringLiteral("80,00"), QStringLiteral("16,80"), QStringLiteral("96,80"), 3}, QStringLiteral("21,00"));
        // The editor and the article page must give the same three texts for the same typing.
        EXPECT_EQ(ficha.Bruto + QLatin1Char('|') + ficha.Iva + QLatin1Char('|') + ficha.Neto,
                  Valor("importe_base_tarifa") + QLatin1Char('|') + Valor("importe_iva_tarifa") + QLatin1Char('|') +
                      Valor("importe_neto_tarifa"));
    }

    // Opening the dialog on prices the article page stored shows them as stored.
    Articulo("B", "1.000.000.000.000,07", "210.000.000.000,01", "1.210.000.000.000,08");
    Cargar();
    trabajo.CargarTarifa(-1);
    ASSERT_TRUE(IrA(QStringLiteral("B")));
    // These figures are shown as stored, not recalculated from the base. Recalculating would give
    // the same text here anyway, since the values came from the same calculation.
    EXPECT_EQ(Valor("importe_iva_tarifa"), QStringLiteral("210.000.000.000,01"));
    EXPECT_EQ(Valor("importe_neto_tarifa"), QStringLiteral("1.210.000.000.000,08"));
}

// A price longer than its column (texto(20)) refuses the whole store before
// anything is written, naming the field, the article, the bound and the
// price; the others of the same store wait too.
TEST_P(PreciosTarifas, UnPrecioQueNoCabeRehusaGuardarYNoEscribeNada)
{
    struct Caso {
        const char *nombre;
        bool tarifa;
        const char *base;
        std::vector<const char *> rechazos;
    };
    const Caso casos[] = {
        {"precio propio de trece cifras", false, "9.999.999.999.999,99",
         {"No se ha podido guardar: el campo «impneto» del artículo «A» admite como máximo 9.999.999.999.999,99 y vale "
          "12.099.999.999.999,99."}},
        {"precio de tarifa negativo", true, "-9.999.999.999.999,99",
         {"No se ha podido guardar: el campo «impbruto_tarifa» del artículo «A» admite como mínimo -999.999.999.999,99 y "
          "vale -9.999.999.999.999,99.",
          "No se ha podido guardar: el campo «impiva_tarifa» del artículo «A» admite como mínimo -999.999.999.999,99 y "
          "vale -2.100.000.000.000,00.",
          "No se ha podido guardar: el campo «impneto_tarifa» del artículo «A» admite como mínimo -999.999.999.999,99 y "
          "vale -12.099.999.999.999,99."}},
    };
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    const int b = Articulo("B", "10,00", "2,10", "12,10");
    // A snapshot of both articles' own prices. Each case must leave them as they are.
    const QString articulos = QStringLiteral("SELECT impbruto, impiva, impneto, impbruto_dec FROM articulos ORDER BY id");
    const QString antes = Fila(articulos);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case reloads the list and the editor, so it starts from the stored prices and not
        // from the previous case's typing.
        Cargar();
        const int tarifa = c.tarifa ? mayorista : -1;
        trabajo.CargarTarifa(tarifa);
        ASSERT_TRUE(IrA(QStringLiteral("B")));
        // B's 11 fits its column, and it is not stored either, because one oversized price holds
        // back the whole store.
        Teclear("importe_base_tarifa", QStringLiteral("11"));   // fits, and waits with the other
        ASSERT_TRUE(IrA(QStringLiteral("A")));
        Teclear("importe_base_tarifa", QString::fromUtf8(c.base));
        EXPECT_FALSE(trabajo.ActualizarPreciosTarifa(tarifa));
        QStringList esperados;
        for (const char *r : c.rechazos)
            esperados << QString::fromUtf8(r);
        // The refusals come back as notices in SAvisos, not as errors.
        EXPECT_EQ(trabajo.SAvisos, esperados);
        EXPECT_TRUE(trabajo.SErrores.isEmpty()) << trabajo.SErrores.join('\n').toStdString();
        EXPECT_EQ(Fila(articulos), antes);
        // No tariff row is written in either case.
        EXPECT_EQ(ContarFilas(QStringLiteral("articulos_tarifas")), 0);
        // The figure stays as typed, whole, for the user to mend.
        EXPECT_EQ(Valor("importe_base_tarifa"), QString::fromUtf8(c.base));
    }
    // a and b are only created to exist as rows. The cases reach them through the list.
    Q_UNUSED(a);
    Q_UNUSED(b);
}

// An invoice locks its articles by id: the prices are written in that order
// too, whatever the list's, so the two never wait for each other crosswise.
TEST_P(PreciosTarifas, SeEscribenEnOrdenDeArticulo)
{
    // References against the ids: the list, by reference, shows them last first.
    QList<int> ids;
    // Inserting C, B, A and prepending each id leaves the list in C, B, A order of id. The sort
    // then puts the ids in ascending order.
    for (const char *codigo : {"C", "B", "A"})
        ids.prepend(Articulo(QLatin1String(codigo), QStringLiteral("10,00"), QStringLiteral("2,10"), QStringLiteral("12,10")));
    std::sort(ids.begin(), ids.end());
    // The reference is set to 1000 - id, which gives larger references to smaller ids. A list
    // ordered by reference therefore runs against the ids.
    EjecutarSentencia(QStringLiteral("UPDATE articulos SET referencia = 1000 - id"));
    EjecutarSentencia(EsMySQL() ? QStringLiteral("CREATE TABLE escritos (n INT AUTO_INCREMENT PRIMARY KEY, ref INT)")
                                : QStringLiteral("CREATE TABLE escritos (n INTEGER PRIMARY KEY AUTOINCREMENT, ref INT)"));
    // An AFTER INSERT and an AFTER UPDATE trigger on both tables log the article id of each write
    // in the order it happens.
    for (const char *tabla : {"articulos", "articulos_tarifas"})
        for (const char *suceso : {"INSERT", "UPDATE"}) {
            const QString nombre = QStringLiteral("escrito_%1_%2").arg(QLatin1String(tabla), QLatin1String(suceso)).toLower();
            const QString articulo = QLatin1String(tabla) == QLatin1String("articulos") ? QStringLiteral("NEW.id")
                                                                                         : QStringLiteral("NEW.ref_articulo");
            EjecutarSentencia(EsMySQL() ? QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW "
                                                         "INSERT INTO escritos (ref) VALUES (%4)")
                                              .arg(nombre, QLatin1String(suceso), QLatin1String(tabla), articulo)
                                        : QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN "
                                                         "INSERT INTO escritos (ref) VALUES (%4); END")
                                              .arg(nombre, QLatin1String(suceso), QLatin1String(tabla), articulo));
        }
    // Returns the logged article ids in write order, then empties the log, so the next pass starts
    // clean.
    const auto escritos = [this] {
        QList<int> r;
        TQorQuery q(Conexion());
        if (q.EjecutaOpen(QStringLiteral("SELECT ref FROM escritos ORDER BY n")))
            for (q.First(); !q.Eof(); q.Next())
                r << q.Campo(0).AsInteger();
        EjecutarSentencia(QStringLiteral("DELETE FROM escritos"));
        return r;
    };
    // Pass -1 writes the articles' own prices, so its triggers fire on articulos. The MAYORISTA
    // pass writes tariff rows, whose triggers fire on articulos_tarifas.
    for (const int tarifa : {-1, mayorista}) {   // the articles' own prices, and a tariff's rows
        SCOPED_TRACE(tarifa);
        Cargar();
        trabajo.CargarTarifa(tarifa);
        QList<int> enLaLista;
        for (trabajo.TablaArticulos->First(); !trabajo.TablaArticulos->Eof(); trabajo.TablaArticulos->Next()) {
            enLaLista << trabajo.TablaArticulos->FieldByName(QStringLiteral("id")).AsInteger();
            // 30 differs from the own base of 10, so every tariff row is written rather than
            // deleted. 20 differs from 10, so every own price is updated.
            Teclear("importe_base_tarifa", tarifa > 0 ? QStringLiteral("30") : QStringLiteral("20"));
        }
        ASSERT_NE(enLaLista, ids);   // the list's order is not the ids'
        ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(tarifa)) << trabajo.SErrores.join('\n').toStdString();
        // The writes come out in ascending id order even though the list's order differs.
        EXPECT_EQ(escritos(), ids);
    }
}

// Without a tariff the stored prices become the rows' own: a price typed
// back to the one before is a change, and is stored.
TEST_P(PreciosTarifas, UnPrecioPropioDevueltoALoQueEraSeGuardaOtraVez)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    Cargar();
    trabajo.CargarTarifa(-1);
    ASSERT_TRUE(IrA(QStringLiteral("A")));
    // After this store, 100 is the row's own price.
    Teclear("importe_base_tarifa", QStringLiteral("100"));
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(-1)) << trabajo.SErrores.join('\n').toStdString();
    // Typing 80 again now differs from the 100 just stored, so the second store writes it.
    Teclear("importe_base_tarifa", QStringLiteral("80"));
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(-1)) << trabajo.SErrores.join('\n').toStdString();
    EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impiva, impneto FROM articulos WHERE id = %1").arg(a)),
              QStringLiteral("80,00|16,80|96,80"));
}

TEST_P(PreciosTarifas, SinArticulosMarcadosNoHayTrabajo)
{
    Articulo("A", "80,00", "16,80", "96,80");
    lista = std::make_unique<TQorHArticulos>(nullptr, &Parametros, &frame);
    lista->BCalcularTotales = false;
    lista->EjecutaConsulta(-1);
    // Nothing was marked, so loading returns false with a notice and no error.
    EXPECT_FALSE(trabajo.CargarListaArticulosDesdeDataSet(lista->Registros, QStringLiteral("codigo")));
    EXPECT_EQ(trabajo.SAvisos, QStringList{QStringLiteral("No ha seleccionado ningún artículo")});
}

INSTANCIAR_CON_AMBOS_DRIVERS(PreciosTarifas);

// A store the server undid for crossing locks (a deadlock on the second
// article's row, once) is run again whole: every price stored once.
class PreciosTarifasCruzados : public PreciosTarifas {};

// The MEMORY table is not undone by the rollback, so its counter still drops to 0 after the first
// failure. This lets the trigger fail only the first attempt.
TEST_P(PreciosTarifasCruzados, UnGuardadoDeshechoPorUnCruceSeRepite)
{
    const int a = Articulo("A", "80,00", "16,80", "96,80");
    const int b = Articulo("B", "10,00", "2,10", "12,10");
    EjecutarSentencia(QStringLiteral("CREATE TABLE cruces_pendientes (n INT) ENGINE=MEMORY"));
    EjecutarSentencia(QStringLiteral("INSERT INTO cruces_pendientes VALUES (1)"));
    // Only B's update raises MySQL's deadlock error 1213, and only while the counter is above 0.
    // A's update, earlier in the same transaction, is undone with it.
    EjecutarSentencia(QStringLiteral("CREATE TRIGGER articulos_cruce BEFORE UPDATE ON articulos FOR EACH ROW BEGIN"
                                     " IF NEW.id = %1 AND (SELECT n FROM cruces_pendientes) > 0 THEN"
                                     "  UPDATE cruces_pendientes SET n = n - 1;"
                                     "  SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,"
                                     "   MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction';"
                                     " END IF;"
                                     " END")
                          .arg(b));
    Cargar();
    trabajo.CargarTarifa(-1);
    for (const QString codigo : {QStringLiteral("A"), QStringLiteral("B")}) {
        ASSERT_TRUE(IrA(codigo));
        Teclear("importe_neto_tarifa", QStringLiteral("121"));
    }
    // The retry counter is static, so the difference before and after shows how many repeats this
    // store caused.
    const int repetidas = TQorReintentoTransaccion::Repetidas;
    ASSERT_TRUE(trabajo.ActualizarPreciosTarifa(-1)) << trabajo.SErrores.join('\n').toStdString();
    // Exactly one repeat: the first attempt failed on B and the second succeeded.
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidas, 1);
    EXPECT_EQ(Fila(QStringLiteral("SELECT n FROM cruces_pendientes")), QStringLiteral("0"));
    for (const int id : {a, b})
        EXPECT_EQ(Fila(QStringLiteral("SELECT impbruto, impiva, impneto FROM articulos WHERE id = %1").arg(id)),
                  QStringLiteral("100,00|21,00|121,00"));
}

// This suite runs only on MySQL, because the trigger, the MEMORY engine and error 1213 are
// MySQL's.
INSTANTIATE_TEST_SUITE_P(MySQL, PreciosTarifasCruzados, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
