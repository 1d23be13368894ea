/*
 * Copies up to three command-line arguments into the parameters, clearing the second and third
 * first so a shorter argument list leaves no earlier values behind.
 */
#include "QorArgumentosPrograma.h"

#include "QorParametros.h"

void AsignarArgumentosPrograma(const QStringList &argumentos, TQorParametros &parametros)
{
    parametros.ParamProg1 = QStringLiteral("1");
    parametros.ParamProg2.clear();
    parametros.ParamProg3.clear();
    if (argumentos.size() >= 1 && !argumentos.at(0).isEmpty())
        parametros.ParamProg1 = argumentos.at(0);
    if (argumentos.size() >= 2)
        parametros.ParamProg2 = argumentos.at(1);
    if (argumentos.size() >= 3)
        parametros.ParamProg3 = argumentos.at(2);
}
