// The update check against a stand-in of the maker's service over https:
// newer, equal, refused and skipped versions, the version of "version.txt",
// the enciphered request text, the changes of one check only, and skipping
// a version per database.
#include "PruebaBaseDatos.h"
#include "QorActualizador.h"
#include "QorCifrado.h"
#include "QorEsquema.h"
#include "QorQuery.h"
#include "ServicioActualizacionPrueba.h"

#include <QDir>
#include <QFile>

namespace {

// The fixture builds on PruebaBaseDatos, which supplies the connection, its parameters and a work
// folder, and can mark the test skipped.
class Actualizador : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base skips the test, the rest of the set-up is not run.
        if (IsSkipped())
            return;
        ASSERT_TRUE(servicio.Iniciado());
        // Only the table where skipped versions are stored is created.
        CrearEsquema({"versiones_ignoradas"});
        // The connection parameters go as one newline-separated string, the same key=value form
        // used for the failing connection further down.
        actualizador.CadenaConexion = Parametros().join(QLatin1Char('\n'));
        actualizador.NombreApp = QStringLiteral("CORVENA");
        actualizador.VersionApp = QStringLiteral("1.170217");
        actualizador.URLwsQtsoft = servicio.DireccionWSDL();
        // The service's certificate authority file lets the https request verify the service.
        actualizador.OpcionesTransporte.ArchivoCertificadosCA = servicio.Autoridad();
        // The update folder starts without version.txt, so the running version is sent until a
        // test writes one.
        actualizador.RutaArchivosACT = Carpeta() + QStringLiteral("/actualizaciones/");
        QDir().mkpath(actualizador.RutaArchivosACT);
    }

    // Counts the rows stored for one version through the test's own connection.
    int Ignoradas(const QString &version)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM versiones_ignoradas WHERE version = :v"),
                      {{QStringLiteral("v"), version}});
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    TServicioActualizacionPrueba servicio;
    TQorActualizadorApp actualizador;
};

TEST_P(Actualizador, VersionNuevaIgualRechazadaYSaltada)
{
    const struct {
        const char *caso;
        bool procesado, actualizar;
        const char *numero;
        bool ignorada;
        bool esperado;
        const char *error;
    } casos[] = {
        {"nueva", true, true, "1.180101", false, true, ""},
        {"igual", true, false, "1.170217", false, false, ""},
        {"rechazada", false, false, "", false, false, "Licencia caducada"},
        {"saltada", true, true, "1.190101", true, false, ""},
    };
    // One updater serves every case, so NuevaVersion set by the "nueva" case is still there in
    // later cases.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        TServicioActualizacionPrueba::Version v;
        v.Procesado = c.procesado;
        v.Actualizar = c.actualizar;
        v.Numero = QString::fromUtf8(c.numero);
        v.Mensaje = c.procesado ? QString() : QString::fromUtf8(c.error);
        servicio.AsignarVersion(v);
        // The version is skipped before the check, so the check must then report nothing.
        if (c.ignorada)
            actualizador.IgnorarVersion(v.Numero);
        const QString antes = actualizador.NuevaVersion;
        EXPECT_EQ(actualizador.ActualizacionDisponible(), c.esperado);
        // On a refusal STLErrores holds the service's Mensaje; in the other cases it is empty.
        EXPECT_EQ(actualizador.STLErrores.join('\n'), QString::fromUtf8(c.error));
        if (c.esperado) {
            EXPECT_EQ(actualizador.NuevaVersion, v.Numero);
            EXPECT_EQ(actualizador.InfoNuevaVersion, v.Novedades);
        }
        // For the skipped and refused cases, NuevaVersion keeps the value it had before the check,
        // here 1.180101 from "nueva".
        if (c.ignorada || !c.procesado)
            EXPECT_EQ(actualizador.NuevaVersion, antes); // a skipped version is not shown
    }
}

TEST_P(Actualizador, PeticionCifradaConLaVersionDeVersionTxt)
{
    // The header and the request carry the running version...
    ASSERT_TRUE(actualizador.ActualizacionDisponible()) << actualizador.STLErrores.join('\n').toStdString();
    // The request text is deciphered with the same key in both checks and must split into four
    // fields on ';'.
    QString texto = DescifrarTexto(servicio.UltimoValor(QStringLiteral("GCadenaComprobacion")), 58437);
    QStringList campos = texto.split(QLatin1Char(';'));
    ASSERT_EQ(campos.size(), 4) << texto.toStdString();
    EXPECT_FALSE(campos[0].isEmpty()); // the installation's identifier
    EXPECT_EQ(campos[1], QStringLiteral("CORVENA"));
    EXPECT_EQ(campos[2], QStringLiteral("1.170217"));
    EXPECT_EQ(campos[3], QString());
    EXPECT_EQ(servicio.UltimoValor(QStringLiteral("Version")), QStringLiteral("1.170217"));

    // ...or the version downloaded into the update folder.
    QFile archivo(actualizador.RutaArchivosACT + QStringLiteral("version.txt"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // The spaces and CR LF around the number show that the version read from the file is trimmed.
    archivo.write(" 1.175000 \r\n");
    archivo.close();
    // The result is not checked; only the request that was sent matters here.
    actualizador.ActualizacionDisponible();
    texto = DescifrarTexto(servicio.UltimoValor(QStringLiteral("GCadenaComprobacion")), 58437);
    // section(';', 1) drops the identifier field, so only the name, the version and the empty last
    // field are compared.
    EXPECT_EQ(texto.section(QLatin1Char(';'), 1), QStringLiteral("CORVENA;1.175000;"));
    EXPECT_EQ(servicio.UltimoValor(QStringLiteral("Version")), QStringLiteral("1.175000"));
    // The file's version also replaces VersionApp itself.
    EXPECT_EQ(actualizador.VersionApp, QStringLiteral("1.175000"));
}

TEST_P(Actualizador, LasNovedadesSonLasDeLaUltimaComprobacion)
{
    ASSERT_TRUE(actualizador.ActualizacionDisponible());
    TServicioActualizacionPrueba::Version v;
    v.Numero = QStringLiteral("1.180202");
    // A second check with other news must replace InfoNuevaVersion, not add to it.
    v.Novedades = {QStringLiteral("Solo esta")};
    servicio.AsignarVersion(v);
    ASSERT_TRUE(actualizador.ActualizacionDisponible());
    EXPECT_EQ(actualizador.InfoNuevaVersion, QStringList{QStringLiteral("Solo esta")});
    EXPECT_EQ(actualizador.NuevaVersion, QStringLiteral("1.180202"));
}

TEST_P(Actualizador, SaltarUnaVersionLaGuardaEnEstaBaseDeDatos)
{
    // A blank version stores nothing and surrounding spaces are trimmed, so the whole table ends
    // with exactly one row.
    actualizador.IgnorarVersion(QStringLiteral("   "));
    actualizador.IgnorarVersion(QStringLiteral(" 1.180101 "));
    EXPECT_EQ(Ignoradas(QStringLiteral("1.180101")), 1);
    TQorQuery q(Conexion());
    q.EjecutaOpen(QStringLiteral("SELECT count(*) AS n FROM versiones_ignoradas"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);
    EXPECT_FALSE(actualizador.ActualizacionDisponible());

    // The service cannot be reached or the database cannot be opened: no version, a reason.
    actualizador.CadenaConexion = QStringLiteral("DriverID=MySQL\nServer=127.0.0.1\nPort=1\nDatabase=x\nUser_Name=x");
    EXPECT_FALSE(actualizador.ActualizacionDisponible());
    EXPECT_EQ(actualizador.STLErrores.value(0),
              QStringLiteral("Se ha producido un error al conectar con la base de datos local:"));
}

// Runs each TEST_P of this fixture once for each database driver the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(Actualizador);

} // namespace
