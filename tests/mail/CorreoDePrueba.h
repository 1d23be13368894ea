#pragma once
// Shared by the e-mail tests: the context of a test on its database and
// folder, and the private SMTP server that scripts/smtp_pruebas.sh starts
// (CORVENA_PRUEBAS_SMTP_*).

#include "PruebaBaseDatos.h"
#include "QorCifrado.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

inline QString VariableSMTP(const char *nombre)
{
    return qEnvironmentVariable((QByteArray("CORVENA_PRUEBAS_SMTP_") + nombre).constData());
}

// Empty when the test server's variables are there; otherwise why not.
inline QString MotivoSinServidorSMTP()
{
    for (const char *v : {"SERVIDOR", "PUERTO", "PUERTO_PLANO", "CA", "USUARIO", "PASSWORD", "CARPETA"})
        if (VariableSMTP(v).isEmpty())
            return QStringLiteral("Falta CORVENA_PRUEBAS_SMTP_%1: no hay servidor SMTP de pruebas").arg(QLatin1String(v));
    if (!QDir(VariableSMTP("CARPETA")).exists())
        return QStringLiteral("No existe la carpeta del servidor SMTP de pruebas");
    return {};
}

// Skips (outside CI) or fails (CI) a test that needs the SMTP server.
#define EXIGIR_SERVIDOR_SMTP()                                                                     \
    do {                                                                                           \
        const QString motivo_ = MotivoSinServidorSMTP();                                           \
        if (!motivo_.isEmpty()) {                                                                  \
            if (PruebasEnCI())                                                                     \
                FAIL() << motivo_.toStdString();                                                   \
            GTEST_SKIP() << motivo_.toStdString() << "; ejecute scripts/test.sh";                  \
        }                                                                                          \
    } while (false)

// A context on the test's connection, with its own local and documents folders.
inline void PrepararContexto(TQorParametros &p, TQorConnection *conexion, const QString &carpeta)
{
    p.Conexion = conexion;
    p.idUsuario = 7;
    p.nomUsuario = QStringLiteral("prueba");
    p.Rutas.Local = carpeta + QStringLiteral("/");
    p.Rutas.Documentos = carpeta + QStringLiteral("/documentos/");
    p.Rutas.TMP = carpeta + QStringLiteral("/TMP/");
    QDir().mkpath(p.Rutas.Documentos);
    QDir().mkpath(p.Rutas.TMP);
}

// Writes a file with the given bytes; its path.
inline QString EscribirFichero(const QString &ruta, const QByteArray &datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
    f.close();
    return ruta;
}

inline QByteArray LeerFichero(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every byte value, and some more: an attachment that any re-encoding spoils.
inline QByteArray BytesDePrueba(int semilla)
{
    QByteArray b;
    for (int i = 0; i < 3000; ++i)
        b.append(static_cast<char>((i * 7 + semilla) % 256));
    return b;
}

// The messages the test server received whose subject holds the mark.
inline QList<QJsonObject> CorreosRecibidos(const QString &marca)
{
    QList<QJsonObject> recibidos;
    QDirIterator it(VariableSMTP("CARPETA"), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext()) {
        const QJsonObject o = QJsonDocument::fromJson(LeerFichero(it.next())).object();
        if (o.value(QStringLiteral("cabeceras")).toObject().value(QStringLiteral("Subject")).toString().contains(marca))
            recibidos << o;
    }
    return recibidos;
}
