// Preparing a server database: a database with data keeps it, the profile is
// rewritten by id and stored scrambled. The start's check of what a
// profile's database lacks.
#include "PruebaBaseDatos.h"
#include "QorCarpetaInicial.h"
#include "QorConfigConexiones.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorPreparacionServidor.h"
#include "QorQuery.h"

#include <QDir>
#include <QMap>

namespace {

class PreparacionServidor : public PruebaBaseDatos {
protected:
    QString CarpetaLocal() const { return Carpeta() + QStringLiteral("/local/"); }

    TQorPerfilServidor Perfil(const QString &id) const
    {
        const QStringList p = Parametros();
        TQorPerfilServidor perfil;
        perfil.Id = id;
        perfil.Servidor = ValorParametro(p, QStringLiteral("Server"));
        perfil.Puerto = ValorParametro(p, QStringLiteral("Port")).toInt();
        perfil.BaseDatos = ValorParametro(p, QStringLiteral("Database"));
        perfil.Usuario = ValorParametro(p, QStringLiteral("User_Name"));
        perfil.Password = ValorParametro(p, QStringLiteral("Password"));
        return perfil;
    }

    // Prepares with profile "2"; `pedida` tells whether the admin password was asked for.
    TQorPreparacionServidor Preparar(bool *pedida = nullptr)
    {
        if (pedida)
            *pedida = false;
        return PrepararBaseDatosServidor(CarpetaLocal(), Perfil(QStringLiteral("2")), {}, [pedida] {
            if (pedida)
                *pedida = true;
            return QStringLiteral("Admin-1");
        });
    }

    int Filas(const QString &tabla)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabla);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // config.db rows: id -> "server|db|driver|stored password".
    QMap<QString, QString> Perfiles()
    {
        TQorConnection config;
        PrepararConexionConfig(config, CarpetaLocal());
        config.Open();
        TQorQuery q(&config);
        QMap<QString, QString> perfiles;
        if (q.EjecutaOpen(QStringLiteral("SELECT * FROM conexiones")))
            for (q.First(); !q.Eof(); q.Next())
                perfiles[q.FieldByName(QStringLiteral("id")).AsString()] =
                    QStringList{q.FieldByName(QStringLiteral("server")).AsString(),
                                q.FieldByName(QStringLiteral("db")).AsString(),
                                q.FieldByName(QStringLiteral("driver")).AsString(),
                                q.FieldByName(QStringLiteral("password")).AsString()}
                        .join(QLatin1Char('|'));
        return perfiles;
    }
};

TEST_P(PreparacionServidor, BaseConDatosLosConservaYSoloGanaLaTablaQueFalta)
{
    CrearEsquema();
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("TALLER PÉREZ"));
    const int empresa = q.EjecutaInsert(QStringLiteral("empresas"));
    q.Campos.AddString(QStringLiteral("usuario"), QStringLiteral("ana"));
    q.Campos.AddString(QStringLiteral("password"), QStringLiteral("cifrada"));
    const int usuario = q.EjecutaInsert(QStringLiteral("usuarios"));
    q.EjecutarConsulta(QStringLiteral("DROP TABLE logs"));
    ASSERT_EQ(LoQueFaltaEnBaseDatos(Conexion()).Tablas, QStringList{QStringLiteral("logs")});

    bool pedida = true;
    const TQorPreparacionServidor r = Preparar(&pedida);
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_FALSE(pedida);
    EXPECT_FALSE(r.RegistrosIniciales);
    EXPECT_GT(r.SentenciasEsquema, 0);
    EXPECT_TRUE(LoQueFaltaEnBaseDatos(Conexion()).Tablas.isEmpty());

    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id, nombre FROM empresas")));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), empresa);
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("TALLER PÉREZ"));
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id, usuario, password FROM usuarios")));
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), usuario);
    EXPECT_EQ(q.FieldByName(QStringLiteral("password")).AsString(), QStringLiteral("cifrada"));
    for (const QString &tabla : {QStringLiteral("impuestos"), QStringLiteral("almacenes"), QStringLiteral("series"),
                                 QStringLiteral("tipo_pagos"), QStringLiteral("rutas_sistema")})
        EXPECT_EQ(Filas(tabla), 0) << tabla.toStdString();

    EXPECT_EQ(Preparar().SentenciasEsquema, 0); // nothing left to create
}

// A database of before the numbers' unique index, where two delivery notes
// share a number: the preparation says which and brings the rest up to
// date; once they are put right the index is made.
TEST_P(PreparacionServidor, NumerosRepetidosDeUnaBaseAnteriorSeNombranAlPreparar)
{
    CrearEsquema();
    TQorQuery q(Conexion());
    q.EjecutarConsulta(QStringLiteral("DROP INDEX idx_albaranes_ref_empresa_ref_serie_anyo_numero ON albaranes"));
    q.EjecutarConsulta(QStringLiteral("DROP TABLE logs"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO albaranes (ref_empresa, ref_serie, anyo, numero) VALUES "
                                      "(1, 2, 2025, 4), (1, 2, 2025, 4), (1, 2, 2025, 5), (1, 2, 2025, -1), (1, 2, 2025, -1)"));

    const TQorPreparacionServidor r = Preparar();
    EXPECT_TRUE(r.Error.contains(QStringLiteral("La tabla albaranes tiene registros repetidos"))) << r.Error.toStdString();
    EXPECT_TRUE(r.Error.contains(QStringLiteral("ref_empresa 1, ref_serie 2, anyo 2025, numero 4 (2 veces)"))) << r.Error.toStdString();
    EXPECT_FALSE(r.Error.contains(QStringLiteral("numero 5"))) << r.Error.toStdString();
    EXPECT_TRUE(LoQueFaltaEnBaseDatos(Conexion()).Tablas.isEmpty());

    q.EjecutarConsulta(QStringLiteral("UPDATE albaranes SET numero = 6 WHERE numero = 4 AND id = (SELECT m FROM "
                                      "(SELECT MAX(id) AS m FROM albaranes WHERE numero = 4) AS t)"));
    const TQorPreparacionServidor corregida = Preparar();
    ASSERT_TRUE(corregida.Error.isEmpty()) << corregida.Error.toStdString();
    EXPECT_GT(corregida.SentenciasEsquema, 0);
    EXPECT_THROW(q.EjecutarConsulta(QStringLiteral("INSERT INTO albaranes (ref_empresa, ref_serie, anyo, numero) VALUES (1, 2, 2025, 5)")),
                 EQorExcepcion);
}

// Any row in a table of the first rows means the database is in use: no
// first rows go in beside it, even without a company.
TEST_P(PreparacionServidor, UnaFilaEnCualquierTablaInicialImpideLosRegistrosIniciales)
{
    CrearEsquema();
    const struct {
        const char *tabla, *columna;
    } casos[] = {{"usuarios", "usuario"}, {"impuestos", "descripcion"}, {"tipo_pagos", "descripcion"}};
    for (const auto &c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla);
        TQorQuery q(Conexion());
        q.Campos.AddString(QString::fromLatin1(c.columna), QStringLiteral("X"));
        ASSERT_GT(q.EjecutaInsert(tabla), 0);
        bool pedida = true;
        const TQorPreparacionServidor r = Preparar(&pedida);
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        EXPECT_FALSE(pedida) << c.tabla;
        EXPECT_EQ(Filas(QStringLiteral("empresas")), 0) << c.tabla;
        EXPECT_EQ(Filas(tabla), 1) << c.tabla;
        q.EjecutarConsulta(QStringLiteral("DELETE FROM ") + tabla);
    }
}

TEST_P(PreparacionServidor, PerfilReemplazaElMismoIdYRespetaLosDemas)
{
    {
        QDir().mkpath(CarpetaLocal());
        TQorConnection config;
        PrepararConexionConfig(config, CarpetaLocal());
        config.Open();
        TQorQuery q(&config);
        for (const QString &id : {QStringLiteral("1"), QStringLiteral("oficina")}) {
            q.Campos.AddString(QStringLiteral("id"), id);
            q.Campos.AddString(QStringLiteral("server"), QStringLiteral("antiguo"));
            q.Campos.AddInteger(QStringLiteral("puerto"), 0);
            q.Campos.AddString(QStringLiteral("db"), QStringLiteral("vieja"));
            q.Campos.AddString(QStringLiteral("driver"), QStringLiteral("SQLite"));
            q.Campos.AddString(QStringLiteral("usuario"), QString());
            q.Campos.AddString(QStringLiteral("password"), QString());
            q.EjecutaInsert(QStringLiteral("conexiones"));
        }
    }

    const TQorPerfilServidor perfil = Perfil(QStringLiteral("OFICINA"));
    // An empty admin password is refused before any row is written.
    const TQorPreparacionServidor r =
        PrepararBaseDatosServidor(CarpetaLocal(), perfil, {QStringLiteral("OFICINA"), QStringLiteral("webservice")},
                                  [] { return QString(); });
    EXPECT_TRUE(r.Error.contains(QStringLiteral("admin"))) << r.Error.toStdString();
    EXPECT_FALSE(r.RegistrosIniciales);
    EXPECT_EQ(Filas(QStringLiteral("empresas")), 0);

    const QMap<QString, QString> perfiles = Perfiles();
    ASSERT_EQ(perfiles.keys(), (QStringList{QStringLiteral("1"), QStringLiteral("OFICINA"), QStringLiteral("webservice")}));
    EXPECT_EQ(perfiles.value(QStringLiteral("1")), QStringLiteral("antiguo|vieja|SQLite|"));
    const QString guardado = CifrarPasswordConexion(perfil.Password, kSemillaPasswordConexion);
    ASSERT_NE(guardado, perfil.Password);
    EXPECT_EQ(perfiles.value(QStringLiteral("OFICINA")),
              QStringList({perfil.Servidor, perfil.BaseDatos, QStringLiteral("MySQL"), guardado}).join(QLatin1Char('|')));
    EXPECT_EQ(perfiles.value(QStringLiteral("webservice")), perfiles.value(QStringLiteral("OFICINA")));
}

INSTANTIATE_TEST_SUITE_P(MariaDB, PreparacionServidor, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// What the start tells of a profile's database: on a server every table of
// the program and the function comofloat(), named with the command that adds
// them (which the test then does as that command does); an embedded database
// only its start tables, as the program always did: an old one may lack
// later tables until the program's updates bring them. An embedded file
// is never sent to a new folder (an empty company): one with tables keeps
// its data where it is, one without any lost it, and both go back to a copy.
class ComprobacionInicio : public PruebaBaseDatos {
protected:
    QString Mensaje()
    {
        TQorParametros p;
        p.Conexion = Conexion();
        p.SIdConexionBD = QStringLiteral("2");
        p.Rutas.Local = Carpeta() + QLatin1Char('/');
        p.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        p.DatosDB.Nombre = EsMySQL() ? ValorParametro(Parametros(), QStringLiteral("Database")) : QStringLiteral("prueba");
        p.DatosDB.ipServer = ValorParametro(Parametros(), QStringLiteral("Server"));
        p.DatosDB.Puerto = ValorParametro(Parametros(), QStringLiteral("Port"));
        p.DatosDB.Usuario = ValorParametro(Parametros(), QStringLiteral("User_Name"));
        return MensajeBaseDatosNoPreparada(p, QString());
    }

    // The message says what is missing, with the command that adds it. An
    // embedded file is not sent to a new folder (an empty company): one that
    // holds tables still has its data; one without any lost it, and the
    // command that finds its copies is given (the way back to a copy is
    // tried in output/test_RestauracionCopia.cpp).
    void EsperarMensaje(const QString &mensaje, const QString &falta)
    {
        if (!EsMySQL()) {
            if (TablasDeBaseDatos(Conexion()).isEmpty()) {
                EXPECT_TRUE(mensaje.contains(QStringLiteral(" está vacía: el archivo "))) << mensaje.toStdString();
                EXPECT_TRUE(mensaje.contains(QStringLiteral("\nfind / -path '*/BBDD/*' -name 'prueba_*.bd'")))
                    << mensaje.toStdString();
            } else {
                EXPECT_TRUE(mensaje.contains(QStringLiteral(" está incompleta: ") + falta)) << mensaje.toStdString();
                EXPECT_TRUE(mensaje.contains(QStringLiteral("Los datos que tiene siguen en ese archivo")))
                    << mensaje.toStdString();
            }
            EXPECT_TRUE(mensaje.contains(QStringLiteral("No prepare una carpeta local nueva")) ||
                        mensaje.contains(QStringLiteral("no lo borre ni prepare una carpeta local nueva")))
                << mensaje.toStdString();
            EXPECT_FALSE(mensaje.contains(QStringLiteral("corvena-preparar"))) << mensaje.toStdString();
            return;
        }
        EXPECT_TRUE(mensaje.contains(QStringLiteral(" no está preparada: ") + falta)) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("solo añade lo que falta"))) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("\ncorvena-preparar-servidor ")) &&
                    mensaje.contains(QStringLiteral(" --id 2 ")) &&
                    mensaje.contains(QStringLiteral(" --base ") + ValorParametro(Parametros(), QStringLiteral("Database"))))
            << mensaje.toStdString();
        EXPECT_FALSE(mensaje.contains(ValorParametro(Parametros(), QStringLiteral("Password"))));
    }
};

TEST_P(ComprobacionInicio, LoQueFaltaSeNombraConLaOrdenQueLoAnyade)
{
    // Nothing at all: the start tables first, a long list cut short.
    const int tablas = TQorEsquema::Principal().Tablas.size();
    EsperarMensaje(Mensaje(), EsMySQL() ? QStringLiteral("le faltan las tablas del programa (empresas, usuarios, "
                                                         "usuarios_empresas, usuarios_permisos, impuestos, tipo_impuestos, "
                                                         "rutas_sistema, bloqueos, parametros, logs y %1 más) y la función "
                                                         "comofloat.").arg(tablas - 10)
                                        : QStringLiteral("le faltan las tablas del programa (empresas, usuarios, "
                                                         "usuarios_empresas, usuarios_permisos, impuestos, tipo_impuestos, "
                                                         "rutas_sistema, bloqueos, parametros, logs)."));
    CrearEsquema();
    EXPECT_EQ(Mensaje(), QString());

    const struct {
        const char *nombre;
        QStringList sentencias;
        const char *servidor, *incrustada; // what each says is missing; "" nothing
    } casos[] = {
        {"sin la función", {QStringLiteral("DROP FUNCTION comofloat")}, "le falta la función comofloat.", nullptr},
        {"sin una tabla de inicio", {QStringLiteral("DROP TABLE logs")}, "le faltan las tablas del programa (logs).",
         "le faltan las tablas del programa (logs)."},
        {"sin una tabla posterior", {QStringLiteral("DROP TABLE facturas_mesas")},
         "le faltan las tablas del programa (facturas_mesas).", ""},
        {"sin tablas ni función",
         {QStringLiteral("DROP TABLE facturas_mesas"), QStringLiteral("DROP TABLE logs"), QStringLiteral("DROP FUNCTION comofloat")},
         "le faltan las tablas del programa (logs, facturas_mesas) y la función comofloat.", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const char *falta = EsMySQL() ? c.servidor : c.incrustada;
        if (!falta)
            continue; // an embedded database registers the function on every connection
        for (const QString &sentencia : c.sentencias)
            EjecutarSentencia(sentencia);
        if (*falta)
            EsperarMensaje(Mensaje(), QString::fromUtf8(falta));
        else
            EXPECT_EQ(Mensaje(), QString());
        CrearEsquema();
        EXPECT_EQ(Mensaje(), QString());
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(ComprobacionInicio);

} // namespace
