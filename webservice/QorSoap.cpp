/*
 * Turns a SOAP request body into a flat element tree, turns scalar text into values, and writes
 * answer and fault envelopes. Leer streams the body through QXmlStreamReader in 64 KiB blocks. It
 * stores nodes in document order with parent and child indices and an id index, and any breach of
 * a limit is a Client fault. The reader follows href chains through that id index and parses
 * scalar text, while Nivel counts nesting and a budget of values shared by the whole read. The
 * writer opens envelope and body in its constructor; EmpezarRespuesta precedes the values, and
 * TerminarRespuesta ends the answer by writing the deferred multi-reference objects.
 */
#include "QorSoap.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

// Every refusal while reading a request blames the request, so it carries the fault code Client.
EQorFaltaSoap FaltaCliente(const QString &mensaje) { return EQorFaltaSoap(QStringLiteral("Client"), mensaje); }

// Element and namespace names repeat in every request: one copy each.
class TQorNombres {
public:
    // Hands back the copy already stored when an equal name was seen, so every node with that name
    // shares one QString buffer instead of holding its own.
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

} // namespace

// ------------------------------------------------------------- document ---

TQorDocumentoSoap TQorDocumentoSoap::Leer(const QByteArray &xml, const TQorLimitesSoap &limites)
{
    // Checked before any parsing, so an oversized body is refused without being read.
    if (xml.size() > limites.TamanoMaximoPeticion)
        throw FaltaCliente(QStringLiteral("La petición supera el tamaño máximo de %1 bytes")
                               .arg(limites.TamanoMaximoPeticion));

    TQorDocumentoSoap doc;
    TQorNombres nombres;
    // Indices of the open elements: the last one is the parent of the next start element and the
    // owner of any character data.
    QVector<int> pila;
    // Fed in blocks, so that the reader never holds a decoded copy of the
    // whole body.
    constexpr qsizetype kBloque = 64 * 1024;
    qsizetype entregado = 0;
    QXmlStreamReader r;
    r.setNamespaceProcessing(true);
    // Entities may not expand at all, and DTDs and entity references are also refused in the loop
    // below.
    r.setEntityExpansionLimit(0);
    // Each call feeds the next block. For a 150 KiB body the blocks start at 0, 64 and 128 KiB;
    // after the third, entregado is 192 KiB, past the size, so nothing more is fed.
    const auto entregar = [&] {
        r.addData(xml.mid(entregado, kBloque));
        entregado += kBloque;
    };
    entregar();

    for (bool fin = false; !fin;) {
        switch (r.readNext()) {
        case QXmlStreamReader::Invalid:
            // Here a premature end only means the reader ran out of fed data, and another block
            // lets it resume. Once all bytes were fed, the same error is a truncated document: the
            // loop ends and hasError reports it below.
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
            // Counted over the elements still open before this one is pushed: with a limit of 64,
            // a 65th nested element is refused.
            if (pila.size() >= limites.ProfundidadMaxima)
                throw FaltaCliente(QStringLiteral("La petición supera la profundidad máxima de %1 niveles")
                                       .arg(limites.ProfundidadMaxima));
            // Counts every element of the request, whether or not it is later read into a value.
            if (static_cast<qsizetype>(doc.nodos_.size()) >= limites.ElementosMaximos)
                throw FaltaCliente(QStringLiteral("La petición supera el máximo de %1 elementos")
                                       .arg(limites.ElementosMaximos));
            Nodo nodo;
            nodo.Espacio = nombres.Compartido(r.namespaceUri());
            nodo.Nombre = nombres.Compartido(r.name());
            nodo.Padre = pila.isEmpty() ? -1 : pila.back();
            // Only unqualified id and href are kept. xsi:nil is true only for "true" or "1", and
            // arrayType is kept raw for ComprobarLongitudDeclarada.
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("id"))
                    nodo.Id = a.value().toString();
                else if (a.namespaceUri().isEmpty() && a.name() == QLatin1String("href"))
                    nodo.Href = a.value().toString();
                else if (a.namespaceUri() == kNsXsi && a.name() == QLatin1String("nil"))
                    nodo.Nulo = a.value() == QLatin1String("true") || a.value() == QLatin1String("1");
                else if (a.namespaceUri() == kNsSoapCodificacion && a.name() == QLatin1String("arrayType"))
                    nodo.TipoLista = a.value().toString();
            }
            // The node's position in nodos_, the same number used by Padre, Hijos, ids_ and pila.
            const int indice = static_cast<int>(doc.nodos_.size());
            if (!nodo.Id.isEmpty()) {
                // A repeated id is refused, so PorId always has at most one answer.
                if (doc.ids_.contains(nodo.Id))
                    throw FaltaCliente(QStringLiteral("El identificador '%1' está repetido en la petición").arg(nodo.Id));
                doc.ids_.insert(nodo.Id, indice);
            }
            // A parent always has a smaller index and is already stored, so the child can be
            // listed before it is moved in.
            if (nodo.Padre >= 0)
                doc.nodos_[nodo.Padre].Hijos.append(indice);
            doc.nodos_.push_back(std::move(nodo));
            pila.append(indice);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!pila.isEmpty())
                pila.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Text outside every element is dropped. Text that arrives as several events, for
            // example split across blocks or around a comment, is joined, and the limit applies to
            // the joined length.
            if (!pila.isEmpty()) {
                QString &texto = doc.nodos_[pila.back()].Texto;
                if (texto.size() + r.text().size() > limites.LongitudMaximaTexto)
                    throw FaltaCliente(QStringLiteral("Un valor de la petición supera la longitud máxima de %1 caracteres")
                                           .arg(limites.LongitudMaximaTexto));
                texto += r.text();
            }
            break;
        default:
            break; // declaration, comments, processing instructions
        }
    }
    // The loop also ends on Invalid, so only hasError tells a malformed or truncated body from a
    // complete one.
    if (r.hasError())
        throw FaltaCliente(QStringLiteral("La petición no es un XML válido: ") + r.errorString());
    if (doc.nodos_.empty())
        throw FaltaCliente(QStringLiteral("La petición está vacía"));
    return doc;
}

// Scans the children in document order and ignores namespaces; the first match wins.
int TQorDocumentoSoap::Hijo(int nodo, const QString &nombre) const
{
    for (int hijo : nodos_.at(nodo).Hijos)
        if (nodos_.at(hijo).Nombre == nombre)
            return hijo;
    return -1;
}

// ---------------------------------------------------------------- dates ---

QString FechaHoraSoap(const QDateTime &fecha)
{
    // Converting to a fixed offset equal to its own keeps the instant and makes the ISO text carry
    // that offset.
    return fecha.toOffsetFromUtc(fecha.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDateTime LeerFechaHoraSoap(const QString &texto, const QString &campo)
{
    const QString limpio = texto.trimmed();
    // Blank text is a null date-time, which the writer sends back as nil.
    if (limpio.isEmpty())
        return {};
    // Tries the form with milliseconds first, then plain ISO. The result is turned into local time
    // whatever offset the text carried.
    QDateTime fecha = QDateTime::fromString(limpio, Qt::ISODateWithMs);
    if (!fecha.isValid())
        fecha = QDateTime::fromString(limpio, Qt::ISODate);
    if (!fecha.isValid())
        throw FaltaCliente(QStringLiteral("El valor de %1 no es una fecha y hora válida: %2").arg(campo, limpio.left(40)));
    return fecha.toLocalTime();
}

// --------------------------------------------------------------- reader ---

TQorLectorSoap::Nivel::Nivel(TQorLectorSoap &l) : lector(l)
{
    // The destructor does not run when the constructor throws, so depth is restored by hand before
    // each refusal.
    if (++lector.profundidad_ > lector.limites_.ProfundidadMaxima) {
        --lector.profundidad_;
        throw FaltaCliente(QStringLiteral("La petición supera la profundidad máxima de %1 niveles")
                               .arg(lector.limites_.ProfundidadMaxima));
    }
    // The budget is never given back: an object reached through the same href from many places is
    // charged once per read.
    if (--lector.presupuesto_ < 0) {
        --lector.profundidad_;
        throw FaltaCliente(QStringLiteral("La petición supera el máximo de %1 valores").arg(lector.limites_.ElementosMaximos));
    }
}

int TQorLectorSoap::Resolver(int nodo) const
{
    int n = nodo;
    // Every hop counts. A cycle such as a to b to a ends once ProfundidadMaxima hops are reached,
    // and only "#id" forms resolve, so any other href is refused.
    for (int saltos = 0; !doc_[n].Href.isEmpty(); ++saltos) {
        if (saltos >= limites_.ProfundidadMaxima)
            throw FaltaCliente(QStringLiteral("La petición tiene una cadena de referencias demasiado larga"));
        const QString &href = doc_[n].Href;
        const int destino = href.startsWith(QLatin1Char('#')) ? doc_.PorId(href.mid(1)) : -1;
        if (destino < 0)
            throw FaltaCliente(QStringLiteral("La referencia '%1' no existe en la petición").arg(href.left(40)));
        n = destino;
    }
    return n;
}

QString TQorLectorSoap::Texto(int nodo) const { return doc_[nodo].Texto; }

void TQorLectorSoap::LeerEscalar(int nodo, int &valor)
{
    // Blank means 0. toInt refuses both non-digits and values out of int range, and the error
    // shows at most 40 characters of the text.
    const QString texto = Texto(nodo).trimmed();
    if (texto.isEmpty()) {
        valor = 0;
        return;
    }
    bool ok = false;
    valor = texto.toInt(&ok);
    if (!ok)
        throw FaltaCliente(QStringLiteral("El valor de %1 no es un entero válido: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

void TQorLectorSoap::LeerEscalar(int nodo, bool &valor)
{
    const QString texto = Texto(nodo).trimmed();
    // Case-sensitive: "True" or "yes" is refused, and a blank is false.
    if (texto == QLatin1String("true") || texto == QLatin1String("1"))
        valor = true;
    else if (texto.isEmpty() || texto == QLatin1String("false") || texto == QLatin1String("0"))
        valor = false;
    else
        throw FaltaCliente(QStringLiteral("El valor de %1 no es un lógico válido: %2").arg(doc_[nodo].Nombre, texto.left(40)));
}

// Strings are kept exactly as sent, spaces included, unlike the trimmed numbers and booleans.
void TQorLectorSoap::LeerEscalar(int nodo, QString &valor) { valor = Texto(nodo); }

void TQorLectorSoap::LeerEscalar(int nodo, QDateTime &valor) { valor = LeerFechaHoraSoap(Texto(nodo), doc_[nodo].Nombre); }

void TQorLectorSoap::ComprobarLongitudDeclarada(int nodo) const
{
    // "ns:Tipo[n]": a declared length is never trusted for memory, but one
    // over the limit is refused at once.
    const QString &tipo = doc_[nodo].TipoLista;
    // For "NS2:TLinea[3]", the text between the last brackets is "3". Forms such as "[]" or
    // "[2,3]" fail toLongLong and are not checked here; LeerValor still counts the items as they
    // are read.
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

TQorEscritorSoap::TQorEscritorSoap(QByteArray *salida) : w_(salida)
{
    // All namespaces are declared once on the root with fixed prefixes, which every later element
    // with these URIs reuses.
    w_.writeStartDocument();
    w_.writeNamespace(kNsSoapEnvelope, QStringLiteral("SOAP-ENV"));
    w_.writeNamespace(kNsXsd, QStringLiteral("xsd"));
    w_.writeNamespace(kNsXsi, QStringLiteral("xsi"));
    w_.writeNamespace(kNsSoapCodificacion, QStringLiteral("SOAP-ENC"));
    w_.writeNamespace(kNsInterfazServicio, QStringLiteral("NS1"));
    w_.writeNamespace(kNsTiposServicio, QStringLiteral("NS2"));
    w_.writeStartElement(kNsSoapEnvelope, QStringLiteral("Envelope"));
    w_.writeStartElement(kNsSoapEnvelope, QStringLiteral("Body"));
    w_.writeAttribute(kNsSoapEnvelope, QStringLiteral("encodingStyle"), kNsSoapCodificacion);
}

void TQorEscritorSoap::EmpezarRespuesta(const QString &operacion)
{
    w_.writeStartElement(kNsInterfazServicio, operacion + QStringLiteral("Response"));
}

void TQorEscritorSoap::TerminarRespuesta()
{
    w_.writeEndElement(); // the answer element
    // Writing an object can queue more objects (its nested ones), and these are taken from the
    // front, so objects appear in id order. The closures hold pointers to the values given to
    // Escribir, which therefore must still exist when this runs.
    while (!pendientes_.empty()) {
        auto escribir = std::move(pendientes_.front());
        pendientes_.pop_front();
        escribir();
    }
    w_.writeEndElement(); // Body
    w_.writeEndElement(); // Envelope
    w_.writeEndDocument();
}

void TQorEscritorSoap::EscribirNulo(const QString &nombre)
{
    // Unqualified, like every field and part element.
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
    // An invalid date-time is written as nil, which LeerValor reads back as an invalid QDateTime.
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
    // For ("Lineas", "TLinea", 3) this writes arrayType "NS2:TLinea[3]".
    w_.writeAttribute(kNsSoapCodificacion, QStringLiteral("arrayType"),
                      QStringLiteral("NS2:%1[%2]").arg(tipoElemento).arg(cantidad));
}

void TQorEscritorSoap::EmpezarObjeto(const QString &tipo, const QString &id)
{
    w_.writeStartElement(kNsTiposServicio, tipo);
    // The id matches the "#n" href written earlier by Referencia.
    w_.writeAttribute(QStringLiteral("id"), id);
    w_.writeAttribute(kNsXsi, QStringLiteral("type"), QStringLiteral("NS2:") + tipo);
}

QByteArray TQorEscritorSoap::Falta(const QString &codigo, const QString &mensaje)
{
    // Uses its own writer and buffer, so a fault can be produced even when an answer was left half
    // written.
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
