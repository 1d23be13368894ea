// A backup restored as the guide tells (output/README-actualizaciones.md,
// "Restoring a copy") is a database the program works on at once: it holds
// every table, row and the stored function comofloat(), the start asks for
// nothing, the schema tool finds nothing to add and the next invoice takes
// the number after the restored ones. A copy made the old way, without the
// function, is told at start with the command that adds it.
#include "QorBackUps.h"
#include "QorEsquema.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"
#include "RestauracionDePrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QDate kFecha(2024, 6, 3);
const QString kPerfil = QStringLiteral("2");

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
        c->DatosDB.ipServer = ValorParametro(Parametros(), QStringLiteral("Server"));
        c->DatosDB.Puerto = ValorParametro(Parametros(), QStringLiteral("Port"));
        c->DatosDB.Usuario = ValorParametro(Parametros(), QStringLiteral("User_Name"));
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

    // The copy the program makes ("Realizar Copia de Seguridad"); its file.
    QString HacerCopia()
    {
        TQorBackUps copia(nullptr, original_.get());
        copia.CargarDatosBackUP();
        EXPECT_TRUE(copia.IniciarBackUp(false)) << copia.STLErrores.join(QLatin1Char('\n')).toStdString();
        return copia.RutaBackUpBD + copia.FicheroBackUpBD;
    }

    // The copy put where the guide says: a new server database, or the
    // embedded file under the profile's database name.
    std::unique_ptr<TQorConnection> Restaurar(const QString &copia)
    {
        if (EsMySQL())
            return RestaurarEnBaseNueva(copia);
        const QString archivo = Carpeta() + QStringLiteral("/restaurada.db");
        EXPECT_TRUE(QFile::copy(copia, archivo));
        auto restaurada = std::make_unique<TQorConnection>();
        restaurada->Params = {QStringLiteral("Database=") + archivo, QStringLiteral("DriverID=SQLite")};
        restaurada->Open();
        return restaurada;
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

    std::unique_ptr<TQorParametros> original_;
};

TEST_P(RestauracionCopia, LaBaseRestauradaTieneTodoYSigueLaNumeracion)
{
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000002"));
    const QString copia = HacerCopia();
    ASSERT_TRUE(QFile::exists(copia)) << copia.toStdString();

    std::unique_ptr<TQorConnection> restaurada = Restaurar(copia);
    ASSERT_TRUE(restaurada->Connected());
    const auto contexto = Contexto(restaurada.get(), EsMySQL() ? BaseRestaurada() : QStringLiteral("restaurada"));
    // The start finds nothing missing: the login goes on.
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*contexto, QString()), QString());
    // What the invoice page asks first ("Insertar registro"): the tax rates in order.
    EXPECT_EQ(Columna(restaurada.get(), QStringLiteral("SELECT cantidad AS valor FROM tipo_impuestos WHERE inactivo = 0 "
                                                       "ORDER BY comofloat(cantidad)")),
              (QStringList{QStringLiteral("0,00"), QStringLiteral("10,00"), QStringLiteral("21,00")}));

    EXPECT_EQ(GuardarFactura(contexto.get()), QStringLiteral("F24000003"));
    EXPECT_EQ(Columna(restaurada.get(), QStringLiteral("SELECT codigo AS valor FROM facturas ORDER BY numero")),
              (QStringList{QStringLiteral("F24000001"), QStringLiteral("F24000002"), QStringLiteral("F24000003")}));

    // Nothing of the program's schema is missing: tables, columns, indexes,
    // the hidden columns of the unique numbers and the function.
    EXPECT_EQ(CrearTablasQueFaltan(restaurada.get()), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(RestauracionCopia);

// A copy made the old way (a dump with the client's default options) lacks
// the function: the start names the command instead of an SQL error at the
// first invoice, and that command adds the function and changes no data.
// Only a server keeps the function in the database.
class RestauracionCopiaAntigua : public RestauracionCopia {};

TEST_P(RestauracionCopiaAntigua, SinFuncionLoDiceYLaPreparacionLaAnyade)
{
    ASSERT_EQ(GuardarFactura(original_.get()), QStringLiteral("F24000001"));
    QString programa = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
    ASSERT_FALSE(programa.isEmpty());
    const QString antigua = Carpeta() + QStringLiteral("/antigua.sql");
    QProcess volcado;
    volcado.start(programa, ArgumentosCliente() << QStringLiteral("--single-transaction")
                                                << QStringLiteral("--result-file=") + antigua
                                                << ValorParametro(Parametros(), QStringLiteral("Database")));
    ASSERT_TRUE(volcado.waitForFinished(60000));
    ASSERT_EQ(volcado.exitCode(), 0) << volcado.readAllStandardError().toStdString();

    std::unique_ptr<TQorConnection> restaurada = RestaurarEnBaseNueva(antigua);
    const auto contexto = Contexto(restaurada.get(), BaseRestaurada());
    const QString mensaje = MensajeBaseDatosNoPreparada(*contexto, QString());
    EXPECT_TRUE(mensaje.contains(QStringLiteral("no está preparada: le falta la función comofloat."))) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("corvena-preparar-servidor ")) &&
                mensaje.contains(QStringLiteral(" --base ") + BaseRestaurada() + QLatin1Char(' ')))
        << mensaje.toStdString();

    TQorPerfilServidor perfil;
    perfil.Id = kPerfil;
    perfil.Servidor = contexto->DatosDB.ipServer;
    perfil.Puerto = contexto->DatosDB.Puerto.toInt();
    perfil.BaseDatos = BaseRestaurada();
    perfil.Usuario = contexto->DatosDB.Usuario;
    perfil.Password = ValorParametro(Parametros(), QStringLiteral("Password"));
    const TQorPreparacionServidor r =
        PrepararBaseDatosServidor(Carpeta() + QStringLiteral("/estacion"), perfil, {}, [] { return QString(); });
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(r.SentenciasEsquema, 1);
    EXPECT_FALSE(r.RegistrosIniciales);
    EXPECT_EQ(MensajeBaseDatosNoPreparada(*contexto, QString()), QString());
    EXPECT_EQ(GuardarFactura(contexto.get()), QStringLiteral("F24000002"));
}

INSTANTIATE_TEST_SUITE_P(MariaDB, RestauracionCopiaAntigua, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
