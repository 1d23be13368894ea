// The one order in which a transaction locks rows, checked by the query
// layer of the test build: a lower rank locked after a higher one throws
// from its statement, naming both, and fails the running test even when a
// caller catches it; a family already held may be written again.
#include "PruebaBaseDatos.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorOrdenBloqueos.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// ---- which rows a statement locks, and their rank ----------------------------------------

TEST(OrdenBloqueosSentencias, CadaSentenciaBloqueaLaTablaQueEscribeOLeeBloqueando)
{
    const QString sufijo = QStringLiteral(" FOR UPDATE");
    const QString reserva = QStringLiteral("SELECT GET_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave)), :espera) obtenido");
    struct Caso {
        QString sentencia;
        bool lectura;
        QString tabla;
    };
    const Caso casos[] = {
        {QStringLiteral(" INSERT INTO facturas_lineas ( ref_cabecera , cantidad ) VALUES ( :pref_cabecera , :pcantidad ) "),
         false, QStringLiteral("facturas_lineas")},
        {QStringLiteral("INSERT INTO articulos_stock (ref_articulo, stock_dec) VALUES (:a, :c)"
                        " ON DUPLICATE KEY UPDATE stock_dec = stock_dec + VALUES(stock_dec)"),
         false, QStringLiteral("articulos_stock")},
        {QStringLiteral("INSERT IGNORE INTO `clientes` (nombre) VALUES ('x')"), false, QStringLiteral("clientes")},
        {QStringLiteral(" UPDATE albaranes SET exportado = :pexportado WHERE 1=1 \r\n  AND id = :id"), false,
         QStringLiteral("albaranes")},
        {QStringLiteral("UPDATE articulos SET cantidad_stock = (SELECT SUM(stock_dec) FROM articulos_stock) WHERE id = :a"),
         false, QStringLiteral("articulos")},
        {QStringLiteral(" DELETE FROM facturas_recibos WHERE 1 = 1 AND ref_cabecera = :id"), false,
         QStringLiteral("facturas_recibos")},
        {QStringLiteral(" SELECT exportado, cobrado FROM facturas WHERE id = :id FOR UPDATE"), false,
         QStringLiteral("facturas")},
        // Read through EjecutaOpenBloqueando where the dialect adds nothing.
        {QStringLiteral("SELECT id FROM albaranes WHERE id = :id"), true, QStringLiteral("albaranes")},
        {QStringLiteral("SELECT id FROM albaranes WHERE id = :id"), false, QString()},
        {reserva, false, kBloqueoNumeracion},
        {QStringLiteral("SELECT RELEASE_LOCK(SHA1(CONCAT(DATABASE(), ':', :clave))) liberado"), false, QString()},
        {QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"), false, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sentencia.toStdString());
        EXPECT_EQ(TQorComprobacionOrdenBloqueos::TablaBloqueada(c.sentencia, c.lectura, sufijo, reserva), c.tabla);
    }
    // Where one writer holds the file a SELECT locks nothing of its own.
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::TablaBloqueada(QStringLiteral("SELECT id FROM facturas"), false, QString(),
                                                           QString()),
              QString());
}

TEST(OrdenBloqueosSentencias, LaFilaQueSeNombraPorSuId)
{
    const QVariantMap valores{{QStringLiteral(":id"), 7}, {QStringLiteral(":articulo"), 12}, {QStringLiteral(":pid"), 99}};
    const struct {
        const char *sentencia;
        qint64 id;
    } casos[] = {
        {"UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = :articulo", 12},
        {" UPDATE facturas SET id = :pid , codigo = :pcodigo WHERE 1=1 \r\n  AND id = 5 ", 5},
        {"SELECT id FROM albaranes WHERE id = :id FOR UPDATE", 7},
        {" DELETE FROM facturas WHERE 1 = 1 AND id = :id", 7},
        {"UPDATE articulos SET cantidad_stock = (SELECT SUM(s.stock_dec) FROM articulos_stock s WHERE s.id = 3)"
         " WHERE id = :articulo", 12},
        // Several rows, or none named by its id.
        {"UPDATE facturas SET enviado = 1 WHERE id = :id OR id = 9", -1},
        {"UPDATE facturas SET enviado = 1 WHERE id IN (3, 4)", -1},
        {"UPDATE facturas_lineas SET destino = 1 WHERE ref_cabecera = :id", -1},
        {"UPDATE albaranes_lineas SET destino = 1 WHERE id = :origen AND destino <= 0", -1},
        {"INSERT INTO facturas (id) VALUES (:id)", -1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sentencia);
        EXPECT_EQ(TQorComprobacionOrdenBloqueos::IdBloqueado(QString::fromUtf8(c.sentencia), valores), c.id);
    }
}

TEST(OrdenBloqueosSentencias, CadaTablaTieneElRangoDeSuFamilia)
{
    struct Caso {
        const char *tabla;
        const char *familia;
        int rango;
    };
    const Caso casos[] = {
        {"presupuestos", "presupuestos", 11},   {"presupuestos_lineas", "presupuestos", 11},
        {"albaranes_mesas", "albaranes", 17},   {"albaranes_gastos_lineas", "albaranes_gastos", 15},
        {"facturas_recibos", "facturas", 19},   {"facturas_gastos_provisiones", "facturas_gastos", 18},
        {"ARTICULOS", "articulos", 20},         {"articulos_tarifas", "articulos", 20},
        {"articulos_stock", "articulos_stock", 30}, {"clientes", "clientes", 50},
        {"proveedores", "proveedores", 50},     {"cajas_diarias", "cajas_diarias", 60},
        {"logs", "", 0},                        {"bloqueos", "", 0},
        {"articulos_estados", "", 0},           {"parametros", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabla);
        const TQorRangoBloqueo r = RangoBloqueoDeTabla(QString::fromLatin1(c.tabla));
        EXPECT_EQ(r.Familia, QString::fromLatin1(c.familia));
        EXPECT_EQ(r.Rango, c.rango);
    }
    // Origin before destination, the numbering between the stock and the customer.
    EXPECT_LT(RangoBloqueoDeTabla(QStringLiteral("albaranes")).Rango, RangoBloqueoDeTabla(QStringLiteral("facturas")).Rango);
    EXPECT_LT(RangoBloqueoDeTabla(QStringLiteral("articulos_stock")).Rango, RangoBloqueoDeTabla(kBloqueoNumeracion).Rango);
    EXPECT_LT(RangoBloqueoDeTabla(kBloqueoNumeracion).Rango, RangoBloqueoDeTabla(QStringLiteral("clientes")).Rango);
}

// ---- transactions on each database ------------------------------------------------------------

class OrdenBloqueos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!TQorComprobacionOrdenBloqueos::Activa())
            GTEST_SKIP() << "esta compilación no comprueba el orden de los bloqueos (solo la de pruebas, Debug)";
        CrearEsquema({"articulos", "albaranes", "albaranes_lineas", "facturas", "facturas_lineas", "logs", "cajas_diarias"});
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO albaranes (id, codigo) VALUES (7, 'B7')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO albaranes_lineas (id, ref_cabecera) VALUES (70, 7)"));
    }
    void Ejecutar(const QString &sql) { TQorQuery(Conexion()).EjecutarConsulta(sql); }

    static const QString kArticulo;
    static const QString kAlbaran;
};
const QString OrdenBloqueos::kArticulo = QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 1");
const QString OrdenBloqueos::kAlbaran = QStringLiteral("UPDATE albaranes SET exportado = 1 WHERE id = 7");

// An article and then a delivery note: refused before it runs, naming both
// statements, in the exception and in what the test programs check.
TEST_P(OrdenBloqueos, UnRangoMenorTrasUnoMayorFallaNombrandoAmbasSentencias)
{
    TQorTransaccion transaccion(Conexion());
    ASSERT_TRUE(transaccion.Iniciada());
    Ejecutar(kArticulo);
    QString texto;
    try {
        Ejecutar(kAlbaran);
        ADD_FAILURE() << "la sentencia no falló";
    } catch (const EQorExcepcion &e) {
        texto = e.Message();
    }
    const QStringList infracciones = TQorComprobacionOrdenBloqueos::TomarInfracciones();
    ASSERT_EQ(infracciones.size(), 1);
    EXPECT_EQ(infracciones.first(), texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("«albaranes» (rango 17) después de «articulos» (rango 20)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kArticulo)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kAlbaran)) << texto.toStdString();
    EXPECT_TRUE(transaccion.Confirmar());
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT exportado FROM albaranes")), QStringList{QStringLiteral("0")});
}

// The origin's header locked first, then the document, the article, the
// change log and the cash row: the origin's lines written after all of
// them are its family, held already. Each transaction starts with nothing
// held, and a statement outside one holds nothing.
TEST_P(OrdenBloqueos, UnaFamiliaYaTomadaSeEscribeDeNuevoEnCualquierMomento)
{
    {
        TQorTransaccion transaccion(Conexion());
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpenBloqueando(QStringLiteral("SELECT id FROM albaranes WHERE id = 7")));
        Ejecutar(QStringLiteral("INSERT INTO facturas (id, codigo) VALUES (9, 'F9')"));
        Ejecutar(kArticulo);
        Ejecutar(QStringLiteral("INSERT INTO logs (tabla) VALUES ('facturas')"));
        Ejecutar(QStringLiteral("INSERT INTO cajas_diarias (ref_empresa) VALUES (1)"));
        Ejecutar(QStringLiteral("UPDATE albaranes_lineas SET destino = 5 WHERE id = 70"));
        Ejecutar(kAlbaran);
        Ejecutar(QStringLiteral("INSERT INTO facturas_lineas (ref_cabecera) VALUES (9)"));
        EXPECT_TRUE(transaccion.Confirmar());
    }
    Ejecutar(kArticulo);   // outside a transaction
    {
        TQorTransaccion transaccion(Conexion());
        Ejecutar(kAlbaran);
        Ejecutar(kArticulo);
        EXPECT_TRUE(transaccion.Confirmar());
    }
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::TomarInfracciones(), QStringList());
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT destino FROM albaranes_lineas")), QStringList{QStringLiteral("5")});
}

// Two articles in falling id order: the second is refused naming both;
// an article held already may be written again, and a document's lines
// (its family, held with its header) go in any order.
TEST_P(OrdenBloqueos, LasFilasDeUnaTablaVanPorSuId)
{
    EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, codigo) VALUES (2, 'A2'), (3, 'A3')"));
    EjecutarSentencia(QStringLiteral("INSERT INTO albaranes_lineas (id, ref_cabecera) VALUES (71, 7), (72, 7)"));
    const auto articulo = [](int id) {
        return QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = %1").arg(id);
    };
    TQorTransaccion transaccion(Conexion());
    Ejecutar(kAlbaran);
    Ejecutar(QStringLiteral("UPDATE albaranes_lineas SET destino = 5 WHERE id = 72"));
    Ejecutar(QStringLiteral("UPDATE albaranes_lineas SET destino = 5 WHERE id = 70"));
    Ejecutar(articulo(1));
    Ejecutar(articulo(3));
    Ejecutar(articulo(1));   // held already
    QString texto;
    try {
        Ejecutar(articulo(2));
        ADD_FAILURE() << "la sentencia no falló";
    } catch (const EQorExcepcion &e) {
        texto = e.Message();
    }
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::TomarInfracciones(), QStringList{texto});
    EXPECT_TRUE(texto.contains(QStringLiteral("la fila 2 de «articulos» después de la 3"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(articulo(3))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(articulo(2))) << texto.toStdString();
    EXPECT_TRUE(transaccion.Confirmar());
}

// An article's pictures written first hold nothing: its header row is
// still free, and locking it after the stock rows is a breach (a station
// selling that article locks the article, then its stock). Its header
// first, and the pictures and the stock after it, is the order.
TEST_P(OrdenBloqueos, LasFilasDeUnDetalleNoTomanSuCabecera)
{
    CrearEsquema({"articulos_imagenes", "articulos_stock"});
    const QString imagenes = QStringLiteral("DELETE FROM articulos_imagenes WHERE ref_articulo = 1");
    const QString stock = QStringLiteral("DELETE FROM articulos_stock WHERE ref_articulo = 1");
    {
        TQorTransaccion transaccion(Conexion());
        Ejecutar(imagenes);
        Ejecutar(stock);
        QString texto;
        try {
            Ejecutar(kArticulo);
            ADD_FAILURE() << "la sentencia no falló";
        } catch (const EQorExcepcion &e) {
            texto = e.Message();
        }
        EXPECT_EQ(TQorComprobacionOrdenBloqueos::TomarInfracciones(), QStringList{texto});
        EXPECT_TRUE(texto.contains(QStringLiteral("«articulos» (rango 20) después de «articulos_stock» (rango 30)")))
            << texto.toStdString();
    }
    {
        TQorTransaccion transaccion(Conexion());
        Ejecutar(kArticulo);
        Ejecutar(imagenes);
        Ejecutar(stock);
        Ejecutar(imagenes);   // its header is held
        EXPECT_TRUE(transaccion.Confirmar());
    }
    EXPECT_EQ(TQorComprobacionOrdenBloqueos::TomarInfracciones(), QStringList());
}

INSTANCIAR_CON_AMBOS_DRIVERS(OrdenBloqueos);

// A breach a caller catches still fails its test: the test program's own
// listener finds it when the test ends. Run in a process of its own.
TEST(OrdenBloqueosEnPruebas, UnaInfraccionCapturadaHaceFallarLaPrueba)
{
    if (!TQorComprobacionOrdenBloqueos::Activa())
        GTEST_SKIP() << "esta compilación no comprueba el orden de los bloqueos (solo la de pruebas, Debug)";
    QProcess otra;
    otra.setProcessChannelMode(QProcess::MergedChannels);
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=OrdenBloqueosEnPruebas.DISABLED_InfraccionCapturada")});
    ASSERT_TRUE(otra.waitForFinished(60000));
    const QString salida = QString::fromUtf8(otra.readAll());
    EXPECT_NE(otra.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  FAILED  ] OrdenBloqueosEnPruebas.DISABLED_InfraccionCapturada")))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("«facturas» (rango 19) después de «cajas_diarias» (rango 60)")))
        << salida.toStdString();
}

// The helper: breaks the order on a database of its own and swallows the
// exception, as a caller that turns failures into a refusal would.
TEST(OrdenBloqueosEnPruebas, DISABLED_InfraccionCapturada)
{
    QTemporaryDir carpeta;
    TQorConnection conexion;
    conexion.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("b.db"))};
    conexion.Open();
    TQorQuery q(&conexion);
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE facturas (id INT)"));
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE cajas_diarias (id INT)"));
    TQorTransaccion transaccion(&conexion);
    q.EjecutarConsulta(QStringLiteral("INSERT INTO cajas_diarias VALUES (1)"));
    try {
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas VALUES (1)"));
    } catch (const std::exception &) {
        // taken as a refusal: the test itself passes
    }
}

} // namespace
