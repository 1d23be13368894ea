// corvena-preparar-servidor CARPETA --id PERFIL --servidor SERVIDOR
//     [--puerto PUERTO] --base BASE --usuario USUARIO [--webservice]
//
// Makes a database on a MariaDB/MySQL server ready for the program: writes
// the profile to CARPETA/config.db (and the WEBSERVICE profile the web
// service reads, with --webservice), creates the missing tables and indexes
// and, on a database without data, the first rows and the user admin.
//
// The database password never goes on the command line: it comes from
// CORVENA_PASSWORD_BD or is asked for on the terminal without echo. The admin
// password comes from CORVENA_PASSWORD_ADMIN, or is asked for on a terminal,
// or else is made up and printed once; it is only needed when the first rows
// are written.
#include "QorClasesBase.h"
#include "QorPreparacionServidor.h"
#include "preparar_comun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <iostream>
#include <unistd.h>

namespace {

const char kUso[] = "Uso: corvena-preparar-servidor CARPETA --id PERFIL --servidor SERVIDOR [--puerto PUERTO] "
                    "--base BASE --usuario USUARIO [--webservice]\n"
                    "La contraseña de la base de datos se toma de CORVENA_PASSWORD_BD o se pide en el terminal.";

int ErrorDeUso(const QString &mensaje)
{
    std::cerr << mensaje.toStdString() << std::endl << kUso << std::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    AsignarFormatoRegional();
    QCoreApplication aplicacion(argc, argv);

    QCommandLineParser argumentos;
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("Perfil"), QStringLiteral("PERFIL"));
    const QCommandLineOption servidor(QStringLiteral("servidor"), QStringLiteral("Servidor"), QStringLiteral("SERVIDOR"));
    const QCommandLineOption puerto(QStringLiteral("puerto"), QStringLiteral("Puerto"), QStringLiteral("PUERTO"),
                                    QStringLiteral("3306"));
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("Base de datos"), QStringLiteral("BASE"));
    const QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("Usuario"), QStringLiteral("USUARIO"));
    const QCommandLineOption webservice(QStringLiteral("webservice"), QStringLiteral("Perfil WEBSERVICE también"));
    argumentos.addOptions({id, servidor, puerto, base, usuario, webservice});
    const QStringList lista = QCoreApplication::arguments();
    if (lista.contains(QStringLiteral("--help")) || lista.contains(QStringLiteral("-h"))) {
        std::cout << kUso << std::endl;
        return 0;
    }
    if (!argumentos.parse(lista))
        return ErrorDeUso(QStringLiteral("Argumentos no válidos (%1)").arg(argumentos.errorText()));
    if (argumentos.positionalArguments().size() != 1)
        return ErrorDeUso(QStringLiteral("Falta la carpeta local (la que tiene config.db)"));

    TQorPerfilServidor perfil;
    perfil.Id = argumentos.value(id).trimmed();
    perfil.Servidor = argumentos.value(servidor).trimmed();
    bool puertoValido = false;
    perfil.Puerto = argumentos.value(puerto).trimmed().toInt(&puertoValido);
    if (!puertoValido)
        perfil.Puerto = 0;
    perfil.BaseDatos = argumentos.value(base).trimmed();
    perfil.Usuario = argumentos.value(usuario).trimmed();
    const QString error = ValidarPerfilServidor(perfil);
    if (!error.isEmpty())
        return ErrorDeUso(error);
    const QString carpeta = QDir(argumentos.positionalArguments().constFirst()).absolutePath();

    if (qEnvironmentVariableIsSet("CORVENA_PASSWORD_BD"))
        perfil.Password = qEnvironmentVariable("CORVENA_PASSWORD_BD");
    else if (isatty(STDIN_FILENO))
        perfil.Password = PedirPasswordSinEco(
            QStringLiteral("Contraseña de la base de datos (usuario %1): ").arg(perfil.Usuario));
    else
        return ErrorDeUso(QStringLiteral("Falta la contraseña de la base de datos: póngala en la variable "
                                         "CORVENA_PASSWORD_BD o ejecute la orden en un terminal"));

    QStringList ids{perfil.Id};
    if (argumentos.isSet(webservice))
        ids << kPerfilServicioWeb;

    bool inventada = false;
    QString passwordAdmin;
    const auto pedirPasswordAdmin = [&]() {
        passwordAdmin = qEnvironmentVariable("CORVENA_PASSWORD_ADMIN");
        if (passwordAdmin.isEmpty() && isatty(STDIN_FILENO))
            passwordAdmin = PedirPasswordNuevaSinEco(QStringLiteral("Contraseña para el usuario admin (vacía: una al azar): "));
        if (passwordAdmin.isEmpty()) {
            passwordAdmin = PasswordAleatorio();
            inventada = true;
        }
        return passwordAdmin;
    };

    const TQorPreparacionServidor resultado = PrepararBaseDatosServidor(carpeta, perfil, ids, pedirPasswordAdmin);
    for (const QString &escrito : resultado.PerfilesEscritos)
        std::cout << "Perfil " << escrito.toStdString() << " guardado en "
                  << QDir(carpeta).filePath(QStringLiteral("config.db")).toStdString() << std::endl;
    if (!resultado.Error.isEmpty()) {
        std::cerr << "No se ha podido preparar la base de datos: " << resultado.Error.toStdString() << std::endl;
        return 1;
    }

    const std::string nombre = perfil.BaseDatos.toStdString();
    if (resultado.SentenciasEsquema > 0)
        std::cout << "Base de datos " << nombre << ": creadas las tablas, índices y funciones que faltaban ("
                  << resultado.SentenciasEsquema << " sentencias)." << std::endl;
    else
        std::cout << "Base de datos " << nombre << ": no faltaba ninguna tabla ni índice." << std::endl;
    if (resultado.RegistrosIniciales) {
        std::cout << "Registros iniciales creados: empresa, impuesto IVA, almacén, serie, formas de pago, "
                     "carpetas del sistema y usuario admin."
                  << std::endl;
        if (inventada)
            MostrarPasswordAdmin(passwordAdmin);
    } else {
        std::cout << "La base de datos ya tenía datos: no se ha añadido ni cambiado ningún registro." << std::endl;
    }
    std::cout << "Inicie el programa con el perfil " << perfil.Id.toStdString() << " (./scripts/run.sh "
              << perfil.Id.toStdString() << ")." << std::endl;
    return 0;
}
