/*
 * Hands print jobs to the CUPS scheduler: a file goes to one call with a copies option, and a byte
 * buffer goes as one raw document through the create, start, write and finish steps of a job. It
 * also lists the queue names, which a source set by AsignarFuenteImpresoras can supply instead of
 * the scheduler.
 */
#include "QorImpresoraCups.h"

#include <cups/cups.h>

bool EnviarFicheroAImpresora(const QString &impresora, const QString &rutaFichero, const QString &titulo, int copias,
                             QString *error)
{
    QByteArray cola = impresora.trimmed().toUtf8();
    if (cola.isEmpty()) {
        // An empty name falls back to the default destination; its name is copied into cola before
        // the destination is freed, so cola stays valid.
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
    // Counts below 1 are sent as 1, so 0 or -3 print one copy.
    numeroOpciones = cupsAddOption("copies", QByteArray::number(copias < 1 ? 1 : copias).constData(), numeroOpciones,
                                   &opciones);
    const int trabajo = cupsPrintFile(cola.constData(), rutaFichero.toLocal8Bit().constData(),
                                      titulo.toUtf8().constData(), numeroOpciones, opciones);
    cupsFreeOptions(numeroOpciones, opciones);
    // cupsPrintFile gives the new job's id, and 0 when the scheduler refused the job.
    if (trabajo <= 0) {
        if (error)
            *error = QStringLiteral("La impresora %1 no ha aceptado el trabajo: %2")
                         .arg(QString::fromUtf8(cola), QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    return true;
}

bool EnviarDatosRawAImpresora(const QString &impresora, const QByteArray &datos, const QString &titulo, QString *error)
{
    const QByteArray cola = impresora.trimmed().toUtf8();
    const QByteArray nombre = titulo.toUtf8();
    // Every failing step returns through this, which reads the last CUPS error before anything
    // else can replace it.
    auto fallo = [&] {
        if (error)
            *error = QStringLiteral("La impresora %1 no ha aceptado el trabajo: %2")
                         .arg(impresora.trimmed(), QString::fromUtf8(cupsLastErrorString()));
        return false;
    };
    if (cola.isEmpty())
        return fallo();
    const int trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, cola.constData(), nombre.constData(), 0, nullptr);
    if (trabajo <= 0)
        return fallo();
    // The document is started as raw data and marked as the job's last one, so the job holds
    // exactly these bytes.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, cola.constData(), trabajo, nombre.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        const bool ok = fallo();
        // fallo runs before the cancel so that the message is the failed step's error and not the
        // cancel's. The cancel keeps a started job from staying in the queue.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, cola.constData(), trabajo, 0);
        return ok;
    }
    const bool escrito = cupsWriteRequestData(CUPS_HTTP_DEFAULT, datos.constData(), static_cast<size_t>(datos.size())) ==
                         HTTP_STATUS_CONTINUE;
    const ipp_status_t terminado = cupsFinishDocument(CUPS_HTTP_DEFAULT, cola.constData());
    // The IPP success statuses run up to IPP_STATUS_OK_CONFLICTING; any higher status means the
    // scheduler rejected the document.
    if (!escrito || terminado > IPP_STATUS_OK_CONFLICTING) {
        const bool ok = fallo();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, cola.constData(), trabajo, 0);
        return ok;
    }
    return true;
}

namespace {
std::function<QStringList()> &FuenteImpresoras()
{
    // Stays empty until AsignarFuenteImpresoras sets it, so the scheduler is asked by default.
    static std::function<QStringList()> fuente;
    return fuente;
}
} // namespace

void AsignarFuenteImpresoras(std::function<QStringList()> fuente) { FuenteImpresoras() = std::move(fuente); }

QStringList ImpresorasDelSistema()
{
    // A set source replaces the scheduler completely.
    if (FuenteImpresoras())
        return FuenteImpresoras()();
    QStringList nombres;
    cups_dest_t *destinos = nullptr;
    const int cuantos = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    for (int i = 0; i < cuantos; ++i)
        if (!destinos[i].instance) // one entry per queue, not per saved option set
            nombres << QString::fromUtf8(destinos[i].name);
    cupsFreeDests(cuantos, destinos);
    return nombres;
}
