// First start of the embedded default in an empty folder.
#include "PruebaBaseDatos.h"
#include "QorCarpetaInicial.h"
#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Counts a table's rows with a COUNT query on the given connection. The table name is pasted into
// the SQL text, so it must be a plain table name.
int Filas(TQorConnection &c, const QString &tabla)
{
    TQorQuery q(&c);
    q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabla);
    return q.FieldByName(QStringLiteral("n")).AsInteger();
}

TEST(CarpetaInicial, PreparaUnaCarpetaVaciaYSoloUnaVez)
{
    QTemporaryDir tmp;
    const QString carpeta = tmp.filePath(QStringLiteral("corvena"));
    // The folder does not exist yet. The password given here becomes admin's login password, as
    // the two CargarDatosUsuario calls below prove.
    const TQorPreparacionCarpeta primera = PrepararCarpetaLocal(carpeta, QStringLiteral("Secreta-1"));
    ASSERT_TRUE(primera.Error.isEmpty()) << primera.Error.toStdString();
    EXPECT_TRUE(primera.Creada);
    ASSERT_TRUE(QFileInfo::exists(carpeta + QStringLiteral("/config.db")));
    ASSERT_TRUE(QFileInfo::exists(carpeta + QStringLiteral("/corvena.db")));
    // The profiles file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(carpeta + QStringLiteral("/config.db")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The program, started in that folder, connects with profile "1" and logs admin in.
    const QString anterior = QDir::currentPath();
    // The connection is built from config.db and a SQLite profile in the current folder, so the
    // folder is switched for this block and restored after it.
    QDir::setCurrent(carpeta);
    {
        TQorParametros p;
        p.ParamProg1 = QStringLiteral("1");
        ASSERT_TRUE(p.GenerarConexionDB(false)) << p.ListaErrores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p.Impuesto, QStringLiteral("IVA"));
        EXPECT_EQ(p.Simbolo_Moneda, QStringLiteral("€"));
        EXPECT_GT(p.idTipoImpuesto, 0);
        EXPECT_EQ(p.Rutas.Documentos, QDir(carpeta).absolutePath() + QStringLiteral("/documentos/"));
        // CargarDatosUsuario takes the password already encrypted with kClaveCifradoPasswords. A
        // wrong one must be refused before the right one is accepted.
        EXPECT_FALSE(p.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(QStringLiteral("otra"), kClaveCifradoPasswords), false));
        ASSERT_TRUE(p.CargarDatosUsuario(QStringLiteral("admin"), CifrarTexto(QStringLiteral("Secreta-1"), kClaveCifradoPasswords), false));
        EXPECT_GT(p.idEmpresa, 0);
        // The admin created for a new folder is not the super user.
        EXPECT_FALSE(p.SuperUsuario);

        EXPECT_EQ(Filas(*p.Conexion, QStringLiteral("empresas")), 1);
        // Prices keep their cents: 12,50 must not become 13 on an invoice.
        TQorQuery empresa(p.Conexion);
        ASSERT_TRUE(empresa.EjecutaOpen(QStringLiteral("SELECT decimales_precio, decimales_cantidad FROM empresas")));
        EXPECT_EQ(empresa.FieldByName(QStringLiteral("decimales_precio")).AsInteger(), 2);
        EXPECT_EQ(empresa.FieldByName(QStringLiteral("decimales_cantidad")).AsInteger(), 2);
        EXPECT_EQ(Filas(*p.Conexion, QStringLiteral("almacenes")), 1);
        EXPECT_EQ(Filas(*p.Conexion, QStringLiteral("series")), 1);
        // The seed data holds four tax types and five system paths, and at least one payment type.
        EXPECT_EQ(Filas(*p.Conexion, QStringLiteral("tipo_impuestos")), 4);
        EXPECT_GE(Filas(*p.Conexion, QStringLiteral("tipo_pagos")), 1);
        EXPECT_EQ(Filas(*p.Conexion, QStringLiteral("rutas_sistema")), 5);
    }
    QDir::setCurrent(anterior);

    // A second run changes nothing, whatever password it is given.
    const QDateTime antes = QFileInfo(carpeta + QStringLiteral("/corvena.db")).lastModified();
    const TQorPreparacionCarpeta segunda = PrepararCarpetaLocal(carpeta, QStringLiteral("Otra"));
    EXPECT_FALSE(segunda.Creada);
    EXPECT_TRUE(segunda.Error.isEmpty());
    EXPECT_EQ(QFileInfo(carpeta + QStringLiteral("/corvena.db")).lastModified(), antes);
}

TEST(CarpetaInicial, SinPasswordNoSeCreaNada)
{
    QTemporaryDir tmp;
    // An empty password gives an error and creates neither file.
    const TQorPreparacionCarpeta r = PrepararCarpetaLocal(tmp.path(), QString());
    EXPECT_FALSE(r.Creada);
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("config.db"))));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("corvena.db"))));
}

} // namespace
