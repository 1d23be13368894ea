// corvena-preparar CARPETA: prepares a local folder for the first start of
// the embedded SQLite default. The admin password comes from
// CORVENA_PASSWORD_ADMIN, or is asked for on a terminal, or else is made up
// and printed once. A folder that already has a config.db is not touched.
#include "QorCarpetaInicial.h"
#include "QorClasesBase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString PedirPassword()
{
    std::cout << "Contraseña para el usuario admin: " << std::flush;
    termios antes{};
    const bool terminal = tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sinEco = antes;
        sinEco.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    }
    std::string linea;
    std::getline(std::cin, linea);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    std::cout << std::endl;
    return QString::fromStdString(linea).trimmed();
}

QString PasswordAleatorio()
{
    static const char kCaracteres[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 12; ++i)
        password += QLatin1Char(kCaracteres[QRandomGenerator::system()->bounded(int(sizeof(kCaracteres) - 1))]);
    return password;
}

} // namespace

int main(int argc, char *argv[])
{
    AsignarFormatoRegional();
    QCoreApplication aplicacion(argc, argv);
    if (argc != 2) {
        std::cerr << "Uso: corvena-preparar CARPETA" << std::endl;
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    if (QFile::exists(carpeta + QStringLiteral("/config.db")))
        return 0;

    QString password = qEnvironmentVariable("CORVENA_PASSWORD_ADMIN");
    bool inventada = false;
    if (password.isEmpty() && isatty(STDIN_FILENO))
        password = PedirPassword();
    if (password.isEmpty()) {
        password = PasswordAleatorio();
        inventada = true;
    }

    const TQorPreparacionCarpeta resultado = PrepararCarpetaLocal(carpeta, password);
    if (!resultado.Error.isEmpty()) {
        std::cerr << "No se ha podido preparar la carpeta: " << resultado.Error.toStdString() << std::endl;
        return 1;
    }
    if (resultado.Creada) {
        std::cout << "Carpeta preparada: " << carpeta.toStdString() << std::endl;
        if (inventada)
            std::cout << std::endl
                      << "  Usuario:    admin" << std::endl
                      << "  Contraseña: " << password.toStdString() << std::endl
                      << "  (anótela: no se volverá a mostrar)" << std::endl
                      << std::endl;
    }
    return 0;
}
