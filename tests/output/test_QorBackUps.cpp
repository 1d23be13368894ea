// Database backups on both databases: where the copy goes and what it is
// called, that it restores into a fresh database with the same rows, that a
// failed dump is a failure in the history, that the password never reaches
// a command line, that another station's backup is waited for only so
// long, that a full or read-only backup disk and a database held by another
// station are told as what they are, and the settings.
#include "DiscoPequenoDePrueba.h"
#include "ProxyCorte.h"
#include "QorBackUps.h"
#include "QorConfigConexiones.h"
#include "QorDialecto.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorGestorBloqueos.h"
#include "QorHistoricoCopiasPendiente.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "RestauracionDePrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QThread>

#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const QDateTime kMomento(QDate(2017, 3, 7), QTime(9, 5, 7));

TEST(NombresCopia, CarpetaPorFechaYFicheroPorHora)
{
    EXPECT_EQ(TQorBackUps::NombreCarpetaFecha(QDate(2017, 3, 7)), QStringLiteral("07_03_2017"));
    EXPECT_EQ(TQorBackUps::NombreCarpetaFecha(QDate(2026, 12, 31)), QStringLiteral("31_12_2026"));
    const struct {
        const char *base;
        QTime hora;
        const char *esperado;
    } casos[] = {
        {"corvena.db", QTime(9, 5, 7), "corvena_9_05_07"},
        {".\\corvena.db", QTime(9, 5, 7), "corvena_9_05_07"},
        {"/home/u/corvena/tienda.DB", QTime(23, 59, 0), "tienda_23_59_00"},
        {"corvena", QTime(0, 0, 1), "corvena_0_00_01"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(TQorBackUps::NombreFicheroCopia(QString::fromUtf8(c.base), c.hora), QString::fromUtf8(c.esperado));
    }
}

// Another station on its own connection, which can hold the backups' lock
// row as a station making a copy does.
struct OtraEstacion {
    explicit OtraEstacion(TQorConnection *conexion) : Conexion(conexion)
    {
        Conexion->Open();
        Parametros.Conexion = Conexion.get();
        Bloqueo.ReasignarConexion(Conexion.get());   // made before the context had its connection
        Bloqueo.AsignarTiempoMaximoDeBloqueo(0, 5, 0);
        Bloqueo.IRef_Empresa = -1;
        Bloqueo.BBloqueoGlobal = true;
    }
    bool EmpiezaUnaCopia() { return Bloqueo.GenerarBloqueo(-1, true); }

    std::unique_ptr<TQorConnection> Conexion;
    TQorParametros Parametros;
    TQorGestorBloqueos Bloqueo{nullptr, &Parametros, QStringLiteral("backups")};
};

class BackUps : public PruebaRestauracion {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        CrearEsquema({"backups_programados", "backups_historico", "rutas_sistema", "bloqueos", "almacenes"});
        parametros.Conexion = Conexion();
        parametros.nomUsuario = QStringLiteral("prueba"); // logged in
        parametros.idUsuario = 1;
        parametros.Rutas.Local = Carpeta() + QStringLiteral("/");
        parametros.ObtenerRutasSistema();
        TQorQuery q(Conexion());
        for (const char *d : {"Central", "Almacén \"norte\"", "O'Donnell; DROP TABLE x", "ñ €"})
            q.EjecutarConsulta(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES (:d)"),
                               {{QStringLiteral("d"), QString::fromUtf8(d)}});
    }

    std::unique_ptr<TQorBackUps> NuevaCopia()
    {
        auto copia = std::make_unique<TQorBackUps>(nullptr, &parametros);
        copia->CargarDatosBackUP();
        copia->RelojLocal = [] { return kMomento; };
        return copia;
    }

    static QStringList Filas(TQorConnection *conexion)
    {
        TQorQuery q(conexion);
        q.EjecutaOpen(QStringLiteral("SELECT id, descripcion FROM almacenes ORDER BY id"));
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next())
            filas << q.FieldByName(QStringLiteral("id")).AsString() + QLatin1Char('|') +
                         q.FieldByName(QStringLiteral("descripcion")).AsString();
        return filas;
    }

    struct FilaHistorico {
        int procesada = -1;
        QString errores, ruta, fichero, usuario;
        int filas = 0;
    };
    FilaHistorico UltimoHistorico()
    {
        TQorQuery q(Conexion());
        FilaHistorico h;
        q.EjecutaOpen(QStringLiteral("SELECT * FROM backups_historico ORDER BY id DESC"));
        h.filas = q.RecordCount();
        if (q.Eof())
            return h;
        h.procesada = q.FieldByName(QStringLiteral("procesada")).AsInteger();
        h.errores = q.FieldByName(QStringLiteral("errores")).AsString();
        h.ruta = q.FieldByName(QStringLiteral("ruta_destino")).AsString();
        h.fichero = q.FieldByName(QStringLiteral("fichero")).AsString();
        h.usuario = q.FieldByName(QStringLiteral("usuario")).AsString();
        return h;
    }

    TQorParametros parametros;
};

TEST_P(BackUps, LaCopiaVaALaCarpetaDelDiaYRestauraLasMismasFilas)
{
    auto copia = NuevaCopia();
    copia->CargarHistorico = true;
    if (EsMySQL()) {
        // The dump of a tiny database may end before its command line is
        // read: a wrapper holds the same arguments a second, then runs it.
        QString volcado = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
        if (volcado.isEmpty())
            volcado = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
        ASSERT_FALSE(volcado.isEmpty());
        const QString envoltorio = Carpeta() + QStringLiteral("/volcado_lento.sh");
        QFile f(envoltorio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nsleep 1\nexec \"%1\" \"$@\"\n").arg(volcado).toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        copia->ProgramaVolcado = envoltorio;
    }
    QStringList lineaDeOrdenes;
    QString permisosOpciones;
    QString archivoOpciones;
    copia->AlIniciarVolcado = [&](qint64 pid) {
        // Read while the dump runs: what every user of the machine could see.
        // Right after the start the child may still show this program's own
        // line (not yet replaced by the dump's): read again until it changes.
        for (int intento = 0; intento < 100; ++intento) {
            lineaDeOrdenes.clear();
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly))
                for (const QByteArray &a : cmdline.readAll().split('\0'))
                    lineaDeOrdenes << QString::fromUtf8(a);
            if (lineaDeOrdenes.contains(QStringLiteral("--single-transaction")))
                break;
            QThread::msleep(10);
        }
        for (const QString &a : lineaDeOrdenes)
            if (a.startsWith(QStringLiteral("--defaults-extra-file=")))
                archivoOpciones = a.mid(22);
        struct stat datos {};
        if (!archivoOpciones.isEmpty() && ::stat(QFile::encodeName(archivoOpciones).constData(), &datos) == 0)
            permisosOpciones = QString::number(datos.st_mode & 0777, 8);
    };

    if (!EsMySQL()) {
        // The rows are still in the write-ahead log, not in the database
        // file itself: the copy must take them from there as well.
        const QString archivo = ValorParametro(Parametros(), QStringLiteral("Database"));
        EXPECT_GT(QFileInfo(archivo + QStringLiteral("-wal")).size(), 0);
    }
    ASSERT_TRUE(copia->IniciarBackUp(false)) << copia->STLErrores.join('\n').toStdString();

    const QString carpeta = parametros.Rutas.BackUps + QStringLiteral("BBDD/07_03_2017/");
    const QString base = QFileInfo(ValorParametro(Parametros(), QStringLiteral("Database"))).fileName().remove(
        QRegularExpression(QStringLiteral("\\.db$")));
    const QString fichero = base + (EsMySQL() ? QStringLiteral("_9_05_07.sql") : QStringLiteral("_9_05_07.bd"));
    EXPECT_EQ(copia->RutaBackUpBD, carpeta);
    EXPECT_EQ(copia->FicheroBackUpBD, fichero);
    ASSERT_TRUE(QFile::exists(carpeta + fichero));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{fichero}); // no part file left behind

    const FilaHistorico h = UltimoHistorico();
    EXPECT_EQ(h.filas, 1);
    EXPECT_EQ(h.procesada, 1);
    EXPECT_EQ(h.errores, QString());
    EXPECT_EQ(h.ruta, carpeta);
    EXPECT_EQ(h.fichero, fichero);
    EXPECT_EQ(h.usuario, QStringLiteral("prueba"));
    EXPECT_EQ(copia->QueryHistorico->RecordCount(), 1); // reloaded after the attempt

    // Rows added after the copy are not in it.
    const QStringList antes = Filas(Conexion());
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('después')"));

    std::unique_ptr<TQorConnection> restaurada;
    if (EsMySQL()) {
        restaurada = RestaurarEnBaseNueva(carpeta + fichero);
        // The password was never on the dump's command line; its options
        // file was private and is gone.
        ASSERT_FALSE(lineaDeOrdenes.isEmpty());
        EXPECT_TRUE(lineaDeOrdenes.contains(QStringLiteral("--single-transaction")));
        const QString password = ValorParametro(Parametros(), QStringLiteral("Password"));
        for (const QString &a : lineaDeOrdenes)
            EXPECT_FALSE(a.contains(password)) << a.toStdString();
        EXPECT_EQ(permisosOpciones, QStringLiteral("600"));
        EXPECT_FALSE(archivoOpciones.isEmpty());
        EXPECT_FALSE(QFile::exists(archivoOpciones));
    } else {
        restaurada = std::make_unique<TQorConnection>();
        restaurada->Params = {QStringLiteral("Database=") + carpeta + fichero, QStringLiteral("DriverID=SQLite")};
        restaurada->Open();
    }
    EXPECT_EQ(Filas(restaurada.get()), antes);
    EXPECT_EQ(Filas(restaurada.get()).size(), 4);
}

TEST_P(BackUps, UnaCopiaFallidaQuedaEnElHistoricoConSuError)
{
    struct Caso {
        const char *nombre;
        std::function<void(TQorBackUps &)> preparar;
    };
    std::vector<Caso> casos;
    // A folder that cannot be made (its parent is a file): both databases.
    casos.push_back({"carpeta imposible", [this](TQorBackUps &c) {
                         QFile f(Carpeta() + QStringLiteral("/soy_un_fichero"));
                         f.open(QIODevice::WriteOnly);
                         c.RutaBackUP = f.fileName() + QStringLiteral("/copias/");
                     }});
    // The dump is told of another password or port than the open connection
    // was made with; the lock rows go on a connection of their own.
    std::unique_ptr<TQorConnection> paraBloqueos(NuevaConexion());
    if (EsMySQL()) {
        casos.push_back({"password incorrecta", [&](TQorBackUps &c) {
                             c.Bloqueos->ReasignarConexion(paraBloqueos.get());
                             Conexion()->SetParam(QStringLiteral("Password"), QStringLiteral("no-es-esta"));
                         }});
        casos.push_back({"servidor parado", [&](TQorBackUps &c) {
                             c.Bloqueos->ReasignarConexion(paraBloqueos.get());
                             QTcpServer libre;
                             libre.listen(QHostAddress::LocalHost);
                             const quint16 puerto = libre.serverPort();
                             libre.close(); // nothing listens there now
                             Conexion()->SetParam(QStringLiteral("Port"), QString::number(puerto));
                         }});
        // The dump program's own words are kept, without the control
        // characters (a bell) the error dialog would draw as boxes.
        casos.push_back({"volcado que pita", [this](TQorBackUps &c) {
                             QFile f(Carpeta() + QStringLiteral("/volcado_que_pita.sh"));
                             f.open(QIODevice::WriteOnly);
                             f.write("#!/bin/sh\nprintf '\\007mariadb-dump: Got error: 2002\\n' >&2\nexit 2\n");
                             f.close();
                             f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                             c.ProgramaVolcado = f.fileName();
                         }});
    }
    int filas = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QStringList params = Conexion()->Params;
        auto copia = NuevaCopia();
        caso.preparar(*copia);
        // The connection stays open: only the dump sees the changed parameters.
        EXPECT_FALSE(copia->IniciarBackUp(false));
        Conexion()->Params = params;
        EXPECT_FALSE(copia->STLErrores.isEmpty());
        const FilaHistorico h = UltimoHistorico();
        EXPECT_EQ(h.filas, ++filas);
        EXPECT_EQ(h.procesada, 0);
        EXPECT_FALSE(h.errores.trimmed().isEmpty());
        EXPECT_EQ(h.errores, copia->STLErrores.join('\n'));
        for (const QChar ch : h.errores)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control) << h.errores.toStdString();
        if (!copia->RutaBackUpBD.isEmpty() && !copia->FicheroBackUpBD.isEmpty())
            EXPECT_FALSE(QFile::exists(copia->RutaBackUpBD + copia->FicheroBackUpBD)); // no half dump left
    }
}

TEST_P(BackUps, OtraCopiaEnCursoSeEsperaSoloUnTiempo)
{
    OtraEstacion otra(NuevaConexion());
    TQorGestorBloqueos &ajeno = otra.Bloqueo;
    ASSERT_TRUE(otra.EmpiezaUnaCopia());

    auto copia = NuevaCopia();
    copia->SegundosEsperaBloqueo = 1;
    EXPECT_FALSE(copia->IniciarBackUp(false));
    EXPECT_TRUE(copia->STLErrores.join('\n').contains(QStringLiteral("Otro equipo está realizando una copia")));
    EXPECT_EQ(UltimoHistorico().procesada, 0);

    // Once the other station is done, the backup runs.
    ajeno.Desbloquear(-1);
    EXPECT_TRUE(copia->IniciarBackUp(false)) << copia->STLErrores.join('\n').toStdString();
}

TEST_P(BackUps, LosAjustesSeGuardanYSeLeenDeNuevo)
{
    const QString otra = Carpeta() + QStringLiteral("/otras_copias");
    QDir().mkpath(otra);
    {
        auto copia = NuevaCopia();
        EXPECT_EQ(copia->BackUpProgramadoActivo, 0);
        EXPECT_EQ(copia->Realizar_Cada, 0);
        copia->RutaBackUP = otra; // the trailing separator is added
        copia->BackUpProgramadoActivo = 1;
        copia->Realizar_Cada = 24;
        copia->GuardarDatosBackUP();
        copia->GuardarDatosBackUP(); // still one row of settings, one of folder
    }
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM backups_programados"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
    q.EjecutaOpen(QStringLiteral("SELECT descripcion, ruta FROM rutas_sistema"));
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("descripcion")).AsString(), QStringLiteral("BACKUPS"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ruta")).AsString(), otra + QStringLiteral("/"));
    // The session's folder follows at once, without reading the paths again.
    EXPECT_EQ(parametros.Rutas.BackUps, otra + QStringLiteral("/"));
    EXPECT_EQ(NuevaCopia()->RutaBackUP, otra + QStringLiteral("/"));

    parametros.ObtenerRutasSistema();
    auto copia = NuevaCopia();
    EXPECT_EQ(copia->RutaBackUP, otra + QStringLiteral("/"));
    EXPECT_EQ(copia->BackUpProgramadoActivo, 1);
    EXPECT_EQ(copia->Realizar_Cada, 24);
    ASSERT_TRUE(copia->IniciarBackUp(false)) << copia->STLErrores.join('\n').toStdString();
    EXPECT_TRUE(copia->RutaBackUpBD.startsWith(otra + QStringLiteral("/BBDD/")));

    // The scheduled kind runs only once the period since the newest attempt has passed.
    EXPECT_FALSE(copia->IniciarBackUp(true));
    EXPECT_EQ(UltimoHistorico().filas, 1);
}

// A scheduled copy is made while the program runs, by the server's clock:
// only with automatic backups on, once the period since the newest attempt
// has passed, never before; a failed one is told and not retried at every
// check. The settings are read again at every check.
TEST_P(BackUps, LaCopiaProgramadaSeHaceCuandoTocaYNoAntes)
{
    const QDateTime inicio(QDate(2026, 3, 2), QTime(9, 0));
    QDateTime ahora = inicio;
    auto copia = NuevaCopia();
    copia->RelojServidor = [&] { return ahora; };
    QStringList fallos;
    QObject::connect(copia.get(), &TQorBackUps::CopiaProgramadaFallida, [&](const QString &e) { fallos << e; });
    using R = TQorBackUps::TResultadoCopiaProgramada;

    // Off: nothing, however long it has been.
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 0);

    // Turned on elsewhere (the dialog): the next check sees it, and with no
    // attempt yet the first copy is due at once.
    const QString carpeta = Carpeta() + QStringLiteral("/programadas");
    QDir().mkpath(carpeta);
    {
        auto dialogo = NuevaCopia();
        dialogo->RutaBackUP = carpeta;
        dialogo->BackUpProgramadoActivo = 1;
        dialogo->Realizar_Cada = 24;
        dialogo->GuardarDatosBackUP();
    }
    ASSERT_EQ(copia->ComprobarCopiaProgramada(), R::Hecha) << copia->STLErrores.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(copia->RutaBackUpBD + copia->FicheroBackUpBD));
    EXPECT_TRUE(copia->RutaBackUpBD.startsWith(carpeta + QStringLiteral("/BBDD/")));
    EXPECT_EQ(UltimoHistorico().filas, 1);
    EXPECT_EQ(UltimoHistorico().procesada, 1);

    // Not before the period has passed; then once.
    ahora = inicio.addSecs(24 * 3600 - 60);
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 1);
    ahora = inicio.addSecs(24 * 3600);
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::Hecha) << copia->STLErrores.join('\n').toStdString();
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 2);
    EXPECT_TRUE(fallos.isEmpty());

    // A folder that cannot be made: the failure is told and kept, and the
    // next try waits for the next period.
    QFile estorbo(Carpeta() + QStringLiteral("/estorbo"));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    {
        auto dialogo = NuevaCopia();
        dialogo->RutaBackUP = estorbo.fileName();   // a file, no folder can go under it
        dialogo->GuardarDatosBackUP();
    }
    ahora = inicio.addSecs(48 * 3600);
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::Fallida);
    ASSERT_EQ(fallos.size(), 1);
    EXPECT_TRUE(fallos.at(0).contains(QStringLiteral("No se ha podido crear la carpeta de la copia"))) << fallos.at(0).toStdString();
    EXPECT_EQ(UltimoHistorico().procesada, 0);
    ahora = ahora.addSecs(60);
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 3);

    // Another station making the copy is not waited for, nor a failure.
    ahora = inicio.addSecs(72 * 3600);
    OtraEstacion otra(NuevaConexion());
    TQorGestorBloqueos &ajeno = otra.Bloqueo;
    ASSERT_TRUE(otra.EmpiezaUnaCopia());
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 3);
    EXPECT_EQ(fallos.size(), 1);
    EXPECT_EQ(copia->SegundosEsperaBloqueo, 60);   // the manual copy still waits
    ajeno.Desbloquear(-1);

    // No connection yet: nothing is looked at.
    TQorConnection *conexion = std::exchange(parametros.Conexion, nullptr);
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    parametros.Conexion = conexion;

    // Connected, a copy due, but nobody logged in yet (the login form, which
    // may stand on a database the start refused): no copy, no history row,
    // nothing told; once a user is in, the copy is made.
    ahora = inicio.addSecs(96 * 3600);
    parametros.idUsuario = 0;
    copia->ComprobacionDelTemporizador();
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::NoToca);
    EXPECT_EQ(UltimoHistorico().filas, 3);
    parametros.idUsuario = 1;
    {
        auto dialogo = NuevaCopia();
        dialogo->RutaBackUP = carpeta;
        dialogo->GuardarDatosBackUP();
    }
    EXPECT_EQ(copia->ComprobarCopiaProgramada(), R::Hecha) << copia->STLErrores.join('\n').toStdString();
    EXPECT_EQ(UltimoHistorico().filas, 4);
    EXPECT_EQ(fallos.size(), 1);

    // The program's timer drives the same check.
    EXPECT_FALSE(copia->Temporizador().isActive());
    copia->ProgramarCopiasAutomaticas(60000);
    EXPECT_TRUE(copia->Temporizador().isActive());
    EXPECT_EQ(copia->Temporizador().interval(), 60000);
}

// Another station holding a write: on SQLite the whole file is held, the
// attempt fails with a plain message, leaves no file, and its history row
// (which cannot be written while the file is held) is written once the
// other station is done, even after the dialog's instance has gone. A
// server's dump reads a snapshot and does not wait for it.
TEST_P(BackUps, OtroPuestoEscribiendoSeDiceYElIntentoQuedaEnElHistorico)
{
    // The real wait is ten seconds; the lock rows go on the second connection.
    Conexion()->AsignarEsperaEscritor(300);
    Conexion()->Auxiliar()->AsignarEsperaEscritor(300);
    const auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));

    auto programa = TQorBackUps::CrearDelPrograma(&parametros);
    auto copia = NuevaCopia();
    if (EsMySQL()) {
        EXPECT_TRUE(copia->IniciarBackUp(false)) << copia->STLErrores.join('\n').toStdString();
        otra->Rollback();
        return;
    }
    EXPECT_FALSE(copia->IniciarBackUp(false));
    EXPECT_EQ(copia->STLErrores, (QStringList{QStringLiteral("No se ha podido hacer la copia de seguridad."),
                                              TQorDialecto::TextoBaseOcupada()}));
    EXPECT_FALSE(QDir(parametros.Rutas.BackUps + QStringLiteral("BBDD")).exists());   // nothing begun, nothing left
    EXPECT_EQ(Conexion()->EsperaEscritor(), 300);   // the quick tries leave the wait as it was
    EXPECT_EQ(copia->HistoricoPendiente(), 1);
    EXPECT_FALSE(copia->GuardarHistoricoPendiente());   // still held: tried without waiting

    copia.reset();   // the dialog closes: the program's instance keeps the row
    EXPECT_EQ(programa->HistoricoPendiente(), 1);
    EXPECT_EQ(UltimoHistorico().filas, 0);

    ASSERT_TRUE(otra->Commit());
    bool avisado = false;
    QObject::connect(programa.get(), &TQorBackUps::HistoricoGuardado, [&] { avisado = true; });
    EXPECT_TRUE(programa->GuardarHistoricoPendiente());
    EXPECT_TRUE(avisado);
    const FilaHistorico h = UltimoHistorico();
    EXPECT_EQ(h.filas, 1);
    EXPECT_EQ(h.procesada, 0);
    EXPECT_TRUE(h.errores.contains(TQorDialecto::TextoBaseOcupada())) << h.errores.toStdString();
    EXPECT_EQ(h.usuario, QStringLiteral("prueba"));

    // The next attempt, with the database free, is made.
    auto otraCopia = NuevaCopia();
    EXPECT_TRUE(otraCopia->IniciarBackUp(false)) << otraCopia->STLErrores.join('\n').toStdString();
}

// The station's config.db, as the program's data module keeps it.
struct ConfigLocal {
    explicit ConfigLocal(const QString &carpeta) { PrepararConexionConfig(Conexion, carpeta + QLatin1Char('/')); }
    TQorConnection Conexion;
};

// A history row the database cannot take when the attempt ends (SQLite:
// another station holds the file's write lock; MariaDB: another session
// holds the table's rows longer than the server's lock wait) is in the
// station's config.db at once, so that neither the exit, which never waits
// for the database, nor a kill loses it; the next start writes it, once.
TEST_P(BackUps, UnIntentoSinAnotarSobreviveAlCierreYSeAnotaUnaVezAlVolverAEntrar)
{
    ConfigLocal config(Carpeta());
    parametros.ConnectionLocal = &config.Conexion;
    Conexion()->Auxiliar()->AsignarEsperaEscritor(300);   // the lock rows; the main connection keeps its ten seconds
    const auto otra = OtroPuestoEscribiendo();
    if (EsMySQL()) {
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        TQorQuery(otra.get()).EjecutaOpen(QStringLiteral("SELECT id FROM backups_historico FOR UPDATE"));
    } else {
        TQorQuery(otra.get()).EjecutarConsulta(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
    }
    const auto guardadasEnLocal = [&] { return TQorHistoricoCopiasPendiente(&config.Conexion, Conexion()).Filas(); };

    auto programa = TQorBackUps::CrearDelPrograma(&parametros);
    auto copia = NuevaCopia();
    // A server's dump reads a snapshot: the copy is made, its row waits.
    EXPECT_EQ(copia->IniciarBackUp(false), EsMySQL()) << copia->STLErrores.join('\n').toStdString();
    const QString errores = copia->STLErrores.join('\n');
    EXPECT_TRUE(errores.contains(TQorDialecto::TextoBaseOcupada())) << errores.toStdString();
    EXPECT_EQ(guardadasEnLocal().size(), 1);   // a kill from here on loses nothing
    EXPECT_EQ(copia->HistoricoPendiente(), 1);

    // The dialog closes, then the program, while the database is still held.
    copia.reset();
    EXPECT_EQ(programa->HistoricoPendiente(), 1);
    QElapsedTimer salida;
    salida.start();
    EXPECT_EQ(programa->GuardarHistoricoAlSalir(), QString());   // nothing lost: nothing to tell
    programa.reset();
    EXPECT_LT(salida.elapsed(), 5000);   // never the writer's wait of ten seconds
    EXPECT_EQ(guardadasEnLocal().size(), 1);
    otra->Rollback();
    EXPECT_EQ(UltimoHistorico().filas, 0);

    // The next start writes it, and only once.
    for (int inicio = 0; inicio < 2; ++inicio) {
        auto siguiente = TQorBackUps::CrearDelPrograma(&parametros);
        EXPECT_EQ(siguiente->HistoricoPendiente(), 0);
    }
    const FilaHistorico h = UltimoHistorico();
    EXPECT_EQ(h.filas, 1);
    EXPECT_EQ(h.procesada, EsMySQL() ? 1 : 0);
    EXPECT_EQ(h.usuario, QStringLiteral("prueba"));
    EXPECT_EQ(h.errores, EsMySQL() ? QString() : errores);   // the attempt's own reasons
    EXPECT_EQ(h.fichero.isEmpty(), !EsMySQL());
    EXPECT_TRUE(guardadasEnLocal().isEmpty());
}

// A row config.db cannot keep either (here, no local folder) is told at the
// exit, with its moment and reasons, rather than lost without a word.
TEST_P(BackUps, LoQueNoSePuedeGuardarSeDiceAlSalir)
{
    if (EsMySQL())
        GTEST_SKIP() << "solo una base incrustada queda retenida por la escritura de otro puesto";
    Conexion()->Auxiliar()->AsignarEsperaEscritor(300);
    const auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
    auto programa = TQorBackUps::CrearDelPrograma(&parametros);
    EXPECT_FALSE(programa->IniciarBackUp(false));
    const QString aviso = programa->GuardarHistoricoAlSalir();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Estos intentos de copia de seguridad no quedarán anotados en el "
                                                "histórico de copias")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("no hay carpeta local donde guardarlo"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral(": No se ha podido hacer la copia de seguridad. ") +
                               TQorDialecto::TextoBaseOcupada()))
        << aviso.toStdString();
    otra->Rollback();
    // Once the database is free nothing is lost, and nothing is said.
    EXPECT_EQ(programa->GuardarHistoricoAlSalir(), QString());
    EXPECT_EQ(UltimoHistorico().filas, 1);
}

// What config.db keeps goes to its own database only, each row once: a row
// the database already holds (the program ended between the database's
// commit and config.db's) is taken out without writing it again, and a
// second program of the same folder finds nothing left to write.
TEST_P(BackUps, LoGuardadoEnLaCarpetaLocalSeAnotaUnaVezYSoloEnSuBase)
{
    ConfigLocal config(Carpeta());
    ConfigLocal otroPrograma(Carpeta());
    TQorConnection otraBase;
    otraBase.Params = {QStringLiteral("Database=") + Carpeta() + QStringLiteral("/otra.db"), QStringLiteral("DriverID=SQLite")};
    const auto fila = [](int minuto, const char *errores) {
        TQorFilaHistoricoCopia f;
        f.Fecha = kMomento.addSecs(60 * minuto);
        f.Equipo = QStringLiteral("caja 1");
        f.Usuario = QStringLiteral("ana");
        f.Errores = QString::fromUtf8(errores);
        return f;
    };
    TQorHistoricoCopiasPendiente guardadas(&config.Conexion, Conexion());
    guardadas.Guardar(fila(0, "escrita ya"));
    guardadas.Guardar(fila(1, "otro equipo escribía"));
    guardadas.Guardar(fila(2, ""));
    InsertarFilaHistoricoCopia(Conexion(), fila(0, "escrita ya"));
    // The same moment with other reasons is another attempt.
    InsertarFilaHistoricoCopia(Conexion(), fila(1, "otra cosa"));
    TQorHistoricoCopiasPendiente(&config.Conexion, &otraBase).Guardar(fila(3, "de la otra base"));
    EXPECT_EQ(guardadas.Filas().size(), 3);

    int escritas = 0;
    guardadas.Escribir(&escritas);
    EXPECT_EQ(escritas, 3);
    TQorHistoricoCopiasPendiente(&otroPrograma.Conexion, Conexion()).Escribir();
    EXPECT_TRUE(guardadas.Filas().isEmpty());

    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT fecha, errores FROM backups_historico ORDER BY fecha, id"));
    QStringList historico;
    for (q.First(); !q.Eof(); q.Next())
        historico << q.FieldByName(QStringLiteral("fecha")).AsDateTime().toString(QStringLiteral("HH:mm:ss")) +
                         QLatin1Char(' ') + q.FieldByName(QStringLiteral("errores")).AsString();
    EXPECT_EQ(historico, (QStringList{QStringLiteral("09:05:07 escrita ya"), QStringLiteral("09:06:07 otra cosa"),
                                      QStringLiteral("09:06:07 otro equipo escribía"), QStringLiteral("09:07:07 ")}));
    const QList<TQorFilaHistoricoCopia> ajenas = TQorHistoricoCopiasPendiente(&config.Conexion, &otraBase).Filas();
    ASSERT_EQ(ajenas.size(), 1);
    EXPECT_EQ(ajenas.at(0).Errores, QStringLiteral("de la otra base"));
    EXPECT_EQ(ajenas.at(0).Fecha, kMomento.addSecs(180));
}

// The refusal of a copy whose folder's disk is full names that folder.
void EsperarDiscoLlenoDeCopias(const QString &errores, const QString &copias)
{
    EXPECT_TRUE(errores.startsWith(QStringLiteral("No se ha podido generar el backup de la BD\n"
                                                  "El disco de la carpeta de copias está lleno: ") +
                                   copias + QStringLiteral("\n")))
        << errores.toStdString();
}

TEST_P(BackUps, LaCarpetaDeCopiasSinEspacioSeDiceComoSuya)
{
    const QString carpeta = Carpeta() + QStringLiteral("/disco_pequeno");
    DiscoPequeno disco(carpeta);
    EXIGIR_DISCO(disco);
    disco.Llenar();
    auto copia = NuevaCopia();
    copia->RutaBackUP = carpeta + QStringLiteral("/copias/");
    EXPECT_FALSE(copia->IniciarBackUp(false));
    const QString errores = copia->STLErrores.join('\n');
    EsperarDiscoLlenoDeCopias(errores, carpeta + QStringLiteral("/copias/"));
    EXPECT_FALSE(errores.contains(TQorDialecto::TextoDiscoLleno())) << errores.toStdString();   // not the database's disk
    ASSERT_FALSE(copia->RutaBackUpBD.isEmpty());
    EXPECT_EQ(QDir(copia->RutaBackUpBD).entryList(QDir::Files), QStringList());   // no part of a copy left
    const FilaHistorico h = UltimoHistorico();
    EXPECT_EQ(h.filas, 1);
    EXPECT_EQ(h.procesada, 0);
    EXPECT_EQ(h.errores, errores);
}

// The dump fits on the disk and fills it; the program's function, written
// after it, does not. The copy is refused as the folder's full disk, not as
// an unknown error, and nothing of it is left.
TEST_P(BackUps, LaFuncionQueNoCabeTrasElVolcadoSeDiceComoDiscoLleno)
{
    if (!EsMySQL())
        GTEST_SKIP() << "solo la copia de un servidor lleva la función escrita tras el volcado";
    const QString carpeta = Carpeta() + QStringLiteral("/disco_pequeno");
    DiscoPequeno disco(carpeta);
    EXIGIR_DISCO(disco);
    // A whole dump ending on a page of the disk, then the disk filled: the
    // first bytes of the function still go into the dump's last page, the
    // rest finds no room.
    const QByteArray cierre = "-- Dump completed on 2017-03-07  9:05:07\n";
    QByteArray volcado = "-- MariaDB dump\n";
    volcado += QByteArray(8192 - volcado.size() - cierre.size() - 1, '-') + '\n' + cierre;
    ASSERT_EQ(volcado.size(), 8192);
    const QString modelo = Carpeta() + QStringLiteral("/volcado.sql");
    QFile m(modelo);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(volcado);
    m.close();
    const QString programa = Carpeta() + QStringLiteral("/volcado_que_llena.sh");
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\n"
                           "for a in \"$@\"; do case \"$a\" in --result-file=*) destino=\"${a#--result-file=}\";; esac; done\n"
                           "cp '%1' \"$destino\"\n"
                           "cat /dev/zero > '%2/relleno' 2>/dev/null\n"
                           "exit 0\n")
                .arg(modelo, carpeta)
                .toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto copia = NuevaCopia();
    copia->ProgramaVolcado = programa;
    copia->RutaBackUP = carpeta + QStringLiteral("/copias/");
    EXPECT_FALSE(copia->IniciarBackUp(false));
    const QString errores = copia->STLErrores.join('\n');
    EsperarDiscoLlenoDeCopias(errores, carpeta + QStringLiteral("/copias/"));
    ASSERT_FALSE(copia->RutaBackUpBD.isEmpty());
    EXPECT_EQ(QDir(copia->RutaBackUpBD).entryList(QDir::Files), QStringList());   // no copy without its function
    EXPECT_EQ(UltimoHistorico().errores, errores);
}

// Any other write of the copy's own file that fails names the folder it was
// written to, with the system's reason: here the copy's name is taken by a
// folder, so the finished copy cannot take it.
TEST_P(BackUps, UnaEscrituraFallidaDeLaCopiaNombraSuCarpeta)
{
    if (EsMySQL())
        GTEST_SKIP() << "solo la copia de una base incrustada se escribe aparte y luego toma su nombre";
    auto copia = NuevaCopia();
    const QString dia = parametros.Rutas.BackUps + QStringLiteral("BBDD/07_03_2017/");
    const QString nombre = TQorBackUps::NombreFicheroCopia(Conexion()->Param(QStringLiteral("Database")), kMomento.time());
    ASSERT_TRUE(QDir().mkpath(dia + nombre + QStringLiteral(".bd/ocupado")));
    EXPECT_FALSE(copia->IniciarBackUp(false));
    const QString errores = copia->STLErrores.join('\n');
    EXPECT_TRUE(errores.startsWith(QStringLiteral("No se ha podido generar el backup de la BD\n"
                                                  "No se ha podido escribir la copia en la carpeta de copias: ") +
                                   dia + QLatin1Char('\n')))
        << errores.toStdString();
    EXPECT_FALSE(errores.contains(QStringLiteral("desconocido"), Qt::CaseInsensitive)) << errores.toStdString();
    EXPECT_EQ(QDir(dia).entryList(QDir::Files), QStringList());   // not even the part written aside
}

// A backups folder on a read-only disk (its day's folder made while the
// disk could be written) refuses the copy's file: the refusal names the
// folder and why in Spanish, as a full disk does, never in the words of
// SQLite or of the dump program (English, and cut short by the error
// dialog). Nothing is left of the copy, and the history keeps the attempt.
TEST_P(BackUps, LaCarpetaDeCopiasDeSoloLecturaSeDiceComoSuya)
{
    const QString carpeta = Carpeta() + QStringLiteral("/disco_pequeno");
    DiscoPequeno disco(carpeta);
    EXIGIR_DISCO(disco);
    const QString dia = carpeta + QStringLiteral("/copias/BBDD/07_03_2017/");
    ASSERT_TRUE(QDir().mkpath(dia));
    ASSERT_TRUE(disco.PasarASoloLectura());
    auto copia = NuevaCopia();
    copia->RutaBackUP = carpeta + QStringLiteral("/copias/");
    EXPECT_FALSE(copia->IniciarBackUp(false));
    const QString errores = copia->STLErrores.join('\n');
    EXPECT_TRUE(errores.startsWith(QStringLiteral("No se ha podido generar el backup de la BD\n"
                                                  "No se ha podido escribir la copia en la carpeta de copias: ") +
                                   dia + QStringLiteral("\nEl disco es de solo lectura.\n")))
        << errores.toStdString();
    for (const char *crudo : {"Errcode", "Read-only", "unable to open", "Can't"})
        EXPECT_FALSE(errores.contains(QString::fromUtf8(crudo), Qt::CaseInsensitive)) << errores.toStdString();
    EXPECT_EQ(QDir(dia).entryList(QDir::Files), QStringList());
    const FilaHistorico h = UltimoHistorico();
    EXPECT_EQ(h.procesada, 0);
    EXPECT_EQ(h.errores, errores);
}

// The minute's check that cannot read the database (the server stopped; on
// an embedded database, a connection that was lost) tells the user only
// when a copy is due by the schedule it last read, and once: a copy made
// minutes ago, or none set, is no copy missed. It becomes due when its
// period has passed by this machine's clock, and is told then.
TEST_P(BackUps, SinBaseAlAlcanceSoloSeAvisaCuandoTocaLaCopia)
{
    const struct {
        const char *caso;
        int activo;
        qint64 haceSegundos; // the newest attempt, before the server went
        int avisosAlIr, avisosTrasElPeriodo;
    } casos[] = {
        {"sin copias programadas", 0, 7 * 60, 0, 0},
        {"cada 12 horas, la última hace 7 minutos", 1, 7 * 60, 0, 1},
        {"cada 12 horas, la última hace 11 horas y 59 minutos", 1, 12 * 3600 - 60, 1, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EjecutarSentencia(QStringLiteral("DELETE FROM backups_historico"));
        {
            auto ajustes = NuevaCopia();
            ajustes->BackUpProgramadoActivo = c.activo;
            ajustes->Realizar_Cada = 12;
            ajustes->GuardarDatosBackUP();
        }
        EjecutarSentencia(QStringLiteral("INSERT INTO backups_historico (fecha, procesada) VALUES (:fecha, 1)"),
                          {{QStringLiteral("fecha"), kMomento.addSecs(-c.haceSegundos)}});
        // A station that reaches the database through a link that then goes.
        std::unique_ptr<ProxyCorte> proxy;
        TQorConnection estacion;
        estacion.Params = Parametros();
        if (EsMySQL()) {
            proxy = std::make_unique<ProxyCorte>(ValorParametro(Parametros(), QStringLiteral("Port")).toInt());
            estacion.SetParam(QStringLiteral("Port"), QString::number(proxy->Puerto()));
        }
        estacion.Open();
        TQorParametros puesto;
        puesto.Conexion = &estacion;
        puesto.Rutas.Local = Carpeta() + QStringLiteral("/");
        puesto.nomUsuario = QStringLiteral("prueba");
        puesto.idUsuario = 1;
        TQorBackUps copia(nullptr, &puesto);
        // The database read at kMomento; this machine's clock runs on.
        QDateTime local = kMomento;
        copia.RelojServidor = [] { return kMomento; };
        copia.RelojLocal = [&local] { return local; };
        QStringList avisos;
        QObject::connect(&copia, &TQorBackUps::CopiaProgramadaFallida, [&](const QString &e) { avisos << e; });
        copia.ComprobacionDelTemporizador();
        EXPECT_EQ(avisos, QStringList());

        if (EsMySQL()) {
            proxy.reset();
        } else {
            estacion.Close();
            estacion.Params = ParametrosInalcanzables();
        }
        for (int minuto = 0; minuto < 3; ++minuto, local = local.addSecs(60))
            copia.ComprobacionDelTemporizador();
        EXPECT_EQ(avisos.size(), c.avisosAlIr) << avisos.join('\n').toStdString();
        local = kMomento.addSecs(-c.haceSegundos + 12 * 3600);
        for (int minuto = 0; minuto < 3; ++minuto, local = local.addSecs(60))
            copia.ComprobacionDelTemporizador();
        ASSERT_EQ(avisos.size(), c.avisosTrasElPeriodo) << avisos.join('\n').toStdString();
        if (avisos.isEmpty())
            continue;
        EXPECT_TRUE(avisos.at(0).endsWith(QStringLiteral("\nSe hará en cuanto se pueda leer la base de datos.")))
            << avisos.at(0).toStdString();
        if (EsMySQL())
            EXPECT_TRUE(avisos.at(0).contains(QStringLiteral("No se puede contactar con el servidor de la base de datos")))
                << avisos.at(0).toStdString();
        // Nothing was attempted: no history row waits for the database.
        EXPECT_EQ(copia.HistoricoPendiente(), 0);
    }
}

// The process as another user of the machine (real and effective ids; the
// saved one stays root, so the test can come back) while it lives: what a
// station's user meets in a folder they may not write to, which root
// always may. Empty Motivo() when it could switch.
class ComoOtroUsuario {
public:
    explicit ComoOtroUsuario(const char *nombre)
    {
        const passwd *usuario = getpwnam(nombre);
        if (geteuid() != 0 || !usuario) {
            motivo_ = QStringLiteral("hace falta ser root y que exista el usuario %1").arg(QString::fromUtf8(nombre));
            return;
        }
        uid_ = usuario->pw_uid;
        if (setresgid(usuario->pw_gid, usuario->pw_gid, 0) != 0 || setresuid(uid_, uid_, 0) != 0) {
            motivo_ = QStringLiteral("no se ha podido pasar al usuario %1").arg(QString::fromUtf8(nombre));
            Volver();
        }
    }
    ~ComoOtroUsuario() { Volver(); }
    ComoOtroUsuario(const ComoOtroUsuario &) = delete;
    ComoOtroUsuario &operator=(const ComoOtroUsuario &) = delete;
    QString Motivo() const { return motivo_; }
    uid_t Uid() const { return uid_; }

private:
    static void Volver()
    {
        if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0)
            std::abort(); // the rest of the process must not run as another user
    }
    QString motivo_;
    uid_t uid_ = 0;
};

// A backups folder the station's user may not write to (mode 0555, that
// user not root): the copy is refused in Spanish naming the folder, never
// in the words of SQLite ("unable to open database") or of the dump
// program (English, after a control character), whether the day's folder
// is there already or has to be made. Nothing is left, and the attempt is
// in the history.
TEST_P(BackUps, UnaCarpetaDeCopiasSinPermisoSeDiceEnCastellano)
{
    // Where another user can reach: the test's own folder is root's only.
    QTemporaryDir alcanzable;
    ASSERT_TRUE(alcanzable.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(alcanzable.path()).constData(), 0755), 0);
    const QString copias = alcanzable.path() + QStringLiteral("/copias/");
    const QString dia = copias + QStringLiteral("BBDD/07_03_2017/");
    const struct {
        const char *caso;
        QString sinPermiso; // the folder made 0555
        QString nombrada;   // the folder the refusal names
        const char *texto;
    } casos[] = {
        {"la carpeta del día ya existe", dia, dia, "No se ha podido escribir la copia en la carpeta de copias: "},
        {"la carpeta del día está por hacer", copias, copias, "No se puede escribir en la carpeta "},
    };
    Conexion()->Auxiliar()->Open(); // the lock rows' connection, opened while the test is root (the folder is root's)
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QDir(copias).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.sinPermiso));
        ASSERT_EQ(chmod(QFile::encodeName(c.sinPermiso).constData(), 0555), 0);
        const int filas = UltimoHistorico().filas;
        auto copia = NuevaCopia();
        copia->RutaBackUP = copias;
        bool hecha = true;
        {
            ComoOtroUsuario nadie("nobody");
            if (!nadie.Motivo().isEmpty()) {
                if (PruebasEnCI())
                    FAIL() << nadie.Motivo().toStdString();
                GTEST_SKIP() << nadie.Motivo().toStdString();
            }
            hecha = copia->IniciarBackUp(false);
        }
        EXPECT_FALSE(hecha);
        const QString errores = copia->STLErrores.join('\n');
        EXPECT_TRUE(errores.contains(QString::fromUtf8(c.texto) + QDir::cleanPath(c.nombrada))) << errores.toStdString();
        EXPECT_TRUE(errores.contains(QStringLiteral("Su usuario del equipo no tiene permiso para escribir en ella")))
            << errores.toStdString();
        for (const char *crudo : {"unable to open", "Errcode", "Permission denied", "Can't", "mariadb-dump", "mysqldump"})
            EXPECT_FALSE(errores.contains(QString::fromUtf8(crudo), Qt::CaseInsensitive)) << errores.toStdString();
        for (const QChar ch : errores)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control) << errores.toStdString();
        EXPECT_EQ(QDir(dia).entryList(QDir::Files), QStringList());
        const FilaHistorico h = UltimoHistorico();
        EXPECT_EQ(h.filas, filas + 1);
        EXPECT_EQ(h.procesada, 0);
        EXPECT_EQ(h.errores, errores);
        chmod(QFile::encodeName(c.sinPermiso).constData(), 0755);
    }
}

TEST(CopiaProgramada, PendienteSegunElPeriodoDesdeElUltimoIntento)
{
    const QDateTime ultimo(QDate(2026, 3, 2), QTime(9, 0));
    const struct {
        int activo, horas;
        QDateTime ultimo, ahora;
        bool pendiente;
    } casos[] = {
        {1, 24, ultimo, ultimo.addSecs(24 * 3600), true},
        {1, 24, ultimo, ultimo.addSecs(24 * 3600 - 1), false},
        {1, 1, ultimo, ultimo.addSecs(3600), true},
        {1, 24, QDateTime(), ultimo, true},   // never made
        {0, 24, ultimo, ultimo.addDays(30), false},
        {1, 0, ultimo, ultimo.addDays(30), false},
        {1, -5, QDateTime(), ultimo, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TQorBackUps::CopiaProgramadaPendiente(c.activo, c.horas, c.ultimo, c.ahora), c.pendiente)
            << c.activo << ' ' << c.horas << ' ' << c.ahora.toString().toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(BackUps);

} // namespace
