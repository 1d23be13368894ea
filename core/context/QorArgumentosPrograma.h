#pragma once
#include <QStringList>

class TQorParametros;

// Command-line arguments 1 to 3 (without the program's name) into
// ParamProg1..ParamProg3: argument 1 is the connection profile, "1" unless
// given and not empty; arguments 2 and 3 are only kept; more are ignored.
void AsignarArgumentosPrograma(const QStringList &argumentos, TQorParametros &parametros);
