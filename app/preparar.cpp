// corvena-preparar CARPETA: prepares a local folder for the first start of
// the embedded SQLite default. The admin password comes from
// CORVENA_PASSWORD_ADMIN, or is asked for on a terminal, or else is made up
// and printed once. A folder that already has a config.db is not touched.
#include "QorCarpetaInicial.h"
#include "QorClasesBase.h"
#include "preparar_comun.h"

#include <QCoreApplication>
#include <QFile>

#include <iostream>
#include <unistd.h>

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
        password = PedirPasswordNuevaSinEco(QStringLiteral("Contraseña para el usuario admin: "));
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
            MostrarPasswordAdmin(password);
    }
    return 0;
}
