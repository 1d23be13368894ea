// Helpers shared by the benchmark programs: the output stream and the run on
// a throw-away MariaDB database taken from CORVENA_PRUEBAS_MYSQL_*.
#pragma once

#include "QorConnection.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace ComunBench {

// A line of /proc/<pid>/status ("VmRSS:", "VmHWM:") in KiB; 0 when unknown.
inline qint64 EstadoKiB(qint64 pid, const char *campo)
{
    QFile archivo(QStringLiteral("/proc/%1/status").arg(pid));
    if (!archivo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : archivo.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(static_cast<qsizetype>(qstrlen(campo))).simplified().split(' ').value(0).toLongLong();
    return 0;
}

// The peak (VmHWM) starts again from the present size.
inline void ReiniciarPico(qint64 pid)
{
    QFile archivo(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (archivo.open(QIODevice::WriteOnly))
        archivo.write("5");
}

inline QTextStream &Salida()
{
    static QTextStream salida(stdout);
    return salida;
}

// Runs medir with the connection parameters of a new database
// <prefijo>_<pid> on the server of CORVENA_PRUEBAS_MYSQL_*, then drops it.
// Without a server it says so and measures nothing.
inline void MedirEnMariaDB(const QString &prefijo, const std::function<void(const QStringList &parametros)> &medir)
{
    const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_SERVIDOR");
    if (servidor.isEmpty()) {
        Salida() << "MariaDB: sin CORVENA_PRUEBAS_MYSQL_SERVIDOR, no se mide\n";
        return;
    }
    const QStringList parametros = {QStringLiteral("Server=") + servidor,
                                    QStringLiteral("Port=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PUERTO"),
                                    QStringLiteral("User_Name=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_USUARIO"),
                                    QStringLiteral("Password=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PASSWORD"),
                                    QStringLiteral("DriverID=MySQL")};
    const QString base = QStringLiteral("%1_%2").arg(prefijo).arg(QCoreApplication::applicationPid());
    {
        TQorConnection admin;
        admin.Params = parametros;
        admin.Open();
        TQorQuery(&admin).EjecutarConsulta(QStringLiteral("CREATE DATABASE ") + base + QStringLiteral(" CHARACTER SET utf8mb4"));
    }
    medir(QStringList{QStringLiteral("Database=") + base} + parametros);
    TQorConnection admin;
    admin.Params = parametros;
    admin.Open();
    TQorQuery(&admin).EjecutarConsulta(QStringLiteral("DROP DATABASE ") + base);
}

// Runs medir on a connection opened with parametros.
inline void MedirConConexion(const QStringList &parametros, const std::function<void(TQorConnection &conexion)> &medir)
{
    TQorConnection conexion;
    conexion.Params = parametros;
    conexion.Open();
    medir(conexion);
}

} // namespace ComunBench
