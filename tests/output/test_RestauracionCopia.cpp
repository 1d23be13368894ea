// A backup restored as the guide tells (output/README-actualizaciones.md,
// "Restoring a copy"), its commands taken from the guide and run as written,
// is a database the program works on at once: it holds every table, row and
// the stored function comofloat(), the start asks for nothing, the schema
// tool finds nothing to add and the next invoice takes the number after the
// restored ones. On a server the copy is made by a station whose profile
// uses the database user README.md creates, not the one that made the
// function; it is loaded by that user and by root, and the profile is
// pointed at it with the guide's command, which changes no data. A copy made
// the old way, without the function, is told at start with the command that
// adds it.
#include "QorBackUps.h"
#include "QorEsquema.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "RestauracionDePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QDate kFecha(2024, 6, 3);
const QString kPerfil = QStringLiteral("2");
const QString kGuia = QStringLiteral("output/README-actualizaciones.md");
const QString kSeccion = QStringLiteral("Restoring a copy");

class RestauracionCopia : public PruebaRestauracion {
protected:
    void SetUp() override
    {
        PruebaRestauracion::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        InsertarTipoImpuesto(3, "21,00", true);
        InsertarTipoImpuesto(2, "10,00");
        InsertarTipoImpuesto(0, "0,00");
        EjecutarSentencia(QStringLiteral("INSERT INTO usuarios (id, usuario, inactivo) VALUES (3, 'ANA', 0)"));
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre, formato_codigo_facturas) VALUES (2, 'Tienda', 'SAA######')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')"));
        original_ = Contexto(Conexion(), ValorParametro(Parametros(), QStringLiteral("Database")));
    }

    // The program's context on a database, as the start leaves it for profile 2.
    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion, const QString &base) const
    {
        auto c = std::make_unique<TQorParametros>();
        c->Conexion = conexion;
        c->SIdConexionBD = kPerfil;
        c->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        c->DatosDB.Nombre = base;
        c->DatosDB.ipServer = conexion->Param(QStringLiteral("Server"));
        c->DatosDB.Puerto = conexion->Param(QStringLiteral("Port"));
        c->DatosDB.Usuario = conexion->Param(QStringLiteral("User_Name"));
        c->Rutas.Local = Carpeta() + QLatin1Char('/');
        c->ObtenerRutasSistema();
        c->nomUsuario = QStringLiteral("ANA");
        c->idUsuario = 3;
        c->idEmpresa = 2;
        c->Impuesto = QStringLiteral("IVA");
        return c;
    }

    // An invoice of series 1 saved by the program's own document code; its code.
    static QString GuardarFactura(TQorParametros *contexto)
    {
        TQorGMaestroDetalle doc(nullptr, contexto, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFecha);
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &lineas = *doc.Datos().Lineas;
        lineas.Append();
        lineas.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A"));
        lineas.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo A"));
        lineas.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
        lineas.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("1.234,50"));
        lineas.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21"));
        lineas.Post();
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        return doc.Datos().SCodigo.SValor;
    }

    // The copy the program makes ("Realizar Copia de Seguridad") on a
    // station working on `contexto`; its file.
    static QString HacerCopia(TQorParametros *contexto)
    {
        TQorBackUps copia(nullptr, contexto);
        copia.CargarDatosBackUP();
        EXPECT_TRUE(copia.IniciarBackUp(false)) << copia.STLErrores.join(QLatin1Char('\n')).toStdString();
        return copia.RutaBackUpBD + copia.FicheroBackUpBD;
    }

    // The guide's command blocks for a server copy, by what each does.
    struct OrdenesServidor {
        QString Crear, CargarComoUsuario, CargarComoRoot, ApuntarPerfil;
    };
    static OrdenesServidor OrdenesDeLaGuia()
    {
        OrdenesServidor o;
        const QStringList bloques = BloquesDeLaGuia(kGuia, kSeccion, QStringLiteral("- **Server database"));
        EXPECT_EQ(bloques.size(), 4) << bloques.join(QStringLiteral("\n\n")).toStdString();
        for (const QString &b : bloques) {
            QString *cual = b.contains(QLatin1String("CREATE DATABASE"))       ? &o.Crear
                            : b.startsWith(QLatin1String("mariadb -u <user>")) ? &o.CargarComoUsuario
                            : b.startsWith(QLatin1String("mariadb "))          ? &o.CargarComoRoot
                            : b.startsWith(QLatin1String("./scripts/preparar_servidor.sh")) ? &o.ApuntarPerfil
                                                                                            : nullptr;
            EXPECT_TRUE(cual && cual->isEmpty()) << "orden inesperada en la guía: " << b.toStdString();
            if (cual)
                *cual = b;
        }
        return o;
    }

    // Runs a block of the guide; it must end well.
    QString Ejecutar(const QString &bloque, const QString &copia)
    {
        const TOrdenDeLaGuia r = EjecutarBloque(bloque, copia);
        EXPECT_EQ(r.Codigo, 0) << r.Salida.toStdString();
        return r.Salida;
    }

    // The server copy made into the new database as the guide says, by
    // README.md's user or by root.
    void CargarEnElServidor(const QString &copia, bool comoRoot)
    {
        const OrdenesServidor o = OrdenesDeLaGuia();
        ASSERT_FALSE(o.Crear.isEmpty() || o.CargarComoUsuario.isEmpty() || o.CargarComoRoot.isEmpty());
        for (const QString &bloque : {o.Crear, comoRoot ? o.CargarComoRoot : o.CargarComoUsuario}) {
            const TOrdenDeLaGuia r = EjecutarBloque(bloque, copia);
            ASSERT_EQ(r.Codigo, 0) << r.Salida.toStdString(); // the next step would only wait
        }
    }

    // The checksum of every table of a database of the server.
    QStringList Sumas(const QString &base)
    {
        QStringList sumas;
        TQorQuery tablas(Conexion());
        tablas.EjecutaOpen(QStringLiteral("SELECT table_name AS tabla FROM information_schema.tables "
                                          "WHERE table_schema = :base ORDER BY table_name"),
                           {{QStringLiteral("base"), base}});
        for (tablas.First(); !tablas.Eof(); tablas.Next()) {
            const QString tabla = base + QLatin1Char('.') + tablas.FieldByName(QStringLiteral("tabla")).AsString();
            TQorQuery suma(Conexion());
            suma.EjecutaOpen(QStringLiteral("CHECKSUM TABLE ") + tabla);
            sumas << tabla + QLatin1Char('=') + suma.FieldByName(QStringLiteral("Checksum")).AsString();
        }
        return sumas;
    }

    // Profile 2 pointed at the new database with the guide's command, which
    // must change no data; the program's start on that profile.
    std::unique_ptr<TQorParametros> ApuntarElPerfil(const QString &copia, const QString &salidaEsperada)
    {
        const QStringList antes = Sumas(BaseRestaurada());
        const QString salida = Ejecutar(OrdenesDeLaGuia().ApuntarPerfil, copia);
        EXPECT_TRUE(salida.contains(salidaEsperada)) << salida.toStdString();
        EXPECT_FALSE(salida.contains(Password()));
        EXPECT_EQ(Sumas(BaseRestaurada()), antes);
        auto perfil = std::make_unique<TQorParametros>();
        perfil->Rutas.Local = CarpetaLocal() + QLatin1Char('/');
        perfil->ParamProg1 = kPerfil;
        EXPECT_TRUE(perfil->GenerarConexionDB(false)) << perfil->ListaErrores.join(QLatin1Char('\n')).toStdString();
        return perfil;
    }

    // The embedded copy put in place of the database file as the guide says:
    // the program closed, the current file kept aside. The connection to the
    // profile's file, open again.
    TQorConnection *RestaurarElArchivo(const QString &copia)
    {
        const QStringList bloques = BloquesDeLaGuia(kGuia, kSeccion, QStringLiteral("- **Embedded database"));
        EXPECT_EQ(bloques.size(), 1) << bloques.join(QStringLiteral("\n\n")).toStdString();
        Conexion()->Close();
        const QString salida = Ejecutar(bloques.value(0), copia);
        EXPECT_TRUE(salida.contains(QRegularExpression(QStringLiteral("\\bok\\b")))) << salida.toStdString();
        const QString archivo = ValorParametro(Parametros(), QStringLiteral("Database"));
        EXPECT_TRUE(QFile::exists(Carpeta() + QStringLiteral("/anterior/") + QFileInfo(archivo).fileName()));
        Conexion()->Open();
        return Conexion();
    }

    // The "valor" column of each row.
    static QStringList Columna(TQorConnection *conexion, const QString &sql)
    {
        TQorQuery q(conexion);
        q.EjecutaOpen(sql);
        QStringList valores;
        for (q.First(); !q.Eof(); q.Next())
            valores << q.FieldByName(QStringLiteral("valor")).AsString();
        return valores;
    }

    // Every screen's first steps work on the restored database: nothing
    // missing, the tax rates in order (comofloat), the invoices numbered on.
    void ComprobarQueElProgramaTrabaja(TQorConnection *restaurada, const QString &base)
    {
        const auto contexto = Contexto(restaurada, base);
        // The start finds nothing missing: the login goes on.
        EXPECT_EQ(MensajeBaseDatosNoPreparada(*contexto, QString()), QString());
        // What the invoice page asks first ("Insertar registro"): the tax rates in order.
        EXPECT_EQ(Columna(restaurada, QStringLiteral("SELECT cantidad AS valor FROM tipo_impuestos WHERE inactivo = 0 "
                                                     "ORDER BY comofloat(cantidad)")),
                  (QStringList{QStringLiteral("0,00"), QStringLiteral("10,00"), QStringLiteral("21,00")}));
        EXPECT_EQ(GuardarFactura(contexto.get()), QStringLiteral("F24000003"));
        EXPECT_EQ(Columna(restaurada, QStringLiteral("SELECT codigo AS valor FROM facturas ORDER BY numero")),
                  (QStringList{QStringLiteral("F24000001"), QStringLiteral("F24000002"), QStringLiteral("F24000003")}));
        // Nothing of the program's schema is missing: tables, columns, indexes,
        // the hidden columns of the unique numbers and the function.
        EXPECT_EQ(CrearTablasQueFaltan(restaurada), 0);
    }

    std::unique_ptr<TQorParametros> original_;
};

TEST_P(RestauracionCopia, LaBaseRestauradaTieneTodoYSigueLaNumeracion)
{
    if (EsMySQL()) {
        EXIGIR_ROOT_DEL_SERVIDOR();
        ASSERT_NO_FATAL_FAILURE(CrearUsuarioDelReadme());
    }
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000002"));

    if (!EsMySQL()) {
        const QString copia = HacerCopia(original_.get());
        ASSERT_TRUE(QFile::exists(copia)) << copia.toStdString();
        TQorConnection *restaurada = RestaurarElArchivo(copia);
        ASSERT_TRUE(restaurada->Connected());
        ComprobarQueElProgramaTrabaja(restaurada, ValorParametro(Parametros(), QStringLiteral("Database")));
        return;
    }

    // A station whose profile uses README.md's user makes the copy: not the
    // user that made the function (the fixture's), so the server would not
    // hand the function over. The copy of the function's maker is loaded by
    // README.md's user: the function must name no other user as its owner.
    const QString base = ValorParametro(Parametros(), QStringLiteral("Database"));
    TQorConnection estacion;
    estacion.Params = ParametrosDelUsuario(base);
    estacion.Open();
    const auto contextoEstacion = Contexto(&estacion, base);
    const struct {
        const char *caso;
        TQorParametros *copiaDe;
        bool cargaRoot;
    } casos[] = {
        {"copia del usuario de README.md, cargada por él", contextoEstacion.get(), false},
        {"copia del usuario de README.md, cargada por root", contextoEstacion.get(), true},
        {"copia del usuario que hizo la función, cargada por el de README.md", original_.get(), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString copia = HacerCopia(c.copiaDe);
        ASSERT_TRUE(QFile::exists(copia)) << copia.toStdString();
        ASSERT_NO_FATAL_FAILURE(CargarEnElServidor(copia, c.cargaRoot));
        {
            const auto perfil = ApuntarElPerfil(
                copia, QStringLiteral("La base de datos ya tenía datos: no se ha añadido ni cambiado ningún registro."));
            ASSERT_TRUE(perfil->Conexion && perfil->Conexion->Connected());
            EXPECT_EQ(perfil->Conexion->Param(QStringLiteral("User_Name")), Usuario());
            ComprobarQueElProgramaTrabaja(perfil->Conexion, BaseRestaurada());
        }
        EjecutarSentencia(QStringLiteral("DROP DATABASE ") + BaseRestaurada()); // the next load starts anew
    }
}

// An embedded database file that lost a start table still holds the firm's
// data: the start says so, and where, never to prepare a new folder (that
// starts an empty company), and its commands, run as written with the copy
// the user picks, put a checked copy back in place and the damaged file
// aside. The program then works on it as on any restored copy.
TEST_P(RestauracionCopia, UnArchivoIncompletoDiceDondeEstanLosDatosYComoVolverAUnaCopia)
{
    if (EsMySQL())
        return;   // a server database is prepared, not a file of the station
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000002"));
    const QString copia = HacerCopia(original_.get());
    ASSERT_TRUE(QFile::exists(copia)) << copia.toStdString();
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));

    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
    const QFileInfo archivo(ValorParametro(Parametros(), QStringLiteral("Database")));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("está incompleta: le faltan las tablas del programa (usuarios_permisos).")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Los datos que tiene siguen en ese archivo, ") + archivo.absoluteFilePath()))
        << mensaje.toStdString();
    for (const char *fuera : {"corvena-preparar", "inícielo en esa carpeta", "no está preparada"})
        EXPECT_FALSE(mensaje.contains(QString::fromUtf8(fuera))) << mensaje.toStdString();

    // The copy the user picks, in the backups folder the message names.
    const QString hueco = original_->Rutas.BackUps + QStringLiteral("BBDD/DD_MM_AAAA/") + archivo.completeBaseName() +
                          QStringLiteral("_H_MM_SS.bd");
    ASSERT_TRUE(mensaje.contains(hueco)) << mensaje.toStdString();
    QStringList ordenes;
    for (const QString &linea : mensaje.split(QLatin1Char('\n')))
        for (const char *orden : {"sqlite3 ", "cd ", "mkdir ", "mv ", "cp "})
            if (linea.startsWith(QLatin1String(orden)))
                ordenes << linea;
    ASSERT_EQ(ordenes.size(), 5) << mensaje.toStdString();
    Conexion()->Close();   // the program closed, as the message asks
    const QString guion = Rellenar(ordenes.join(QLatin1Char('\n')), {{hueco, copia}});
    const TOrdenDeLaGuia r = EjecutarGuion(guion, {}, EntornoDeLaGuia());
    ASSERT_EQ(r.Codigo, 0) << guion.toStdString() << "\n---\n" << r.Salida.toStdString();
    EXPECT_TRUE(r.Salida.contains(QRegularExpression(QStringLiteral("\\bok\\b")))) << r.Salida.toStdString();
    EXPECT_TRUE(QFile::exists(archivo.absolutePath() + QStringLiteral("/anterior/") + archivo.fileName()));
    Conexion()->Open();
    ComprobarQueElProgramaTrabaja(Conexion(), ValorParametro(Parametros(), QStringLiteral("Database")));
}

INSTANCIAR_CON_AMBOS_DRIVERS(RestauracionCopia);

// A copy made the old way (a dump with the client's default options) lacks
// the function: the start names the command instead of an SQL error at the
// first invoice, and the guide's command that points the profile at the
// restored database adds the function and changes no data.
// Only a server keeps the function in the database.
class RestauracionCopiaAntigua : public RestauracionCopia {};

TEST_P(RestauracionCopiaAntigua, SinFuncionLoDiceYLaPreparacionLaAnyade)
{
    EXIGIR_ROOT_DEL_SERVIDOR();
    ASSERT_NO_FATAL_FAILURE(CrearUsuarioDelReadme());
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    QString programa = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
    ASSERT_FALSE(programa.isEmpty());
    const QString antigua = Carpeta() + QStringLiteral("/antigua.sql");
    QProcess volcado;
    volcado.start(programa, {QStringLiteral("--host=") + ValorParametro(Parametros(), QStringLiteral("Server")),
                             QStringLiteral("--port=") + ValorParametro(Parametros(), QStringLiteral("Port")),
                             QStringLiteral("--user=") + ValorParametro(Parametros(), QStringLiteral("User_Name")),
                             QStringLiteral("--password=") + ValorParametro(Parametros(), QStringLiteral("Password")),
                             QStringLiteral("--single-transaction"), QStringLiteral("--result-file=") + antigua,
                             ValorParametro(Parametros(), QStringLiteral("Database"))});
    ASSERT_TRUE(volcado.waitForFinished(60000));
    ASSERT_EQ(volcado.exitCode(), 0) << volcado.readAllStandardError().toStdString();

    ASSERT_NO_FATAL_FAILURE(CargarEnElServidor(antigua, false));
    TQorConnection restaurada;
    restaurada.Params = ParametrosDelUsuario(BaseRestaurada());
    restaurada.Open();
    const QString mensaje = MensajeBaseDatosNoPreparada(*Contexto(&restaurada, BaseRestaurada()), QString());
    EXPECT_TRUE(mensaje.contains(QStringLiteral("no está preparada: le falta la función comofloat."))) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("corvena-preparar-servidor ")) &&
                mensaje.contains(QStringLiteral(" --base ") + BaseRestaurada() + QLatin1Char(' ')))
        << mensaje.toStdString();

    const auto perfil = ApuntarElPerfil(antigua, QStringLiteral("funciones que faltaban (1 sentencias)"));
    ASSERT_TRUE(perfil->Conexion && perfil->Conexion->Connected());
    const auto contexto = Contexto(perfil->Conexion, BaseRestaurada());
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*contexto, QString()), QString());
    EXPECT_EQ(GuardarFactura(contexto.get()), QStringLiteral("F24000002"));
}

INSTANTIATE_TEST_SUITE_P(MariaDB, RestauracionCopiaAntigua, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
