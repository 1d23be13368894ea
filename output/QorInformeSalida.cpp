/*
 * Writes prepared pages out as PDF, JPG, plain text or RTF. PDF and JPG draw each page with
 * PintarPaginaInforme onto a QPainter, scaling millimetres by a units-per-mm factor. Text and RTF
 * rebuild the layout directly from the elements' rectangles. Each file is written through
 * QSaveFile, so it only replaces anything at its path when the final commit in Confirmar succeeds.
 */
#include "QorInformeSalida.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPorPulgada = 25.4;
// 1440 twips per inch gives about 56.69 twips per millimetre.
constexpr double kTwipsPorMm = 1440.0 / kMmPorPulgada;

QFont FuenteElemento(const TQorElementoPagina &e)
{
    QFont letra(e.Fuente);
    letra.setPointSizeF(e.TamanyoFuente);
    letra.setBold(e.Negrita);
    letra.setItalic(e.Cursiva);
    letra.setHintingPreference(QFont::PreferNoHinting);
    return letra;
}

QRectF Escalar(const QRectF &rect, double factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

// A picture's box keeping the picture's proportions, centred.
QRectF RectProporcional(const QRectF &caja, const QSize &tamanyo)
{
    if (tamanyo.isEmpty())
        return caja;
    // The smaller of the two ratios fits the picture inside the box. Example: a 200×100 picture in
    // a 50×50 box scales by 0.25 to 50×25 and is centred, leaving 12.5 above and below.
    const double escala = std::min(caja.width() / tamanyo.width(), caja.height() / tamanyo.height());
    const QSizeF ajustado(tamanyo.width() * escala, tamanyo.height() * escala);
    return QRectF(caja.center().x() - ajustado.width() / 2, caja.center().y() - ajustado.height() / 2,
                  ajustado.width(), ajustado.height());
}

bool Fallo(QString *error, const QString &texto)
{
    if (error)
        *error = texto;
    return false;
}

// The commit is what writes the file at the path; on failure the reason comes from QSaveFile.
bool Confirmar(QSaveFile &fichero, const QString &ruta, QString *error)
{
    if (!fichero.commit())
        return Fallo(error, QStringLiteral("No se ha podido escribir el fichero %1: %2").arg(ruta, fichero.errorString()));
    return true;
}

} // namespace

// unidadesPorMm converts element millimetres to device units. The painter's state is saved and
// restored, so callers may translate it per page.
void PintarPaginaInforme(QPainter &pintor, const TQorPaginaPreparada &pagina, double unidadesPorMm)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto &e : pagina.Elementos) {
        switch (e.Tipo) {
        case TQorElementoPagina::Clase::Texto: {
            pintor.setPen(Qt::black);
            pintor.setFont(FuenteElemento(e));
            Qt::Alignment alineacion = Qt::AlignLeft;
            if (e.Alineacion == TQorAlineacionHorizontal::Derecha)
                alineacion = Qt::AlignRight;
            else if (e.Alineacion == TQorAlineacionHorizontal::Centro)
                alineacion = Qt::AlignHCenter;
            // Top-aligned, single-line and unclipped, matching how each text element holds exactly
            // one line measured by the preparation step.
            pintor.drawText(Escalar(e.Rect, unidadesPorMm), alineacion | Qt::AlignTop | Qt::TextDontClip |
                                                                Qt::TextSingleLine,
                            e.Texto);
            break;
        }
        case TQorElementoPagina::Clase::Imagen: {
            const QRectF caja = Escalar(e.Rect, unidadesPorMm);
            pintor.drawImage(e.Proporcional ? RectProporcional(caja, e.Imagen.size()) : caja, e.Imagen);
            break;
        }
        case TQorElementoPagina::Clase::Linea: {
            QPen pluma(Qt::black);
            // A minimum of 0.05 mm keeps zero-width lines visible. At 1200 dpi a 0.2 mm line is
            // 0.2 × 47.24 ≈ 9.45 units wide.
            pluma.setWidthF(std::max(e.Grosor, 0.05) * unidadesPorMm);
            pluma.setCapStyle(Qt::SquareCap);
            pintor.setPen(pluma);
            pintor.drawLine(QPointF(e.Rect.left(), e.Rect.top()) * unidadesPorMm,
                            QPointF(e.Rect.right(), e.Rect.bottom()) * unidadesPorMm);
            break;
        }
        }
    }
    pintor.restore();
}

// --- PDF ---------------------------------------------------------------------

bool GuardarInformePdf(const TQorInformePreparado &informe, const QString &ruta, const QString &titulo, QString *error)
{
    if (informe.Vacio())
        return Fallo(error, QStringLiteral("El impreso no tiene ninguna página"));
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return Fallo(error, QStringLiteral("No se ha podido crear el fichero %1: %2").arg(ruta, fichero.errorString()));
    {
        // The writer and painter live in this block so the PDF is finished before the file is
        // committed.
        QPdfWriter pdf(&fichero);
        pdf.setCreator(QStringLiteral("Corvena"));
        pdf.setTitle(titulo);
        pdf.setResolution(1200);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        const auto &primera = informe.Paginas.front();
        pdf.setPageSize(QPageSize(QSizeF(primera.Ancho, primera.Alto), QPageSize::Millimeter));
        QPainter pintor;
        if (!pintor.begin(&pdf)) {
            fichero.cancelWriting();
            return Fallo(error, QStringLiteral("No se ha podido generar el PDF %1").arg(ruta));
        }
        // At 1200 dpi this is about 47.24 device units per millimetre.
        const double factor = pdf.resolution() / kMmPorPulgada;
        for (size_t i = 0; i < informe.Paginas.size(); ++i) {
            const auto &pagina = informe.Paginas[i];
            if (i > 0) {
                // The size is set before newPage so each page keeps its own dimensions.
                pdf.setPageSize(QPageSize(QSizeF(pagina.Ancho, pagina.Alto), QPageSize::Millimeter));
                pdf.newPage();
            }
            PintarPaginaInforme(pintor, pagina, factor);
        }
        pintor.end();
    }
    return Confirmar(fichero, ruta, error);
}

// --- JPG ---------------------------------------------------------------------

bool GuardarInformeJpg(const TQorInformePreparado &informe, const QString &ruta, QString *error)
{
    if (informe.Vacio())
        return Fallo(error, QStringLiteral("El impreso no tiene ninguna página"));
    double altoMm = 0, anchoMm = 0;
    for (const auto &pagina : informe.Paginas) {
        altoMm += pagina.Alto;
        anchoMm = std::max(anchoMm, pagina.Ancho);
    }
    constexpr double kAltoMaximo = 65000;   // a JPEG picture is at most 65535 pixels high
    double puntosPorPulgada = 150;
    // All pages are stacked into one picture. Example: 300 A4 pages make 89100 mm, which at 150
    // dpi would be about 526181 pixels high, so the resolution drops to 65000 × 25.4 / 89100 ≈
    // 18.5 dpi.
    if (altoMm / kMmPorPulgada * puntosPorPulgada > kAltoMaximo)
        puntosPorPulgada = kAltoMaximo * kMmPorPulgada / altoMm;
    const double factor = puntosPorPulgada / kMmPorPulgada;
    QImage imagen(std::max(1, static_cast<int>(std::ceil(anchoMm * factor))),
                  std::max(1, static_cast<int>(std::ceil(altoMm * factor))), QImage::Format_RGB32);
    // Too large an image fails to allocate and comes back null rather than throwing.
    if (imagen.isNull())
        return Fallo(error, QStringLiteral("No hay memoria para generar la imagen %1").arg(ruta));
    const int puntosPorMetro = qRound(puntosPorPulgada / kMmPorPulgada * 1000.0);
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        double y = 0;
        for (const auto &pagina : informe.Paginas) {
            pintor.save();
            pintor.translate(0, y * factor);
            PintarPaginaInforme(pintor, pagina, factor);
            pintor.restore();
            y += pagina.Alto;
        }
    }
    // The file is opened only after the picture is drawn, so a memory failure leaves nothing on
    // disk.
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return Fallo(error, QStringLiteral("No se ha podido crear el fichero %1: %2").arg(ruta, fichero.errorString()));
    QImageWriter escritor(&fichero, "jpg");
    escritor.setQuality(90);
    if (!escritor.write(imagen)) {
        fichero.cancelWriting();
        return Fallo(error, QStringLiteral("No se ha podido escribir la imagen %1: %2").arg(ruta, escritor.errorString()));
    }
    return Confirmar(fichero, ruta, error);
}

// --- TXT ---------------------------------------------------------------------

QString InformeComoTexto(const TQorInformePreparado &informe)
{
    constexpr double kSaltoFila = 1.2;   // tops closer than this share a row (mm)
    QStringList lineas;
    QList<int> inicioPagina;
    for (const auto &pagina : informe.Paginas) {
        std::vector<const TQorElementoPagina *> textos;
        for (const auto &e : pagina.Elementos)
            if (e.Tipo == TQorElementoPagina::Clase::Texto && !e.Texto.trimmed().isEmpty())
                textos.push_back(&e);
        std::stable_sort(textos.begin(), textos.end(), [](const auto *a, const auto *b) {
            return a->Rect.top() < b->Rect.top();
        });
        // Records the first row of each page, so a form feed can go before it.
        inicioPagina << lineas.size();
        size_t i = 0;
        while (i < textos.size()) {
            const double arriba = textos[i]->Rect.top();
            std::vector<const TQorElementoPagina *> fila;
            // A row takes every text whose top lies within 1.2 mm of the row's first text, so
            // boxes of slightly different heights share one row.
            while (i < textos.size() && textos[i]->Rect.top() - arriba < kSaltoFila)
                fila.push_back(textos[i++]);
            std::stable_sort(fila.begin(), fila.end(), [](const auto *a, const auto *b) {
                return a->Rect.left() < b->Rect.left();
            });
            QString linea;
            for (const auto *e : fila) {
                // Each text keeps the width of its box in columns, at least 1, and longer texts
                // are cut to that width.
                const int caben = std::max(1, static_cast<int>(std::lround(e->Rect.width() / kAnchoColumnaTexto)));
                const QString texto = e->Texto.trimmed().left(caben);
                int columna = static_cast<int>(std::lround(e->Rect.left() / kAnchoColumnaTexto));
                // Right and centred texts shift by the columns their text leaves free. Example: 10
                // columns holding 4 characters shift by 6 when right-aligned and by 3 when
                // centred.
                if (e->Alineacion == TQorAlineacionHorizontal::Derecha)
                    columna += caben - static_cast<int>(texto.size());
                else if (e->Alineacion == TQorAlineacionHorizontal::Centro)
                    columna += (caben - static_cast<int>(texto.size())) / 2;
                columna = std::max(columna, 0);
                if (linea.size() < columna + texto.size())
                    linea = linea.leftJustified(columna + texto.size(), QLatin1Char(' '));
                // A later text in the row overwrites any characters of an earlier one that it
                // overlaps.
                for (int c = 0; c < texto.size(); ++c)
                    linea[columna + c] = texto[c];
            }
            lineas << linea;
        }
    }
    // The left margin: the blank columns that every row starts with.
    qsizetype margen = -1;
    // Blank lines are ignored, and margen stays -1 when every line is blank, which the max(…, 0)
    // below turns into 0.
    for (const QString &linea : lineas) {
        qsizetype blancos = 0;
        while (blancos < linea.size() && linea[blancos] == QLatin1Char(' '))
            ++blancos;
        if (blancos < linea.size())
            margen = margen < 0 ? blancos : std::min(margen, blancos);
    }
    QString salida;
    for (int n = 0; n < lineas.size(); ++n) {
        // A form feed separates pages but never comes before the first.
        if (n > 0 && inicioPagina.contains(n))
            salida += QLatin1Char('\f');
        QString linea = lineas[n].mid(std::max<qsizetype>(margen, 0));
        while (linea.endsWith(QLatin1Char(' ')))
            linea.chop(1);
        salida += linea + QLatin1Char('\n');
    }
    return salida;
}

bool GuardarInformeTxt(const TQorInformePreparado &informe, const QString &ruta, QString *error)
{
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return Fallo(error, QStringLiteral("No se ha podido crear el fichero %1: %2").arg(ruta, fichero.errorString()));
    fichero.write(InformeComoTexto(informe).toUtf8());
    return Confirmar(fichero, ruta, error);
}

// --- RTF ---------------------------------------------------------------------

namespace {

QByteArray EscaparRtf(const QString &texto)
{
    QByteArray salida;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            salida += '\\';
            salida += static_cast<char>(u);
        } else if (u == u'\t') {
            salida += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            salida += static_cast<char>(u);
        } else {
            salida += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return salida;
}

// Rounded to whole twips: 210 mm gives 11906.
QByteArray Twips(double mm) { return QByteArray::number(qRound(mm * kTwipsPorMm)); }

} // namespace

QByteArray InformeComoRtf(const TQorInformePreparado &informe)
{
    // Font numbers follow first appearance, even though the map iterates its names in sorted
    // order.
    QMap<QString, int> fuentes;
    for (const auto &pagina : informe.Paginas)
        for (const auto &e : pagina.Elementos)
            if (e.Tipo == TQorElementoPagina::Clase::Texto && !fuentes.contains(e.Fuente))
                fuentes.insert(e.Fuente, static_cast<int>(fuentes.size()));
    // A font table with no fonts is replaced by one default entry so \deff0 always names a font.
    if (fuentes.isEmpty())
        fuentes.insert(QStringLiteral("DejaVu Sans"), 0);

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (auto it = fuentes.cbegin(); it != fuentes.cend(); ++it)
        rtf += "{\\f" + QByteArray::number(it.value()) + "\\fswiss " + EscaparRtf(it.key()) + ";}";
    rtf += "}\n";
    // With no pages, paper size falls back to the default page size.
    const auto &primera = informe.Paginas.empty() ? TQorPaginaPreparada() : informe.Paginas.front();
    rtf += "\\paperw" + Twips(primera.Ancho) + "\\paperh" + Twips(primera.Alto) +
           "\\margl0\\margr0\\margt0\\margb0\n";
    for (size_t n = 0; n < informe.Paginas.size(); ++n) {
        if (n > 0)
            rtf += "\\pard\\plain\\page\\par\n";
        for (const auto &e : informe.Paginas[n].Elementos) {
            // Each element becomes a frame positioned absolutely on the page. A negative \absh
            // asks for exactly that height, and sizes below 0.1 mm are raised to 0.1 mm.
            const QByteArray marco = "\\pard\\plain\\pvpg\\phpg\\posx" + Twips(e.Rect.left()) + "\\posy" +
                                     Twips(e.Rect.top()) + "\\absw" + Twips(std::max(e.Rect.width(), 0.1)) +
                                     "\\absh-" + Twips(std::max(e.Rect.height(), 0.1));
            switch (e.Tipo) {
            case TQorElementoPagina::Clase::Texto: {
                const char *alineacion = e.Alineacion == TQorAlineacionHorizontal::Derecha  ? "\\qr"
                                         : e.Alineacion == TQorAlineacionHorizontal::Centro ? "\\qc"
                                                                                            : "\\ql";
                // \fs counts half-points, so 10 pt gives \fs20.
                rtf += "{" + marco + alineacion + "\\f" + QByteArray::number(fuentes.value(e.Fuente)) + "\\fs" +
                       QByteArray::number(qRound(e.TamanyoFuente * 2)) + (e.Negrita ? "\\b" : "") +
                       (e.Cursiva ? "\\i" : "") + " " + EscaparRtf(e.Texto) + "\\par}\n";
                break;
            }
            case TQorElementoPagina::Clase::Imagen: {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // The picture is embedded as PNG written in hexadecimal, with its pixel size and
                // its intended size in twips.
                e.Imagen.save(&buffer, "PNG");
                rtf += "{" + marco + " {\\pict\\pngblip\\picw" + QByteArray::number(e.Imagen.width()) + "\\pich" +
                       QByteArray::number(e.Imagen.height()) + "\\picwgoal" + Twips(e.Rect.width()) + "\\pichgoal" +
                       Twips(e.Rect.height()) + "\n" + png.toHex() + "}\\par}\n";
                break;
            }
            case TQorElementoPagina::Clase::Linea: {
                const QRectF &r = e.Rect;
                // A drawing object from (0,0) to (width,height), placed at the rectangle's corner,
                // so it follows the same top-left to bottom-right direction as the painted line.
                rtf += "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dpline\\dpptx0\\dppty0\\dpptx" + Twips(r.width()) +
                       "\\dppty" + Twips(r.height()) + "\\dpx" + Twips(r.left()) + "\\dpy" + Twips(r.top()) +
                       "\\dpxsize" + Twips(r.width()) + "\\dpysize" + Twips(r.height()) + "\\dplinew" +
                       Twips(e.Grosor) + "\\dplinecor0\\dplinecog0\\dplinecob0}\n";
                break;
            }
            }
        }
    }
    rtf += "}\n";
    return rtf;
}

bool GuardarInformeRtf(const TQorInformePreparado &informe, const QString &ruta, QString *error)
{
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly))
        return Fallo(error, QStringLiteral("No se ha podido crear el fichero %1: %2").arg(ruta, fichero.errorString()));
    fichero.write(InformeComoRtf(informe));
    return Confirmar(fichero, ruta, error);
}
