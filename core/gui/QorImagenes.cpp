/*
 * Checks, reads, writes, scales and stamps text on pictures. Reading content first goes through
 * ComprobarImagen, which compares the leading bytes with known signatures, reads only the header's
 * size and seeks back so the real reader starts at the same place. Before the first check,
 * LimitarMemoriaDeImagenes sets Qt's decoding memory limit once per process. LeerImagen throws
 * with the reason, while LeerComprobada returns a null image and fills an optional reason.
 * GuardarImagen writes through QSaveFile, so the target is replaced only when the whole picture
 * was written. RedimensionarImagen and EstamparTextoEnImagen chain reading, changing and saving,
 * and throw on failure.
 */
#include "QorImagenes.h"

#include "QorBase64.h"
#include "QorExcepcion.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString Extension(const QString &ruta)
{
    return QFileInfo(ruta).suffix().toLower();
}

bool EsJpeg(const QString &ruta)
{
    const QString ext = Extension(ruta);
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

const char *NombreFormato(TQorFormatoImagen formato)
{
    switch (formato) {
    case TQorFormatoImagen::Jpeg: return "JPG";
    case TQorFormatoImagen::Png: return "PNG";
    case TQorFormatoImagen::Bmp: break;
    }
    // Reached for Bmp and for any value outside the enum.
    return "BMP";
}

QImage LeerImagen(const QString &ruta, TQorFormatoImagen formato)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la imagen %1: %2").arg(ruta, fichero.errorString()));
    // The check runs before any pixel is decoded, so a non-image or oversized file is refused
    // cheaply.
    const TQorComprobacionImagen comprobacion = ComprobarImagen(fichero);
    if (!comprobacion.Admitida())
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la imagen %1: %2").arg(ruta, comprobacion.Motivo()));
    // The reader is told the caller's format instead of guessing it from the content.
    QImageReader lector(&fichero, NombreFormato(formato));
    QImage imagen = lector.read();
    if (imagen.isNull())
        throw EQorExcepcion(QStringLiteral("No se ha podido leer la imagen %1: %2").arg(ruta, lector.errorString()));
    return imagen;
}

// `motivo` may be null; here, unlike LeerImagen, the reader picks the format from the content.
QImage LeerComprobada(QIODevice &dispositivo, QString *motivo)
{
    const TQorComprobacionImagen comprobacion = ComprobarImagen(dispositivo);
    if (!comprobacion.Admitida()) {
        if (motivo)
            *motivo = comprobacion.Motivo();
        return QImage();
    }
    QImageReader lector(&dispositivo);
    QImage imagen = lector.read();
    if (imagen.isNull() && motivo)
        *motivo = QStringLiteral("No se ha podido leer la imagen: ") + lector.errorString();
    return imagen;
}

void ComprobarAplicacionGrafica()
{
    // Throws instead of drawing, because laying out text needs a running QGuiApplication.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        throw EQorExcepcion(QStringLiteral("No se puede escribir texto en una imagen sin la aplicación gráfica"));
}

} // namespace

bool EmpiezaComoImagen(QByteArrayView primeros)
{
    const auto empieza = [&](const char *firma, std::size_t largo) {
        // A prefix shorter than a signature never matches it.
        return std::size_t(primeros.size()) >= largo && std::memcmp(primeros.data(), firma, largo) == 0;
    };
    return empieza("\xFF\xD8\xFF", 3)            // JPEG
           || empieza("\x89PNG\r\n\x1A\n", 8)     // PNG
           || empieza("BM", 2)                    // BMP
           || empieza("GIF87a", 6) || empieza("GIF89a", 6);
}

bool EmpiezaComoImagenBase64(QByteArrayView texto)
{
    // Only the leading bytes are decoded, so a large base64 text is not decoded whole just to be
    // judged.
    return EmpiezaComoImagen(DecodificarInicioBase64(texto, kBytesFirmaImagen));
}

QString TQorComprobacionImagen::Motivo() const
{
    // The "not an image" reason takes precedence over size; an admitted picture gives empty text.
    if (!EsImagen)
        return QStringLiteral("El contenido no es una imagen JPEG, PNG, BMP ni GIF");
    if (DemasiadoGrande())
        return QStringLiteral("La imagen mide %1 x %2 píxeles y el máximo admitido es de %3 megapíxeles")
            .arg(Tamano.width())
            .arg(Tamano.height())
            .arg(kMaximoMegapixelesImagen);
    return QString();
}

void LimitarMemoriaDeImagenes()
{
    // Four bytes a pixel: what the largest admitted picture takes decoded.
    static const bool limitada = [] {
        // This is a ceiling division of bytes into mebibytes: for one million pixels, 4 000 000
        // bytes become 4 MB, not 3. The static local makes the lambda run only once per process.
        QImageReader::setAllocationLimit(int((kMaximoPixelesImagen * 4 + (1 << 20) - 1) >> 20));
        return true;
    }();
    (void)limitada;
}

TQorComprobacionImagen ComprobarImagen(QIODevice &dispositivo)
{
    LimitarMemoriaDeImagenes();
    TQorComprobacionImagen comprobacion;
    // peek does not move the position; without a signature the default result is returned, and it
    // is not an image.
    if (!EmpiezaComoImagen(dispositivo.peek(kBytesFirmaImagen)))
        return comprobacion;
    const qint64 inicio = dispositivo.pos();
    QSize tamano;
    {
        // The header only: size() decodes no pixel.
        QImageReader lector(&dispositivo);
        // The reader's own scope ends before the seek, and the seek undoes whatever the header
        // read consumed.
        tamano = lector.size();
    }
    dispositivo.seek(inicio);
    // A header with no readable or an empty size counts as not an image.
    comprobacion.EsImagen = tamano.isValid() && !tamano.isEmpty();
    comprobacion.Tamano = tamano;
    return comprobacion;
}

TQorComprobacionImagen ComprobarImagen(const QByteArray &datos)
{
    QBuffer buffer;
    buffer.setData(datos); // shared, not copied
    buffer.open(QIODevice::ReadOnly);
    return ComprobarImagen(buffer);
}

TQorComprobacionImagen ComprobarFicheroImagen(const QString &ruta)
{
    QFile fichero(ruta);
    // A file that cannot be opened gives the default result, which Motivo reports as not an image.
    if (!fichero.open(QIODevice::ReadOnly))
        return {};
    return ComprobarImagen(fichero);
}

QImage LeerImagenComprobada(const QString &ruta, QString *motivo)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
        if (motivo)
            *motivo = QStringLiteral("No se ha podido leer la imagen: ") + fichero.errorString();
        return QImage();
    }
    return LeerComprobada(fichero, motivo);
}

QImage LeerImagenComprobada(const QByteArray &datos, QString *motivo)
{
    QBuffer buffer;
    buffer.setData(datos);
    buffer.open(QIODevice::ReadOnly);
    return LeerComprobada(buffer, motivo);
}

TQorFormatoImagen FormatoImagenPorExtension(const QString &ruta)
{
    if (EsJpeg(ruta))
        return TQorFormatoImagen::Jpeg;
    if (Extension(ruta) == QLatin1String("png"))
        return TQorFormatoImagen::Png;
    // Any other extension, or none at all, is treated as BMP.
    return TQorFormatoImagen::Bmp;
}

bool GuardarImagen(const QImage &imagen, const QString &ruta, TQorFormatoImagen formato)
{
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return false;
    QImageWriter escritor(&fichero, NombreFormato(formato));
    if (!escritor.write(imagen)) {
        // Cancelling makes sure no commit happens, so an existing file at `ruta` stays as it was.
        fichero.cancelWriting();
        return false;
    }
    return fichero.commit();
}

void RedimensionarImagen(const QString &origen, const QString &destino, int maxAncho, int maxAlto)
{
    const QString ext = Extension(origen);
    // Only JPEG and BMP sources are handled; any other source returns without writing anything. A
    // destination not named .jpg or .jpeg is written as BMP.
    if (!EsJpeg(origen) && ext != QLatin1String("bmp"))
        return;
    const TQorFormatoImagen formatoOrigen = EsJpeg(origen) ? TQorFormatoImagen::Jpeg : TQorFormatoImagen::Bmp;
    const TQorFormatoImagen formatoDestino = EsJpeg(destino) ? TQorFormatoImagen::Jpeg : TQorFormatoImagen::Bmp;

    QImage imagen = LeerImagen(origen, formatoOrigen);
    const int ancho = imagen.width();
    const int alto = imagen.height();
    // Only shrinks, and a limit of zero or less disables scaling. For example, 1600×1200 into
    // 800×800 gives factors 0.5 and 0.667; taking 0.5 yields 800×600.
    if ((ancho > maxAncho || alto > maxAlto) && maxAncho > 0 && maxAlto > 0) {
        const double factor = std::min(double(maxAncho) / ancho, double(maxAlto) / alto);
        const int nuevoAncho = std::max(1, int(std::lround(ancho * factor)));
        const int nuevoAlto = std::max(1, int(std::lround(alto * factor)));
        // The aspect ratio is already kept by the shared factor, so Qt must not adjust it again.
        imagen = imagen.scaled(nuevoAncho, nuevoAlto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!GuardarImagen(imagen, destino, formatoDestino))
        throw EQorExcepcion(QStringLiteral("No se ha podido guardar la imagen %1").arg(destino));
}

// Font size and margin step up with the picture's width; pictures wider than 800 pixels take the
// caller's size.
TQorMedidasEstampado MedidasEstampado(int anchoImagen, int tamanoGrande)
{
    if (anchoImagen <= 200)
        return {10, 2};
    if (anchoImagen <= 400)
        return {16, 4};
    if (anchoImagen <= 600)
        return {20, 8};
    if (anchoImagen <= 800)
        return {25, 10};
    return {tamanoGrande, 10};
}

void SuperponerTexto(QImage &imagen, const QString &texto, int tamanoGrande, float opacidad)
{
    ComprobarAplicacionGrafica();
    if (imagen.isNull())
        return;
    // RGB888 gives three bytes per pixel, which the blend loop addresses as x * 3 + canal.
    if (imagen.format() != QImage::Format_RGB888)
        imagen = imagen.convertToFormat(QImage::Format_RGB888);

    const TQorMedidasEstampado medidas = MedidasEstampado(imagen.width(), tamanoGrande);
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setStyleHint(QFont::TypeWriter);
    fuente.setBold(true);
    // Sizes are points on a 96 dpi screen, whatever the picture's resolution.
    fuente.setPixelSize(std::max(1, int(std::lround(medidas.TamanoFuente * 96.0 / 72.0))));
    const QFontMetrics metricas(fuente);

    // Leaves 10 pixels of white on each side of the text and 5 above it.
    QImage caja(metricas.horizontalAdvance(texto) + 20, metricas.height() + 5, QImage::Format_RGB888);
    caja.fill(Qt::white);
    {
        QPainter pintor(&caja);
        pintor.setFont(fuente);
        pintor.setPen(Qt::black);
        pintor.drawText(10, 5 + metricas.ascent(), texto);
    }

    // Places the box at the top-right corner, inset by the margin. A box wider than the picture
    // starts at a negative x, and those columns are skipped below.
    const int origenX = imagen.width() - caja.width() - medidas.Margen;
    const int origenY = medidas.Margen;
    const float peso = 1.0f - opacidad;
    for (int r = 0; r < caja.height(); ++r) {
        const int y = origenY + r;
        if (y < 0 || y >= imagen.height())
            continue;
        uchar *filaImagen = imagen.scanLine(y);
        const uchar *filaCaja = caja.constScanLine(r);
        for (int c = 0; c < caja.width(); ++c) {
            const int x = origenX + c;
            if (x < 0 || x >= imagen.width())
                continue;
            for (int canal = 0; canal < 3; ++canal) {
                uchar &valor = filaImagen[x * 3 + canal];
                // Each channel becomes (1 − opacity) × picture + opacity × box, truncated. At 0.5,
                // a picture value of 100 under white 255 gives 50 + 127.5, stored as 177.
                valor = uchar(std::trunc(peso * valor + opacidad * filaCaja[c * 3 + canal]));
            }
        }
    }
}

void EstamparTextoEnImagen(const QString &ruta, const QString &texto)
{
    const TQorFormatoImagen formato = FormatoImagenPorExtension(ruta);
    QImage imagen = LeerImagen(ruta, formato);
    // Stamps at half opacity and with size 27 for pictures wider than 800 pixels, then saves in
    // the same format the file was read in.
    SuperponerTexto(imagen, texto, 27, 0.5f);
    if (!GuardarImagen(imagen, ruta, formato))
        throw EQorExcepcion(QStringLiteral("No se ha podido guardar la imagen %1").arg(ruta));
}
