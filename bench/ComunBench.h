// Helpers shared by the benchmark programs: the output stream and the run on
// a throw-away MariaDB database taken from CORVENA_PRUEBAS_MYSQL_*.
#pragma once

#include "QorConnection.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace ComunBench {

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
