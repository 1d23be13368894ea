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
// adds it. The steps the start gives for a damaged embedded file lose no
// file whatever is mistyped or repeated.
#include "DiscoPequenoDePrueba.h"
#include "QorBackUps.h"
#include "QorDialecto.h"
#include "QorExcepcion.h"
#include "QorEsquema.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "RestauracionDePrueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QDate kFechaRestauracionCopia(2024, 6, 3);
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
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaRestauracionCopia);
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

    // The program's copy ("Realizar Copia de Seguridad") of the database
    // after `facturas` invoices were saved on it, F24000001 on; its file.
    void CopiaTrasFacturas(int facturas, QString *copia)
    {
        for (int n = 1; n <= facturas; ++n)
            ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F%1").arg(24000000 + n));
        *copia = HacerCopia(original_.get());
        ASSERT_TRUE(QFile::exists(*copia)) << copia->toStdString();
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
        EXPECT_TRUE(salida.contains(kRestaurada + Carpeta() + QStringLiteral("/anterior_1"))) << salida.toStdString();
        EXPECT_TRUE(QFile::exists(Carpeta() + QStringLiteral("/anterior_1/") + ArchivoDatos().fileName()));
        Conexion()->Open();
        return Conexion();
    }

    // What the steps print when they put the copy in place, before the
    // folder where the file in use went.
    static inline const QString kRestaurada = QStringLiteral("Copia restaurada. El archivo anterior está en ");

    QFileInfo ArchivoDatos() const { return QFileInfo(ValorParametro(Parametros(), QStringLiteral("Database"))); }

    // Where the start's message leaves the copy's name to fill in, in the
    // backups folder it names.
    QString HuecoDeLaCopia() const
    {
        return original_->Rutas.BackUps + QStringLiteral("BBDD/DD_MM_AAAA/") + ArchivoDatos().completeBaseName() +
               QStringLiteral("_H_MM_SS.bd");
    }

    // The message's restore steps, as the user pastes them: from the line
    // that names the copy to the last one of the list.
    static QString OrdenesDelMensaje(const QString &mensaje)
    {
        QStringList ordenes;
        for (const QString &linea : mensaje.split(QLatin1Char('\n'))) {
            if (ordenes.isEmpty() ? linea.startsWith(QLatin1String("copia="))
                                  : ordenes.last().endsWith(QLatin1String("&&")) ||
                                        ordenes.last().endsWith(QLatin1String("||")))
                ordenes << linea;
            else if (!ordenes.isEmpty())
                break;
        }
        return ordenes.join(QLatin1Char('\n'));
    }

    // The message's steps run in a shell, the program closed, with `copia`
    // typed where the message leaves the copy's name (`hueco`).
    struct TPasos {
        int Codigo = -1;
        QString Terminal; // what the steps printed
        QString Guion;    // what ran
        std::string Detalle() const { return (Guion + QStringLiteral("\n---\n") + Terminal).toStdString(); }
    };
    TPasos RestaurarConElMensaje(const QString &mensaje, const QString &hueco, const QString &copia,
                                 const QProcessEnvironment &entorno = {})
    {
        Conexion()->Close();
        TPasos pasos;
        pasos.Guion = Rellenar(OrdenesDelMensaje(mensaje), {{hueco, copia}});
        const TOrdenDeLaGuia r =
            EjecutarGuion(pasos.Guion, {}, entorno.isEmpty() ? EntornoDeLaGuia() : entorno);
        pasos.Codigo = r.Codigo;
        pasos.Terminal = r.Salida;
        return pasos;
    }

    // Every file under `carpeta`, as "<hash of its contents> <path>", sorted.
    static QStringList Contenidos(const QString &carpeta)
    {
        QStringList contenidos;
        for (QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            contenidos << QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()) +
                              QLatin1Char(' ') + f.fileName();
        }
        contenidos.sort();
        return contenidos;
    }

    // Every content that was in a file before is still in one: moved,
    // perhaps, but neither overwritten nor deleted.
    static void EsperarQueNadaSePierda(const QStringList &antes, const QStringList &despues)
    {
        QStringList quedan;
        for (const QString &c : despues)
            quedan << c.section(QLatin1Char(' '), 0, 0);
        for (const QString &c : antes)
            EXPECT_TRUE(quedan.contains(c.section(QLatin1Char(' '), 0, 0)))
                << "se ha perdido el contenido de " << c.section(QLatin1Char(' '), 1).toStdString() << "\n"
                << despues.join(QLatin1Char('\n')).toStdString();
    }

    // What the start knows of profile 2 before it reads anything from the
    // embedded file `archivo`.
    std::unique_ptr<TQorParametros> InicioSobre(const QString &archivo)
    {
        auto inicio = std::make_unique<TQorParametros>();
        inicio->Conexion = Conexion();
        inicio->SIdConexionBD = kPerfil;
        inicio->DatosDB.Driver = QStringLiteral("SQLite");
        inicio->DatosDB.Nombre = archivo;
        inicio->Rutas.Local = Carpeta() + QLatin1Char('/');
        return inicio;
    }

    // The codes of the invoices of a database file.
    QStringList FacturasDe(const QString &archivo)
    {
        TQorConnection conexion;
        conexion.Params = {QStringLiteral("Database=") + archivo, QStringLiteral("DriverID=SQLite")};
        conexion.Open();
        return Columna(&conexion, QStringLiteral("SELECT codigo AS valor FROM facturas ORDER BY numero"));
    }

    // The database file whole on disk, every connection to it closed (its
    // write-ahead log emptied into it), for a test that changes its bytes.
    void CerrarConTodoEnElArchivo()
    {
        TQorQuery(Conexion()).EjecutaOpen(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Conexion()->Auxiliar()->Close();
        Conexion()->Close();
    }

    // The bytes of a new SQLite file made by `sentencias`, one after another,
    // left with a rollback journal, as the program's copies and most other
    // programs' files are.
    QByteArray ArchivoSQLite(const QString &nombre, const QStringList &sentencias, const QString &desde = {})
    {
        const QString ruta = Carpeta() + QLatin1Char('/') + nombre;
        if (!desde.isEmpty())
            QFile::copy(desde, ruta);
        {
            TQorConnection conexion;
            conexion.Params = {QStringLiteral("Database=") + ruta, QStringLiteral("DriverID=SQLite")};
            conexion.Open();
            for (const QString &sql : sentencias)
                TQorQuery(&conexion).EjecutarConsulta(sql);
            TQorQuery(&conexion).EjecutaOpen(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        const QByteArray bytes = f.readAll();
        f.close();
        QFile::remove(ruta);
        return bytes;
    }

    // The shell's environment with `mv` failing whenever its last argument
    // matches the shell pattern `patron`: a step that fails on the way.
    QProcessEnvironment EntornoConMvQueFalla(const QString &patron)
    {
        const QString carpeta = Carpeta() + QStringLiteral("/ordenes_que_fallan");
        QDir().mkpath(carpeta);
        QFile mv(carpeta + QStringLiteral("/mv"));
        EXPECT_TRUE(mv.open(QIODevice::WriteOnly));
        mv.write(QStringLiteral("#!/bin/sh\n"
                                "for ultimo in \"$@\"; do :; done\n"
                                "case \"$ultimo\" in %1) echo \"mv: no se ha podido mover (prueba)\" >&2; exit 1;; esac\n"
                                "exec %2 \"$@\"\n")
                     .arg(patron, QStandardPaths::findExecutable(QStringLiteral("mv")))
                     .toUtf8());
        mv.close();
        mv.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment entorno = EntornoDeLaGuia();
        entorno.insert(QStringLiteral("PATH"), carpeta + QLatin1Char(':') + entorno.value(QStringLiteral("PATH")));
        return entorno;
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
// starts an empty company), and its commands, the guide's own, run as
// written with the copy the user picks, put a checked copy back in place
// and the damaged file aside. The program then works on it as on any
// restored copy.
TEST_P(RestauracionCopia, UnArchivoIncompletoDiceDondeEstanLosDatosYComoVolverAUnaCopia)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de un servidor se prepara en él, no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(2, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));

    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
    const QFileInfo archivo = ArchivoDatos();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("está incompleta: le faltan las tablas del programa (usuarios_permisos).")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Los datos que tiene siguen en ese archivo, ") + archivo.absoluteFilePath()))
        << mensaje.toStdString();
    for (const char *fuera : {"corvena-preparar", "inícielo en esa carpeta", "no está preparada"})
        EXPECT_FALSE(mensaje.contains(QString::fromUtf8(fuera))) << mensaje.toStdString();

    // The copy the user picks, in the backups folder the message names.
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Las copias están en ") + original_->Rutas.BackUps + QStringLiteral("BBDD/")))
        << mensaje.toStdString();
    ASSERT_TRUE(OrdenesDelMensaje(mensaje).startsWith(QStringLiteral("copia=") + HuecoDeLaCopia() + QStringLiteral(" &&\n")))
        << mensaje.toStdString();
    // The guide quotes the same steps.
    const QStringList guia = BloquesDeLaGuia(kGuia, kSeccion, QStringLiteral("- **Embedded database"));
    EXPECT_EQ(Rellenar(guia.value(0), Rellenos(copia)), Rellenar(OrdenesDelMensaje(mensaje), {{HuecoDeLaCopia(), copia}}));

    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    ASSERT_EQ(r.Codigo, 0) << r.Detalle();
    EXPECT_TRUE(r.Terminal.contains(kRestaurada + archivo.absolutePath() + QStringLiteral("/anterior_1\r\n"))) << r.Detalle();
    EXPECT_TRUE(QFile::exists(archivo.absolutePath() + QStringLiteral("/anterior_1/") + archivo.fileName()));
    Conexion()->Open();
    ComprobarQueElProgramaTrabaja(Conexion(), ValorParametro(Parametros(), QStringLiteral("Database")));
}

// A copy's name typed wrong (the time one second off), an empty file with a
// copy's name (what sqlite3 leaves when it is asked to check a name that
// does not exist), a copy cut short, a sound SQLite file of another program
// or a copy of a file that had already lost a table: the steps stop at the
// check and say so, and no file is made, moved or changed, the damaged
// file still in place with its data. The right copy then restores as ever.
TEST_P(RestauracionCopia, UnaCopiaQueNoExisteVaciaAMediasOAjenaNoTocaNingunArchivo)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de un servidor se prepara en él, no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(1, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));
    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());

    // The program's copy name one second later, in the same day's folder.
    const QFileInfo hecha(copia);
    const QTime hora = QTime::fromString(hecha.completeBaseName().section(QLatin1Char('_'), -3), QStringLiteral("H_mm_ss"));
    ASSERT_TRUE(hora.isValid()) << copia.toStdString();
    const QString otraHora = hecha.absolutePath() + QLatin1Char('/') +
                             TQorBackUps::NombreFicheroCopia(ArchivoDatos().fileName(), hora.addSecs(1)) +
                             QStringLiteral(".bd");
    ASSERT_FALSE(QFile::exists(otraHora));
    QFile entera(copia);
    ASSERT_TRUE(entera.open(QIODevice::ReadOnly));
    const QByteArray bytes = entera.readAll();
    const QByteArray ajena = ArchivoSQLite(
        QStringLiteral("agenda.db"), {QStringLiteral("CREATE TABLE contactos (id INTEGER PRIMARY KEY, nombre TEXT)"),
                                      QStringLiteral("INSERT INTO contactos (nombre) VALUES ('Ana')")});
    const QByteArray sinTabla =
        ArchivoSQLite(QStringLiteral("incompleta.db"), {QStringLiteral("DROP TABLE usuarios_permisos")}, copia);
    const struct {
        const char *caso;
        QByteArray contenido; // empty with `crear` false: no such file
        bool crear;
    } casos[] = {
        {"la hora de la copia un segundo desviada", {}, false},
        {"un archivo vacío con el nombre de una copia", {}, true},
        {"una copia a medias", bytes.left(bytes.size() / 2), true},
        {"la base de datos de otro programa", ajena, true},
        {"la copia de un archivo que ya había perdido una tabla", sinTabla, true},
    };
    EntornoDeLaGuia(); // the shell's own client options, written before the first look at the files
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.crear) {
            QFile f(otraHora);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenido);
        }
        Conexion()->Close();
        const QStringList antes = Contenidos(Carpeta());
        const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), otraHora);
        EXPECT_NE(r.Codigo, 0) << r.Detalle();
        EXPECT_TRUE(r.Terminal.contains(QStringLiteral("No se ha restaurado la copia"))) << r.Detalle();
        EXPECT_FALSE(r.Terminal.contains(kRestaurada)) << r.Detalle();
        EXPECT_EQ(Contenidos(Carpeta()), antes);
        EXPECT_EQ(QDir(Carpeta()).entryList({QStringLiteral("anterior*")}, QDir::Dirs), QStringList());
        QFile::remove(otraHora);
    }
    EXPECT_EQ(FacturasDe(ArchivoDatos().absoluteFilePath()), QStringList{QStringLiteral("F24000001")});

    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    ASSERT_EQ(r.Codigo, 0) << r.Detalle();
    Conexion()->Open();
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*original_, QString()), QString());
}

// The steps run twice in a row: each run sets the file in use aside in a
// folder of its own, so the damaged file of the first run, with what was
// entered after the copy, is still there, whole, in the folder that run
// named; the second run's file in another. No content is lost on the way,
// and the copy is in place.
TEST_P(RestauracionCopia, LosPasosDosVecesSeguidasGuardanCadaArchivoEnSuCarpeta)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de un servidor se prepara en él, no es un archivo del puesto";
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000002"));
    const QString copia = HacerCopia(original_.get());
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000003")); // entered after the copy
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));
    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
    const QFileInfo archivo = ArchivoDatos();
    const QStringList conLoUltimo{QStringLiteral("F24000001"), QStringLiteral("F24000002"), QStringLiteral("F24000003")};

    QByteArray apartadoPrimero;
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Conexion()->Close();
        const QStringList antes = Contenidos(Carpeta());
        const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
        ASSERT_EQ(r.Codigo, 0) << r.Detalle();
        const QString apartado = archivo.absolutePath() + QStringLiteral("/anterior_%1").arg(vez);
        EXPECT_TRUE(r.Terminal.contains(kRestaurada + apartado + QStringLiteral("\r\n"))) << r.Detalle();
        EsperarQueNadaSePierda(antes, Contenidos(Carpeta()));
        const QString primero = archivo.absolutePath() + QStringLiteral("/anterior_1/") + archivo.fileName();
        EXPECT_EQ(FacturasDe(primero), conLoUltimo);
        QFile f(primero);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (vez == 1)
            apartadoPrimero = f.readAll();
        else
            EXPECT_EQ(f.readAll(), apartadoPrimero);
    }
    EXPECT_EQ(FacturasDe(archivo.absolutePath() + QStringLiteral("/anterior_2/") + archivo.fileName()),
              (QStringList{QStringLiteral("F24000001"), QStringLiteral("F24000002")}));
    Conexion()->Open();
    ComprobarQueElProgramaTrabaja(Conexion(), archivo.absoluteFilePath());
}

// The data folder's disk fills up while the copy is put beside the file in
// use: the steps stop there and say so, and nothing was moved: the file in
// use is whole in its place (the next start gives the same message, not a
// file it cannot read), no folder anterior_N and no half copy are left.
// With room again the same steps restore the copy.
TEST_P(RestauracionCopia, UnDiscoLlenoAlCopiarDejaElArchivoEnSuSitio)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(1, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));

    // The database file moved to a disk of its own, just larger than it.
    const QString datos = Carpeta() + QStringLiteral("/datos");
    CerrarConTodoEnElArchivo();
    DiscoPequeno disco(datos, QStringLiteral("%1").arg(ArchivoDatos().size() + QFileInfo(copia).size() + 1024 * 1024));
    EXIGIR_DISCO(disco);
    const QString archivo = datos + QLatin1Char('/') + ArchivoDatos().fileName();
    ASSERT_TRUE(QFile::copy(ArchivoDatos().absoluteFilePath(), archivo));
    Conexion()->SetParam(QStringLiteral("Database"), archivo);
    Conexion()->Open();
    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
    ASSERT_TRUE(mensaje.contains(QStringLiteral("Los datos que tiene siguen en ese archivo, ") + archivo))
        << mensaje.toStdString();
    CerrarConTodoEnElArchivo();
    disco.Llenar();

    EntornoDeLaGuia();
    const QStringList antes = Contenidos(datos);
    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    EXPECT_NE(r.Codigo, 0) << r.Detalle();
    EXPECT_TRUE(r.Terminal.contains(QStringLiteral("No se ha restaurado la copia"))) << r.Detalle();
    EXPECT_TRUE(r.Terminal.contains(QStringLiteral("El archivo que estaba en uso sigue en su sitio"))) << r.Detalle();
    EXPECT_FALSE(r.Terminal.contains(kRestaurada)) << r.Detalle();
    EXPECT_EQ(Contenidos(datos), antes);
    EXPECT_EQ(QDir(datos).entryList({QStringLiteral("anterior*")}, QDir::Dirs), QStringList());

    // The next start finds the file in use as it was.
    disco.Vaciar();
    Conexion()->Open();
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*original_, QString()), mensaje);
    EXPECT_EQ(FacturasDe(archivo), QStringList{QStringLiteral("F24000001")});

    const TPasos otra = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    ASSERT_EQ(otra.Codigo, 0) << otra.Detalle();
    EXPECT_TRUE(otra.Terminal.contains(kRestaurada + datos + QStringLiteral("/anterior_1\r\n"))) << otra.Detalle();
    Conexion()->Open();
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*original_, QString()), QString());
}

// A step that fails after the copy was checked and put beside the file in
// use: where the file in use could not be set aside, it is still in its
// place and nothing is left of the attempt; where the copy could not take
// its name once the file in use had gone to anterior_1, the last line names
// that folder, the file is whole there, and the next start names it too.
TEST_P(RestauracionCopia, UnPasoQueFallaDiceDondeEstaElArchivoEnUso)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(1, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));
    const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
    const QFileInfo archivo = ArchivoDatos();
    CerrarConTodoEnElArchivo();
    QFile enUso(archivo.absoluteFilePath());
    ASSERT_TRUE(enUso.open(QIODevice::ReadOnly));
    const QByteArray bytesEnUso = enUso.readAll();
    enUso.close();

    // Setting the file in use aside fails: nothing moved, nothing left.
    {
        const QProcessEnvironment entorno = EntornoConMvQueFalla(QStringLiteral("anterior_*"));
        const QStringList antes = Contenidos(Carpeta());
        const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia, entorno);
        EXPECT_NE(r.Codigo, 0) << r.Detalle();
        EXPECT_TRUE(r.Terminal.contains(QStringLiteral("El archivo que estaba en uso sigue en su sitio"))) << r.Detalle();
        EXPECT_EQ(Contenidos(Carpeta()), antes);
        EXPECT_EQ(QDir(Carpeta()).entryList({QStringLiteral("anterior*")}, QDir::Dirs), QStringList());
    }

    // The copy cannot take the file's name: the last line names anterior_1.
    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia,
                                           EntornoConMvQueFalla(archivo.fileName()));
    EXPECT_NE(r.Codigo, 0) << r.Detalle();
    const QString apartado = archivo.absolutePath() + QStringLiteral("/anterior_1");
    EXPECT_TRUE(r.Terminal.contains(QStringLiteral("No se ha terminado de restaurar la copia: el archivo que estaba en "
                                                   "uso está en ") +
                                    apartado + QLatin1Char('.')))
        << r.Detalle();
    EXPECT_FALSE(r.Terminal.contains(QStringLiteral("no se ha borrado ni sobrescrito"))) << r.Detalle();
    QFile apartadoEnUso(apartado + QLatin1Char('/') + archivo.fileName());
    ASSERT_TRUE(apartadoEnUso.open(QIODevice::ReadOnly));
    EXPECT_EQ(apartadoEnUso.readAll(), bytesEnUso);
    EXPECT_EQ(QDir(Carpeta()).entryList({QStringLiteral("restaurando_*")}, QDir::Files), QStringList());

    // The next start, on the file the database opens anew in its place,
    // names the folder and the copies.
    const auto inicio = InicioSobre(archivo.absoluteFilePath());
    Conexion()->Open();
    const QString otroInicio = MensajeBaseDatosNoPreparada(*inicio, QString());
    EXPECT_TRUE(otroInicio.contains(QStringLiteral("Los archivos que se apartaron al restaurar copias antes están en: ") +
                                    apartado + QLatin1Char('.')))
        << otroInicio.toStdString();
    EXPECT_TRUE(otroInicio.contains(QStringLiteral("Las copias están en ") + original_->Rutas.BackUps))
        << otroInicio.toStdString();
}

// A data folder whose name has spaces, quotes and a dollar sign: the steps
// take it as it is, and the folder the last line names is that one, letter
// for letter, whether the copy is put in place or the last step fails.
TEST_P(RestauracionCopia, UnaCarpetaConEspaciosComillasYDolarSeNombraTalCual)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(1, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE usuarios_permisos"));
    CerrarConTodoEnElArchivo();
    const QString datos = Carpeta() + QStringLiteral("/Tienda \"Sur\" de O'Neil $HOME y $(echo x)");
    ASSERT_TRUE(QDir().mkpath(datos));
    const QString archivo = datos + QLatin1Char('/') + ArchivoDatos().fileName();
    QFile enUso(ArchivoDatos().absoluteFilePath());
    ASSERT_TRUE(enUso.open(QIODevice::ReadOnly));
    const QByteArray bytesEnUso = enUso.readAll();
    enUso.close();
    Conexion()->SetParam(QStringLiteral("Database"), archivo);

    const struct {
        const char *caso;
        bool fallaElUltimoPaso;
        QString dice;
    } casos[] = {
        {"la copia se pone en su lugar", false, kRestaurada + datos + QStringLiteral("/anterior_1\r\n")},
        {"el último paso falla", true,
         QStringLiteral("el archivo que estaba en uso está en ") + datos + QStringLiteral("/anterior_1.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QDir(datos).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(datos));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesEnUso);
        f.close();
        Conexion()->Open();
        const QString mensaje = MensajeBaseDatosNoPreparada(*original_, QString());
        ASSERT_TRUE(mensaje.contains(QStringLiteral("Los datos que tiene siguen en ese archivo, ") + archivo))
            << mensaje.toStdString();
        const TPasos r = RestaurarConElMensaje(
            mensaje, HuecoDeLaCopia(), copia,
            c.fallaElUltimoPaso ? EntornoConMvQueFalla(ArchivoDatos().fileName()) : QProcessEnvironment());
        EXPECT_EQ(r.Codigo == 0, !c.fallaElUltimoPaso) << r.Detalle();
        EXPECT_TRUE(r.Terminal.contains(c.dice)) << r.Detalle();
        QFile apartado(datos + QStringLiteral("/anterior_1/") + ArchivoDatos().fileName());
        ASSERT_TRUE(apartado.open(QIODevice::ReadOnly));
        EXPECT_EQ(apartado.readAll(), bytesEnUso);
        EXPECT_EQ(QFile::exists(archivo), !c.fallaElUltimoPaso);
    }
}

// A database file left empty (0 bytes) where the program keeps copies of it:
// the start reads no backups folder from it, yet finds the copies under the
// local folder, and says what a missing table says: the copies and the
// steps, never to prepare a new folder (which, run on this one, would do
// nothing). The steps put the copy back.
TEST_P(RestauracionCopia, UnArchivoVacioConCopiasDaLasCopiasYLosPasos)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(2, &copia));
    CerrarConTodoEnElArchivo();
    const QFileInfo archivo = ArchivoDatos();
    QFile vacio(archivo.absoluteFilePath());
    ASSERT_TRUE(vacio.resize(0));
    QFile::remove(archivo.absoluteFilePath() + QStringLiteral("-wal"));
    QFile::remove(archivo.absoluteFilePath() + QStringLiteral("-shm"));

    // The start, which could not read the system folders from the file.
    const auto inicio = InicioSobre(archivo.absoluteFilePath());
    Conexion()->Open();
    const QString mensaje = MensajeBaseDatosNoPreparada(*inicio, QString());
    EXPECT_TRUE(mensaje.contains(QStringLiteral("está vacía"))) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Las copias están en ") + original_->Rutas.BackUps + QStringLiteral("BBDD/")))
        << mensaje.toStdString();
    for (const char *fuera : {"corvena-preparar", "no está preparada", "inícielo en esa carpeta"})
        EXPECT_FALSE(mensaje.contains(QString::fromUtf8(fuera))) << mensaje.toStdString();
    ASSERT_TRUE(OrdenesDelMensaje(mensaje).startsWith(QStringLiteral("copia=") + HuecoDeLaCopia() + QStringLiteral(" &&\n")))
        << mensaje.toStdString();

    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    ASSERT_EQ(r.Codigo, 0) << r.Detalle();
    EXPECT_TRUE(r.Terminal.contains(kRestaurada + archivo.absolutePath() + QStringLiteral("/anterior_1\r\n"))) << r.Detalle();
    Conexion()->Open();
    ComprobarQueElProgramaTrabaja(Conexion(), archivo.absoluteFilePath());
}

// The copies kept in the folder "Copias de Seguridad" names, away from the
// local folder, and the database file emptied (cut to nothing, or left
// without any table): the start cannot read that folder from it, yet the
// file is no new company's. The message says how to find the copies, as for
// a damaged file, never to prepare a new folder (an empty company); the
// copy the command finds, typed in, goes back in place.
TEST_P(RestauracionCopia, UnArchivoVacioConLasCopiasEnOtraCarpetaDiceComoEncontrarlas)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    {
        TQorBackUps ajustes(nullptr, original_.get());
        ajustes.CargarDatosBackUP();
        ajustes.RutaBackUP = Carpeta() + QStringLiteral("/otras_copias/");
        ajustes.GuardarDatosBackUP();
    }
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(2, &copia));
    ASSERT_TRUE(copia.startsWith(Carpeta() + QStringLiteral("/otras_copias/BBDD/"))) << copia.toStdString();
    CerrarConTodoEnElArchivo();
    const QByteArray sinTablas = ArchivoSQLite(
        QStringLiteral("sin_tablas.db"), {QStringLiteral("CREATE TABLE t (x INTEGER)"), QStringLiteral("DROP TABLE t")});
    ASSERT_FALSE(sinTablas.isEmpty());
    const QFileInfo archivo = ArchivoDatos();
    const QString hueco = QStringLiteral("CARPETA_DE_COPIAS/BBDD/DD_MM_AAAA/") + archivo.completeBaseName() +
                          QStringLiteral("_H_MM_SS.bd");
    const struct {
        const char *caso;
        QByteArray contenido;
    } casos[] = {
        {"vacío (0 bytes)", {}},
        {"sin ninguna tabla", sinTablas},
    };
    int restauraciones = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QFile f(archivo.absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contenido);
        f.close();
        QFile::remove(archivo.absoluteFilePath() + QStringLiteral("-wal"));
        QFile::remove(archivo.absoluteFilePath() + QStringLiteral("-shm"));

        const auto inicio = InicioSobre(archivo.absoluteFilePath());
        Conexion()->Open();
        const QString mensaje = MensajeBaseDatosNoPreparada(*inicio, QString());
        EXPECT_TRUE(mensaje.contains(QStringLiteral("del perfil 2 está vacía: el archivo ") + archivo.absoluteFilePath() +
                                     QStringLiteral(" no tiene ninguna tabla")))
            << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("No prepare una carpeta local nueva"))) << mensaje.toStdString();
        // The file a restore before set aside is named (the second time).
        EXPECT_EQ(mensaje.contains(Carpeta() + QStringLiteral("/anterior_1")), restauraciones > 0) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("No se ha podido leer de la base de datos en qué carpeta están las copias")))
            << mensaje.toStdString();
        for (const char *fuera : {"corvena-preparar", "no está preparada", "inícielo en esa carpeta"})
            EXPECT_FALSE(mensaje.contains(QString::fromUtf8(fuera))) << mensaje.toStdString();
        QString busqueda;
        for (const QString &linea : mensaje.split(QLatin1Char('\n')))
            if (linea.startsWith(QLatin1String("find / ")))
                busqueda = linea;
        ASSERT_FALSE(busqueda.isEmpty()) << mensaje.toStdString();
        // Run on the test's folder instead of the whole machine.
        const TOrdenDeLaGuia encontradas = EjecutarGuion(
            Rellenar(busqueda, {{QStringLiteral("find / "), QStringLiteral("find ") + Carpeta() + QLatin1Char(' ')}}), {},
            EntornoDeLaGuia());
        EXPECT_EQ(encontradas.Salida.trimmed(), copia);

        ASSERT_TRUE(OrdenesDelMensaje(mensaje).startsWith(QStringLiteral("copia=") + hueco + QStringLiteral(" &&\n")))
            << mensaje.toStdString();
        const TPasos r = RestaurarConElMensaje(mensaje, hueco, encontradas.Salida.trimmed());
        ASSERT_EQ(r.Codigo, 0) << r.Detalle();
        EXPECT_TRUE(r.Terminal.contains(kRestaurada + Carpeta() + QStringLiteral("/anterior_%1\r\n").arg(++restauraciones)))
            << r.Detalle();
        EXPECT_EQ(FacturasDe(archivo.absoluteFilePath()),
                  (QStringList{QStringLiteral("F24000001"), QStringLiteral("F24000002")}));
    }
}

// A file the database cannot read whole (a page of a start table
// overwritten): the error the start meets gives the steps back to a copy,
// in the program's words, and they put the copy in place.
TEST_P(RestauracionCopia, UnArchivoDanadoDaLasCopiasYLosPasos)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de datos de servidor no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(2, &copia));
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT rootpage AS pagina FROM sqlite_master WHERE name = 'impuestos'")));
    const qint64 pagina = q.FieldByName(QStringLiteral("pagina")).AsInteger();
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("PRAGMA page_size")));
    const qint64 tamano = q.FieldByName(QStringLiteral("page_size")).AsInteger();
    q.Close();
    CerrarConTodoEnElArchivo();
    {
        QFile f(ArchivoDatos().absoluteFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((pagina - 1) * tamano));
        f.write(QByteArray(int(tamano), '\x5a'));
    }
    Conexion()->Open();
    QString error;
    try {
        original_->CargarImpuestos();
    } catch (const EQorExcepcion &e) {
        error = e.Message();
    }
    EXPECT_EQ(error, TQorDialecto::TextoBaseDanada());
    const QString mensaje = MensajeBaseDatosDanada(*original_, error);
    EXPECT_TRUE(mensaje.contains(QStringLiteral("está dañada"))) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(ArchivoDatos().absoluteFilePath())) << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("malformed"))) << mensaje.toStdString();
    EXPECT_EQ(MensajeBaseDatosDanada(*original_, QStringLiteral("Error al ejecutar la consulta")), QString());

    const TPasos r = RestaurarConElMensaje(mensaje, HuecoDeLaCopia(), copia);
    ASSERT_EQ(r.Codigo, 0) << r.Detalle();
    Conexion()->Open();
    ComprobarQueElProgramaTrabaja(Conexion(), ArchivoDatos().absoluteFilePath());
}

// The file that lost the table of the system folders does not say where the
// copies are: the message says so and gives the command that finds them,
// which lists the program's copy of this database; with the path it shows
// typed in, the steps restore it.
TEST_P(RestauracionCopia, SinLaCarpetaDeCopiasDiceComoEncontrarLasCopias)
{
    if (EsMySQL())
        GTEST_SKIP() << "una base de un servidor se prepara en él, no es un archivo del puesto";
    QString copia;
    ASSERT_NO_FATAL_FAILURE(CopiaTrasFacturas(2, &copia));
    EjecutarSentencia(QStringLiteral("DROP TABLE rutas_sistema"));
    // The start stops reading the system folders there, before the backups folder.
    const auto inicio = InicioSobre(ArchivoDatos().absoluteFilePath());
    EXPECT_THROW(inicio->ObtenerRutasSistema(), EQorExcepcion);
    ASSERT_TRUE(inicio->Rutas.BackUps.isEmpty());

    const QString mensaje = MensajeBaseDatosNoPreparada(*inicio, QString());
    EXPECT_TRUE(mensaje.contains(QStringLiteral("está incompleta: le faltan las tablas del programa (rutas_sistema).")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("No se ha podido leer de la base de datos en qué carpeta están las copias")))
        << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("el día y la hora"))) << mensaje.toStdString(); // the whole path is asked for
    QString busqueda;
    for (const QString &linea : mensaje.split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("find / ")))
            busqueda = linea;
    ASSERT_FALSE(busqueda.isEmpty()) << mensaje.toStdString();
    // Run on the test's folder instead of the whole machine.
    const TOrdenDeLaGuia encontradas =
        EjecutarGuion(Rellenar(busqueda, {{QStringLiteral("find / "), QStringLiteral("find ") + Carpeta() + QLatin1Char(' ')}}),
                      {}, EntornoDeLaGuia());
    EXPECT_EQ(encontradas.Salida.trimmed(), copia);

    const QString hueco = QStringLiteral("CARPETA_DE_COPIAS/BBDD/DD_MM_AAAA/") + ArchivoDatos().completeBaseName() +
                          QStringLiteral("_H_MM_SS.bd");
    ASSERT_TRUE(OrdenesDelMensaje(mensaje).startsWith(QStringLiteral("copia=") + hueco + QStringLiteral(" &&\n")))
        << mensaje.toStdString();
    const TPasos r = RestaurarConElMensaje(mensaje, hueco, encontradas.Salida.trimmed());
    ASSERT_EQ(r.Codigo, 0) << r.Detalle();
    EXPECT_TRUE(r.Terminal.contains(kRestaurada + Carpeta() + QStringLiteral("/anterior_1\r\n"))) << r.Detalle();
    Conexion()->Open();
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*original_, QString()), QString());
    EXPECT_EQ(FacturasDe(ArchivoDatos().absoluteFilePath()),
              (QStringList{QStringLiteral("F24000001"), QStringLiteral("F24000002")}));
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
