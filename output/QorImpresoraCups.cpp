#include "QorImpresoraCups.h"

#include <cups/cups.h>

bool EnviarFicheroAImpresora(const QString &impresora, const QString &rutaFichero, const QString &titulo, int copias,
                             QString *error)
{
    QByteArray cola = impresora.trimmed().toUtf8();
    if (cola.isEmpty()) {
        cups_dest_t *predeterminada = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!predeterminada) {
            if (error)
                *error = QStringLiteral("No hay ninguna impresora predeterminada en este equipo");
            return false;
        }
        cola = predeterminada->name;
        cupsFreeDests(1, predeterminada);
    }
    cups_option_t *opciones = nullptr;
    int numeroOpciones = 0;
    numeroOpciones = cupsAddOption("copies", QByteArray::number(copias < 1 ? 1 : copias).constData(), numeroOpciones,
                                   &opciones);
    const int trabajo = cupsPrintFile(cola.constData(), rutaFichero.toLocal8Bit().constData(),
                                      titulo.toUtf8().constData(), numeroOpciones, opciones);
    cupsFreeOptions(numeroOpciones, opciones);
    if (trabajo <= 0) {
        if (error)
            *error = QStringLiteral("La impresora %1 no ha aceptado el trabajo: %2")
                         .arg(QString::fromUtf8(cola), QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    return true;
}
