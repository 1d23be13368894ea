/*
 * Turns SOAP XML into a flat array of nodes, reads typed values out of those nodes, and writes
 * SOAP envelopes. TQorDocumentoSoap::Leer checks the body against TQorLimitesSoap twice:
 * MirarTextos scans the raw bytes before parsing, and QXmlStreamReader is then fed in blocks that
 * skip the long plain texts the scan marked. Each node keeps its namespace, local name, parent,
 * children, id, href, nil flag, array type and text; cut texts are kept as bytes in TextoBytes.
 * TQorLectorSoap reads scalars from nodes, following href chains. TQorEscritorSoap writes into a
 * QString in a fixed order (envelope, body, operation element, deferred writes) and then encodes
 * it as UTF-8 or ISO-8859-1; every refusal is an EQorFaltaSoap with code "Client".
 */
#include "QorSoap.h"

#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace {

// Every refusal thrown in this file is built here, so each one carries the "Client" fault code.
EQorFaltaSoap FaltaCliente(const QString &mensaje) { return EQorFaltaSoap(QStringLiteral("Client"), mensaje); }

// Element and namespace names repeat in every request: one copy each.
class TQorNombres {
public:
    // On a repeat, returns the stored equal string, so all nodes with that name share one
    // implicitly shared QString; a new name is stored and returned as it is.
    QString Compartido(QStringView texto)
    {
        const QString nuevo = texto.toString();
        auto it = nombres_.constFind(nuevo);
        if (it != nombres_.constEnd())
            return *it;
        nombres_.insert(nuevo);
        return nuevo;
    }

private:
    QSet<QString> nombres_;
};

// The text names the element and its limit in characters.
EQorFaltaSoap FaltaTextoLargo(const QString &elemento, qint64 limite)
{
    return FaltaCliente(QStringLiteral("El valor de %1 supera la longitud máxima de %2 caracteres").arg(elemento).arg(limite));
}

// Callers pass a position below the body's size, so the slice is never out of range.
bool Empieza(const QByteArray &xml, qsizetype en, const char *que)
{
    return QByteArrayView(xml).sliced(en).startsWith(que);
}

// A long text cut out of the body: the parser never sees it.
struct TextoCortado {
    qsizetype Inicio; // its first byte, right after a start tag
    qsizetype Fin;    // the '<' after it
    QString Elemento; // the local name of the element it is in
};

// From this length on, a text that needs no parsing is cut out.
constexpr qsizetype kTextoQueSeCorta = 64 * 1024;

// Printable ASCII, tab and line ends, without '&' (a reference) or ']' (the
// end of a CDATA section, which may not appear in text): bytes that mean
// themselves in any encoding the parser takes but UTF-16.
bool EsTextoLlano(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(p[i]);
        // Only these bytes are stored raw; a text with any other byte, a UTF-8 sequence for
        // example, stays in the stream for the parser to decode.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c > 0x7E || c == '&' || c == ']')
            return false;
    }
    return true;
}

// Whether a character reference ("&#13;", from its '&' to its ';') stands
// for a line break: CR or LF, in decimal or hexadecimal ("&#xA;").
bool EsSaltoDeLineaReferido(const char *p, qsizetype n)
{
    // p[0] is '&' and p[n-1] is ';', so "&#" plus one digit plus ';' needs at least 4 bytes, as in
    // "&#9;".
    if (n < 4 || p[1] != '#')
        return false;
    qsizetype i = 2;
    const bool hexadecimal = p[i] == 'x' || p[i] == 'X';
    if (hexadecimal)
        ++i;
    // "&#x;" and "&#;" have no digits.
    if (i >= n - 1)
        return false;
    int valor = 0;
    for (; i < n - 1; ++i) {
        const char c = p[i];
        const char minuscula = static_cast<char>(c | 0x20);
        int cifra = -1;
        if (c >= '0' && c <= '9')
            cifra = c - '0';
        else if (hexadecimal && minuscula >= 'a' && minuscula <= 'f')
            cifra = minuscula - 'a' + 10;
        if (cifra < 0)
            return false;
        valor = valor * (hexadecimal ? 16 : 10) + cifra;
        // Stopping as soon as the value passes 13 keeps a long digit run from overflowing; "&#10;"
        // gives 10 and "&#x0D;" gives 13 (both true), while "&#32;" stops at 32 and gives false.
        if (valor > '\r')
            return false;
    }
    return valor == '\n' || valor == '\r';
}

// The length of a parsed text as its element's limit counts it: a Base64
// text without its line breaks.
qint64 LongitudContada(QStringView texto, bool base64)
{
    // For example, "QUJD\r\nREVG" counts as 8 in a Base64 element and as 10 in any other.
    return base64 ? texto.size() - texto.count(QLatin1Char('\r')) - texto.count(QLatin1Char('\n')) : texto.size();
}

// The text as the parser gives it: CR-LF and a lone CR become LF.
QByteArray ConFinesDeLinea(const char *p, qsizetype n)
{
    // With no CR in the text, the bytes are already what the parser would give.
    if (!std::memchr(p, '\r', static_cast<size_t>(n)))
        return QByteArray(p, n);
    // The output is never longer than the input, so n bytes are allocated and trimmed at the end;
    // "a\r\nb\rc" (6 bytes) becomes "a\nb\nc" (5).
    QByteArray texto(n, Qt::Uninitialized);
    char *o = texto.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != '\r') {
            *o++ = p[i];
            continue;
        }
        *o++ = '\n';
        if (i + 1 < n && p[i + 1] == '\n')
            ++i;
    }
    texto.truncate(o - texto.constData());
    return texto;
}

// A look at the raw body before it is parsed: the parser holds a run of
// text whole, in UTF-16 (twice the bytes of an ASCII body), before it can be
// checked. The text right after each start tag is counted here instead: a
// UTF-8 sequence, a reference ("&amp;", "&#233;") and a CR-LF each count as
// one character, so the count never exceeds the parsed length and a value
// refused here would be refused by the parser too. Texts elsewhere (after a
// comment, in CDATA) are left to the check while parsing; a body in UTF-16
// is left to the parser. A Base64 element's line breaks, written or
// referred to, are not counted. Returns the long plain texts to cut out, in
// order.
QVector<TextoCortado> MirarTextos(const QByteArray &xml, const TQorLimitesSoap &limites)
{
    QVector<TextoCortado> cortes;
    const char *p = xml.constData();
    const qsizetype n = xml.size();
    // A zero among the first two bytes or a byte-order mark means UTF-16 or wider, where a
    // byte-by-byte scan would misread the text; nothing is counted or cut.
    if (n >= 2 && (p[0] == '\0' || p[1] == '\0' || (uchar(p[0]) == 0xFE && uchar(p[1]) == 0xFF) ||
                   (uchar(p[0]) == 0xFF && uchar(p[1]) == 0xFE)))
        return cortes;
    // A text whose byte length is at most the smallest of all limits cannot exceed any element's
    // limit, so it needs no name lookup.
    qint64 menor = limites.LongitudMaximaTexto; // a shorter text is within every limit
    for (qint64 limite : limites.LongitudMaximaBase64)
        menor = std::min(menor, limite);

    // The scan jumps from one '<' to the next; whatever lies between is the text that follows a
    // tag.
    qsizetype i = xml.indexOf('<');
    while (i >= 0 && i + 1 < n) {
        // Comments, CDATA sections and processing instructions are skipped whole; one left open
        // ends the scan, since i becomes -1.
        if (Empieza(xml, i, "<!--")) {
            const qsizetype fin = xml.indexOf("-->", i + 4);
            i = fin < 0 ? -1 : xml.indexOf('<', fin + 3);
            continue;
        }
        if (Empieza(xml, i, "<![CDATA[")) {
            const qsizetype fin = xml.indexOf("]]>", i + 9);
            i = fin < 0 ? -1 : xml.indexOf('<', fin + 3);
            continue;
        }
        if (p[i + 1] == '?') {
            const qsizetype fin = xml.indexOf("?>", i + 2);
            i = fin < 0 ? -1 : xml.indexOf('<', fin + 2);
            continue;
        }
        // The cuts found so far are still returned and applied.
        if (p[i + 1] == '!')
            return cortes; // a DTD: the parser refuses it
        const bool cierre = p[i + 1] == '/';
        const qsizetype inicioNombre = i + (cierre ? 2 : 1);
        qsizetype j = inicioNombre;
        // The element name ends at '>', '/' or whitespace; anything after it is attributes.
        while (j < n && p[j] != '>' && p[j] != '/' && p[j] != ' ' && p[j] != '\t' && p[j] != '\n' && p[j] != '\r')
            ++j;
        const qsizetype finNombre = j;
        // The end of the tag; a quoted attribute value may hold a '>'.
        for (char comilla = 0; j < n; ++j) {
            if (comilla) {
                if (p[j] == comilla)
                    comilla = 0;
            } else if (p[j] == '"' || p[j] == '\'') {
                comilla = p[j];
            } else if (p[j] == '>') {
                break;
            }
        }
        // A tag left open up to the end of the body stops the scan.
        if (j >= n)
            return cortes;
        // "<a/>" opens no text.
        const bool vacio = p[j - 1] == '/';
        const qsizetype inicioTexto = j + 1;
        // A text with no '<' after it runs to the end of the body; it is counted but never cut.
        const qsizetype siguiente = xml.indexOf('<', inicioTexto);
        const qsizetype finTexto = siguiente < 0 ? n : siguiente;
        i = siguiente;
        // The threshold is in bytes, so a text of 64 KiB or more is a candidate to be cut.
        const bool cortar = siguiente >= 0 && finTexto - inicioTexto >= kTextoQueSeCorta;
        // Text after a closing tag, such as whitespace between elements, belongs to no leaf value
        // and is left to the parser.
        if (cierre || vacio || (finTexto - inicioTexto <= menor && !cortar))
            continue;
        QByteArrayView nombre(p + inicioNombre, finNombre - inicioNombre);
        // Limits are looked up by local name, so "ns:Foto" is checked as "Foto".
        if (const qsizetype dosPuntos = nombre.lastIndexOf(':'); dosPuntos >= 0)
            nombre = nombre.sliced(dosPuntos + 1);
        const QString elemento = QString::fromUtf8(nombre);
        // A long text that is not plain is still counted below but stays in the stream for the
        // parser.
        if (cortar && EsTextoLlano(p + inicioTexto, finTexto - inicioTexto))
            cortes.append({inicioTexto, finTexto, elemento});
        const qint64 limite = limites.LongitudMaximaDe(elemento);
        // The byte length is an upper bound on the character count, so a text whose bytes fit the
        // limit cannot exceed it.
        if (finTexto - inicioTexto <= limite)
            continue;
        const bool base64 = limites.EsBase64(elemento);
        qint64 caracteres = 0;
        for (qsizetype k = inicioTexto; k < finTexto; ++k) {
            const uchar c = uchar(p[k]);
            // UTF-8 continuation bytes are skipped so that a whole sequence counts once; the CR of
            // a CR-LF pair is skipped so that the pair counts once.
            if ((c & 0xC0) == 0x80 || (c == '\r' && k + 1 < finTexto && p[k + 1] == '\n'))
                continue;
            bool salto = c == '\r' || c == '\n';
            // A reference counts as one character and the scan jumps to its ';'; an '&' with no
            // ';' after it counts as one. With limit 3, "é&amp;ab" has 9 bytes and counts 4
            // characters, so it is refused.
            if (c == '&') {
                const void *pyc = std::memchr(p + k, ';', static_cast<size_t>(finTexto - k));
                if (pyc) {
                    const qsizetype fin = static_cast<const char *>(pyc) - p;
                    salto = EsSaltoDeLineaReferido(p + k, fin + 1 - k);
                    k = fin;
                }
            }
            if (!(base64 && salto))
                ++caracteres;
        }
        if (caracteres > limite)
            throw FaltaTextoLargo(elemento, limite);
    }
    return cortes;
}

} // namespace

// ------------------------------------------------------------- document ---

TQorDocumentoSoap TQorDocumentoSoap::Leer(const QByteArray &xml, const TQorLimitesSoap &limites)
{
    // The whole body's size is checked before any scan or parsing.
    if (xml.size() > limites.TamanoMaximoPeticion)
        throw FaltaCliente(QStringLiteral("La petición supera el tamaño máximo de %1 bytes")
                               .arg(limites.TamanoMaximoPeticion));

    // The cuts are in body order, and entregar takes them one by one through siguienteCorte.
    const QVector<TextoCortado> cortes = MirarTextos(xml, limites);
    qsizetype siguienteCorte = 0;

    TQorDocumentoSoap doc;
    TQorNombres nombres;
    // pila holds the node indices of the open elements, innermost last; abiertos runs in step with
    // it.
    QVector<int> pila;
    // Each element of `pila`: its length limit and how much of its text it counts so far.
    struct Abierto {
        qint64 Limite;
        bool Base64;
        qint64 Caracteres;
    };
    QVector<Abierto> abiertos;
    // Fed in blocks, so that the reader never holds a decoded copy of the
    // whole body; the texts cut out are skipped.
    constexpr qsizetype kBloque = 64 * 1024;
    qsizetype entregado = 0;
    QXmlStreamReader r;
    r.setNamespaceProcessing(true);
    // Together with the refusal of DTD and EntityReference tokens below, this lets no entity add
    // text.
    r.setEntityExpansionLimit(0);
    // Feeds up to 64 KiB, stopping at the start of the next cut. Once the stream already reaches
    // that start and the parser asks for more, the cut text is stored in the open element, the
    // stream jumps past it, and the loop feeds what follows.
    const auto entregar = [&] {
        for (;;) {
            qsizetype hasta = std::min(entregado + kBloque, xml.size());
            if (siguienteCorte < cortes.size())
                hasta = std::min(hasta, cortes.at(siguienteCorte).Inicio);
            if (hasta > entregado || siguienteCorte >= cortes.size()) {
                r.addData(xml.mid(entregado, hasta - entregado));
                entregado = hasta;
                return;
            }
            // The parser has read all that comes before the text and asks
            // for more: the element open now is the one the text is in.
            const TextoCortado &corte = cortes.at(siguienteCorte++);
            // The open element must be the one the scan saw, with no parsed text yet; any other
            // case means the scan and the parser disagree about the body, and it is refused.
            if (pila.isEmpty() || doc.nodos_[pila.back()].Nombre != corte.Elemento ||
                !doc.nodos_[pila.back()].Texto.isEmpty())
                throw FaltaCliente(QStringLiteral("La petición no es un XML válido"));
            QByteArray &texto = doc.nodos_[pila.back()].TextoBytes;
            // Line ends are normalised so that the stored bytes equal what the parser would have
            // produced.
            texto = ConFinesDeLinea(xml.constData() + corte.Inicio, corte.Fin - corte.Inicio);
            // The cut text counts toward the element's limit; in Base64 elements its LFs are left
            // out, as LongitudContada does for parsed text.
            abiertos.back().Caracteres += abiertos.back().Base64 ? texto.size() - texto.count('\n') : texto.size();
            entregado = corte.Fin;
        }
    };
    entregar();

    for (bool fin = false; !fin;) {
        switch (r.readNext()) {
        case QXmlStreamReader::Invalid:
            // A premature end while bytes remain to be fed only means the parser needs the next
            // block; any other error, or the end of the data, ends the loop and is judged by
            // hasError below.
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError && entregado < xml.size())
                entregar();
            else
                fin = true;
            break;
        case QXmlStreamReader::EndDocument:
            fin = true;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw FaltaCliente(QStringLiteral("La petición no puede declarar una DTD ni entidades"));
        case QXmlStreamReader::StartElement: {
            // Both limits are checked before the node is added, so the last element allowed is
            // ElementosMaximos in all.
            if (pila.size() >= limites.ProfundidadMaxima)
                throw FaltaCliente(QStringLiteral("La petición supera la profundidad máxima de %1 niveles")
                                       .arg(limites.ProfundidadMaxima));
            if (static_cast<qsizetype>(doc.nodos_.size()) >= limites.ElementosMaximos)
                throw FaltaCliente(QStringLiteral("La petición supera el máximo de %1 elementos")
                                       .arg(limites.ElementosMaximos));
            Nodo nodo;
            nodo.Espacio = nombres.Compartido(r.namespaceUri());
            nodo.Nombre = nombres.Compartido(r.name());
            nodo.Padre = pila.isEmpty() ? -1 : pila.back();
            for (const QXmlStreamAttribute &a : r.attributes()) {
                // Only id and href without a namespace, xsi:nil and SOAP-ENC:arrayType are kept;
                // every other attribute is dropped.
                if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("id"))
                    nodo.Id = a.value().toString();
                else if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("href"))
                    nodo.Href = a.value().toString();
                else if (a.namespaceUri() == kNsXsi && a.name() == QLatin1String("nil"))
                    nodo.Nulo = a.value() == QLatin1String("true") || a.value() == QLatin1String("1");
                else if (a.namespaceUri() == kNsSoapCodificacion && a.name() == QLatin1String("arrayType"))
                    nodo.TipoLista = a.value().toString();
            }
            const int indice = static_cast<int>(doc.nodos_.size());
            // Ids must be unique; each is mapped to its node's index for PorId and href
            // resolution.
            if (!nodo.Id.isEmpty()) {
                if (doc.ids_.contains(nodo.Id))
                    throw FaltaCliente(QStringLiteral("El identificador '%1' está repetido en la petición").arg(nodo.Id));
                doc.ids_.insert(nodo.Id, indice);
            }
            // Children are listed in document order, which Hijo relies on.
            if (nodo.Padre >= 0)
                doc.nodos_[nodo.Padre].Hijos.append(indice);
            // The element's limit is fixed when it opens, from its local name.
            abiertos.append({limites.LongitudMaximaDe(nodo.Nombre), limites.EsBase64(nodo.Nombre), 0});
            doc.nodos_.push_back(std::move(nodo));
            pila.append(indice);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!pila.isEmpty()) {
                pila.removeLast();
                abiertos.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            // Characters outside the root element belong to no node and are not counted.
            if (!pila.isEmpty()) {
                Nodo &nodo = doc.nodos_[pila.back()];
                Abierto &abierto = abiertos.back();
                abierto.Caracteres += LongitudContada(r.text(), abierto.Base64);
                // The count adds up over every Characters token of the element, so a text split by
                // a comment or CDATA is still checked as a whole.
                if (abierto.Caracteres > abierto.Limite)
                    throw FaltaTextoLargo(nodo.Nombre, abierto.Limite);
                nodo.Texto += r.text();
            }
            break;
        default:
            break; // declaration, comments, processing instructions
        }
    }
    // Errors other than a premature end that could be fed are reported here, after the loop.
    if (r.hasError())
        throw FaltaCliente(QStringLiteral("La petición no es un XML válido: ") + r.errorString());
    if (doc.nodos_.empty())
        throw FaltaCliente(QStringLiteral("La petición está vacía"));
    return doc;
}

int TQorDocumentoSoap::Hijo(int nodo, const QString &nombre) const
{
    // Returns the first child with that local name, ignoring the namespace, or -1 when there is
    // none.
    for (int hijo : nodos_.at(nodo).Hijos)
        if (nodos_.at(hijo).Nombre == nombre)
            return hijo;
    return -1;
}

// ---------------------------------------------------------------- dates ---

QString FechaHoraSoap(const QDateTime &fecha)
{
    // Converting to a fixed offset equal to its own makes the ISO text state that offset
    // explicitly, milliseconds included.
    return fecha.toOffsetFromUtc(fecha.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDateTime LeerFechaHoraSoap(const QString &texto, const QString &campo)
{
    const QString limpio = texto.trimmed();
    // An empty value reads as an invalid QDateTime, which the writer sends back as xsi:nil.
    if (limpio.isEmpty())
        return {};
    // The form with milliseconds is tried first, then the plain ISO form.
    QDateTime fecha = QDateTime::fromString(limpio, Qt::ISODateWithMs);
    if (!fecha.isValid())
        fecha = QDateTime::fromString(limpio, Qt::ISODate);
    if (!fecha.isValid())
        throw FaltaCliente(QStringLiteral("El valor de %1 no es una fecha y hora válida: %2").arg(campo, limpio.left(40)));
    // Values are handed out in local time, whatever offset they were written with.
    return fecha.toLocalTime();
}

// --------------------------------------------------------------- reader ---

TQorLectorSoap::Nivel::Nivel(TQorLectorSoap &l) : lector(l)
{
    // A constructor that throws gets no destructor call, so the depth raised here is lowered again
    // before each throw.
    if (++lector.profundidad_ > lector.limites_.ProfundidadMaxima) {
        --lector.profundidad_;
        throw FaltaCliente(QStringLiteral("La petición supera la profundidad máxima de %1 niveles")
                               .arg(lector.limites_.ProfundidadMaxima));
    }
    // Every level costs one unit of presupuesto_, so this caps the number of values read, counted
    // across all levels.
    if (--lector.presupuesto_ < 0) {
        --lector.profundidad_;
        throw FaltaCliente(QStringLiteral("La petición supera el máximo de %1 valores").arg(lector.limites_.ElementosMaximos));
    }
}

int TQorLectorSoap::Resolver(int nodo) const
{
    int n = nodo;
    // Follows "#id" references until a node without href; at most ProfundidadMaxima hops, so a
    // cycle such as a→b→a is refused instead of looping.
    for (int saltos = 0; !doc_[n].Href.isEmpty(); ++saltos) {
        if (saltos >= limites_.ProfundidadMaxima)
            throw FaltaCliente(QStringLiteral("La petición tiene una cadena de referencias demasiado larga"));
        const QString &href = doc_[n].Href;
        // Only references within the document ("#" plus an id) resolve; any other href is refused.
        const int destino = href.startsWith(QLatin1Char('#')) ? doc_.PorId(href.mid(1)) : -1;
        if (destino < 0)
            throw FaltaCliente(QStringLiteral("La referencia '%1' no existe en la petición").arg(href.left(40)));
        n = destino;
    }
    return n;
}

QString TQorLectorSoap::Texto(int nodo) const
{
    const TQorDocumentoSoap::Nodo &n = doc_[nodo];
    // Cut bytes come first because a cut text sits right after its start tag, and the element had
    // no parsed text when it was cut.
    return n.TextoBytes.isEmpty() ? n.Texto : QString::fromUtf8(n.TextoBytes) + n.Texto;
}

void TQorLectorSoap::LeerEscalar(int nodo, int &valor)
{
    const QString texto = Texto(nodo).trimmed();
    // An empty or blank value reads as 0; any other text toInt cannot take, an out-of-range number
    // included, is refused.
    if (texto.isEmpty()) {
        valor = 0;
        return;
    }
    bool ok = false;
    valor = texto.toInt(&ok);
    if (!ok)
        throw FaltaCliente(QStringLiteral("El valor de %1 no es un entero válido: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

void TQorLectorSoap::LeerEscalar(int nodo, qint64 &valor)
{
    const QString texto = Texto(nodo).trimmed();
    if (texto.isEmpty()) {
        valor = 0;
        return;
    }
    bool ok = false;
    valor = texto.toLongLong(&ok);
    if (!ok)
        throw FaltaCliente(QStringLiteral("El valor de %1 no es un entero válido: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

int TQorLectorSoap::LeerEnumeracion(int nodo, const char *const *nombres, int cantidad) const
{
    const QString texto = Texto(nodo).trimmed();
    // A name is matched first, then a number in range: with 3 names, "2" gives 2 and "3" is
    // refused.
    for (int i = 0; i < cantidad; ++i)
        if (texto == QLatin1String(nombres[i]))
            return i;
    bool ok = false;
    const int numero = texto.toInt(&ok);
    if (ok && numero >= 0 && numero < cantidad)
        return numero;
    throw FaltaCliente(QStringLiteral("El valor de %1 no es uno de los admitidos: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

void TQorLectorSoap::LeerEscalar(int nodo, bool &valor)
{
    const QString texto = Texto(nodo).trimmed();
    // An empty value reads as false; the text is compared exactly, so "True" is refused.
    if (texto == QLatin1String("true") || texto == QLatin1String("1"))
        valor = true;
    else if (texto.isEmpty() || texto == QLatin1String("false") || texto == QLatin1String("0"))
        valor = false;
    else
        throw FaltaCliente(QStringLiteral("El valor de %1 no es un lógico válido: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

void TQorLectorSoap::LeerEscalar(int nodo, QString &valor) { valor = Texto(nodo); }

void TQorLectorSoap::LeerEscalar(int nodo, QByteArray &valor)
{
    // The text cut out of the body is shared, not copied.
    const TQorDocumentoSoap::Nodo &n = doc_[nodo];
    // The bytes are UTF-8, the cut part as it came and any parsed text encoded after it.
    valor = n.Texto.isEmpty() ? n.TextoBytes : n.TextoBytes + n.Texto.toUtf8();
}

void TQorLectorSoap::LeerEscalar(int nodo, QDateTime &valor) { valor = LeerFechaHoraSoap(Texto(nodo), doc_[nodo].Nombre); }

void TQorLectorSoap::ComprobarLongitudDeclarada(int nodo) const
{
    // "ns:Tipo[n]": a declared length is never trusted for memory, but one
    // over the limit is refused at once.
    const QString &tipo = doc_[nodo].TipoLista;
    // For "xsd:int[12]" (11 characters) the bracket is at 7, so mid(8, 2) gives "12"; a length
    // that is not a plain number, such as "[2,3]", is let through.
    const int abre = tipo.lastIndexOf(QLatin1Char('['));
    if (abre < 0 || !tipo.endsWith(QLatin1Char(']')))
        return;
    bool ok = false;
    const qlonglong declarada = tipo.mid(abre + 1, tipo.size() - abre - 2).toLongLong(&ok);
    if (ok && declarada > limites_.LongitudMaximaLista)
        ListaDemasiadoLarga();
}

void TQorLectorSoap::ListaDemasiadoLarga() const
{
    throw FaltaCliente(QStringLiteral("Una lista de la petición supera el máximo de %1 elementos")
                           .arg(limites_.LongitudMaximaLista));
}

// --------------------------------------------------------------- writer ---

TQorEscritorSoap::TQorEscritorSoap(QByteArray *salida, TQorEspaciosSoap espacios, TQorOpcionesEscrituraSoap opciones)
    : salida_(salida), espacios_(std::move(espacios)), opciones_(opciones), w_(&texto_)
{
    // When the types and the interface share one namespace, types are written with the NS1 prefix
    // too.
    const bool unSoloEspacio = espacios_.Tipos == espacios_.Interfaz;
    prefijoTipos_ = unSoloEspacio ? QStringLiteral("NS1") : QStringLiteral("NS2");
    // Declaring the namespaces before the Envelope element puts them on it, so every element after
    // uses these prefixes.
    w_.writeNamespace(kNsSoapEnvelope, QStringLiteral("SOAP-ENV"));
    w_.writeNamespace(kNsXsd, QStringLiteral("xsd"));
    w_.writeNamespace(kNsXsi, QStringLiteral("xsi"));
    w_.writeNamespace(kNsSoapCodificacion, QStringLiteral("SOAP-ENC"));
    w_.writeNamespace(espacios_.Interfaz, QStringLiteral("NS1"));
    if (!unSoloEspacio)
        w_.writeNamespace(espacios_.Tipos, QStringLiteral("NS2"));
    w_.writeStartElement(kNsSoapEnvelope, QStringLiteral("Envelope"));
}

void TQorEscritorSoap::EmpezarCuerpo()
{
    // Safe to call more than once; an open header is closed before the body starts.
    if (cuerpoAbierto_)
        return;
    if (cabeceraAbierta_)
        w_.writeEndElement(); // Header
    w_.writeStartElement(kNsSoapEnvelope, QStringLiteral("Body"));
    w_.writeAttribute(kNsSoapEnvelope, QStringLiteral("encodingStyle"), kNsSoapCodificacion);
    cuerpoAbierto_ = true;
}

void TQorEscritorSoap::EmpezarRespuesta(const QString &operacion)
{
    EmpezarCuerpo();
    w_.writeStartElement(espacios_.Interfaz, operacion + QStringLiteral("Response"));
}

void TQorEscritorSoap::EmpezarPeticion(const QString &operacion)
{
    EmpezarCuerpo();
    w_.writeStartElement(espacios_.Interfaz, operacion);
}

void TQorEscritorSoap::TerminarRespuesta()
{
    w_.writeEndElement(); // the operation's element
    // Deferred writes run after the operation element closes, so what they write ends up beside it
    // inside Body; a write may queue more, and the loop runs until none are left.
    while (!pendientes_.empty()) {
        auto escribir = std::move(pendientes_.front());
        pendientes_.pop_front();
        escribir();
    }
    w_.writeEndElement(); // Body
    w_.writeEndElement(); // Envelope
    w_.writeEndDocument();
    // No XML declaration is ever written into texto_, so one naming the encoding actually used is
    // prepended here.
    if (!opciones_.Latin1) {
        salida_->append(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        salida_->append(texto_.toUtf8());
    } else {
        // Names are ASCII: a character outside ISO-8859-1 can only be in a
        // value, where a character reference stands for it.
        salida_->append(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        salida_->reserve(salida_->size() + texto_.size());
        for (auto it = texto_.cbegin(); it != texto_.cend(); ++it) {
            char32_t c = it->unicode();
            // A surrogate pair becomes one code point, so U+1F600 is written as "&#128512;" and
            // not as two references.
            if (it->isHighSurrogate() && it + 1 != texto_.cend() && (it + 1)->isLowSurrogate()) {
                c = QChar::surrogateToUcs4(*it, *(it + 1));
                ++it;
            }
            // "é" (0xE9) goes out as one byte, while "€" (U+20AC) becomes "&#8364;".
            if (c <= 0xFF)
                salida_->append(static_cast<char>(c));
            else
                salida_->append("&#" + QByteArray::number(static_cast<uint>(c)) + ';');
        }
    }
    // The text is emptied once it has been encoded into the output.
    texto_.clear();
}

void TQorEscritorSoap::EscribirNulo(const QString &nombre)
{
    // The name is written without a namespace, like every value element here.
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("nil"), QStringLiteral("true"));
    w_.writeEndElement();
}

void TQorEscritorSoap::EscribirEscalar(const QString &nombre, int valor)
{
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("xsd:int"));
    w_.writeCharacters(QString::number(valor));
    w_.writeEndElement();
}

void TQorEscritorSoap::EscribirEscalar(const QString &nombre, qint64 valor)
{
    // qint64 values go out typed as xsd:long.
    EscribirValorTipado(nombre, QStringLiteral("xsd:long"), QString::number(valor));
}

void TQorEscritorSoap::EscribirValorTipado(const QString &nombre, const QString &tipo, const QString &texto)
{
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), tipo);
    w_.writeCharacters(texto);
    w_.writeEndElement();
}

void TQorEscritorSoap::EscribirEscalar(const QString &nombre, bool valor)
{
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("xsd:boolean"));
    w_.writeCharacters(valor ? QStringLiteral("true") : QStringLiteral("false"));
    w_.writeEndElement();
}

void TQorEscritorSoap::EscribirEscalar(const QString &nombre, const QString &valor)
{
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
    // A bare carriage return would reach the client as a line feed (XML
    // line-end handling): it travels as a character reference.
    const QStringList trozos = valor.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < trozos.size(); ++i) {
        if (i > 0)
            w_.writeEntityReference(QStringLiteral("#13"));
        w_.writeCharacters(trozos.at(i));
    }
    w_.writeEndElement();
}

void TQorEscritorSoap::EscribirEscalar(const QString &nombre, const QDateTime &valor)
{
    // An invalid date goes out as nil, which LeerFechaHoraSoap on the other side reads back as an
    // invalid date.
    if (!valor.isValid()) {
        EscribirNulo(nombre);
        return;
    }
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("xsd:dateTime"));
    w_.writeCharacters(FechaHoraSoap(valor));
    w_.writeEndElement();
}

void TQorEscritorSoap::EmpezarLista(const QString &nombre, const QString &tipoElemento, qsizetype cantidad)
{
    w_.writeStartElement(nombre);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("SOAP-ENC:Array"));
    // The declared length, as in "xsd:string[3]", is what ComprobarLongitudDeclarada reads on the
    // receiving side.
    w_.writeAttribute(kNsSoapCodificacion, QStringLiteral("arrayType"),
                      QStringLiteral("%1[%2]").arg(tipoElemento).arg(cantidad));
}

void TQorEscritorSoap::EmpezarObjeto(const QString &tipo, const QString &id)
{
    // The object element is in the types namespace, with its id for href references and an
    // xsi:type such as "NS1:Tipo".
    w_.writeStartElement(espacios_.Tipos, tipo);
    w_.writeAttribute(QStringLiteral("id"), id);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), prefijoTipos_ + QLatin1Char(':') + tipo);
}

// Builds a whole fault envelope on its own, apart from any writer's state; the code gets the
// envelope prefix, so "Client" becomes "SOAP-ENV:Client".
QByteArray TQorEscritorSoap::Falta(const QString &codigo, const QString &mensaje)
{
    QByteArray salida;
    QXmlStreamWriter w(&salida);
    w.writeStartDocument();
    w.writeNamespace(kNsSoapEnvelope, QStringLiteral("SOAP-ENV"));
    w.writeStartElement(kNsSoapEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kNsSoapEnvelope, QStringLiteral("Body"));
    w.writeStartElement(kNsSoapEnvelope, QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("SOAP-ENV:") + codigo);
    w.writeTextElement(QStringLiteral("faultstring"), mensaje);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return salida;
}
