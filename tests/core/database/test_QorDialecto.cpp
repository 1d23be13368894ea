// The dialect of each database: the pieces it gives run on its database and
// give the same answers on both.
#include "PruebaBaseDatos.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class Dialecto : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("CREATE TABLE piezas (id INT, codigo VARCHAR(10), descripcion VARCHAR(50))"));
        const QList<QVariantList> filas = {{1, QVariant(), QStringLiteral("TORNILLO")},
                                           {2, QStringLiteral("A7"), QStringLiteral("TUERCA")},
                                           {3, QStringLiteral("B1"), QStringLiteral("ARANDELA")}};
        for (const QVariantList &f : filas)
            q.EjecutarConsulta(QStringLiteral("INSERT INTO piezas VALUES (:id, :codigo, :descripcion)"),
                               {{QStringLiteral("id"), f[0]}, {QStringLiteral("codigo"), f[1]}, {QStringLiteral("descripcion"), f[2]}});
    }

    QStringList Columna(const QString &sql, const QString &columna = QStringLiteral("t"))
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(sql);
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(columna).AsString();
        return r;
    }
};

TEST_P(Dialecto, SiNuloYConcatenarDanLoMismoEnAmbasBases)
{
    const TQorDialecto &d = Conexion()->Dialecto();
    const QString texto = QStringLiteral("TRIM(") +
                          d.Concatenar({d.SiNulo(QStringLiteral("codigo"), QStringLiteral("''")), QStringLiteral("' '"),
                                        QStringLiteral("descripcion")}) +
                          QLatin1Char(')');
    EXPECT_EQ(Columna(QStringLiteral("SELECT ") + texto + QStringLiteral(" AS t FROM piezas ORDER BY id")),
              (QStringList{"TORNILLO", "A7 TUERCA", "B1 ARANDELA"}));
    // A NULL part gives NULL on both.
    EXPECT_EQ(Columna(QStringLiteral("SELECT ") + d.Concatenar({QStringLiteral("codigo"), QStringLiteral("'x'")}) +
                      QStringLiteral(" AS t FROM piezas WHERE id = 1")),
              QStringList{QString()});
}

TEST_P(Dialecto, PaginacionYMinusculas)
{
    const TQorDialecto &d = Conexion()->Dialecto();
    const QString base = QStringLiteral("SELECT id AS t FROM piezas ORDER BY id");
    EXPECT_EQ(Columna(base + d.Paginacion(0, 2)), (QStringList{"1", "2"}));
    EXPECT_EQ(Columna(base + d.Paginacion(2, 2)), (QStringList{"3"}));
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("UPDATE piezas SET descripcion = :d WHERE id = 3"), {{QStringLiteral("d"), QStringLiteral("ÁRBOL Ñ")}});
    EXPECT_EQ(Columna(QStringLiteral("SELECT ") + d.Minusculas(QStringLiteral("descripcion")) + QStringLiteral(" AS t FROM piezas WHERE id = 3")),
              QStringList{QStringLiteral("árbol ñ")});
}

// Upper case over all of Unicode on both: a warehouse written "Almacén Sur"
// is found by its description in capitals, as a document line looks it up.
TEST_P(Dialecto, MayusculasConAcentos)
{
    const TQorDialecto &d = Conexion()->Dialecto();
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("UPDATE piezas SET descripcion = :d WHERE id = 2"), {{QStringLiteral("d"), QStringLiteral("Almacén Sur ñ")}});
    EXPECT_EQ(Columna(QStringLiteral("SELECT ") + d.Mayusculas(QStringLiteral("descripcion")) + QStringLiteral(" AS t FROM piezas WHERE id = 2")),
              QStringList{QStringLiteral("ALMACÉN SUR Ñ")});
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral(" SELECT id FROM piezas WHERE UPPER(descripcion) = :descripcion "),
                              {{QStringLiteral("descripcion"), QStringLiteral("Almacén Sur ñ").toUpper()}}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 2);
    EXPECT_EQ(Columna(QStringLiteral("SELECT upper(codigo) AS t FROM piezas WHERE id = 1")), QStringList{QString()});
}

TEST_P(Dialecto, RelojYEscritores)
{
    const TQorDialecto &d = Conexion()->Dialecto();
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-120);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT ") + d.ExpresionFechaHoraActual() + QStringLiteral(" AS f")));
    const QDateTime ahora = q.FieldByName(QStringLiteral("f")).AsDateTime();
    EXPECT_GT(ahora, antes);
    EXPECT_LT(ahora, antes.addSecs(240));
    EXPECT_EQ(d.RelojEnServidor(), EsMySQL());
    EXPECT_EQ(d.UnSoloEscritor(), !EsMySQL());
}

// Two stations: what one holds, the other waits for (or is refused at once).
TEST_P(Dialecto, UnaTransaccionYUnaReservaSeHacenEsperar)
{
    const TQorDialecto &d = Conexion()->Dialecto();
    std::unique_ptr<TQorConnection> otra(NuevaConexion());
    otra->Open();
    TQorQuery q(Conexion()), o(otra.get());
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE cuenta (id INTEGER PRIMARY KEY, n INTEGER)"));
    if (d.UnSoloEscritor()) {
        // The write lock is taken by the BEGIN: the other station cannot even begin.
        TQorTransaccion t(Conexion());
        ASSERT_TRUE(t.Iniciada());
        o.EjecutarConsulta(QStringLiteral("PRAGMA busy_timeout = 0"));
        EXPECT_FALSE(otra->StartTransaction());
        EXPECT_TRUE(d.SentenciaReservar().isEmpty());
        return;
    }
    const QVariantMap clave{{QStringLiteral("clave"), QStringLiteral("facturas:1:2:2024")}, {QStringLiteral("espera"), 0}};
    ASSERT_TRUE(q.EjecutaOpen(d.SentenciaReservar(), clave));
    EXPECT_EQ(q.FieldByName(QStringLiteral("obtenido")).AsInteger(), 1);
    ASSERT_TRUE(o.EjecutaOpen(d.SentenciaReservar(), clave));
    EXPECT_EQ(o.FieldByName(QStringLiteral("obtenido")).AsInteger(), 0);
    QVariantMap otraClave = clave;
    otraClave.insert(QStringLiteral("clave"), QStringLiteral("facturas:1:3:2024"));
    ASSERT_TRUE(o.EjecutaOpen(d.SentenciaReservar(), otraClave));   // another series is free
    EXPECT_EQ(o.FieldByName(QStringLiteral("obtenido")).AsInteger(), 1);
    q.EjecutaOpen(d.SentenciaLiberarReserva(), {{QStringLiteral("clave"), clave.value(QStringLiteral("clave"))}});
    ASSERT_TRUE(o.EjecutaOpen(d.SentenciaReservar(), clave));
    EXPECT_EQ(o.FieldByName(QStringLiteral("obtenido")).AsInteger(), 1);
    EXPECT_FALSE(d.SentenciaLeerConfirmado().isEmpty());
}

// What another station holds (an embedded database's write lock, a
// server's rows) is waited for as long as the connection's limit says, on
// the clock, and not longer: ten seconds on both databases (a server's own
// limit, 50 s, is not the program's), the window that waits does not answer
// meanwhile, and the user was told ten seconds. Each statement gets the
// whole wait again.
TEST_P(Dialecto, OtroEscritorSeEsperaElTiempoDichoYNoMas)
{
    // On a server the other station holds every row of the table (it has no key: its UPDATE reads them all).
    const auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE piezas SET descripcion = descripcion")
                                                      : QStringLiteral("INSERT INTO piezas VALUES (4, 'C2', 'BISAGRA')"));
    const struct {
        const char *sentencia;
        int esperaMs;
    } casos[] = {
        {"INSERT INTO piezas VALUES (5, 'D3', 'PESTILLO')", TQorDialecto::kEsperaEscritorMs},
        {"UPDATE piezas SET codigo = 'A8' WHERE id = 2", 1000},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sentencia);
        Conexion()->AsignarEsperaEscritor(c.esperaMs);
        QElapsedTimer reloj;
        reloj.start();
        try {
            TQorQuery(Conexion()).EjecutarConsulta(QString::fromUtf8(c.sentencia));
            ADD_FAILURE() << "escribió con otro puesto escribiendo";
        } catch (const EQorExcepcion &e) {
            EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());
        }
        const qint64 esperado = reloj.elapsed();
        EXPECT_GE(esperado, c.esperaMs - 5);
        EXPECT_LT(esperado, c.esperaMs + 500);
    }
}

// A transaction that cannot begin because another station holds the file
// says so as every write that meets it does, after one wait; once the other
// station is done it begins.
TEST_P(Dialecto, UnComienzoConOtroEscritorEsperaUnaVezYLoDice)
{
    if (!Conexion()->Dialecto().UnSoloEscritor())
        GTEST_SKIP() << "un servidor empieza la transacción en el acto: sus filas esperan cada una su bloqueo";
    auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO piezas VALUES (4, 'C2', 'BISAGRA')"));
    Conexion()->AsignarEsperaEscritor(1000);
    QElapsedTimer reloj;
    reloj.start();
    {
        TQorTransaccion transaccion(Conexion());
        EXPECT_FALSE(transaccion.Iniciada());
        try {
            transaccion.ExigirIniciada(QStringLiteral("No se ha podido iniciar la transacción para guardar"));
            ADD_FAILURE() << "empezó con otro puesto escribiendo";
        } catch (const EQorExcepcion &e) {
            EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());
        }
    }
    EXPECT_GE(reloj.elapsed(), 995);
    EXPECT_LT(reloj.elapsed(), 1500);
    EXPECT_TRUE(Conexion()->ComienzoOcupado());
    ASSERT_TRUE(otra->Commit());
    TQorTransaccion transaccion(Conexion());
    EXPECT_TRUE(transaccion.Iniciada());
    EXPECT_FALSE(Conexion()->ComienzoOcupado());
}

// A statement the server undid for crossing locks marks the transaction:
// it never commits (part of it is gone), and its owner may run it again.
TEST_P(Dialecto, UnInterbloqueoMarcaLaTransaccionQueYaNoSeConfirma)
{
    if (!EsMySQL()) {
        EXPECT_FALSE(Conexion()->Dialecto().Interbloqueo(QStringLiteral("database is locked"), QStringLiteral("5")));
        return;   // one writer holds the whole file: nothing crosses
    }
    // The server's words, whatever language it speaks: its error numbers.
    EXPECT_TRUE(Conexion()->Dialecto().Interbloqueo(QStringLiteral("Bloqueo mutuo encontrado"), QStringLiteral("1213")));
    EXPECT_TRUE(Conexion()->Dialecto().Interbloqueo(QString(), QStringLiteral("1205")));
    EXPECT_FALSE(Conexion()->Dialecto().Interbloqueo(QStringLiteral("Duplicate entry"), QStringLiteral("1062")));
    EXPECT_EQ(Conexion()->Dialecto().MensajeParaUsuario(QStringLiteral("Deadlock found when trying to get lock; try "
                                                                       "restarting transaction"),
                                                        QStringLiteral("1213")),
              TQorDialecto::TextoBaseOcupada());

    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral(
        "CREATE TRIGGER piezas_cruce BEFORE UPDATE ON piezas FOR EACH ROW"
        " SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,"
        " MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction'"));
    TQorTransaccion transaccion(Conexion());
    ASSERT_TRUE(transaccion.Iniciada());
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO piezas VALUES (4, 'C2', 'BISAGRA')"));
    try {
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE piezas SET codigo = 'A8' WHERE id = 2"));
        ADD_FAILURE() << "la sentencia no falló";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), TQorDialecto::TextoBaseOcupada());   // never the server's own words
    }
    EXPECT_TRUE(Conexion()->Interbloqueada());
    EXPECT_FALSE(transaccion.Confirmar());
    EXPECT_EQ(Conexion()->MensajeConfirmacionFallida(), TQorDialecto::TextoBaseOcupada());
    EXPECT_EQ(Columna(QStringLiteral("SELECT count(*) AS t FROM piezas WHERE id = 4")), QStringList{QStringLiteral("0")});
    // The next transaction starts clean.
    TQorTransaccion siguiente(Conexion());
    EXPECT_FALSE(Conexion()->Interbloqueada());
}

INSTANCIAR_CON_AMBOS_DRIVERS(Dialecto);

TEST(DialectoSinBase, ElDeUnControladorDesconocidoNoAbreYElMismoSirveAunqueCambieLaEscritura)
{
    TQorConnection conexion;
    conexion.Params = {QStringLiteral("DriverID=Oracle"), QStringLiteral("Database=x")};
    EXPECT_TRUE(conexion.Dialecto().DriverQt().isEmpty());
    try {
        conexion.Open();
        FAIL() << "abrió con un controlador desconocido";
    } catch (const EQorErrorBaseDatos &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Controlador de base de datos desconocido: 'Oracle'"));
    }
    conexion.SetParam(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
    const TQorDialecto *sqlite = &conexion.Dialecto();
    EXPECT_EQ(sqlite->Nombre(), QStringLiteral("SQLite"));
    conexion.SetParam(QStringLiteral("DriverID"), QStringLiteral("sqlite"));
    EXPECT_EQ(&conexion.Dialecto(), sqlite); // a reference taken before stays good
    conexion.SetParam(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
    EXPECT_EQ(conexion.Dialecto().Nombre(), QStringLiteral("MySQL"));
    EXPECT_TRUE(conexion.Dialecto().ConexionPerdida(QStringLiteral("MySQL server has gone away")));
    EXPECT_FALSE(TQorDialecto::Crear(QStringLiteral("SQLite"))->ConexionPerdida(QStringLiteral("MySQL server has gone away")));
}


// Lost connection, unreachable server, full disk and another station's lock
// outlasting the wait reach the user as a plain sentence; any other database
// message keeps its own words (empty).
TEST(DialectoSinBase, MensajeSencilloParaFallosDeRedYDeDisco)
{
    const QString perdida = QStringLiteral("Se ha perdido la conexión");
    const QString inalcanzable = QStringLiteral("No se puede contactar con el servidor");
    const QString lleno = QStringLiteral("El disco donde se guarda la base de datos está lleno");
    const QString ocupada = QStringLiteral("Otro puesto está guardando datos");
    struct Caso {
        const char *driver;
        const char *mensaje;
        QString empieza; // empty: no plain sentence
    };
    const Caso casos[] = {
        {"MySQL", "Lost connection to server during query", perdida},
        {"MySQL", "MySQL server has gone away", perdida},
        {"MySQL", "Can't connect to server on '127.0.0.1' (115)", inalcanzable},
        {"MySQL", "Can't connect to MySQL server on '10.0.0.9' (111)", inalcanzable},
        {"MySQL", "Can't connect to local server through socket '/x.sock' (2)", inalcanzable},
        {"MySQL", "Unknown server host 'nadie' (-2)", inalcanzable},
        {"MySQL", "Disk full (/tmp/#sql_1.MAI); waiting for someone to free some space...", lleno},
        {"MySQL", "The table 'facturas' is full", lleno},
        {"MySQL", "Error writing file '/var/tmp/ML1' (Errcode: 28 \"No space left on device\")", lleno},
        {"MySQL", "Duplicate entry '1' for key 'PRIMARY'", QString()},
        {"MySQL", "Table 'x.lost_connection_to_server' doesn't exist", QString()},
        {"MySQL", "database or disk is full", QString()},
        {"MySQL", "Lock wait timeout exceeded; try restarting transaction", ocupada},
        {"MySQL", "database is locked", QString()},
        {"SQLite", "database or disk is full", lleno},
        {"SQLite", "database is locked", ocupada},
        {"SQLite", "database table is locked: facturas", ocupada},
        {"SQLite", "Lost connection to server during query", QString()},
        {"SQLite", "UNIQUE constraint failed: t.codigo", QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.driver) + ": " + c.mensaje);
        const QString sencillo = TQorDialecto::Crear(QString::fromLatin1(c.driver))->MensajeParaUsuario(QString::fromUtf8(c.mensaje));
        if (c.empieza.isEmpty())
            EXPECT_EQ(sencillo, QString());
        else
            EXPECT_TRUE(sencillo.startsWith(c.empieza)) << sencillo.toStdString();
    }
}

// A full disk is known by the database's error number too: a server that
// words its messages in another language says it all the same.
TEST(DialectoSinBase, ElDiscoLlenoSeReconocePorElNumeroDeError)
{
    struct Caso {
        const char *driver, *mensaje, *codigo;
        bool lleno;
    };
    const Caso casos[] = {
        {"MySQL", "La tabla 'facturas' está llena", "1114", true},
        {"MySQL", "Disco lleno (/tmp/#sql_1.MAI); esperando para que se libere algo de espacio...", "1021", true},
        {"MySQL", "Entrada duplicada '1' para la clave 'PRIMARY'", "1062", false},
        {"MySQL", "La tabla 'facturas' está llena", "", false},
        {"SQLite", "algo", "13", true},
        {"SQLite", "UNIQUE constraint failed: t.codigo", "19", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.driver) + ": " + c.codigo);
        const QString sencillo = TQorDialecto::Crear(QString::fromLatin1(c.driver))
                                     ->MensajeParaUsuario(QString::fromUtf8(c.mensaje), QString::fromLatin1(c.codigo));
        EXPECT_EQ(sencillo, c.lleno ? TQorDialecto::TextoDiscoLleno() : QString());
    }
}

TEST(DialectoSinBase, SinConexionElPerfilDiceSiSuBaseEsUnArchivoLocal)
{
    // What the profile screens and the start ask before any connection exists.
    struct Caso {
        const char *driver;
        bool incrustada;
        QString archivo;
    };
    const Caso casos[] = {
        {"SQLite", true, QStringLiteral("empresa.db")},
        {"sqlite", true, QStringLiteral("empresa.db")},
        {"MySQL", false, QString()},
        {"mysql", false, QString()},
        {"Oracle", false, QString()},
        {"", false, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.driver);
        const TQorDialecto &dialecto = TQorDialecto::DeDriver(QString::fromLatin1(c.driver));
        EXPECT_EQ(dialecto.BaseIncrustada(), c.incrustada);
        EXPECT_EQ(dialecto.ArchivoDeBaseDatos(QStringLiteral("empresa")), c.archivo);
        // It answers as a connection of that driver would.
        TQorConnection conexion;
        conexion.SetParam(QStringLiteral("DriverID"), QString::fromLatin1(c.driver));
        EXPECT_EQ(conexion.Dialecto().ArchivoDeBaseDatos(QStringLiteral("empresa")), c.archivo);
    }
}
} // namespace
