/*
 * Turns a report layout and its data sets into finished pages of positioned texts, pictures and
 * lines, measured in millimetres. PrepararInforme checks the environment and the page size, then
 * hands the work to a Maquetador. Maquetador lays each band out with Maquetar, stacks a band's
 * children under it, and moves down the page with y_ against limite_. It opens a page with headers
 * and closes it with footers, and repeats each data band once per row of its table. Every text is
 * fitted by Encajar through one Medidor fixed at 1200 dpi. The width helpers exported here use
 * that same measuring, so sizes computed elsewhere match the prepared pages.
 */
#include "QorInformePreparado.h"

#include "QorClasesBase.h"
#include "QorImagenes.h"
#include "QorMemTable.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPorPulgada = 25.4;
constexpr double kPuntosMedida = 1200;   // resolution the texts are measured at
constexpr double kHuecoX = 0.5;          // inner gap of a text box, mm
constexpr double kHuecoY = 0.3;
// Slack added to widths and heights, so that a text measured exactly at the limit still counts as
// fitting despite floating-point rounding.
constexpr double kTolerancia = 0.01;
// Evaluar writes this marker for [TotalPages#] because the page count is unknown while pages are
// still being laid out. Ejecutar swaps every occurrence for the final count once the last page
// exists.
const QString kMarcaTotalPaginas = QStringLiteral("\uE000TotalPages\uE000");

// A null or invalid value gives an empty text, so a missing field prints as a blank. Dates use the
// short date format, and date-times add the long time format after a space.
QString TextoDeValor(const QVariant &valor, TQorTipoCampo tipo)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    switch (tipo) {
    case TQorTipoCampo::wvDate: return FechaCortaATexto(valor.toDate());
    case TQorTipoCampo::wvDateTime: {
        const QDateTime momento = valor.toDateTime();
        return FechaCortaATexto(momento.date()) + QLatin1Char(' ') + HoraLargaATexto(momento.time());
    }
    // Fifteen significant digits in the shortest form: 0.1 prints "0.1" and 1e20 prints "1e+20".
    case TQorTipoCampo::wvFloat: return QString::number(valor.toDouble(), 'g', 15);
    case TQorTipoCampo::wvBoolean: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return valor.toString();
    }
}

// Measures texts in millimetres, the same way on every thread and device.
class Medidor {
public:
    // A 1×1 image serves as the paint device, at 1200 dpi (qRound(1200 / 25.4 × 1000) = 47244 dots
    // per metre). Metrics then come from this fixed resolution rather than from any screen or
    // printer.
    Medidor() : dispositivo_(1, 1, QImage::Format_RGB32)
    {
        const int puntosPorMetro = qRound(kPuntosMedida / kMmPorPulgada * 1000.0);
        dispositivo_.setDotsPerMeterX(puntosPorMetro);
        dispositivo_.setDotsPerMeterY(puntosPorMetro);
    }

    // Metrics are cached per font name, size, bold and italic. The returned reference points into
    // the QHash, so a later insertion for another key may invalidate it.
    const QFontMetricsF &Metricas(const QString &fuente, double tamanyo, bool negrita, bool cursiva)
    {
        const QString clave = QStringLiteral("%1|%2|%3|%4").arg(fuente).arg(tamanyo).arg(negrita).arg(cursiva);
        auto it = cache_.find(clave);
        if (it == cache_.end()) {
            QFont letra(fuente);
            letra.setPointSizeF(tamanyo);
            letra.setBold(negrita);
            letra.setItalic(cursiva);
            letra.setHintingPreference(QFont::PreferNoHinting);
            it = cache_.insert(clave, QFontMetricsF(letra, &dispositivo_));
        }
        return it.value();
    }

    // Converts between device points at 1200 dpi and millimetres: 1200 points is 25.4 mm, and 10
    // mm is about 472.4 points.
    static double Mm(double puntos) { return puntos / kPuntosMedida * kMmPorPulgada; }
    static double Puntos(double mm) { return mm / kMmPorPulgada * kPuntosMedida; }

private:
    QImage dispositivo_;
    QHash<QString, QFontMetricsF> cache_;
};

// The lines a box of that width shows, and whether a word had to be broken
// (wider than the box) or a line runs past it (no word wrap).
struct Envuelto {
    QStringList Lineas;
    bool Partido = false;
};

// Returns one line per paragraph when word wrap is off or the paragraph fits. Otherwise it fills
// each line greedily word by word. Paragraphs come from '\n' after every '\r' is removed, so an
// empty paragraph still gives one empty line.
Envuelto Envolver(const QString &texto, const QFontMetricsF &metricas, double anchoMm, bool ajuste)
{
    Envuelto r;
    QString limpio = texto;
    limpio.remove(QLatin1Char('\r'));
    const double ancho = Medidor::Puntos(anchoMm) + kTolerancia;
    for (const QString &parrafo : limpio.split(QLatin1Char('\n'))) {
        if (!ajuste || metricas.horizontalAdvance(parrafo) <= ancho) {
            // With wrap off, a paragraph wider than the box is kept whole but flagged, so the
            // caller can shrink the font or add an ellipsis.
            r.Partido = r.Partido || metricas.horizontalAdvance(parrafo) > ancho;
            r.Lineas << parrafo;
            continue;
        }
        QString actual;
        const QStringList palabras = parrafo.split(QLatin1Char(' '));
        for (int i = 0; i < palabras.size(); ++i) {
            QString palabra = palabras[i];
            const QString prueba = actual.isEmpty() ? palabra : actual + QLatin1Char(' ') + palabra;
            if (metricas.horizontalAdvance(prueba) <= ancho) {
                actual = prueba;
                continue;
            }
            if (!actual.isEmpty()) {
                r.Lineas << actual;
                actual.clear();
            }
            // A word wider than the box goes on as many lines as it needs.
            while (metricas.horizontalAdvance(palabra) > ancho && palabra.size() > 1) {
                int corte = 1;
                while (corte < palabra.size() && metricas.horizontalAdvance(palabra.left(corte + 1)) <= ancho)
                    ++corte;
                r.Lineas << palabra.left(corte);
                palabra = palabra.mid(corte);
                r.Partido = true;
            }
            // The last piece of a broken word starts the next line, and later words may still join
            // it.
            actual = palabra;
        }
        r.Lineas << actual;
    }
    return r;
}

// The line cut to the width with a visible "…" at its end.
QString ConPuntosSuspensivos(QString linea, const QFontMetricsF &metricas, double anchoMm)
{
    // Chops one character at a time until the line plus "…" fits. If even "…" alone is too wide,
    // the line empties and only "…" is returned.
    const QString puntos = QStringLiteral("\u2026");
    const double ancho = Medidor::Puntos(anchoMm) + kTolerancia;
    while (!linea.isEmpty() && metricas.horizontalAdvance(linea + puntos) > ancho)
        linea.chop(1);
    return linea.trimmed() + puntos;
}

} // namespace

double AnchoEnUnaLinea(const QString &texto, const QString &fuente, double tamanyo, bool negrita)
{
    // Each thread, and each of these two functions, keeps its own Medidor and cache, so no locking
    // is needed.
    thread_local Medidor medidor;
    return Medidor::Mm(medidor.Metricas(fuente, tamanyo, negrita, false).horizontalAdvance(texto));
}

double AnchoPalabraMasLarga(const QString &texto, const QString &fuente, double tamanyo, bool negrita)
{
    thread_local Medidor medidor;
    const QFontMetricsF &metricas = medidor.Metricas(fuente, tamanyo, negrita, false);
    double ancho = 0;
    // Words are runs of non-whitespace, so an empty or all-blank text gives 0.
    for (const QString &palabra : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ancho = std::max(ancho, metricas.horizontalAdvance(palabra));
    return Medidor::Mm(ancho);
}

namespace {

// An empty value gives a null image, which Maquetar then skips. A value naming an existing file is
// read from disk; any other value is decoded as base64 image data.
QImage ImagenDeValor(const QString &valor)
{
    if (valor.isEmpty())
        return QImage();
    if (QFileInfo::exists(valor))
        return LeerImagenComprobada(valor);
    return LeerImagenComprobada(QByteArray::fromBase64(valor.toLatin1()));
}

// One band as laid out: its final height after stretching and its elements, which Colocar later
// shifts onto the page.
struct BandaMaquetada {
    double Alto = 0;
    std::vector<TQorElementoPagina> Elementos;   // relative to the band's top-left corner
};

// Used once per report: Ejecutar fills resultado_ page by page, with y_ as the next free top
// position and limite_ as the lowest point body bands may reach.
class Maquetador {
public:
    Maquetador(const TQorInforme &informe, TQorInformePreparado &resultado)
        : informe_(informe), resultado_(resultado), pagina_(informe.Pagina)
    {
    }

    bool Ejecutar(QString &error)
    {
        // Child bands go in no list because they are only laid out under their parent by
        // MaquetarConHijas. Page headers and footers are kept for every page.
        std::vector<const TQorBandaInforme *> titulos, cuerpo, resumenes;
        for (const auto &banda : informe_.Bandas) {
            switch (banda->Tipo) {
            case TQorTipoBanda::TituloInforme: titulos.push_back(banda.get()); break;
            case TQorTipoBanda::Resumen: resumenes.push_back(banda.get()); break;
            case TQorTipoBanda::CabeceraPagina: cabecerasPagina_.push_back(banda.get()); break;
            case TQorTipoBanda::PiePagina: piesPagina_.push_back(banda.get()); break;
            case TQorTipoBanda::Hija: break;
            default: cuerpo.push_back(banda.get()); break;
            }
        }
        // Data sets the bands name must be there before anything is laid out.
        for (const auto *banda : cuerpo)
            if (banda->Tipo == TQorTipoBanda::Datos && !banda->Conjunto.isEmpty() &&
                !informe_.Conjunto(banda->Conjunto)) {
                error = QStringLiteral("El conjunto de datos %1 de la banda %2 no está disponible")
                            .arg(banda->Conjunto, banda->Nombre);
                return false;
            }

        // Only the first page receives the report title bands.
        NuevaPagina(&titulos);
        for (size_t i = 0; i < cuerpo.size();) {
            // A block: the group headers right before a master data band, the
            // band and the group footers right after it.
            size_t j = i;
            // Example: [group header, group header, data, group footer, band] makes one block of
            // the first four, and the last band prints alone. A group header not followed by a
            // data band is printed once as an ordinary band.
            while (j < cuerpo.size() && cuerpo[j]->Tipo == TQorTipoBanda::CabeceraGrupo)
                ++j;
            if (j < cuerpo.size() && cuerpo[j]->Tipo == TQorTipoBanda::Datos) {
                size_t k = j + 1;
                while (k < cuerpo.size() && cuerpo[k]->Tipo == TQorTipoBanda::PieGrupo)
                    ++k;
                ImprimirBloque({cuerpo.begin() + static_cast<long>(i), cuerpo.begin() + static_cast<long>(j)},
                               cuerpo[j],
                               {cuerpo.begin() + static_cast<long>(j + 1), cuerpo.begin() + static_cast<long>(k)});
                i = k;
            } else {
                Imprimir(*cuerpo[i]);
                ++i;
            }
        }
        for (const auto *banda : resumenes)
            Imprimir(*banda);
        CerrarPagina();

        // Runs after CerrarPagina so the footers of the last page are already placed and also
        // receive the total.
        const QString total = QString::number(resultado_.Paginas.size());
        for (auto &pagina : resultado_.Paginas)
            for (auto &elemento : pagina.Elementos)
                if (elemento.Tipo == TQorElementoPagina::Clase::Texto && elemento.Texto.contains(kMarcaTotalPaginas))
                    elemento.Texto.replace(kMarcaTotalPaginas, total);
        return true;
    }

private:
    const TQorInforme &informe_;
    TQorInformePreparado &resultado_;
    const TQorPaginaInforme &pagina_;
    Medidor medidor_;
    std::vector<const TQorBandaInforme *> cabecerasPagina_, piesPagina_, cabecerasRepetidas_;
    // Set by ImprimirBloque while a data band repeats, so Valor reads the row being printed
    // instead of the table's current record.
    QHash<const TQorMemTable *, int> filas_;   // the row a data band is printing
    int numeroPagina_ = 0;
    double y_ = 0, limite_ = 0;
    // False until a body band lands on the current page. While false, Imprimir places a band even
    // if it overflows, which stops an endless run of empty pages.
    bool paginaConCuerpo_ = false;

    // --- texts ---------------------------------------------------------------
    QString Valor(const QString &conjunto, const QString &campo) const
    {
        const TQorMemTable *tabla = informe_.Conjunto(conjunto);
        if (!tabla || !tabla->Active())
            return QString();
        const int columna = tabla->IndiceColumna(campo);
        if (columna < 0)
            return QString();
        // A table not being iterated falls back to RecNo() less one. A row outside
        // 0..RecordCount()-1 gives an empty text.
        const int fila = filas_.value(tabla, tabla->RecNo() - 1);
        if (fila < 0 || fila >= tabla->RecordCount())
            return QString();
        return TextoDeValor(tabla->ValorEnFila(fila, columna), tabla->Columna(columna).Tipo);
    }

    QString Evaluar(const QString &texto) const
    {
        if (!texto.contains(QLatin1Char('[')))
            return texto;
        // Recognises [Name."field"], [Page#] and [TotalPages#]. A bracketed text matching none of
        // these is copied unchanged.
        static const QRegularExpression marca(
            QStringLiteral(R"re(\[(?:([A-Za-z_][A-Za-z0-9_]*)\."([^"\]]*)"|(Page#)|(TotalPages#))\])re"));
        QString salida;
        qsizetype desde = 0;
        auto it = marca.globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            salida += texto.mid(desde, m.capturedStart() - desde);
            // Example: "Page [Page#] of [TotalPages#]" on page 3 becomes "Page 3 of " plus the
            // marker, and Ejecutar later replaces the marker with the total.
            if (m.capturedLength(3) > 0)
                salida += QString::number(numeroPagina_);
            else if (m.capturedLength(4) > 0)
                salida += kMarcaTotalPaginas;
            else
                salida += Valor(m.captured(1), m.captured(2));
            desde = m.capturedEnd();
        }
        salida += texto.mid(desde);
        return salida;
    }

    // --- one band --------------------------------------------------------------
    struct Objeto {
        const TQorObjetoInforme *fuente;
        QStringList lineas;
        double tamanyo = 0;      // font size the lines print in
        double altoLinea = 0;
        double alto = 0;         // after stretching
        double crecimiento = 0;
        double desplazamiento = 0;
    };

    // The lines a text box shows. A value is never cut so that it reads as
    // another one: when the text does not fit whole (a word wider than the
    // box, or more lines than a fixed box holds) the font gets smaller, down
    // to kReduccionMinima of its size; when even that is not enough the size
    // stays, a stretching box shows a too-wide word over several lines and a
    // fixed box ends the last line it shows with "…".
    void Encajar(Objeto &o, const TQorTextoInforme &texto, const QString &valor)
    {
        // For a 10 pt font the smallest size tried is max(4, 6) = 6, so sizes 9.75, 9.5 … 6.0 are
        // tried, 16 in all.
        constexpr double kReduccionMinima = 0.6, kTamanyoMinimo = 4, kPaso = 0.25;
        const double ancho = std::max(0.0, texto.Ancho - 2 * kHuecoX);
        // Example: a 5 mm tall box with 1.8 mm lines holds floor((5 − 0.6 + 0.01) / 1.8) = 2
        // lines. The result is never below 1.
        auto caben = [&](double altoLinea) {
            return std::max(1, static_cast<int>(std::floor((texto.Alto - 2 * kHuecoY + kTolerancia) / altoLinea)));
        };
        // Every call overwrites the size, line height and lines in o, so the last call made
        // decides what is printed.
        auto probar = [&](double tamanyo, const QFontMetricsF &metricas) {
            const Envuelto envuelto = Envolver(valor, metricas, ancho, texto.AjusteLinea);
            o.tamanyo = tamanyo;
            o.altoLinea = Medidor::Mm(metricas.lineSpacing());
            o.lineas = envuelto.Lineas;
            // A size fits when no word or line had to be broken and the box either stretches or
            // holds all the lines.
            return !envuelto.Partido && (texto.Estirar || o.lineas.size() <= caben(o.altoLinea));
        };
        // A copy: the cache may grow (and move its entries) below.
        const QFontMetricsF propia = medidor_.Metricas(texto.Fuente, texto.TamanyoFuente, texto.Negrita, texto.Cursiva);
        if (probar(texto.TamanyoFuente, propia))
            return;
        const double minimo = std::max(kTamanyoMinimo, texto.TamanyoFuente * kReduccionMinima);
        for (double tamanyo = texto.TamanyoFuente - kPaso; tamanyo >= minimo - kTolerancia; tamanyo -= kPaso)
            if (probar(tamanyo, medidor_.Metricas(texto.Fuente, tamanyo, texto.Negrita, texto.Cursiva)))
                return;
        // No reduced size fitted, so this restores the original size and its wrapping before the
        // box is cut or left to stretch.
        probar(texto.TamanyoFuente, propia);
        if (texto.Estirar)
            return;
        const int visibles = caben(o.altoLinea);
        const bool sobran = o.lineas.size() > visibles;
        // Keeps only the lines that fit, and the last kept line gets "…" to show that text is
        // missing.
        if (sobran)
            o.lineas = o.lineas.mid(0, visibles);
        for (int n = 0; n < o.lineas.size(); ++n)
            if ((sobran && n == o.lineas.size() - 1) ||
                propia.horizontalAdvance(o.lineas[n]) > Medidor::Puntos(ancho) + kTolerancia)
                o.lineas[n] = ConPuntosSuspensivos(o.lineas[n], propia, ancho);
    }

    BandaMaquetada Maquetar(const TQorBandaInforme &banda)
    {
        std::vector<Objeto> objetos;
        for (const auto &objeto : banda.Objetos)
            if (objeto->Visible)
                objetos.push_back({objeto.get(), {}, 0, 0, objeto->Alto, 0, 0});
        // Sorting by top lets the shifting pass below look only at earlier objects. Being stable,
        // it keeps the design order for objects with the same top.
        std::stable_sort(objetos.begin(), objetos.end(),
                         [](const Objeto &a, const Objeto &b) { return a.fuente->Arriba < b.fuente->Arriba; });

        for (auto &o : objetos) {
            if (o.fuente->Tipo() != TQorObjetoInforme::Clase::Texto)
                continue;
            const auto *texto = static_cast<const TQorTextoInforme *>(o.fuente);
            Encajar(o, *texto, Evaluar(texto->Texto));
            // Lines times line height plus the vertical gap at top and bottom. Only stretching
            // boxes grow, and they never shrink below their designed height.
            const double necesario = o.lineas.size() * o.altoLinea + 2 * kHuecoY;
            if (texto->Estirar && necesario > texto->Alto) {
                o.crecimiento = necesario - texto->Alto;
                o.alto = necesario;
            }
        }
        // What lies below a grown box moves down by its growth.
        double extension = 0;
        // Example: box A (top 0, height 5) grows by 3 and box B starts at top 6, so B shifts down
        // by 3. Box C at top 2 overlaps A and stays put. The band then grows by 3.
        for (size_t i = 0; i < objetos.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const auto &previo = objetos[j];
                if (previo.crecimiento <= 0 && previo.desplazamiento <= 0)
                    continue;
                // Compares the designed positions, not the shifted ones. An earlier object pushes
                // this one only when it ends at or above this one's top, and its shift and growth
                // carry down the chain.
                if (previo.fuente->Arriba + previo.fuente->Alto <= objetos[i].fuente->Arriba + kTolerancia)
                    objetos[i].desplazamiento =
                        std::max(objetos[i].desplazamiento, previo.desplazamiento + previo.crecimiento);
            }
            extension = std::max(extension, objetos[i].desplazamiento + objetos[i].crecimiento);
        }

        BandaMaquetada resultado;
        resultado.Alto = banda.Alto + extension;
        for (const auto &o : objetos) {
            const double x = o.fuente->Izquierda;
            const double y = o.fuente->Arriba + o.desplazamiento;
            switch (o.fuente->Tipo()) {
            case TQorObjetoInforme::Clase::Texto: {
                const auto *texto = static_cast<const TQorTextoInforme *>(o.fuente);
                const double altoTexto = o.lineas.size() * o.altoLinea;
                double arriba = y + kHuecoY;
                const double libre = o.alto - 2 * kHuecoY - altoTexto;
                // Free space only exists when the box is taller than its lines. When the lines
                // overflow a fixed box they start at the top.
                if (libre > 0 && texto->AlineacionVertical == TQorAlineacionVertical::Centro)
                    arriba += libre / 2;
                else if (libre > 0 && texto->AlineacionVertical == TQorAlineacionVertical::Abajo)
                    arriba += libre;
                for (int n = 0; n < o.lineas.size(); ++n) {
                    // An empty line emits nothing, but the lines after it keep their positions.
                    if (o.lineas[n].isEmpty())
                        continue;
                    TQorElementoPagina e;
                    e.Tipo = TQorElementoPagina::Clase::Texto;
                    e.Rect = QRectF(x + kHuecoX, arriba + n * o.altoLinea, std::max(0.0, texto->Ancho - 2 * kHuecoX),
                                    o.altoLinea);
                    e.Texto = o.lineas[n];
                    e.Fuente = texto->Fuente;
                    e.TamanyoFuente = o.tamanyo;
                    e.Negrita = texto->Negrita;
                    e.Cursiva = texto->Cursiva;
                    e.Alineacion = texto->Alineacion;
                    resultado.Elementos.push_back(std::move(e));
                }
                // The border uses the grown height, so a stretched box's frame surrounds all its
                // lines.
                const QRectF marco(x, y, texto->Ancho, o.alto);
                auto borde = [&](int lado, QPointF a, QPointF b) {
                    if (!(texto->Bordes & lado))
                        return;
                    TQorElementoPagina e;
                    e.Tipo = TQorElementoPagina::Clase::Linea;
                    e.Rect = QRectF(a, b);
                    e.Grosor = texto->GrosorBorde;
                    resultado.Elementos.push_back(std::move(e));
                };
                borde(BordeSuperior, marco.topLeft(), marco.topRight());
                borde(BordeInferior, marco.bottomLeft(), marco.bottomRight());
                borde(BordeIzquierdo, marco.topLeft(), marco.bottomLeft());
                borde(BordeDerecho, marco.topRight(), marco.bottomRight());
                break;
            }
            case TQorObjetoInforme::Clase::Imagen: {
                const auto *imagen = static_cast<const TQorImagenInforme *>(o.fuente);
                TQorElementoPagina e;
                e.Tipo = TQorElementoPagina::Clase::Imagen;
                // A picture with data evaluates that text first, so a field marker can supply a
                // path or base64 data. A picture that cannot be obtained adds nothing.
                e.Imagen = imagen->Datos.isEmpty() ? imagen->Imagen : ImagenDeValor(Evaluar(imagen->Datos));
                if (e.Imagen.isNull())
                    break;
                e.Rect = QRectF(x, y, imagen->Ancho, imagen->Alto);
                e.Proporcional = imagen->Proporcional;
                resultado.Elementos.push_back(std::move(e));
                break;
            }
            case TQorObjetoInforme::Clase::Linea: {
                const auto *linea = static_cast<const TQorLineaInforme *>(o.fuente);
                TQorElementoPagina e;
                e.Tipo = TQorElementoPagina::Clase::Linea;
                e.Rect = QRectF(x, y, linea->Ancho, linea->Alto);
                e.Grosor = linea->Grosor;
                resultado.Elementos.push_back(std::move(e));
                break;
            }
            }
        }
        return resultado;
    }

    // Appends to the last page, so a page must already exist, which NuevaPagina guarantees before
    // any band is placed. Element positions gain the left margin and y.
    void Colocar(const BandaMaquetada &banda, double y)
    {
        auto &elementos = resultado_.Paginas.back().Elementos;
        const QPointF origen(pagina_.MargenIzquierdo, y);
        for (TQorElementoPagina e : banda.Elementos) {
            e.Rect.translate(origen);
            elementos.push_back(std::move(e));
        }
    }

    // Children are matched by parent name without regard to case, and a band is never taken as its
    // own child.
    std::vector<const TQorBandaInforme *> Hijas(const TQorBandaInforme &padre) const
    {
        std::vector<const TQorBandaInforme *> hijas;
        for (const auto &banda : informe_.Bandas)
            if (banda->Tipo == TQorTipoBanda::Hija && banda->Padre.compare(padre.Nombre, Qt::CaseInsensitive) == 0 &&
                banda.get() != &padre)
                hijas.push_back(banda.get());
        return hijas;
    }

    // A band and its visible children laid out one under the other.
    BandaMaquetada MaquetarConHijas(const TQorBandaInforme &banda, int profundidad = 0)
    {
        BandaMaquetada total;
        // An invisible band hides its children as well. The depth limit stops a chain of bands
        // that name each other as parents from recursing without end.
        if (!banda.Visible || profundidad > 16)
            return total;
        total = Maquetar(banda);
        for (const auto *hija : Hijas(banda)) {
            BandaMaquetada parte = MaquetarConHijas(*hija, profundidad + 1);
            for (TQorElementoPagina e : parte.Elementos) {
                e.Rect.translate(0, total.Alto);
                total.Elementos.push_back(std::move(e));
            }
            total.Alto += parte.Alto;
        }
        return total;
    }

    // --- pages -----------------------------------------------------------------
    double AltoPies()
    {
        double alto = 0;
        for (const auto *pie : piesPagina_)
            alto += MaquetarConHijas(*pie).Alto;
        return alto;
    }

    // Closes the previous page first so its footers go in before the page number advances.
    void NuevaPagina(const std::vector<const TQorBandaInforme *> *titulos = nullptr)
    {
        if (!resultado_.Paginas.empty())
            CerrarPagina();
        ++numeroPagina_;
        TQorPaginaPreparada pagina;
        pagina.Ancho = pagina_.Ancho;
        pagina.Alto = pagina_.Alto;
        resultado_.Paginas.push_back(std::move(pagina));
        y_ = pagina_.MargenSuperior;
        // Body bands must end above the footers, which are placed later by CerrarPagina starting
        // at this same height.
        limite_ = pagina_.Alto - pagina_.MargenInferior - AltoPies();
        if (titulos)
            for (const auto *titulo : *titulos)
                ColocarSinSalto(*titulo);
        // Titles, page headers and repeated group headers are placed without a break check, even
        // when they overflow the page.
        for (const auto *cabecera : cabecerasPagina_)
            ColocarSinSalto(*cabecera);
        for (const auto *cabecera : cabecerasRepetidas_)
            ColocarSinSalto(*cabecera);
        paginaConCuerpo_ = false;
    }

    void CerrarPagina()
    {
        // Footers stack downward from the body limit, so together they end at the bottom margin.
        double y = pagina_.Alto - pagina_.MargenInferior - AltoPies();
        for (const auto *pie : piesPagina_) {
            const BandaMaquetada banda = MaquetarConHijas(*pie);
            Colocar(banda, y);
            y += banda.Alto;
        }
    }

    void ColocarSinSalto(const TQorBandaInforme &banda)
    {
        const BandaMaquetada maquetada = MaquetarConHijas(banda);
        Colocar(maquetada, y_);
        y_ += maquetada.Alto;
    }

    // A body band: on a new page when it does not fit under what the page
    // holds already (a band taller than a whole page goes on one of its own).
    void Imprimir(const TQorBandaInforme &banda)
    {
        if (!banda.Visible)
            return;
        BandaMaquetada maquetada = MaquetarConHijas(banda);
        // Example: with limite_ at 280 and y_ at 270, a 15 mm band reaches 285, which exceeds
        // 280.01, so a new page is started when the page already holds body bands.
        if (y_ + maquetada.Alto > limite_ + kTolerancia && paginaConCuerpo_) {
            NuevaPagina();
            // Laid out again because [Page#] and the repeated headers now belong to the new page.
            maquetada = MaquetarConHijas(banda);
        }
        Colocar(maquetada, y_);
        y_ += maquetada.Alto;
        paginaConCuerpo_ = true;
    }

    void ImprimirBloque(const std::vector<const TQorBandaInforme *> &cabeceras, const TQorBandaInforme *datos,
                        const std::vector<const TQorBandaInforme *> &pies)
    {
        const TQorMemTable *tabla = datos->Conjunto.isEmpty() ? nullptr : informe_.Conjunto(datos->Conjunto);
        // With no data set named the band prints once; with an inactive or empty table the whole
        // block, headers included, prints nothing.
        const int filas = tabla ? (tabla->Active() ? tabla->RecordCount() : 0) : 1;
        if (filas == 0)
            return;
        if (tabla)
            filas_.insert(tabla, 0);
        for (const auto *cabecera : cabeceras) {
            Imprimir(*cabecera);
            // Added only after being printed, so a page break caused by this header itself does
            // not print it twice.
            if (cabecera->RepetirEnPaginaNueva && cabecera->Visible)
                cabecerasRepetidas_.push_back(cabecera);
        }
        for (int fila = 0; fila < filas; ++fila) {
            if (tabla)
                filas_.insert(tabla, fila);
            Imprimir(*datos);
        }
        // filas_ still holds the last row here, so the group footers show the last row's values.
        for (const auto *pie : pies)
            Imprimir(*pie);
        // After the block, later bands neither repeat these headers nor read a fixed row.
        cabecerasRepetidas_.clear();
        if (tabla)
            filas_.remove(tabla);
    }
};

} // namespace

// The pages are cleared first and cleared again on any failure, so a false return always leaves
// resultado empty.
bool PrepararInforme(const TQorInforme &informe, TQorInformePreparado &resultado, QString *error)
{
    resultado.Paginas.clear();
    // The fonts need a QGuiApplication; a plain QCoreApplication fails here instead of failing
    // inside the measuring code.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (error)
            *error = QStringLiteral("No se puede preparar el impreso: el programa no ha iniciado el sistema gráfico");
        return false;
    }
    const TQorPaginaInforme &pagina = informe.Pagina;
    // The margins must leave some height, or no band could ever fit between them.
    if (pagina.Ancho <= 0 || pagina.Alto <= 0 || pagina.MargenSuperior + pagina.MargenInferior >= pagina.Alto) {
        if (error)
            *error = QStringLiteral("Las medidas de la página %1 no permiten imprimir").arg(pagina.Nombre);
        return false;
    }
    QString texto;
    Maquetador maquetador(informe, resultado);
    if (!maquetador.Ejecutar(texto)) {
        resultado.Paginas.clear();
        if (error)
            *error = texto;
        return false;
    }
    return true;
}
