#include "PruebaBaseDatos.h"
#include "ProxyCorte.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// ---- values read as dates (no database) -------------------------------------

// A value read as a date is a stored date (ISO, or the short "dd/mm/yyyy"
// the program writes); a number, or a text a person might have typed into
// another column, is no date.
TEST(ValorComoFecha, SoloLoQueSeGuardaComoFecha)
{
    const int anyo = QDate::currentDate().year();
    const struct {
        QVariant valor;
        QDate fecha; // invalid: no date
    } casos[] = {
        {QStringLiteral("2026-12-14"), {2026, 12, 14}},
        {QStringLiteral("2026-12-14 09:30:00"), {2026, 12, 14}},
        {QStringLiteral("14/12/2026"), {2026, 12, 14}},
        {QStringLiteral("14/12"), {anyo, 12, 14}},
        {QStringLiteral("15"), {}},
        {QStringLiteral("1.5"), {}},
        {QStringLiteral("13-12-2026"), {}},
        {15, {}},
        {1.5, {}},
        {QStringLiteral("31/02/2026"), {}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.valor.toString().toStdString());
        EXPECT_EQ(TQorValor(caso.valor).AsDate(), caso.fecha);
    }
}

// ---- statement texts (no database) ------------------------------------------

TEST(TextosGenerados, InsertConYSinConexion)
{
    TQorConnection conexion;
    TQorQuery q(&conexion);
    q.Campos.AddInteger(QStringLiteral("id_registro"), -5);
    q.Campos.AddString(QStringLiteral("tabla"), QStringLiteral("O'Brien"));
    q.GeneraInsert(QStringLiteral("logs"));
    EXPECT_EQ(q.SQL, QStringList{QStringLiteral(" INSERT INTO logs ( id_registro , tabla ) VALUES ( :pid_registro , :ptabla ) ")});
    EXPECT_EQ(q.ValoresEnlazados().value(QStringLiteral(":pid_registro")).toInt(), -5);
    EXPECT_EQ(q.ValoresEnlazados().value(QStringLiteral(":ptabla")).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.Tabla, QStringLiteral("logs"));

    TQorQuery sinConexion;
    sinConexion.Campos.AddInteger(QStringLiteral("a"), 1);
    sinConexion.Campos.AddFloat(QStringLiteral("b"), 2.5);
    sinConexion.Campos.AddString(QStringLiteral("c"), QStringLiteral("O'Brien"));
    sinConexion.GeneraInsert(QStringLiteral("t"));
    EXPECT_EQ(sinConexion.SQL.join(QString()), QStringLiteral(" INSERT INTO t ( a , b , c ) VALUES ( 1 , 2,50 , 'O''Brien' ) "));
}

TEST(TextosGenerados, UpdateAnyadeLaCondicionEnSegundaLinea)
{
    TQorConnection conexion;
    TQorQuery q(&conexion);
    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("x"));
    q.Campos.AddInteger(QStringLiteral("inactivo"), 0);
    q.GeneraUpdate(QStringLiteral("t"));
    EXPECT_EQ(q.SQL, QStringList{QStringLiteral(" UPDATE t SET descripcion = :pdescripcion , inactivo = :pinactivo WHERE 1=1 ")});

    TQorQuery sinConexion;
    sinConexion.Campos.AddString(QStringLiteral("d"), QStringLiteral("it's"));
    sinConexion.Campos.AddInteger(QStringLiteral("n"), 3);
    sinConexion.GeneraUpdate(QStringLiteral("t"));
    EXPECT_EQ(sinConexion.SQL.at(0), QStringLiteral(" UPDATE t SET d = 'it''s' , n = 3 WHERE 1=1 "));
}

TEST(ListaDeParametros, UnNumeroConMasDecimalesLosConserva)
{
    TQorLisParametros l;
    l.AddFloat(QStringLiteral("a"), 2.125);
    l.AddFloat(QStringLiteral("b"), 2.125, 6);
    l.AddFloat(QStringLiteral("c"), -1234.5678915, 6);
    l.AddFloat(QStringLiteral("d"), 2.125, 1);   // never fewer than two
    EXPECT_EQ(l.VerDato(0), QStringLiteral("2,13"));
    EXPECT_EQ(l.VerDato(1), QStringLiteral("2,125000"));
    EXPECT_EQ(l.VerDato(2), QStringLiteral("-1.234,567892"));
    EXPECT_EQ(l.VerDato(3), QStringLiteral("2,13"));
}

TEST(ListaDeParametros, FormatosDeCadaTipo)
{
    TQorLisParametros l;
    l.AddFloat(QStringLiteral("a"), -1234.567);
    l.AddFloat(QStringLiteral("b"), 0.5);
    l.AddFloat(QStringLiteral("c"), 1234.5);
    l.AddDate(QStringLiteral("d"), QDate(999, 1, 5));
    l.AddDateTime(QStringLiteral("e"), QDateTime(QDate(2017, 2, 3), QTime(0, 0)));
    l.AddDateTime(QStringLiteral("f"), QDateTime(QDate(2017, 2, 3), QTime(9, 5, 3)));
    l.AddString(QStringLiteral("a"), QStringLiteral("repetida"));
    ASSERT_EQ(l.Count(), 7);
    EXPECT_EQ(l.VerDato(0), QStringLiteral("-1.234,57"));
    EXPECT_EQ(l.VerDato(1), QStringLiteral("0,50"));
    EXPECT_EQ(l.VerDato(2), QStringLiteral("1.234,50"));
    EXPECT_EQ(l.VerDato(3), QStringLiteral("999/01/05"));
    EXPECT_EQ(l.VerDato(4), QStringLiteral("2017/02/03 00:00:00"));
    EXPECT_EQ(l.VerDato(5), QStringLiteral("2017/02/03 09:05:03"));
    EXPECT_TRUE(l.EsFloat(0));
    EXPECT_TRUE(l.EsDate(3));
    EXPECT_TRUE(l.EsDateTime(4));
    EXPECT_FALSE(l.EsDate(4));
    EXPECT_TRUE(l.EsString(6));
    EXPECT_EQ(l.VerCampo(6), QStringLiteral("a"));
    EXPECT_EQ(TQorLisParametros::PSQFormatTimeStr(QTime(9, 5, 3), false), QStringLiteral("9:05:03"));
    EXPECT_EQ(TQorLisParametros::PSQFormatTimeStr(QTime(14, 5, 3), true), QStringLiteral("14:05:03"));
}

// An empty date is the program's date 0, 30 December 1899, as every other reader takes it.
TEST(ListaDeParametros, FechaVaciaEsLaFechaCero)
{
    TQorLisParametros l;
    l.AddDate(QStringLiteral("d"), QDate());
    l.AddDateTime(QStringLiteral("e"), QDateTime());
    EXPECT_EQ(l.VerDato(0), QStringLiteral("1899/12/30"));
    EXPECT_EQ(l.VerDato(1), QStringLiteral("1899/12/30 00:00:00"));
}

// A connection that cannot be opened is a failure, never "no rows": every
// operation throws the program's exception with a Spanish text.
TEST(SinConexion, CadaOperacionLanzaUnErrorYNoContestaSinFilas)
{
    TQorConnection conexion;
    conexion.Params = {QStringLiteral("DriverID=MySQL"), QStringLiteral("Server=127.0.0.1"), QStringLiteral("Port=1"),
                       QStringLiteral("Database=nada"), QStringLiteral("User_Name=nadie")};
    TQorQuery q(&conexion);
    const std::vector<std::function<void()>> operaciones = {
        [&] { q.EjecutaOpen(QStringLiteral("SELECT 1")); },
        [&] { q.EjecutarConsulta(QStringLiteral("SELECT 1")); },
        [&] { q.Campos.AddInteger(QStringLiteral("a"), 1); q.EjecutaInsert(QStringLiteral("t")); },
        [&] { q.Campos.AddInteger(QStringLiteral("a"), 1); q.EjecutaUpdate(QStringLiteral("t"), QString()); },
        [&] { q.EjecutaDelete(QStringLiteral("t"), QString()); },
    };
    for (const auto &operacion : operaciones) {
        try {
            operacion();
            ADD_FAILURE() << "sin conexión no puede contestar";
        } catch (const EQorExcepcion &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("No se ha podido establecer conexión con la base de datos")))
                << e.Message().toStdString();
        }
    }
    TQorQuery sinConexion;
    EXPECT_THROW(sinConexion.EjecutaOpen(QStringLiteral("SELECT 1")), EQorExcepcion);
}

// ---- against both databases ----------------------------------------------------

class ConsultasEnBaseDeDatos : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TQorQuery q(Conexion());
        q.EjecutarConsulta(EsMySQL() ? QStringLiteral("CREATE TABLE prueba (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                                      "nombre VARCHAR(100), importe DECIMAL(15,2), fecha DATE, "
                                                      "momento DATETIME, cantidad INT)")
                                     : QStringLiteral("CREATE TABLE prueba (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                      "nombre VARCHAR(100), importe REAL, fecha DATE, momento DATETIME, "
                                                      "cantidad INTEGER)"));
    }

    int Insertar(const QString &nombre, double importe = 0)
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddFloat(QStringLiteral("importe"), importe);
        q.Campos.AddDate(QStringLiteral("fecha"), QDate(2017, 2, 3));
        q.Campos.AddDateTime(QStringLiteral("momento"), QDateTime(QDate(2017, 2, 3), QTime(9, 5, 3)));
        return q.EjecutaInsert(QStringLiteral("prueba"));
    }
};

TEST_P(ConsultasEnBaseDeDatos, InsertDevuelveElIdYVaciaLaLista)
{
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("uno"));
    const int id1 = q.EjecutaInsert(QStringLiteral("prueba"));
    EXPECT_GT(id1, 0);
    EXPECT_EQ(q.Campos.Count(), 0);

    q.Campos.NoVaciarAlEjecutarConsultas = true;
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("dos"));
    const int id2 = q.EjecutaInsert(QStringLiteral("prueba"));
    EXPECT_EQ(id2, id1 + 1);
    EXPECT_EQ(q.Campos.Count(), 1);
    EXPECT_EQ(q.EjecutaInsert(QStringLiteral("prueba")), id2 + 1); // same pairs run again
}

// Several new rows written together: each id handed back is the one its own
// row got (read back by the row's name), in the order given, with every
// value as written; after rows already there, across more rows than one
// statement takes, and with rows of different columns (written one by one).
TEST_P(ConsultasEnBaseDeDatos, VariasFilasNuevasTomanCadaUnaSuIdEnOrden)
{
    Insertar(QStringLiteral("antes"));
    Insertar(QStringLiteral("borrada"));
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM prueba WHERE nombre = 'borrada'"));
    const auto fila = [](const QString &nombre, int cantidad, bool conImporte) {
        TQorLisParametros p;
        p.AddString(QStringLiteral("nombre"), nombre);
        if (conImporte)
            p.AddFloat(QStringLiteral("importe"), cantidad / 4.0);
        p.AddDate(QStringLiteral("fecha"), QDate(2020, 1, 1).addDays(cantidad % 300));
        p.AddDateTime(QStringLiteral("momento"), QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9)));
        p.AddInteger(QStringLiteral("cantidad"), cantidad);
        return p;
    };
    struct Caso {
        const char *nombre;
        int filas;
        bool columnasDistintas;
    } casos[] = {{"una", 1, false}, {"tres", 3, false}, {"mas de una sentencia", 403, false}, {"columnas distintas", 4, true}};
    for (const Caso &c : casos) {
        QVector<TQorLisParametros> filas;
        for (int i = 0; i < c.filas; ++i)
            filas << fila(QStringLiteral("%1 %2").arg(QLatin1String(c.nombre)).arg(i), i, !(c.columnasDistintas && i % 2));
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("olvidado"));
        const QVector<int> ids = q.EjecutaInsertFilas(QStringLiteral("prueba"), filas);
        EXPECT_EQ(q.Campos.Count(), 0) << c.nombre;
        ASSERT_EQ(ids.size(), c.filas) << c.nombre;
        TQorQuery leida(Conexion());
        ASSERT_TRUE(leida.EjecutaOpen(QStringLiteral("SELECT id, nombre, importe, fecha, cantidad FROM prueba WHERE nombre LIKE :n"),
                                      {{QStringLiteral("n"), QLatin1String(c.nombre) + QStringLiteral(" %")}}));
        QMap<int, QString> nombres;
        QMap<int, int> cantidades;
        for (leida.First(); !leida.Eof(); leida.Next()) {
            const int id = leida.FieldByName(QStringLiteral("id")).AsInteger();
            nombres.insert(id, leida.FieldByName(QStringLiteral("nombre")).AsString());
            cantidades.insert(id, leida.FieldByName(QStringLiteral("cantidad")).AsInteger());
            const int cantidad = cantidades.value(id);
            EXPECT_EQ(leida.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2020, 1, 1).addDays(cantidad % 300)) << c.nombre;
            if (!(c.columnasDistintas && cantidad % 2))
                EXPECT_DOUBLE_EQ(leida.FieldByName(QStringLiteral("importe")).AsFloat(), cantidad / 4.0) << c.nombre;
        }
        ASSERT_EQ(nombres.size(), c.filas) << c.nombre;
        for (int i = 0; i < c.filas; ++i) {
            ASSERT_EQ(nombres.value(ids.at(i)), QStringLiteral("%1 %2").arg(QLatin1String(c.nombre)).arg(i)) << c.nombre;
            ASSERT_EQ(cantidades.value(ids.at(i)), i) << c.nombre;
        }
    }
}

TEST_P(ConsultasEnBaseDeDatos, ValoresLleganIntactos)
{
    const QString hostil = QStringLiteral("O'Brien \"x\" \\ ; DROP TABLE prueba; -- ñ€");
    const int id = Insertar(hostil, -1234.567);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM prueba WHERE id = %1").arg(id)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), hostil);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("importe")).AsFloat(), -1234.57);
    EXPECT_EQ(q.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(2017, 2, 3));
    EXPECT_EQ(q.FieldByName(QStringLiteral("momento")).AsDateTime(), QDateTime(QDate(2017, 2, 3), QTime(9, 5, 3)));
    // Dates compare with the "yyyy-mm-dd" texts the program writes into SQL.
    EXPECT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM prueba WHERE fecha >= '2017-02-03' AND fecha < '2017-02-04'")));
}

TEST_P(ConsultasEnBaseDeDatos, FechaVaciaSeGuardaEnAmbasBases)
{
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("sin fecha"));
    q.Campos.AddDate(QStringLiteral("fecha"), QDate());
    q.Campos.AddDateTime(QStringLiteral("momento"), QDateTime());
    ASSERT_GT(q.EjecutaInsert(QStringLiteral("prueba")), 0);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT fecha, momento FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("fecha")).AsDate(), QDate(1899, 12, 30));
    EXPECT_EQ(q.FieldByName(QStringLiteral("momento")).AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_P(ConsultasEnBaseDeDatos, OpenNavegaYRepiteLaSentencia)
{
    Insertar(QStringLiteral("a"));
    Insertar(QStringLiteral("b"));
    TQorQuery q(Conexion());
    EXPECT_FALSE(q.EjecutaOpen(QStringLiteral("SELECT * FROM prueba WHERE nombre = 'zzz'")));
    EXPECT_TRUE(q.Eof());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba ORDER BY nombre")));
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("a"));
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOMBRE")).AsString(), QStringLiteral("b"));
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName(QStringLiteral("no_existe")), EQorExcepcion);

    Insertar(QStringLiteral("c"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("   "))); // a blank text runs the statement held
    EXPECT_EQ(q.RecordCount(), 3);

    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba WHERE nombre = :n"),
                              {{QStringLiteral("n"), QStringLiteral("b")}}));
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_P(ConsultasEnBaseDeDatos, UpdateYDeleteConCondicion)
{
    const int id = Insertar(QStringLiteral("a"));
    Insertar(QStringLiteral("b"));
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("cambiado"));
    q.Campos.AddInteger(QStringLiteral("cantidad"), 7);
    ASSERT_TRUE(q.EjecutaUpdate(QStringLiteral("prueba"), QStringLiteral(" AND id = %1").arg(id)));
    EXPECT_EQ(q.Campos.Count(), 0);
    // The statement as it was run: the condition on a second line, after one
    // added blank (two blanks before a condition that begins with one).
    EXPECT_EQ(q.TextoSQL(), QStringLiteral(" UPDATE prueba SET nombre = :pnombre , cantidad = :pcantidad WHERE 1=1 \r\n"
                                           "  AND id = %1\r\n").arg(id));
    EXPECT_EQ(q.FilasAfectadas(), 1);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba WHERE nombre = 'cambiado' AND cantidad = 7")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);

    ASSERT_TRUE(q.EjecutaDelete(QStringLiteral("prueba"), QStringLiteral("AND id = :id"), {{QStringLiteral("id"), id}}));
    EXPECT_EQ(q.SQL.join(QString()), QStringLiteral(" DELETE FROM prueba WHERE 1 = 1 AND id = :id"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

TEST_P(ConsultasEnBaseDeDatos, ErrorDeSentenciaLlevaElTextoYElMensaje)
{
    TQorQuery q(Conexion());
    try {
        q.EjecutaOpen(QStringLiteral("SELECT * FROM tabla_que_no_existe"));
        FAIL() << "se esperaba una excepción";
    } catch (const EQorErrorBaseDatos &) {
        FAIL() << "EjecutaOpen no debe pasar el error tal cual";
    } catch (const EQorExcepcion &e) {
        const QString esperado = QStringLiteral("Error al ejecutar la consulta: \rSELECT * FROM tabla_que_no_existe\r\n\r");
        EXPECT_TRUE(e.Message().startsWith(esperado)) << e.what();
        EXPECT_TRUE(e.Message().contains(QLatin1String("tabla_que_no_existe"), Qt::CaseInsensitive));
        EXPECT_GT(e.Message().size(), esperado.size());
    }
    // A plain statement passes the database's own error on.
    EXPECT_THROW(q.EjecutarConsulta(QStringLiteral("DELETE FROM tabla_que_no_existe")), EQorErrorBaseDatos);
    q.Campos.AddString(QStringLiteral("columna_rara"), QStringLiteral("x"));
    try {
        q.EjecutaInsert(QStringLiteral("prueba"));
        FAIL();
    } catch (const EQorExcepcion &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error al ejecutar la consulta: \r INSERT INTO prueba ( columna_rara ) VALUES ( :pcolumna_rara ) \r\n\r")));
    }
}

TEST_P(ConsultasEnBaseDeDatos, UltimoIdEsElDeEstaConexion)
{
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    const int mio = Insertar(QStringLiteral("mio"));
    TQorQuery deOtra(otra.get());
    deOtra.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("ajeno"));
    const int ajeno = deOtra.EjecutaInsert(QStringLiteral("prueba"));
    EXPECT_GT(ajeno, mio);
    TQorQuery q(Conexion());
    q.Tabla = QStringLiteral("prueba");
    EXPECT_EQ(q.UltimoId(), mio);
}

TEST_P(ConsultasEnBaseDeDatos, TransaccionSinConfirmarSeDeshace)
{
    {
        TQorTransaccion t(Conexion());
        ASSERT_TRUE(t.Iniciada());
        Insertar(QStringLiteral("se pierde"));
        {
            TQorTransaccion interna(Conexion());
            Insertar(QStringLiteral("también"));
            EXPECT_TRUE(interna.Confirmar());
        }
    }
    {
        TQorTransaccion t(Conexion());
        Insertar(QStringLiteral("queda"));
        EXPECT_TRUE(t.Confirmar());
    }
    {
        // An inner part that is not confirmed spoils the outer transaction.
        TQorTransaccion t(Conexion());
        Insertar(QStringLiteral("tampoco"));
        { TQorTransaccion interna(Conexion()); }
        EXPECT_FALSE(t.Confirmar());
    }
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba")));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("queda"));
}

// A connection belongs to the thread that opened it: another thread must not
// take it over, or the owner's open transaction would vanish under it.
TEST_P(ConsultasEnBaseDeDatos, OtroHiloNoSeApropiaDeUnaConexionAbierta)
{
    TQorTransaccion t(Conexion());
    ASSERT_TRUE(t.Iniciada());
    Insertar(QStringLiteral("del titular"));
    bool rechazada = false;
    std::thread otro([&] {
        TQorQuery q(Conexion());
        try {
            q.EjecutaOpen(QStringLiteral("SELECT 1 AS uno"));
        } catch (const EQorExcepcion &) {
            rechazada = true;
        }
    });
    otro.join();
    EXPECT_TRUE(rechazada);
    EXPECT_TRUE(t.Confirmar());
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

// Binding reads the statement once: a name used twice gets its value twice,
// a name that begins another is its own, a ":x" inside a quoted text is text.
TEST_P(ConsultasEnBaseDeDatos, CadaMarcadorTomaSuValorEnUnaPasada)
{
    Insertar(QStringLiteral("uno"));
    Insertar(QStringLiteral(":cod"));
    Insertar(QStringLiteral("otro"));
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("UPDATE prueba SET cantidad = 7 WHERE nombre = 'otro'"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba WHERE nombre IN (:cod, ':cod', 'x'':cod_x') "
                                             "AND IFNULL(cantidad, 0) <> :cod_barras AND nombre <> :cod_x "
                                             "AND (nombre = :cod OR nombre <> :cod) ORDER BY nombre"),
                              {{QStringLiteral("cod"), QStringLiteral("uno")}, {QStringLiteral("cod_barras"), 7},
                               {QStringLiteral("cod_x"), QStringLiteral("nadie")}, {QStringLiteral("sobra"), 1}}));
    QStringList nombres;
    for (q.First(); !q.Eof(); q.Next())
        nombres << q.FieldByName(QStringLiteral("nombre")).AsString();
    EXPECT_EQ(nombres, (QStringList{QStringLiteral(":cod"), QStringLiteral("uno")}));
    // The text held for messages is the one written, with its names.
    EXPECT_TRUE(q.TextoSQL().contains(QStringLiteral(":cod_barras")));
}

// A statement run again on a connection is prepared once and takes each
// run's values; a read still walking its rows that runs the same text inside
// keeps its own rows; after a failure or a reconnect it is prepared anew.
TEST_P(ConsultasEnBaseDeDatos, UnaSentenciaRepetidaSePreparaUnaVezYTomaCadaVezSusValores)
{
    for (const char *nombre : {"a", "b", "c"})
        Insertar(QString::fromLatin1(nombre));
    TQorContadorSentencias::Reiniciar();
    TQorContadorSentencias::Activo = true;
    const auto apagar = qScopeGuard([] { TQorContadorSentencias::Activo = false; });

    const QString porNombre = QStringLiteral("SELECT id, nombre FROM prueba WHERE nombre = :n");
    TQorQuery q(Conexion());
    for (const char *nombre : {"a", "b", "zz", "c"}) {
        const bool hay = q.EjecutaOpen(porNombre, {{QStringLiteral("n"), QString::fromLatin1(nombre)}});
        EXPECT_EQ(hay, QByteArray(nombre) != "zz") << nombre;
        if (hay) {
            EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QString::fromLatin1(nombre));
        }
    }
    EXPECT_EQ(TQorContadorSentencias::Preparaciones.load(), 1);
    EXPECT_EQ(TQorContadorSentencias::Ejecuciones.load(), 4);

    const QString otros = QStringLiteral("SELECT nombre FROM prueba WHERE nombre <> :n ORDER BY nombre");
    QStringList fuera, dentro;
    q.RecorrerConsulta(otros, {{QStringLiteral("n"), QStringLiteral("zz")}}, {}, [&](const TQorFilaLeida &fila) {
        fuera << fila.Valor(0).toString();
        TQorQuery interior(Conexion());
        interior.EjecutaOpen(otros, {{QStringLiteral("n"), fila.Valor(0)}});
        dentro << QString::number(interior.RecordCount());
    });
    EXPECT_EQ(fuera, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(dentro, (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}));

    // A run that fails leaves no broken statement behind.
    const QString conId = QStringLiteral("INSERT INTO prueba (id, nombre) VALUES (:id, :n)");
    EXPECT_ANY_THROW(q.EjecutarConsulta(conId, {{QStringLiteral("id"), 1}, {QStringLiteral("n"), QStringLiteral("repetido")}}));
    q.EjecutarConsulta(conId, {{QStringLiteral("id"), 50}, {QStringLiteral("n"), QStringLiteral("nuevo")}});
    EXPECT_EQ(q.FilasAfectadas(), 1);
    // Nor does a connection closed and opened again.
    Conexion()->Close();
    Conexion()->Open();
    ASSERT_TRUE(q.EjecutaOpen(porNombre, {{QStringLiteral("n"), QStringLiteral("nuevo")}}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 50);
}

// A forward read gives every row as a query that keeps its rows does: the
// same values and NULLs, whichever reader the dialect uses after the first
// row, and each kind a reader tells agrees with its value. A database error
// half way reaches the caller after the rows before it.
TEST_P(ConsultasEnBaseDeDatos, LaLecturaHaciaDelanteDaLosMismosValoresQueLaConsulta)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE valores (n INTEGER, entero BIGINT, real_ DOUBLE, texto VARCHAR(50), "
                                      "fecha DATE, datos BLOB)"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO valores VALUES (1, 7, 2.5, 'Ñandú', '2024-02-29', 'ab'), "
                                      "(2, NULL, NULL, NULL, NULL, NULL), "
                                      "(3, -9007199254740993, -0.125, '', '1999-12-31', 'A'), "
                                      "(4, 0, 1e300, 'línea', NULL, NULL), "
                                      "(5, -9223372036854775807 - 1, 0, 'último', NULL, NULL)"));
    const QVariantMap desde{{QStringLiteral("desde"), 1}};
    TQorQuery lectura(Conexion());
    // With a value to bind (a prepared statement) and without one.
    for (const QVariantMap &valores : {desde, QVariantMap()}) {
        const QString sql = valores.isEmpty() ? QStringLiteral("SELECT * FROM valores ORDER BY n")
                                              : QStringLiteral("SELECT * FROM valores WHERE n >= :desde ORDER BY n");
        SCOPED_TRACE(sql.toStdString());
        ASSERT_TRUE(q.EjecutaOpen(sql, valores));
        const auto guardadas = q.Filas();

        QVector<QVector<QVariant>> leidas;
        EXPECT_TRUE(lectura.RecorrerConsulta(sql, valores, {}, [&](const TQorFilaLeida &fila) {
            QVector<QVariant> columnas;
            for (int i = 0; i < 6; ++i) {
                const QVariant v = fila.Valor(i);
                columnas << v;
                switch (fila.ClaseDe(i)) {
                case TQorFilaLeida::Clase::Nulo: EXPECT_TRUE(v.isNull()) << i; break;
                case TQorFilaLeida::Clase::Entero: EXPECT_EQ(fila.Entero(i), v.toLongLong()) << i; break;
                case TQorFilaLeida::Clase::Real: EXPECT_EQ(fila.Real(i), v.toDouble()) << i; break;
                case TQorFilaLeida::Clase::Texto: EXPECT_EQ(fila.Texto(i), v.toString()) << i; break;
                case TQorFilaLeida::Clase::Otro: break;
                }
            }
            leidas << columnas;
        }));
        ASSERT_EQ(leidas.size(), guardadas.size());
        for (int f = 0; f < leidas.size(); ++f)
            for (int c = 0; c < 6; ++c) {
                const QVariant &guardada = guardadas.at(f).at(c);
                EXPECT_EQ(leidas.at(f).at(c).isNull(), guardada.isNull()) << f << " " << c;
                if (!guardada.isNull())
                    EXPECT_EQ(leidas.at(f).at(c), guardada) << f << " " << c;
            }
    }

    // abs() of the smallest whole number fails on the row that holds it.
    QList<int> antes;
    EXPECT_THROW(lectura.RecorrerConsulta(QStringLiteral("SELECT n, abs(entero) FROM valores WHERE n >= :desde"), desde, {},
                                          [&](const TQorFilaLeida &fila) { antes << fila.Valor(0).toInt(); }),
                 EQorExcepcion);
    for (int i = 0; i < antes.size(); ++i)
        EXPECT_NE(antes.at(i), 5);
    EXPECT_LE(antes.size(), 4);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ConsultasEnBaseDeDatos);

// ---- the lost-connection rule, against the real server ------------------------------

class ConexionPerdida : public ConsultasEnBaseDeDatos {};

TEST_P(ConexionPerdida, LaSiguienteSentenciaReconectaYFunciona)
{
    Insertar(QStringLiteral("a"));
    MatarConexionPrincipal();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("a"));

    // A changing statement is never sent twice: the server may have run it
    // before the connection went. It fails, and the connection is usable again.
    MatarConexionPrincipal();
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("b"));
    try {
        q.EjecutaUpdate(QStringLiteral("prueba"), QString());
        FAIL() << "una sentencia que cambia datos no se repite";
    } catch (const EQorExcepcion &e) {
        // The user reads a plain sentence, never the statement.
        EXPECT_EQ(e.Message(), QStringLiteral("Se ha perdido la conexión con el servidor de la base de datos. "
                                              "Compruebe la red y vuelva a intentarlo."));
    }
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("a"));
}

TEST_P(ConexionPerdida, UnInsertNoSeRepiteNuncaDosVeces)
{
    MatarConexionPrincipal();
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("una vez"));
    EXPECT_THROW(q.EjecutaInsert(QStringLiteral("prueba")), EQorExcepcion);
    // The connection is usable again and the row was not stored twice.
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba")));
    EXPECT_LE(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
}

TEST_P(ConexionPerdida, UnaTransaccionEmpiezaTrasPerderLaConexion)
{
    // Nothing of a transaction is lost before it starts: reconnect instead of
    // letting its statements run one by one outside it.
    MatarConexionPrincipal();
    {
        TQorTransaccion t(Conexion());
        ASSERT_TRUE(t.Iniciada());
        Insertar(QStringLiteral("revertida"));
    }
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
}

TEST_P(ConexionPerdida, OtroErrorNoReconecta)
{
    TQorQuery q(Conexion());
    try {
        q.EjecutaOpen(QStringLiteral("SELECT columna_que_no_existe FROM prueba"));
        FAIL();
    } catch (const EQorExcepcion &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error al ejecutar la consulta: \r")));
    }
}

// A database message that only quotes the words of a lost connection (a
// value, a table's name) is a plain error: the connection stays as it was.
TEST_P(ConexionPerdida, UnMensajeQueSoloCitaAwayNoReconecta)
{
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID() AS c")));
    const qint64 antes = q.FieldByName(QStringLiteral("c")).AsLargeInt();
    for (const QString &sentencia : {QStringLiteral("SELECT * FROM server_has_gone_away"),
                                     QStringLiteral("SELECT * FROM lost_connection_away")}) {
        try {
            q.EjecutaOpen(sentencia);
            ADD_FAILURE() << "la tabla no existe";
        } catch (const EQorExcepcion &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("away")));
        }
    }
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID() AS c")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("c")).AsLargeInt(), antes);
}

// A loopback port that was free a moment ago and listens to nobody (0 when
// none could be had).
int PuertoCerrado()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr *>(&dir), sizeof dir) != 0) {
        ::close(s);
        return 0;
    }
    socklen_t largo = sizeof dir;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&dir), &largo);
    ::close(s);
    return ntohs(dir.sin_port);
}

// Points the connection, with this test's parameters, at a loopback port
// nobody listens on; false when no such port could be had.
bool ApuntarAUnPuertoCerrado(TQorConnection &conexion, const QStringList &parametros)
{
    const int puerto = PuertoCerrado();
    if (puerto <= 0)
        return false;
    conexion.Params = parametros;
    conexion.SetParam(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conexion.SetParam(QStringLiteral("Port"), QString::number(puerto));
    return true;
}

// The lines the database layer writes to the log (category
// "corvena.basedatos") while it lives.
class RegistroBaseDatos {
public:
    RegistroBaseDatos()
    {
        Lineas().clear();
        anterior_ = qInstallMessageHandler(&Anotar);
    }
    ~RegistroBaseDatos() { qInstallMessageHandler(anterior_); }
    RegistroBaseDatos(const RegistroBaseDatos &) = delete;
    RegistroBaseDatos &operator=(const RegistroBaseDatos &) = delete;

    static QStringList &Lineas()
    {
        static QStringList lineas;
        return lineas;
    }

private:
    static void Anotar(QtMsgType, const QMessageLogContext &contexto, const QString &mensaje)
    {
        if (contexto.category && QLatin1String(contexto.category) == QLatin1String("corvena.basedatos"))
            Lineas() << mensaje;
    }
    QtMessageHandler anterior_ = nullptr;
};

const QString kServidorInalcanzable = QStringLiteral("No se puede contactar con el servidor de la base de datos. Compruebe "
                                                     "que está en marcha y que la red funciona.");

// A server nobody answers on is named as such, not by the client's words.
TEST_P(ConexionPerdida, UnServidorQueNoContestaSeDiceConPalabrasSencillas)
{
    TQorConnection conexion;
    ASSERT_TRUE(ApuntarAUnPuertoCerrado(conexion, Parametros()));
    TQorQuery q(&conexion);
    try {
        q.EjecutaOpen(QStringLiteral("SELECT 1"));
        FAIL() << "nadie contesta en ese puerto";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No se ha podido establecer conexión con la base de datos: No se puede "
                                              "contactar con el servidor de la base de datos. Compruebe que está en "
                                              "marcha y que la red funciona."));
    }
}

// A connection to this test's database through the proxy.
std::unique_ptr<TQorConnection> PorElProxy(const QStringList &parametros, const ProxyCorte &proxy,
                                           const QStringList &extra = {})
{
    auto conexion = std::make_unique<TQorConnection>();
    conexion->Params = parametros + extra;
    conexion->SetParam(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conexion->SetParam(QStringLiteral("Port"), QString::number(proxy.Puerto()));
    return conexion;
}

// The network goes after the server ran a statement and before its reply
// came back. A statement that changes data must not be sent again (it would
// be applied twice): it fails. One that only reads is read again.
TEST_P(ConexionPerdida, TrasUnCorteConLaSentenciaYaEjecutadaNadaSeAplicaDosVeces)
{
    const int id = Insertar(QStringLiteral("contador"));
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE prueba SET cantidad = 0"));
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = PorElProxy(Parametros(), proxy);
    TQorQuery q(conexion.get());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT 1 AS uno")));

    proxy.Armar(ProxyCorte::Accion::Cortar, "cantidad = cantidad + 1");
    EXPECT_THROW(q.EjecutarConsulta(QStringLiteral("UPDATE prueba SET cantidad = cantidad + 1 WHERE id = %1").arg(id)),
                 EQorExcepcion);
    EXPECT_EQ(proxy.Aplicadas(), 1);

    proxy.Armar(ProxyCorte::Accion::Cortar, "por el proxy");
    EXPECT_THROW(q.EjecutaOpen(QStringLiteral("INSERT INTO prueba (nombre) VALUES ('por el proxy')")), EQorExcepcion);
    EXPECT_EQ(proxy.Aplicadas(), 2);

    TQorQuery principal(Conexion());
    ASSERT_TRUE(principal.EjecutaOpen(QStringLiteral("SELECT cantidad FROM prueba WHERE id = :id"), {{QStringLiteral("id"), id}}));
    EXPECT_EQ(principal.FieldByName(QStringLiteral("cantidad")).AsInteger(), 1);
    ASSERT_TRUE(principal.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba WHERE nombre = 'por el proxy'")));
    EXPECT_EQ(principal.FieldByName(QStringLiteral("n")).AsInteger(), 1);

    // A read is asked again on a new connection and answers.
    proxy.Armar(ProxyCorte::Accion::Cortar, "lectura repetible");
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM prueba /* lectura repetible */")));
    EXPECT_EQ(proxy.Aplicadas(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 2);
}

// A silent network drop (the reply never comes, the connection stays open)
// does not hang the statement: the read time-out gives up, the connection
// counts as lost and a read runs again on a new one.
TEST_P(ConexionPerdida, UnaRedQueDejaDeContestarNoCuelgaLaSentencia)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    const QStringList parametros = Parametros();
    proxy.Armar(ProxyCorte::Accion::Retener, "sin respuesta");
    auto resultado = std::async(std::launch::async, [&] {
        auto conexion = PorElProxy(parametros, proxy, {QStringLiteral("ReadTimeout=1"), QStringLiteral("WriteTimeout=1")});
        TQorQuery q(conexion.get());
        return q.EjecutaOpen(QStringLiteral("SELECT 7 AS siete /* sin respuesta */")) &&
               q.FieldByName(QStringLiteral("siete")).AsInteger() == 7;
    });
    if (resultado.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "la sentencia sigue esperando una respuesta que no llega";
        std::_Exit(1); // the waiting thread cannot be stopped
    }
    EXPECT_TRUE(resultado.get());
    EXPECT_EQ(proxy.Aplicadas(), 1);
}

// Opening the connection itself (the start, the profile's test) while the
// server is down: the user reads the plain sentence, the log keeps the
// client's own words.
TEST_P(ConexionPerdida, AbrirConElServidorParadoDaLaFraseSencillaYElTextoDelClienteAlRegistro)
{
    TQorConnection conexion;
    ASSERT_TRUE(ApuntarAUnPuertoCerrado(conexion, Parametros()));
    RegistroBaseDatos registro;
    try {
        conexion.Open();
        FAIL() << "nadie contesta en ese puerto";
    } catch (const EQorErrorBaseDatos &e) {
        EXPECT_EQ(e.Message(), kServidorInalcanzable);
    }
    EXPECT_FALSE(conexion.Connected());
    const QString registrado = RegistroBaseDatos::Lineas().join(QLatin1Char('\n'));
    EXPECT_TRUE(registrado.contains(QRegularExpression(QStringLiteral("Can't connect to (MySQL |MariaDB )?server on '127\\.0\\.0\\.1'"))))
        << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(kServidorInalcanzable)) << registrado.toStdString();
}

// A table that is full, as the server says it in the user's language: the
// save's statement tells the user the disk is full (the server's error
// number says so whatever the words), and the log keeps the server's words.
TEST_P(ConexionPerdida, UnaTablaLlenaDichaEnEspanolSeReconocePorSuNumero)
{
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("SET SESSION lc_messages = 'es_ES'"));
    q.EjecutarConsulta(QStringLiteral("SET SESSION max_heap_table_size = 16384"));
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE lleno (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(250)) "
                                      "ENGINE=MEMORY"));
    RegistroBaseDatos registro;
    QString mensaje;
    for (int i = 0; i < 10000 && mensaje.isEmpty(); ++i) {
        try {
            q.Campos.AddString(QStringLiteral("texto"), QString(250, QLatin1Char('x')));
            q.EjecutaInsert(QStringLiteral("lleno"));
        } catch (const EQorExcepcion &e) {
            mensaje = e.Message();
        }
    }
    EXPECT_EQ(mensaje, TQorDialecto::TextoDiscoLleno());
    const QString registrado = RegistroBaseDatos::Lineas().join(QLatin1Char('\n'));
    // The server's own words, in Spanish: no English text to match.
    EXPECT_TRUE(registrado.contains(QStringLiteral("'lleno'"))) << registrado.toStdString();
    EXPECT_FALSE(registrado.contains(QStringLiteral("is full"))) << registrado.toStdString();
}

// A transaction that cannot begin says why, as the dialect words it: the
// server that went out of reach meanwhile, not a bare "could not begin".
TEST_P(ConexionPerdida, UnComienzoFallidoDiceSuMotivo)
{
    auto proxy = std::make_unique<ProxyCorte>(Conexion()->Param(QStringLiteral("Port")).toInt());
    auto conexion = PorElProxy(Parametros(), *proxy);
    TQorQuery q(conexion.get());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT 1 AS uno")));
    proxy.reset();   // the network goes: the connection and any new one
    TQorTransaccion transaccion(conexion.get());
    EXPECT_FALSE(transaccion.Iniciada());
    EXPECT_FALSE(conexion->ComienzoOcupado());
    EXPECT_EQ(conexion->MensajeComienzoFallido(),
              QStringLiteral("No se ha podido iniciar la transacción en la base de datos: No se puede contactar con el "
                             "servidor de la base de datos. Compruebe que está en marcha y que la red funciona."));
}

INSTANTIATE_TEST_SUITE_P(MySQL, ConexionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
