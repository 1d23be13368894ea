// The one order in which a transaction locks rows (QorOrdenBloqueos.h),
// checked by the query layer of the test build: what each statement locks,
// whatever its form; the sequences that break the order, refused at the
// statement that breaks it, naming both; those that keep it, let through;
// and a breach a caller catches still fails its test.
#include "PruebaBaseDatos.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorOrdenBloqueos.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Passed to every Describir and Anotar call as the text that marks a locking read, so a SELECT
// ending in it counts as locking. The last check of the first test passes an empty one, and there
// a plain SELECT describes no rows.
const QString kSufijoBloqueo = QStringLiteral(" FOR UPDATE");
// Passed beside the lock suffix as the numbering-lock statement. When a statement matches it,
// Describir reports the series lock under the :clave value it is bound with, as in "numeración de
// una serie 'facturas:1:1:2024'".
const QString kReserva = QStringLiteral("SELECT GET_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave)), :espera) obtenido");

// ---- what a statement locks --------------------------------------------------------------

TEST(OrdenBloqueosSentencias, CadaSentenciaDiceLasFilasQueBloquea)
{
    // These bound values resolve the statements' placeholders. For example, ":id" 7 turns "AND id
    // = :id" into "albaranes 7". ":talla" and ":color" at -1 fill the last two places of the stock
    // key "(12, 2, -1, -1)". ":fecha" appears as 2024-05-02 in the cash-row key.
    const QVariantMap valores{{QStringLiteral(":id"), 7},          {QStringLiteral(":articulo"), 12},
                              {QStringLiteral(":almacen"), 2},     {QStringLiteral(":talla"), -1},
                              {QStringLiteral(":color"), -1},      {QStringLiteral(":empresa"), 1},
                              {QStringLiteral(":fecha"), QDate(2024, 5, 2)}, {QStringLiteral(":clave"), QStringLiteral("facturas:1:1:2024")},
                              {QStringLiteral(":pcodigo"), QStringLiteral("F1")}};
    // In the expected texts, "?" means rows not named by their key, and "compartidas" means a
    // shared lock. "nueva" is a freshly made row, and "de N" means the detail rows of header N. An
    // empty list means the statement locks nothing.
    struct Caso {
        const char *sentencia;
        // When true, the statement is described as a read that locks. The same "SELECT … WHERE id
        // = :id" gives "albaranes 7" with it and nothing without it.
        bool lectura;
        QStringList filas;
    };
    const Caso casos[] = {
        // Written rows, by their key.
        {" UPDATE albaranes SET exportado = :pexportado WHERE 1=1 \r\n  AND id = :id", false, {"albaranes 7"}},
        {" DELETE FROM facturas WHERE 1 = 1 AND id = 5", false, {"facturas 5"}},
        {"UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id IN (3, :articulo)", false, {"articulos 3, 12"}},
        {"UPDATE albaranes SET exportado = 1 WHERE id = :id AND exportado = 0", false, {"albaranes 7"}},
        // Not by their key: any rows of the table.
        {"UPDATE facturas SET enviado = 1 WHERE codigo = :pcodigo", false, {"facturas ?"}},
        {"UPDATE facturas SET enviado = 1 WHERE id = :id OR id = 9", false, {"facturas ?"}},
        {"UPDATE facturas SET enviado = 1 WHERE id > 3", false, {"facturas ?"}},
        {"DELETE FROM clientes", false, {"clientes todas"}},
        // Whatever the statement's dress.
        {"UPDATE `corvena`.`albaranes` SET exportado = 1 WHERE `id` = 8", false, {"albaranes 8"}},
        {"UPDATE corvena.albaranes a SET a.exportado = 1 WHERE a.id = 8", false, {"albaranes 8"}},
        {"/* otra nota */ UPDATE albaranes SET exportado = 1 WHERE id = 8", false, {"albaranes 8"}},
        {"-- una nota\n UPDATE albaranes SET exportado = 1 WHERE id = 8", false, {"albaranes 8"}},
        {"(SELECT id FROM albaranes WHERE id = 8 FOR UPDATE)", false, {"albaranes 8"}},
        {"SELECT id FROM albaranes WHERE id = 8 LOCK IN SHARE MODE", false, {"albaranes 8 compartidas"}},
        {"SELECT id FROM albaranes WHERE id = 8 FOR UPDATE NOWAIT", false, {"albaranes 8"}},
        {"select id from albaranes where id = 8 for share", false, {"albaranes 8 compartidas"}},
        // Every table a locking statement names.
        {"UPDATE logs l JOIN albaranes a ON a.id = l.id_registro SET l.accion = 'x' WHERE a.id = 8", false,
         {"albaranes 8 compartidas"}},
        {"UPDATE logs l, albaranes a SET l.accion = 'x' WHERE a.id = l.id_registro", false, {"albaranes ? compartidas"}},
        {"UPDATE logs l JOIN albaranes a ON a.id = l.id_registro SET a.exportado = 1 WHERE a.id = 8", false,
         {"albaranes 8"}},
        {"SELECT g.id FROM logs g JOIN albaranes a ON a.id = g.id_registro WHERE g.id = 5 FOR UPDATE", false,
         {"albaranes ?"}},
        {"SELECT a.id FROM albaranes a INNER JOIN facturas f ON f.id = 3 WHERE a.id = 2 FOR UPDATE", false,
         {"albaranes 2", "facturas 3"}},
        {"INSERT INTO logs (tabla, id_registro) SELECT 'albaranes', id FROM albaranes WHERE id = 8", false,
         {"albaranes 8 compartidas"}},
        {"INSERT INTO facturas (codigo) SELECT codigo FROM albaranes WHERE id = 8", false,
         {"facturas nueva", "albaranes 8 compartidas"}},
        {"DELETE FROM logs WHERE id_registro IN (SELECT id FROM clientes WHERE codigo = 'C')", false,
         {"clientes ? compartidas"}},
        {"DELETE a FROM albaranes a JOIN logs l ON l.id_registro = a.id WHERE a.id = 3", false, {"albaranes 3"}},
        // A row made: new, or the row of its key.
        {"INSERT INTO facturas (ref_empresa, codigo) VALUES (:empresa, :pcodigo)", false, {"facturas nueva"}},
        {"INSERT INTO articulos (id, codigo) VALUES (2, 'A2'), (3, 'A3')", false, {"articulos 2, 3"}},
        {"INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, stock_dec)"
         " VALUES (:articulo, :almacen, :talla, :color, 1) ON DUPLICATE KEY UPDATE stock_dec = stock_dec + VALUES(stock_dec)",
         false, {"articulos_stock (12, 2, -1, -1)"}},
        {"INSERT INTO cajas_diarias (ref_empresa, fecha, importe_neto_ventas_dec) VALUES (:empresa, :fecha, 0)"
         " ON CONFLICT (ref_empresa, fecha) DO UPDATE SET importe_neto_ventas_dec = importe_neto_ventas_dec + excluded.importe_neto_ventas_dec",
         false, {"cajas_diarias (1, 2024-05-02)"}},
        // Detail rows, with the row they belong to.
        {" DELETE FROM facturas_recibos WHERE 1 = 1 AND ref_cabecera = :id", false, {"facturas_recibos de 7"}},
        {"UPDATE albaranes_lineas SET destino = 1 WHERE id = :id", false, {"albaranes_lineas de ?"}},
        {" INSERT INTO facturas_lineas ( ref_cabecera , cantidad ) VALUES ( 9 , 1 ) , ( :id , 2 ) ", false,
         {"facturas_lineas de 9, 7"}},
        {"UPDATE articulos_stock SET stock = '1' WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
         " AND ref_talla = :talla AND ref_color = :color", false, {"articulos_stock (12, 2, -1, -1)"}},
        {"DELETE FROM articulos_stock WHERE ref_articulo = :articulo", false, {"articulos_stock (12, …)"}},
        {"UPDATE articulos SET cantidad_stock = (SELECT COALESCE(SUM(stock_dec), 0) FROM articulos_stock"
         " WHERE ref_articulo = :articulo) WHERE id = :articulo", false,
         {"articulos 12", "articulos_stock (12, …) compartidas"}},
        // The numbering lock, by its series.
        {"SELECT GET_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave)), :espera) obtenido", false, {"numeración de una serie 'facturas:1:1:2024'"}},
        // Reads that lock nothing, and other statements.
        {"SELECT id FROM albaranes WHERE id = :id", false, {}},
        {"SELECT id FROM albaranes WHERE id = :id", true, {"albaranes 7"}},
        {"SELECT RELEASE_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave))) liberado", false, {}},
        {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED", false, {}},
        {"UPDATE logs SET accion = 'x' WHERE id = 1", false, {}},
    };
    // SCOPED_TRACE names the failing statement, because every case shares the same EXPECT.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sentencia);
        // Describir is static and needs no Empezar. It reports the locks of a single statement,
        // with no earlier rows held.
        EXPECT_EQ(TQorComprobacionOrdenBloqueos::Describir(QString::fromUtf8(c.sentencia), valores, c.lectura,
                                                          kSufijoBloqueo, kReserva),
                  c.filas);
    }
    // Where one writer holds the file a SELECT locks nothing of its own.
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::Describir(QStringLiteral("SELECT id FROM facturas"), {}, false, QString(),
                                                      QString()),
              QStringList());
}

// Each table either has its own rank or folds into a family whose rank it shares. Detail and stock
// tables go with their parent.
TEST(OrdenBloqueosSentencias, CadaTablaTieneSuLugarOVaConSuFila)
{
    // An empty familia with rango 0 marks a table that takes no part in the order. logs, bloqueos
    // and parametros are such tables, which is why writes to them pass at any point.
    struct Caso {
        const char *tabla;
        const char *familia;
        int rango;
    };
    // "ARTICULOS" expects the lowercase family, so the lookup ignores case. Suffixed names such as
    // facturas_gastos_provisiones fold into the longest matching family (facturas_gastos at 18),
    // not into facturas at 19.
    const Caso casos[] = {
        {"presupuestos", "presupuestos", 11},   {"presupuestos_lineas", "presupuestos", 11},
        {"albaranes_mesas", "albaranes", 17},   {"albaranes_gastos_lineas", "albaranes_gastos", 15},
        {"facturas_recibos", "facturas", 19},   {"facturas_gastos_provisiones", "facturas_gastos", 18},
        {"ARTICULOS", "articulos", 20},         {"articulos_tarifas", "articulos", 20},
        {"articulos_stock", "articulos", 20},   {"clientes", "clientes", 50},
        {"proveedores", "proveedores", 51},     {"cajas_diarias", "cajas_diarias", 60},
        {"logs", "", 0},                        {"bloqueos", "", 0},
        {"articulos_estados", "", 0},           {"parametros", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabla);
        const TQorRangoBloqueo r = RangoBloqueoDeTabla(QString::fromLatin1(c.tabla));
        EXPECT_EQ(r.Familia, QString::fromLatin1(c.familia));
        EXPECT_EQ(r.Rango, c.rango);
    }
    // Origin before destination, the numbering between the articles and the customer.
    EXPECT_LT(RangoBloqueoDeTabla(QStringLiteral("albaranes")).Rango, RangoBloqueoDeTabla(QStringLiteral("facturas")).Rango);
    // The numbering lock must rank above articulos (20) and below clientes (50). The breach texts
    // show it at 40.
    EXPECT_LT(RangoBloqueoDeTabla(QStringLiteral("articulos")).Rango, RangoBloqueoDeTabla(kBloqueoNumeracion).Rango);
    EXPECT_LT(RangoBloqueoDeTabla(kBloqueoNumeracion).Rango, RangoBloqueoDeTabla(QStringLiteral("clientes")).Rango);
}

// ---- sequences: refused where they break the order, let through where they keep it ------

struct Secuencia {
    // Shown in the failure trace through SCOPED_TRACE.
    const char *nombre;
    QStringList sentencias;
    // The refusing test uses it as an index into sentencias. Every entry there must hold a valid
    // index, or at() would go out of range.
    int rechazada;        // the statement refused, -1 none
    // Matched as a substring, so it can quote just the ranks or the row part of the breach text.
    const char *motivo;   // part of the breach's text
};

// Runs a sequence through one transaction's check: the statement refused
// (-1 when none) and the breaches it left.
int ComprobarSecuencia(const Secuencia &s, QStringList *infracciones)
{
    // A fresh check holds no rows, so one sequence never sees what another took.
    TQorComprobacionOrdenBloqueos comprobacion;
    // Empezar opens the check's transaction before any Anotar. Statements noted without it would
    // be held by nothing.
    comprobacion.Empezar();
    // These values only serve kReserva's :clave and :espera. The other statements in the sequences
    // carry literal values.
    const QVariantMap valores{{QStringLiteral(":clave"), QStringLiteral("facturas:1:1:2024")},
                              {QStringLiteral(":espera"), 10}};
    int rechazada = -1;
    // The loop stops at the first refusal. Statements after it are never noted, so they cannot add
    // a second breach.
    for (int i = 0; i < s.sentencias.size() && rechazada < 0; ++i) {
        try {
            // Anotar checks the statement against what is held and throws EQorExcepcion when it
            // breaks the order. When it passes, Anotar adds its rows to what is held.
            comprobacion.Anotar(s.sentencias.at(i), valores, false, kSufijoBloqueo, kReserva);
        } catch (const EQorExcepcion &) {
            rechazada = i;
        }
    }
    *infracciones = TQorComprobacionOrdenBloqueos::TomarInfracciones();
    return rechazada;
}

// The three article rows all have rank 20. Within the table, ids must rise: 3 then 1 is refused,
// while 1 again after 3 passes.
const QString kArticulo1 = QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 1");
const QString kArticulo2 = QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 2");
const QString kArticulo3 = QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 3");
// A locking read of delivery-note header 7 at rank 17. It holds the row just as a write would.
const QString kAlbaran7 = QStringLiteral("SELECT id FROM albaranes WHERE id = 7 FOR UPDATE");
const QString kAlbaran8 = QStringLiteral("UPDATE albaranes SET exportado = 1 WHERE id = 8");
// The stock row (articulo, almacen, -1, -1) is a detail of article row articulo, so that article
// must be held first. For example, kArticulo1 then SentenciaStock(2, 1) is refused with "de la
// fila 2 de «articulos»".
QString SentenciaStock(int articulo, int almacen)
{
    return QStringLiteral("UPDATE articulos_stock SET stock_dec = stock_dec + 1 WHERE ref_articulo = %1"
                          " AND ref_almacen = %2 AND ref_talla = -1 AND ref_color = -1")
        .arg(articulo)
        .arg(almacen);
}
// Cash rows are keyed (1, fecha) and must be taken in rising date order. 05-02 then 05-01 is
// refused. 05-01, 05-02, 05-01 passes, because the last one takes a row already held.
QString SentenciaCaja(const char *fecha)
{
    return QStringLiteral("INSERT INTO cajas_diarias (ref_empresa, fecha, importe_neto_ventas_dec) VALUES (1, '%1', 0)"
                          " ON DUPLICATE KEY UPDATE importe_neto_ventas_dec = importe_neto_ventas_dec + VALUES(importe_neto_ventas_dec)")
        .arg(QLatin1String(fecha));
}

// Each case checks two things: the refused index, and a single breach naming both statements.
TEST(OrdenBloqueosSecuencias, LasQueRompenElOrdenSeRechazanEnLaSentenciaQueLoRompe)
{
    // The first case shows that a held header does not cover its whole table. Row 7 (rank 17) is
    // held, then article 1 (rank 20) is written. A new row 8 of rank 17 is then refused at index
    // 2, even though albaranes already has a row held.
    const Secuencia secuencias[] = {
        {"una cabecera ya tomada, otra de su tabla tras un artículo", {kAlbaran7, kArticulo1, kAlbaran8}, 2,
         "«albaranes» (rango 17) después de «articulos» (rango 20)"},
        {"la tabla con su base de datos",
         {kArticulo1, QStringLiteral("UPDATE `corvena`.`albaranes` SET exportado = 1 WHERE id = 8")}, 1,
         "«albaranes» (rango 17)"},
        {"UPDATE ... JOIN con la tabla en segundo lugar",
         {kArticulo1, QStringLiteral("UPDATE logs l JOIN albaranes a ON a.id = l.id_registro SET l.accion = 'x' WHERE a.id = 8")},
         1, "«albaranes» (rango 17)"},
        {"SELECT ... JOIN ... FOR UPDATE con la tabla en segundo lugar",
         {kArticulo1, QStringLiteral("SELECT g.id FROM logs g JOIN albaranes a ON a.id = g.id_registro WHERE g.id = 5 FOR UPDATE")},
         1, "«albaranes» (rango 17)"},
        {"LOCK IN SHARE MODE", {kArticulo1, QStringLiteral("SELECT id FROM albaranes WHERE id = 8 LOCK IN SHARE MODE")}, 1,
         "«albaranes» (rango 17)"},
        {"FOR UPDATE NOWAIT", {kArticulo1, QStringLiteral("SELECT id FROM albaranes WHERE id = 8 FOR UPDATE NOWAIT")}, 1,
         "«albaranes» (rango 17)"},
        {"un comentario delante",
         {kArticulo1, QStringLiteral("/* la nota de entrega */ UPDATE albaranes SET exportado = 1 WHERE id = 8")}, 1,
         "«albaranes» (rango 17)"},
        {"entre paréntesis", {kArticulo1, QStringLiteral("(SELECT id FROM albaranes WHERE id = 8 FOR UPDATE)")}, 1,
         "«albaranes» (rango 17)"},
        {"INSERT ... SELECT",
         {kArticulo1, QStringLiteral("INSERT INTO logs (tabla, id_registro) SELECT 'albaranes', id FROM albaranes WHERE id = 8")},
         1, "«albaranes» (rango 17)"},
        {"id IN (1, 2) tras el 3",
         {kArticulo3, QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id IN (1, 2)")}, 1,
         "la fila 1 de «articulos» después de la fila 3"},
        {"por su código tras el 3",
         {kArticulo3, QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE codigo = 'A1'")}, 1,
         "filas de «articulos» que no nombra por su clave después de la fila 3"},
        {"por su código y luego por su id",
         {QStringLiteral("UPDATE facturas SET enviado = 1 WHERE codigo = 'F1'"),
          QStringLiteral("UPDATE facturas SET enviado = 1 WHERE id = 2")},
         1, "la fila 2 de «facturas» después de filas que no nombró por su clave"},
        {"el stock del artículo 2 y luego el del 1", {kArticulo1, kArticulo2, SentenciaStock(2, 1), SentenciaStock(1, 1)}, 3,
         "filas de «articulos_stock» del artículo 1 después de las del artículo 2"},
        {"stock sin su artículo", {SentenciaStock(2, 1)}, 0, "filas de «articulos_stock» de la fila 2 de «articulos» sin tenerla bloqueada"},
        {"stock de un artículo que no se tiene", {kArticulo1, SentenciaStock(2, 1)}, 1, "de la fila 2 de «articulos»"},
        {"proveedores y luego clientes",
         {QStringLiteral("UPDATE proveedores SET nombre = nombre WHERE id = 2"),
          QStringLiteral("UPDATE clientes SET nombre = nombre WHERE id = 1")},
         1, "«clientes» (rango 50) después de «proveedores» (rango 51)"},
        {"las líneas sin su cabecera", {QStringLiteral("DELETE FROM albaranes_lineas WHERE ref_cabecera = 7"), kAlbaran7}, 0,
         "filas de «albaranes_lineas» de la fila 7 de «albaranes» sin tenerla bloqueada"},
        {"una línea por su id sin ninguna cabecera", {QStringLiteral("UPDATE albaranes_lineas SET destino = 1 WHERE id = 70")},
         0, "sin tener bloqueada ninguna fila de «albaranes»"},
        {"las líneas de otra cabecera", {kAlbaran7, QStringLiteral("UPDATE albaranes_lineas SET destino = 1 WHERE ref_cabecera = 8")},
         1, "de la fila 8 de «albaranes»"},
        {"la caja de un día anterior", {SentenciaCaja("2024-05-02"), SentenciaCaja("2024-05-01")}, 1,
         "la fila (1, 2024-05-01) de «cajas_diarias» después de la fila (1, 2024-05-02)"},
        {"leída compartida y luego escrita",
         {QStringLiteral("SELECT id FROM albaranes WHERE id = 7 LOCK IN SHARE MODE"), kAlbaran8,
          QStringLiteral("UPDATE albaranes SET exportado = 1 WHERE id = 7")},
         2, "para escribirlas filas de «albaranes» que antes leyó compartidas"},
        {"un documento tras la numeración", {kReserva, QStringLiteral("INSERT INTO facturas (codigo) VALUES ('F1')")}, 1,
         "«facturas» (rango 19) después de «numeración de una serie» (rango 40)"},
    };
    for (const Secuencia &s : secuencias) {
        SCOPED_TRACE(s.nombre);
        QStringList infracciones;
        EXPECT_EQ(ComprobarSecuencia(s, &infracciones), s.rechazada);
        // ASSERT stops the case here, because the next lines read first() and would be meaningless
        // on an empty list.
        ASSERT_EQ(infracciones.size(), 1);
        EXPECT_TRUE(infracciones.first().contains(QString::fromUtf8(s.motivo))) << infracciones.first().toStdString();
        // Both statements named: the one refused and the one it comes after.
        EXPECT_TRUE(infracciones.first().contains(QStringLiteral("después: ") + s.sentencias.at(s.rechazada).simplified()))
            << infracciones.first().toStdString();
    }
}

TEST(OrdenBloqueosSecuencias, LasQueGuardanElOrdenPasan)
{
    // Both %1 placeholders take the same argument, so arg(1) gives the subquery and the WHERE the
    // same article. The subquery's shared read of articulos_stock follows the stock writes and
    // passes.
    const QString totales = QStringLiteral("UPDATE articulos SET cantidad_stock = (SELECT COALESCE(SUM(stock_dec), 0)"
                                           " FROM articulos_stock WHERE ref_articulo = %1) WHERE id = %1");
    const Secuencia secuencias[] = {
        {"una cabecera tomada se escribe de nuevo en cualquier momento, y sus líneas",
         {kAlbaran7, kArticulo1, QStringLiteral("INSERT INTO logs (tabla) VALUES ('albaranes')"),
          QStringLiteral("UPDATE albaranes SET exportado = 2 WHERE id = 7"),
          QStringLiteral("UPDATE albaranes_lineas SET destino = 5 WHERE id = 70"),
          QStringLiteral("DELETE FROM albaranes_recibos WHERE ref_cabecera = 7")},
         -1, ""},
        {"el stock como lo escribe su único escritor",
         {kArticulo1, SentenciaStock(1, 2), SentenciaStock(1, 1), totales.arg(1), kArticulo2, SentenciaStock(2, 1), totales.arg(2), kReserva,
          QStringLiteral("UPDATE clientes SET riesgo = riesgo WHERE id = 4"), SentenciaCaja("2024-05-01"), SentenciaCaja("2024-05-02"),
          SentenciaCaja("2024-05-01")},
         -1, ""},
        {"filas en orden de id, y las tomadas otra vez",
         {QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id IN (1, 2)"), kArticulo3,
          QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id IN (2, 3)"), kArticulo1},
         -1, ""},
        {"filas sin su clave antes que nada de su tabla",
         {kAlbaran7, QStringLiteral("UPDATE facturas SET enviado = 1 WHERE codigo = 'F1'"), kArticulo1}, -1, ""},
        {"clientes y luego proveedores",
         {QStringLiteral("UPDATE clientes SET nombre = nombre WHERE id = 2"),
          QStringLiteral("UPDATE proveedores SET nombre = nombre WHERE id = 1")},
         -1, ""},
        {"lo que no se bloquea, en cualquier momento",
         {kArticulo3, QStringLiteral("SELECT id FROM albaranes WHERE id = 8"), QStringLiteral("SELECT id FROM articulos WHERE id = 1"),
          QStringLiteral("INSERT INTO logs (tabla) VALUES ('articulos')"), QStringLiteral("DELETE FROM bloqueos WHERE id = 3")},
         -1, ""},
        {"escrita y luego leída compartida, o leída así dos veces",
         {kAlbaran8, QStringLiteral("SELECT id FROM albaranes WHERE id = 8 LOCK IN SHARE MODE"),
          QStringLiteral("INSERT INTO logs (tabla, id_registro) SELECT 'albaranes', id FROM albaranes WHERE id = 9"),
          QStringLiteral("SELECT id FROM albaranes WHERE id = 9 FOR SHARE")},
         -1, ""},
        {"los detalles de un artículo tomado", {kArticulo1, QStringLiteral("DELETE FROM articulos_imagenes WHERE ref_articulo = 1"),
                                                QStringLiteral("INSERT INTO articulos_tarifas (ref_articulo, ref_tarifa) VALUES (1, 3)")},
         -1, ""},
    };
    for (const Secuencia &s : secuencias) {
        SCOPED_TRACE(s.nombre);
        QStringList infracciones;
        // A pass means no statement threw and nothing was recorded. Both must hold, since a breach
        // could be recorded without a throw.
        EXPECT_EQ(ComprobarSecuencia(s, &infracciones), -1);
        EXPECT_EQ(infracciones, QStringList());
    }
}

// ---- transactions on each database ------------------------------------------------------------

class OrdenBloqueos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // If the base setup skipped the test or failed, the schema and seed rows are not built.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Activa() is false in builds without the check. Then no statement would be refused, and
        // every test below would fail for the wrong reason.
        if (!TQorComprobacionOrdenBloqueos::Activa())
            GTEST_SKIP() << "esta compilación no comprueba el orden de los bloqueos (solo la de pruebas, Debug)";
        // These are the tables the tests below touch. logs and cajas_diarias are included so
        // statements on them have somewhere to run.
        CrearEsquema({"articulos", "albaranes", "albaranes_lineas", "facturas", "facturas_lineas", "logs", "cajas_diarias"});
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO albaranes (id, codigo) VALUES (7, 'B7')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO albaranes_lineas (id, ref_cabecera) VALUES (70, 7)"));
    }
    // A new query is made for each statement, so the order is tracked by the connection's
    // transaction and not by the query object.
    void Ejecutar(const QString &sql) { TQorQuery(Conexion()).EjecutarConsulta(sql); }

    static const QString kAlbaran;
};
const QString OrdenBloqueos::kAlbaran = QStringLiteral("UPDATE albaranes SET exportado = 1 WHERE id = 7");

// An article and then a delivery note: refused before it runs, naming both
// statements, in the exception and in what the test programs check.
TEST_P(OrdenBloqueos, UnRangoMenorTrasUnoMayorFallaAntesDeEjecutarseNombrandoAmbasSentencias)
{
    // The check only applies inside a transaction, so the test asserts that one really started.
    TQorTransaccion transaccion(Conexion());
    ASSERT_TRUE(transaccion.Iniciada());
    Ejecutar(kArticulo1);
    QString texto;
    try {
        // Rank 17 after rank 20: the statement is refused by the check before it reaches the
        // database.
        Ejecutar(kAlbaran);
        ADD_FAILURE() << "la sentencia no falló";
    } catch (const EQorExcepcion &e) {
        texto = e.Message();
    }
    const QStringList infracciones = TQorComprobacionOrdenBloqueos::TomarInfracciones();
    ASSERT_EQ(infracciones.size(), 1);
    // The recorded breach and the exception carry the same text, so whichever one a caller sees
    // names both statements.
    EXPECT_EQ(infracciones.first(), texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("«albaranes» (rango 17) después de «articulos» (rango 20)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kArticulo1)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kAlbaran)) << texto.toStdString();
    // A refusal leaves the transaction able to commit. The refused UPDATE never ran, so exportado
    // keeps the seeded row's value, as the last check shows.
    EXPECT_TRUE(transaccion.Confirmar());
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT exportado FROM albaranes")), QStringList{QStringLiteral("0")});
}

// A document made by the transaction is held by it: written again after the
// article, the log and the cash row, with its lines, it passes, as do the
// origin's rows; each transaction starts with nothing held, and a statement
// outside one holds nothing.
TEST_P(OrdenBloqueos, LoQueLaTransaccionYaTieneOHaHechoSeEscribeDeNuevoEnCualquierMomento)
{
    {
        TQorTransaccion transaccion(Conexion());
        TQorQuery q(Conexion());
        // EjecutaOpenBloqueando reads header 7 with the lock suffix, so the row counts as held at
        // rank 17.
        ASSERT_TRUE(q.EjecutaOpenBloqueando(QStringLiteral("SELECT id FROM albaranes WHERE id = 7")));
        // A row this transaction inserts counts as held. Later writes to it pass whatever rank was
        // taken in between.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas (codigo) VALUES ('F0')"));
        const int factura = q.UltimoId();
        ASSERT_GT(factura, 0);
        Ejecutar(kArticulo1);
        Ejecutar(QStringLiteral("INSERT INTO logs (tabla) VALUES ('facturas')"));
        // cajas_diarias ranks 60, the highest taken here. The writes to header 7 and the new
        // invoice row after it pass only because both are already held.
        Ejecutar(QStringLiteral("INSERT INTO cajas_diarias (ref_empresa) VALUES (1)"));
        Ejecutar(QStringLiteral("UPDATE albaranes_lineas SET destino = 5 WHERE id = 70"));
        Ejecutar(kAlbaran);
        Ejecutar(QStringLiteral("UPDATE facturas SET codigo = 'F9' WHERE id = %1").arg(factura));
        Ejecutar(QStringLiteral("INSERT INTO facturas_lineas (ref_cabecera) VALUES (%1)").arg(factura));
        EXPECT_TRUE(transaccion.Confirmar());
    }
    // Outside a transaction nothing is held or recorded. So the next transaction may take the note
    // (17) and then the article (20) afresh, without seeing this write.
    Ejecutar(kArticulo1);   // outside a transaction
    {
        TQorTransaccion transaccion(Conexion());
        Ejecutar(kAlbaran);
        Ejecutar(kArticulo1);
        EXPECT_TRUE(transaccion.Confirmar());
    }
    // One empty list covers all three blocks, showing none of them recorded a breach.
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::TomarInfracciones(), QStringList());
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT destino FROM albaranes_lineas")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT codigo FROM facturas")), QStringList{QStringLiteral("F9")});
}

// A header row held, an article, then another header of that table: the
// crossing two stations run into (one holds 8 and waits for the article).
TEST_P(OrdenBloqueos, OtraCabeceraTrasUnArticuloSeRechazaAunqueSuTablaYaTengaUna)
{
    // Row 8 is inserted outside the transaction, so the transaction below does not hold it.
    EjecutarSentencia(QStringLiteral("INSERT INTO albaranes (id, codigo) VALUES (8, 'B8')"));
    TQorTransaccion transaccion(Conexion());
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpenBloqueando(QStringLiteral("SELECT id FROM albaranes WHERE id = 7")));
    Ejecutar(kArticulo1);
    // Row 8 is new to the transaction. Holding row 7 of the same table does not let it pass after
    // the article.
    EXPECT_THROW(Ejecutar(QStringLiteral("UPDATE albaranes SET exportado = 1 WHERE id = 8")), EQorExcepcion);
    const QStringList infracciones = TQorComprobacionOrdenBloqueos::TomarInfracciones();
    ASSERT_EQ(infracciones.size(), 1);
    EXPECT_TRUE(infracciones.first().contains(QStringLiteral("«albaranes» (rango 17) después de «articulos» (rango 20)")))
        << infracciones.first().toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(OrdenBloqueos);

// A breach a caller catches still fails its test: the test program's own
// listener finds it when the test ends. Run in a process of its own.
TEST(OrdenBloqueosEnPruebas, UnaInfraccionCapturadaHaceFallarLaPrueba)
{
    if (!TQorComprobacionOrdenBloqueos::Activa())
        GTEST_SKIP() << "esta compilación no comprueba el orden de los bloqueos (solo la de pruebas, Debug)";
    // The test re-runs this same program, limited to the disabled helper.
    // --gtest_also_run_disabled_tests makes the DISABLED_ test run. Merged channels put the
    // failure line and the breach text into one output.
    QProcess otra;
    otra.setProcessChannelMode(QProcess::MergedChannels);
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=OrdenBloqueosEnPruebas.DISABLED_InfraccionCapturada")});
    // The wait is bounded to 60 seconds, so a stuck child fails this assert instead of hanging the
    // run.
    ASSERT_TRUE(otra.waitForFinished(60000));
    const QString salida = QString::fromUtf8(otra.readAll());
    // The helper's body catches the exception and ends normally. A nonzero exit shows the breach
    // still failed it.
    EXPECT_NE(otra.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  FAILED  ] OrdenBloqueosEnPruebas.DISABLED_InfraccionCapturada")))
        << salida.toStdString();
    // The ranks match the helper's statements: facturas (19) after cajas_diarias (60).
    EXPECT_TRUE(salida.contains(QStringLiteral("«facturas» (rango 19) después de «cajas_diarias» (rango 60)")))
        << salida.toStdString();
}

// The helper: breaks the order on a database of its own and swallows the
// exception, as a caller that turns failures into a refusal would.
TEST(OrdenBloqueosEnPruebas, DISABLED_InfraccionCapturada)
{
    // A temporary folder gives the SQLite file its own database, so the helper touches none of the
    // fixture's.
    QTemporaryDir carpeta;
    TQorConnection conexion;
    conexion.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("b.db"))};
    conexion.Open();
    TQorQuery q(&conexion);
    // One column is enough, because the check takes the rank from the table's name alone.
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE facturas (id INT)"));
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE cajas_diarias (id INT)"));
    // The transaction is never confirmed. The point is only that the statements inside it are
    // checked.
    TQorTransaccion transaccion(&conexion);
    // This takes rank 60 first, so the next insert, at 19, breaks the order.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO cajas_diarias VALUES (1)"));
    try {
        // The refusal is thrown here. The catch takes any std::exception and lets the test body
        // finish without a failure of its own.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas VALUES (1)"));
    } catch (const std::exception &) {
        // taken as a refusal: the test itself passes
    }
}

} // namespace
