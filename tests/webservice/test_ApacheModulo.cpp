// The module inside a real Apache: service page, WSDL, calls on both
// databases, hostile requests and many clients at once.
#include "ApachePrueba.h"
#include "QorContratoServicio.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Built from TApachePrueba::DelEntorno the first time any test in the file asks for it, then the
// same object is shared by every later call. C++ runs the initialisation of a function-local
// static once, even if two threads make the first call together.
const TApachePrueba &ApacheModulo()
{
    static const TApachePrueba apache = TApachePrueba::DelEntorno();
    return apache;
}

// Matches the raw bytes, not parsed XML. "Fault>" catches the element whatever its namespace
// prefix, e.g. "</SOAP-ENV:Fault>", and the body must also carry a faultstring. A plain text body
// that happened to hold both words would also count.
bool EsFalta(const TRespuestaHttp &r) { return r.Cuerpo.contains("Fault>") && r.Cuerpo.contains("faultstring"); }

TEST(ModuloApache, LaRaizEsLaPaginaDelServicioConTodasLasOperaciones)
{
    // Every test here that talks to the server opens with this check on the shared instance.
    EXIGIR_APACHE(ApacheModulo());
    const TRespuestaHttp r = PeticionHttp(ApacheModulo().Url + '/', "GET");
    ASSERT_EQ(r.Estado, 200);
    EXPECT_TRUE(r.Cabecera("Content-Type").startsWith("text/html"));
    const QString pagina = QString::fromUtf8(r.Cuerpo);
    EXPECT_TRUE(pagina.contains(QStringLiteral("Iws_corvena")));
    const auto &operaciones = ContratoServicio().Operaciones;
    // Pins the contract at 24 operations. The loop then requires each one's name as its own list
    // item on the page.
    EXPECT_EQ(operaciones.size(), 24);
    for (const auto &op : operaciones)
        EXPECT_TRUE(pagina.contains(QStringLiteral("<li>%1</li>").arg(op.Nombre))) << op.Nombre.toStdString();
    // Its link to the WSDL is where Apache publishes it.
    EXPECT_TRUE(pagina.contains(QString::fromLatin1(ApacheModulo().Url + "/wsdl/Iws_corvena")));
}

// A breach of the lock order inside the module (its test build writes it to
// the error log) fails the Apache test that was running. Run in a process
// of its own.
TEST(ModuloApache, UnaInfraccionDelOrdenDeBloqueosEnElModuloHaceFallarLaPrueba)
{
    EXIGIR_APACHE(ApacheModulo());
    // Runs this same test binary again, filtered to the disabled helper. The module's error is
    // then reported by a process whose failure cannot mark the current run as failed.
    QProcess otra;
    // Merging stderr into stdout lets a single readAll see all of the child's output.
    otra.setProcessChannelMode(QProcess::MergedChannels);
    otra.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=ModuloApache.DISABLED_InfraccionEnElRegistro")});
    // Waits at most 60 s. A hung child fails the test here instead of blocking the suite.
    ASSERT_TRUE(otra.waitForFinished(60000));
    const QString salida = QString::fromUtf8(otra.readAll());
    // The child must exit non-zero, because its only test is expected to fail.
    EXPECT_NE(otra.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  FAILED  ] ModuloApache.DISABLED_InfraccionEnElRegistro"))) << salida.toStdString();
    // The breach text the helper wrote must reappear in the child's failure output. This shows the
    // log line is what turned that test red.
    EXPECT_TRUE(salida.contains(QStringLiteral("«albaranes» (rango 17) después de «articulos» (rango 20)"))) << salida.toStdString();
    // Written while this test ran too: taken here, it fails no other.
    EXPECT_EQ(TomarInfraccionesApache().size(), 1);
}

// The helper: the line the module writes for a breach while this test runs.
TEST(ModuloApache, DISABLED_InfraccionEnElRegistro)
{
    // Appends straight to Apache's error log, in the form the module uses, instead of provoking a
    // real breach. Opening in Append keeps what the log already holds.
    QFile registro(ApacheModulo().Registro);
    ASSERT_TRUE(registro.open(QIODevice::Append));
    registro.write(QStringLiteral("[ws_corvena:error] [pid 1:tid 1] Orden de bloqueos incumplido: la transacción bloquea "
                                  "«albaranes» (rango 17) después de «articulos» (rango 20). antes: UPDATE articulos SET "
                                  "cantidad_stock = cantidad_stock WHERE id = 1 después: UPDATE albaranes SET exportado = 1 "
                                  "WHERE id = 8\n")
                       .toUtf8());
}

TEST(ModuloApache, PublicaElWsdlRespondeHolaMundoYNoAtiendeOtrasRutas)
{
    EXIGIR_APACHE(ApacheModulo());
    // The WSDL is served by a GET on the "/wsdl/Iws_corvena" path under the server's base URL.
    const TRespuestaHttp wsdl = PeticionHttp(ApacheModulo().Url + "/wsdl/Iws_corvena", "GET");
    ASSERT_EQ(wsdl.Estado, 200);
    EXPECT_TRUE(wsdl.Cabecera("Content-Type").startsWith("text/xml"));
    EXPECT_TRUE(wsdl.Cuerpo.contains("<definitions"));
    EXPECT_TRUE(wsdl.Cuerpo.contains("soapAction=\"urn:ws_corvenaIntf-Iws_corvena#GetDatosTPVCaja\""));
    // The endpoint address inside the WSDL must be built from the same base URL the tests reach.
    // Clients that follow it then come back to this server.
    EXPECT_TRUE(wsdl.Cuerpo.contains("location=\"" + ApacheModulo().Url + "/soap/Iws_corvena\""));

    // HolaMundo needs no parameters and no login header. It works as a liveness probe.
    const TRespuestaHttp hola = LlamadaSoapHttp(ApacheModulo().Url, QStringLiteral("HolaMundo"),
                                                SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo"))));
    ASSERT_EQ(hola.Estado, 200);
    EXPECT_EQ(LeerRetorno<QString>(hola.Cuerpo), QStringLiteral("HOLA MUNDO !!"));

    // Any path outside the service's own is left unanswered by the module, so Apache gives 404.
    EXPECT_EQ(PeticionHttp(ApacheModulo().Url + "/otra/cosa", "GET").Estado, 404);
    // A GET on the SOAP endpoint is not a 404 or 405. It is answered with a SOAP fault and status
    // 500.
    const TRespuestaHttp get = PeticionHttp(ApacheModulo().Url + "/soap/Iws_corvena", "GET");
    EXPECT_EQ(get.Estado, 500);
    EXPECT_TRUE(EsFalta(get));
}

TEST(ModuloApache, LasPeticionesHostilesDanFaltaYLosHijosSiguenAtendiendo)
{
    EXIGIR_APACHE(ApacheModulo());
    // Child PIDs taken before the hostile requests. The same list afterwards proves no child died
    // or was replaced.
    const QList<qint64> hijos = ApacheModulo().Hijos();
    ASSERT_FALSE(hijos.isEmpty());
    // The URL is split into host, port and path so raw bytes can be written by hand. Each case
    // then controls its own framing, which a normal client would correct.
    const TUrlHttp destino = TUrlHttp::Leer(ApacheModulo().Url);
    const QByteArray ruta = destino.Ruta + "/soap/Iws_corvena";
    // Connection: close makes each raw request end its connection. The headers stop before the
    // blank line, so each case appends its own length or chunked framing.
    const QByteArray cabeceras = "POST " + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                 "Content-Type: text/xml\r\nSOAPAction: \"urn:ws_corvenaIntf-Iws_corvena#GetLogin\"\r\n";
    // Adds an exact Content-Length and the blank line. An empty body becomes "Content-Length: 0".
    const auto conCuerpo = [&](const QByteArray &cuerpo) {
        return cabeceras + "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    };
    // 10 000 unclosed "<a>" tags, 30 000 bytes of nesting with no end.
    QByteArray profundo;
    for (int i = 0; i < 10000; ++i)
        profundo += "<a>";
    // If resolved, lol3 would expand to 5 copies of lol2, each 5 copies of lol: 25 "lol". The
    // module must answer a document with a DOCTYPE with a fault.
    const QByteArray risas =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>";
    // The array type declares 10 000 000 ints while only one item is sent. It goes with a valid
    // login header, so the refusal cannot come from authentication.
    const QString listaEnorme = QStringLiteral(
        "<NS2:SetCliente xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GCliente SOAP-ENC:arrayType=\"xsd:int[10000000]\">"
        "<item>1</item></GCliente></NS2:SetCliente>");
    // Chunked framing gives no length up front. 1 << 20 is 1 048 576 bytes, "100000" in hex, and
    // 40 chunks make 40 MiB, closed by the zero-length chunk.
    QByteArray troceado = cabeceras + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray trozo(1 << 20, 'x');
    for (int i = 0; i < 40; ++i)
        troceado += QByteArray::number(trozo.size(), 16) + "\r\n" + trozo + "\r\n";
    troceado += "0\r\n\r\n";

    struct Caso {
        const char *Nombre;
        QByteArray Peticion;
        int Estado;
    };
    // Every case expects status 500 with a fault body. No hostile input may be answered as a
    // normal call.
    const QVector<Caso> casos = {
        // The declared length is refused before a byte of the body is read.
        {"Content-Length de 10 millones de elementos", cabeceras + "Content-Length: 70000000\r\n\r\n<x>", 500},
        {"cuerpo troceado de 40 MiB", troceado, 500},
        {"10 000 niveles", conCuerpo(SobreSoap(QString::fromLatin1(profundo))), 500},
        {"lista declarada de 10 millones", conCuerpo(SobreSoap(listaEnorme, CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("x")))), 500},
        {"billion laughs", conCuerpo(risas), 500},
        {"no es XML", conCuerpo("esto no es XML \x01\x02\xff"), 500},
        {"cuerpo vacío", conCuerpo({}), 500},
    };
    for (const Caso &caso : casos) {
        QElapsedTimer reloj;
        reloj.start();
        // EnviarHttp gets 20 s. The check below then demands an answer within 10 s, so a server
        // that sat waiting for the 70 000 000 promised bytes would fail on time.
        const TRespuestaHttp r = EnviarHttp(destino, caso.Peticion, 20000);
        EXPECT_EQ(r.Estado, caso.Estado) << caso.Nombre;
        EXPECT_TRUE(EsFalta(r)) << caso.Nombre << ": " << r.Cuerpo.left(300).toStdString();
        EXPECT_LT(reloj.elapsed(), 10000) << caso.Nombre;
    }

    // The same children serve, none died, and a good request is answered.
    EXPECT_EQ(ApacheModulo().Hijos(), hijos);
    // A child that crashed during the cases would leave "exit signal" in Apache's log.
    EXPECT_FALSE(ApacheModulo().TextoRegistro().contains(QStringLiteral("exit signal")));
    const TRespuestaHttp hola = LlamadaSoapHttp(ApacheModulo().Url, QStringLiteral("HolaMundo"),
                                                SobreSoap(LlamadaSinParametros(QStringLiteral("HolaMundo"))));
    // A well-formed call after all the hostile ones must still get the normal answer.
    EXPECT_EQ(LeerRetorno<QString>(hola.Cuerpo), QStringLiteral("HOLA MUNDO !!"));
}

// Fixture instantiated once per database driver. It adds a count of the server's connections for
// the MariaDB runs.
class ServicioEnApache : public PruebaApache {
protected:
    // Connections of the server to this test's MariaDB database, the test's own included.
    int ConexionesMySQL()
    {
        // The database name comes from the "Database=" connection parameter. mid(9) drops those 9
        // characters, so "Database=corvena_t" gives "corvena_t".
        QString base;
        for (const QString &p : Parametros())
            if (p.startsWith(QLatin1String("Database=")))
                base = p.mid(9);
        // Counts every session the server lists for that database, whatever client opened it.
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE DB = :db"),
                      {{QStringLiteral("db"), base}});
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
};

TEST_P(ServicioEnApache, UnaOperacionConLoginFuncionaConElPerfilDeCadaBaseDeDatos)
{
    // Right credentials: processed, with an empty message.
    const TQorResultado bien = LeerRetorno<TQorResultado>(LlamarApache(QStringLiteral("GetLogin"), Login()).Cuerpo);
    EXPECT_TRUE(bien.Procesado);
    EXPECT_EQ(bien.Mensaje, QString());

    // Wrong password is not a transport error. HTTP stays 200 and the refusal travels inside the
    // result.
    const TRespuestaHttp mal =
        LlamarApache(QStringLiteral("GetLogin"), CabeceraLogin(QStringLiteral("pepe"), QStringLiteral("otra")));
    EXPECT_EQ(mal.Estado, 200);
    const TQorResultado rechazado = LeerRetorno<TQorResultado>(mal.Cuerpo);
    EXPECT_FALSE(rechazado.Procesado);
    // The message is compared exactly, leading space included.
    EXPECT_EQ(rechazado.Mensaje, QStringLiteral(" Usuario o Contraseña incorrectos."));

    // An empty header string stands for a call with no login header at all.
    const TQorResultado sinCabecera = LeerRetorno<TQorResultado>(LlamarApache(QStringLiteral("GetLogin"), QString()).Cuerpo);
    EXPECT_EQ(sinCabecera.Mensaje, QStringLiteral(" No se han podido obtener los datos de cabecera"));
}

TEST_P(ServicioEnApache, OchoClientesADosMilPeticionesNoPierdenNingunaNiDejanConexiones)
{
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Cliente de carga"));
    // One customer is inserted directly. Every call in both batches asks for it by the returned
    // id.
    const int idCliente = q.EjecutaInsert(QStringLiteral("clientes"));
    const QString parametros = QStringLiteral("<GidCliente xsi:type=\"xsd:int\">%1</GidCliente>").arg(idCliente);
    // Eight threads share one atomic ticket counter. fetch_add hands out 0, 1, 2, … and a thread
    // stops at its first ticket not below total, so exactly total calls are made across them. A
    // call counts as good only if it is 200, processed and names the inserted customer.
    const auto lote = [&](int total, std::atomic<int> &buenas) {
        std::atomic<int> siguiente{0};
        std::vector<std::thread> clientes;
        for (int c = 0; c < 8; ++c)
            clientes.emplace_back([&] {
                while (siguiente.fetch_add(1) < total) {
                    const TRespuestaHttp r = LlamarApache(QStringLiteral("GetCliente"), Login(), parametros);
                    const TQorResultadoCliente res = LeerRetorno<TQorResultadoCliente>(r.Cuerpo);
                    if (r.Estado == 200 && res.Procesado && res.DatosCliente &&
                        res.DatosCliente->Nombre == QLatin1String("Cliente de carga"))
                        ++buenas;
                }
            });
        for (auto &h : clientes)
            h.join();
    };

    // Warm-up: the child's threads and allocator arenas come to their size.
    std::atomic<int> calentamiento{0};
    // Warm-up runs all 400 calls. Its memory growth stays out of the measurement.
    lote(400, calentamiento);
    ASSERT_EQ(calentamiento.load(), 400);
    const QList<qint64> hijos = apache_.Hijos();
    // A single child means its PID covers all the work, so memory and open files below are read
    // from it alone.
    ASSERT_EQ(hijos.size(), 1);
    const qint64 memoriaAntes = MemoriaResidenteKiB(hijos.first());
    // SQLite has no server sessions, so the count is only taken on MariaDB.
    const int conexionesAntes = EsMySQL() ? ConexionesMySQL() : 0;

    std::atomic<int> buenas{0};
    lote(2000, buenas);
    EXPECT_EQ(buenas.load(), 2000);

    // The same single child must still be serving, not one restarted by Apache.
    EXPECT_EQ(apache_.Hijos(), hijos);
    // Every call closed what it opened: no database file is left open in the
    // child and the server holds no more connections than before.
    EXPECT_EQ(ArchivosAbiertos(hijos.first(), Carpeta()), 0);
    if (EsMySQL()) {
        // The server lets a closed connection go a moment after its client
        // has gone (one of the warm-up's may still be counted before): wait
        // briefly for the count to come back to at most what it was.
        int conexiones = ConexionesMySQL();
        QElapsedTimer espera;
        espera.start();
        // Polls every 100 ms and gives up after 5 s. The expectation then judges the last count.
        while (conexiones > conexionesAntes && espera.elapsed() < 5000) {
            QThread::msleep(100);
            conexiones = ConexionesMySQL();
        }
        EXPECT_LE(conexiones, conexionesAntes);
    }
    const qint64 memoriaDespues = MemoriaResidenteKiB(hijos.first());
    // Resident memory may grow by less than 3 × 1024 = 3072 KiB over the 2000 calls.
    EXPECT_LT(memoriaDespues - memoriaAntes, 3 * 1024) << memoriaAntes << " KiB -> " << memoriaDespues << " KiB";
    // Printed on every run, so the figures are on record even when the test passes.
    std::printf("Memoria del hijo: %lld KiB -> %lld KiB\n", static_cast<long long>(memoriaAntes),
                static_cast<long long>(memoriaDespues));
}

// Runs each ServicioEnApache test once on SQLite and once on MariaDB.
INSTANCIAR_CON_AMBOS_DRIVERS(ServicioEnApache);

} // namespace
