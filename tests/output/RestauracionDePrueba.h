#pragma once
// A server copy restored as output/README-actualizaciones.md tells a user to:
// the mariadb client's two commands, CREATE DATABASE and then the dump as
// its input, into a new database of the test server that goes when the
// test ends.

#include "PruebaBaseDatos.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

class PruebaRestauracion : public PruebaBaseDatos {
protected:
    // The new database's name.
    QString BaseRestaurada() const
    {
        return ValorParametro(Parametros(), QStringLiteral("Database")) + QStringLiteral("_restaurada");
    }

    // The arguments that give the mariadb client (or the dump) the test
    // server and its user; the password in an options file, as -p asks it.
    QStringList ArgumentosCliente() const
    {
        QFile opciones(Carpeta() + QStringLiteral("/cliente.cnf"));
        opciones.open(QIODevice::WriteOnly);
        opciones.write("[client]\nuser=" + ValorParametro(Parametros(), QStringLiteral("User_Name")).toUtf8() +
                       "\npassword=" + ValorParametro(Parametros(), QStringLiteral("Password")).toUtf8() + "\n");
        opciones.close();
        return {QStringLiteral("--defaults-extra-file=") + opciones.fileName(),
                QStringLiteral("--host=") + ValorParametro(Parametros(), QStringLiteral("Server")),
                QStringLiteral("--port=") + ValorParametro(Parametros(), QStringLiteral("Port"))};
    }

    // Restores the dump; the connection to the new database, open.
    std::unique_ptr<TQorConnection> RestaurarEnBaseNueva(const QString &volcado)
    {
        const QString base = BaseRestaurada();
        basesCreadas_ << base;
        const QStringList servidor = ArgumentosCliente();
        const auto cliente = [](const QStringList &argumentos, const QString &entrada) {
            QProcess proceso;
            proceso.setStandardInputFile(entrada);
            proceso.start(QStringLiteral("mariadb"), argumentos);
            EXPECT_TRUE(proceso.waitForFinished(60000));
            EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
        };
        cliente(servidor + QStringList{QStringLiteral("-e"),
                                       QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(base)},
                QProcess::nullDevice());
        cliente(servidor + QStringList{base}, volcado);
        auto restaurada = std::make_unique<TQorConnection>();
        QStringList params = Parametros();
        params.replaceInStrings(QRegularExpression(QStringLiteral("^Database=.*")), QStringLiteral("Database=") + base);
        restaurada->Params = params;
        restaurada->Open();
        return restaurada;
    }

    void TearDown() override
    {
        if (!basesCreadas_.isEmpty() && Conexion()) {
            for (const QString &b : basesCreadas_) {
                try {
                    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP DATABASE IF EXISTS ") + b);
                } catch (const EQorExcepcion &) {
                }
            }
        }
        PruebaBaseDatos::TearDown();
    }

    QStringList basesCreadas_;
};
