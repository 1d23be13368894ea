/*
 * Checks picture names and paths, and writes article pictures scaled into a box.
 * CopiarImagenAjustada checks the source with ComprobarFicheroImagen. A picture that fits is
 * copied byte for byte through a QSaveFile; any other goes to GuardarImagenAjustada, which decodes
 * it, scales it with TamanoAjustado and saves it in the format the target's extension picks.
 */
#include "QorImagenesArticulo.h"

#include "QorImagenes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// The size a picture takes to fit inside the box (never larger than it is).
QSize TamanoAjustado(const QSize &tamano, int maxAncho, int maxAlto)
{
    if (tamano.width() <= maxAncho && tamano.height() <= maxAlto)
        return tamano;
    // The smaller ratio wins so both sides fit: 2000x1000 into 1265x949 gives min(0.6325, 0.949) =
    // 0.6325, so 1265x633 (632.5 rounded half up).
    const double factor = std::min(double(maxAncho) / tamano.width(), double(maxAlto) / tamano.height());
    // max(1, ...) keeps a very thin picture at least one pixel on each side, and boundedTo keeps
    // rounding up from passing the box.
    return QSize(std::max(1, int(std::floor(tamano.width() * factor + 0.5))),
                 std::max(1, int(std::floor(tamano.height() * factor + 0.5))))
        .boundedTo(QSize(maxAncho, maxAlto));
}

QImage LeerAjustada(const QString &origen, int maxAncho, int maxAlto)
{
    QImage imagen = LeerImagenComprobada(origen);
    if (imagen.isNull())
        return imagen;
    const QSize tamano = TamanoAjustado(imagen.size(), maxAncho, maxAlto);
    // Only a picture that does not fit is resampled; IgnoreAspectRatio is used because
    // TamanoAjustado has already kept the proportions.
    if (tamano != imagen.size())
        imagen = imagen.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return imagen;
}

bool CopiarFichero(const QString &origen, const QString &destino)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces destino only on commit, so a failed write
    // leaves any existing target as it was.
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly))
        return false;
    if (salida.write(entrada.readAll()) < 0) {
        salida.cancelWriting();
        return false;
    }
    return salida.commit();
}

} // namespace

bool EsNombreImagenValido(const QString &nombre)
{
    const QString limpio = nombre.trimmed();
    return !limpio.isEmpty() && !limpio.contains(QLatin1Char('/')) && !limpio.contains(QLatin1Char('\\')) &&
           !limpio.contains(QLatin1String("..")) && !limpio.contains(QChar(0));
}

bool EsImagenLegible(const QString &ruta)
{
    return !LeerImagenComprobada(ruta).isNull();
}

QString RutaDentroDeCarpeta(const QString &carpeta, const QString &nombre)
{
    if (carpeta.trimmed().isEmpty() || !EsNombreImagenValido(nombre))
        return {};
    const QDir dir(carpeta);
    const QString ruta = QDir::cleanPath(dir.absoluteFilePath(nombre));
    // The cleaned path's folder must equal the folder itself, so any name that resolves into
    // another folder gives empty text.
    if (QFileInfo(ruta).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {};
    return ruta;
}

bool CopiarImagenAjustada(const QString &origen, const QString &destino, int maxAncho, int maxAlto)
{
    const TQorComprobacionImagen comprobacion = ComprobarFicheroImagen(origen);
    if (!comprobacion.Admitida())
        return false;
    const QSize tamano = comprobacion.Tamano;
    if (tamano.width() <= maxAncho && tamano.height() <= maxAlto)
        return CopiarFichero(origen, destino);
    return GuardarImagenAjustada(origen, destino, maxAncho, maxAlto);
}

bool GuardarImagenAjustada(const QString &origen, const QString &destino, int maxAncho, int maxAlto)
{
    const QImage imagen = LeerAjustada(origen, maxAncho, maxAlto);
    if (imagen.isNull())
        return false;
    return GuardarImagen(imagen, destino, FormatoImagenPorExtension(destino));
}
