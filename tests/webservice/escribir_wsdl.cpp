// Writes the service's WSDL to a file, for the gSOAP test client.
#include "QorDespachadorServicio.h"

#include <QFile>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    TQorDespachadorServicio despachador{TQorConfiguracionServicio{}};
    QFile archivo(QString::fromLocal8Bit(argv[1]));
    if (!archivo.open(QIODevice::WriteOnly))
        return 1;
    archivo.write(despachador.WSDL(QStringLiteral("http://127.0.0.1")));
    return 0;
}
