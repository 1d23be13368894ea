/*
 * Builds the service's default request limits from the header's constants. It resolves the
 * configuration and temporary folders to absolute paths ending in '/', falling back to the working
 * folder and its TMP subfolder. Anotar sends a message to the host's callback, or to Qt's warning
 * log when none is set.
 */
#include "QorConfiguracionServicio.h"

#include <QDir>
#include <QtGlobal>

namespace {
QString ConBarra(const QString &ruta)
{
    // absolutePath ends with '/' only for a root such as "/", which is kept as it is; any other
    // path gets one appended.
    const QString absoluta = QDir(ruta).absolutePath();
    return absoluta.endsWith(QLatin1Char('/')) ? absoluta : absoluta + QLatin1Char('/');
}
} // namespace

TQorLimitesSoap LimitesServicio()
{
    TQorLimitesSoap l;
    l.TamanoMaximoPeticion = kTamanoMaximoPeticionServicio;
    l.LongitudMaximaTexto = kLongitudMaximaTextoServicio;
    l.LongitudMaximaBase64.insert(QStringLiteral("ImagenBase64"), kTamanoMaximoImagenBase64);
    return l;
}

void TQorConfiguracionServicio::Anotar(const QString &texto) const
{
    if (Registro)
        Registro(texto);
    else
        qWarning().noquote() << "ws_corvena:" << texto;
}

QString TQorConfiguracionServicio::RutaConfiguracion() const
{
    return ConBarra(CarpetaConfiguracion.trimmed().isEmpty() ? QDir::currentPath() : CarpetaConfiguracion);
}

QString TQorConfiguracionServicio::RutaTemporal() const
{
    if (!CarpetaTemporal.trimmed().isEmpty())
        return ConBarra(CarpetaTemporal);
    return RutaConfiguracion() + QStringLiteral("TMP/");
}
