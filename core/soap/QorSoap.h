#pragma once
// The program's SOAP layer: SOAP 1.1, RPC style with section-5 encoding,
// shared by the web service (server side) and the clients of remote
// services (TQorClienteSoapHttp).
//
// A message is read into a compact element tree (TQorDocumentoSoap) under
// limits against hostile input; values are then read from the tree into the
// contract's types (TQorLectorSoap), inline or through href, with or without
// xsi:type. Messages are written by TQorEscritorSoap: the server's answers
// with every object as a top-level multi-reference element, a client's
// requests with objects inline. Which fields a type has, in which order,
// comes from the type's own Campos() list: the reader, the writer and the
// WSDL's type table (TQorTablaTiposSoap) all walk that one list. The
// namespaces of a contract (its interface and its types) are given to the
// writer; the reader matches elements by local name.

#include "QorExcepcion.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <QXmlStreamWriter>

#include <deque>
#include <functional>
#include <optional>
#include <type_traits>

inline const QString kNsSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kNsSoapCodificacion = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString kNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// The two namespaces of a contract: its operations and its types (they may
// be the same).
struct TQorEspaciosSoap {
    QString Interfaz;
    QString Tipos;
};

// Base of the list types: a dynamic array of the element type, written as a
// SOAP-ENC array under the list's own type name.
template <class T>
struct TQorListaSoap : QList<T> {
    using Elemento = T;
};

// An enumeration travels as the name of its value. Specialise with the
// type's name and the names of its values in order:
//   template <> struct RasgosEnumeracionSoap<E> {
//       static constexpr const char *NombreTipo = "E";
//       static constexpr std::array<const char *, 2> Nombres{"a", "b"};
//   };
template <class T>
struct RasgosEnumeracionSoap;

// Limits against hostile messages (a request to the service, an answer to a
// client). The service answers every refusal with a SOAP fault.
struct TQorLimitesSoap {
    qint64 TamanoMaximoPeticion = 32 * 1024 * 1024; // bytes of the request body
    int ProfundidadMaxima = 64;                      // element nesting and href chains
    int LongitudMaximaLista = 10000;                 // items of one array
    qint64 LongitudMaximaTexto = 16 * 1024 * 1024;   // characters of one value (pictures travel as Base64)
    int ElementosMaximos = 100000;                   // elements of the request, and values read from it
    // Elements (by local name) whose values are Base64, the pictures of a
    // contract whose other texts are short, with a limit of their own that
    // may pass LongitudMaximaTexto. It counts their Base64 characters only:
    // the line breaks a client wraps them in (CR, LF, written or as
    // references such as "&#13;") are skipped by the decoder, and a picture
    // is the same picture however it is wrapped.
    QHash<QString, qint64> LongitudMaximaBase64;

    qint64 LongitudMaximaDe(const QString &elemento) const
    {
        const auto it = LongitudMaximaBase64.constFind(elemento);
        return it == LongitudMaximaBase64.constEnd() ? LongitudMaximaTexto : *it;
    }
    bool EsBase64(const QString &elemento) const { return LongitudMaximaBase64.contains(elemento); }
};

// A refusal answered as a SOAP fault. Codigo is the fault code's local name
// ("Client" for a bad request, "Server" for a failure of the service,
// "VersionMismatch" for another envelope).
class EQorFaltaSoap : public EQorExcepcion {
public:
    EQorFaltaSoap(QString codigo, QString mensaje) : EQorExcepcion(std::move(mensaje)), codigo_(std::move(codigo)) {}
    const QString &Codigo() const { return codigo_; }

private:
    QString codigo_;
};

// --------------------------------------------------------------- message ---

class TQorDocumentoSoap {
public:
    struct Nodo {
        QString Espacio;    // namespace URI
        QString Nombre;     // local name
        QString Texto;      // character data directly inside the element
        // A long text of plain ASCII right after the start tag (a picture in
        // Base64), taken from the body as it stands, line ends made "\n";
        // it comes before Texto.
        QByteArray TextoBytes;
        QString Id;         // attribute id
        QString Href;       // attribute href ("#id")
        QString TipoLista;  // SOAP-ENC:arrayType
        bool Nulo = false;  // xsi:nil
        int Padre = -1;
        QVector<int> Hijos;
    };

    // Throws EQorFaltaSoap for a body over the size limit, XML that is not
    // well formed, a DTD or entity declaration, or one over the limits. A
    // value over its element's length limit is refused before the parser
    // copies it (a look at the raw body first), so that a hostile request
    // costs no more than its body. A long text of plain ASCII without
    // references right after a start tag never goes through the parser: it
    // is copied from the body into TextoBytes once (the parser would hold
    // it whole in UTF-16, and the node once more).
    static TQorDocumentoSoap Leer(const QByteArray &xml, const TQorLimitesSoap &limites);

    const Nodo &operator[](int indice) const { return nodos_.at(indice); }
    int Cantidad() const { return static_cast<int>(nodos_.size()); }
    // First child with that local name, -1 when there is none.
    int Hijo(int nodo, const QString &nombre) const;
    // The element whose id is the given one (without '#'), -1 when none.
    int PorId(const QString &id) const { return ids_.value(id, -1); }

private:
    std::deque<Nodo> nodos_; // grows without copying what it holds
    QHash<QString, int> ids_;
};

// ------------------------------------------------------------ type kinds ---

template <class T>
struct EsOpcionalSoap : std::false_type {};
template <class T>
struct EsOpcionalSoap<std::optional<T>> : std::true_type {};

template <class T>
concept TipoListaSoap = requires { typename T::Elemento; T::NombreTipo; };
template <class T>
concept TipoObjetoSoap = !TipoListaSoap<T> && requires { T::NombreTipo; };
template <class T>
concept TipoEnumeracionSoap = std::is_enum_v<T> && requires { RasgosEnumeracionSoap<T>::Nombres; };
// QByteArray is a string kept as UTF-8 bytes: a long Base64 text (a picture)
// read with no UTF-16 copy.
template <class T>
concept TipoEscalarSoap = std::is_same_v<T, int> || std::is_same_v<T, qint64> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, QString> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QDateTime>;

// The XML Schema name of a scalar ("int", "long", "string", "boolean", "dateTime").
template <TipoEscalarSoap T>
constexpr const char *TipoXsdEscalar()
{
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, qint64>)
        return "long";
    else if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>)
        return "string";
    else
        return "dateTime";
}

// Date-times travel as XML Schema date-times with the local offset.
QString FechaHoraSoap(const QDateTime &fecha);
// Null for an empty text; throws EQorFaltaSoap for one that is no date-time.
QDateTime LeerFechaHoraSoap(const QString &texto, const QString &campo);

// ---------------------------------------------------------------- reader ---

class TQorLectorSoap {
public:
    TQorLectorSoap(const TQorDocumentoSoap &documento, const TQorLimitesSoap &limites)
        : doc_(documento), limites_(limites), presupuesto_(limites.ElementosMaximos)
    {
    }

    // Reads the value carried by element `nodo` (following href) into `valor`.
    // A nil object leaves the default value; absent fields keep theirs.
    template <class T>
    void Leer(int nodo, T &valor)
    {
        Nivel nivel(*this);
        const int n = Resolver(nodo);
        if constexpr (EsOpcionalSoap<T>::value) {
            if (doc_[n].Nulo) {
                valor.reset();
                return;
            }
            valor.emplace();
            LeerValor(n, *valor);
        } else {
            LeerValor(n, valor);
        }
    }

    // The child `nombre` of element `nodo`, when present.
    template <class T>
    void LeerHijo(int nodo, const char *nombre, T &valor)
    {
        const int hijo = doc_.Hijo(nodo, QLatin1String(nombre));
        if (hijo >= 0)
            Leer(hijo, valor);
    }

    const TQorDocumentoSoap &Documento() const { return doc_; }

private:
    struct Nivel {
        explicit Nivel(TQorLectorSoap &l);
        ~Nivel() { --lector.profundidad_; }
        TQorLectorSoap &lector;
    };

    int Resolver(int nodo) const;
    QString Texto(int nodo) const;
    void LeerEscalar(int nodo, int &valor);
    void LeerEscalar(int nodo, qint64 &valor);
    void LeerEscalar(int nodo, bool &valor);
    void LeerEscalar(int nodo, QString &valor);
    void LeerEscalar(int nodo, QByteArray &valor);
    void LeerEscalar(int nodo, QDateTime &valor);
    // The index of the value named by the element's text (or given as its
    // number).
    int LeerEnumeracion(int nodo, const char *const *nombres, int cantidad) const;
    void ComprobarLongitudDeclarada(int nodo) const;
    [[noreturn]] void ListaDemasiadoLarga() const;

    template <class T>
    void LeerValor(int n, T &valor)
    {
        if constexpr (TipoEscalarSoap<T>) {
            if (doc_[n].Nulo)
                valor = T{};
            else
                LeerEscalar(n, valor);
        } else if constexpr (TipoEnumeracionSoap<T>) {
            using R = RasgosEnumeracionSoap<T>;
            valor = doc_[n].Nulo ? T{}
                                 : static_cast<T>(LeerEnumeracion(n, R::Nombres.data(), static_cast<int>(R::Nombres.size())));
        } else if constexpr (TipoListaSoap<T>) {
            valor.clear();
            if (doc_[n].Nulo)
                return;
            ComprobarLongitudDeclarada(n);
            for (int hijo : doc_[n].Hijos) {
                if (valor.size() >= limites_.LongitudMaximaLista)
                    ListaDemasiadoLarga();
                valor.append(typename T::Elemento{});
                Leer(hijo, valor.back());
            }
        } else {
            static_assert(TipoObjetoSoap<T>, "tipo sin lista de campos");
            if (doc_[n].Nulo)
                return;
            T::Campos(valor, [&](const char *nombre, auto &campo) { LeerHijo(n, nombre, campo); });
        }
    }

    const TQorDocumentoSoap &doc_;
    const TQorLimitesSoap &limites_;
    int profundidad_ = 0;
    int presupuesto_; // values left to read: a shared href cannot multiply the work
};

// ---------------------------------------------------------------- writer ---

struct TQorOpcionesEscrituraSoap {
    // ISO-8859-1 instead of UTF-8: characters outside it travel as
    // character references.
    bool Latin1 = false;
    // Objects written where they are used (a client's requests) instead of
    // as top-level multi-reference elements (the server's answers).
    bool ObjetosEnLinea = false;
};

class TQorEscritorSoap {
public:
    // Starts the envelope; the whole message reaches `salida` when it is
    // finished (TerminarRespuesta / TerminarPeticion).
    TQorEscritorSoap(QByteArray *salida, TQorEspaciosSoap espacios, TQorOpcionesEscrituraSoap opciones = {});

    // A header entry of the contract's types; only before the body.
    template <class T>
    void EscribirCabecera(const T &objeto)
    {
        static_assert(TipoObjetoSoap<T>, "una cabecera es un objeto");
        if (!cabeceraAbierta_) {
            w_.writeStartElement(kNsSoapEnvelope, QStringLiteral("Header"));
            cabeceraAbierta_ = true;
        }
        w_.writeStartElement(espacios_.Tipos, QLatin1String(T::NombreTipo));
        w_.writeAttribute(kNsXsi, QStringLiteral("type"), TipoCalificado(T::NombreTipo));
        T::Campos(objeto, [this](const char *campo, const auto &valor) { Escribir(QLatin1String(campo), valor); });
        w_.writeEndElement();
    }

    void EmpezarRespuesta(const QString &operacion); // <NS1:OperacionResponse>
    void EmpezarPeticion(const QString &operacion);  // <NS1:Operacion>
    // Closes the operation's element, writes the pending multi-reference
    // objects and closes body and envelope.
    void TerminarRespuesta();
    void TerminarPeticion() { TerminarRespuesta(); }

    template <class T>
    void Escribir(const QString &nombre, const T &valor)
    {
        if constexpr (EsOpcionalSoap<T>::value) {
            if (!valor)
                EscribirNulo(nombre);
            else
                Escribir(nombre, *valor);
        } else if constexpr (TipoEscalarSoap<T>) {
            EscribirEscalar(nombre, valor);
        } else if constexpr (TipoEnumeracionSoap<T>) {
            using R = RasgosEnumeracionSoap<T>;
            const auto indice = static_cast<std::size_t>(valor);
            EscribirValorTipado(nombre, TipoCalificado(R::NombreTipo),
                                indice < R::Nombres.size() ? QLatin1String(R::Nombres[indice]) : QLatin1String());
        } else if constexpr (TipoListaSoap<T>) {
            using E = typename T::Elemento;
            if constexpr (TipoEscalarSoap<E>) {
                EmpezarLista(nombre, QStringLiteral("xsd:") + QLatin1String(TipoXsdEscalar<E>()), valor.size());
                for (const E &elemento : valor)
                    EscribirEscalar(QStringLiteral("item"), elemento);
            } else {
                static_assert(TipoObjetoSoap<E>, "lista de un tipo sin lista de campos");
                EmpezarLista(nombre, TipoCalificado(E::NombreTipo), valor.size());
                for (const E &elemento : valor)
                    Objeto(QStringLiteral("item"), elemento);
            }
            w_.writeEndElement();
        } else {
            static_assert(TipoObjetoSoap<T>, "tipo sin lista de campos");
            Objeto(nombre, valor);
        }
    }

    // A SOAP 1.1 fault envelope.
    static QByteArray Falta(const QString &codigo, const QString &mensaje);

private:
    template <class T>
    void Objeto(const QString &nombre, const T &objeto)
    {
        if (!opciones_.ObjetosEnLinea) {
            Referencia(nombre, objeto);
            return;
        }
        w_.writeStartElement(nombre);
        w_.writeAttribute(kNsXsi, QStringLiteral("type"), TipoCalificado(T::NombreTipo));
        T::Campos(objeto, [this](const char *campo, const auto &valor) { Escribir(QLatin1String(campo), valor); });
        w_.writeEndElement();
    }

    // <nombre href="#n"/> now, the object itself after the operation's element.
    template <class T>
    void Referencia(const QString &nombre, const T &objeto)
    {
        const QString id = QString::number(siguienteId_++);
        w_.writeStartElement(nombre);
        w_.writeAttribute(QStringLiteral("href"), QLatin1Char('#') + id);
        w_.writeEndElement();
        const T *p = &objeto;
        pendientes_.push_back([this, p, id] {
            EmpezarObjeto(QLatin1String(T::NombreTipo), id);
            T::Campos(*p, [this](const char *campo, const auto &valor) { Escribir(QLatin1String(campo), valor); });
            w_.writeEndElement();
        });
    }

    QString TipoCalificado(const char *tipo) const { return prefijoTipos_ + QLatin1Char(':') + QLatin1String(tipo); }
    void EmpezarCuerpo();
    void EscribirNulo(const QString &nombre);
    void EscribirEscalar(const QString &nombre, int valor);
    void EscribirEscalar(const QString &nombre, qint64 valor);
    void EscribirEscalar(const QString &nombre, bool valor);
    void EscribirEscalar(const QString &nombre, const QString &valor);
    void EscribirEscalar(const QString &nombre, const QByteArray &valor) { EscribirEscalar(nombre, QString::fromUtf8(valor)); }
    void EscribirEscalar(const QString &nombre, const QDateTime &valor);
    void EscribirValorTipado(const QString &nombre, const QString &tipo, const QString &texto);
    void EmpezarLista(const QString &nombre, const QString &tipoElemento, qsizetype cantidad);
    void EmpezarObjeto(const QString &tipo, const QString &id);

    QByteArray *salida_;
    TQorEspaciosSoap espacios_;
    TQorOpcionesEscrituraSoap opciones_;
    QString prefijoTipos_;
    QString texto_; // the message until it is finished and encoded
    QXmlStreamWriter w_;
    bool cabeceraAbierta_ = false;
    bool cuerpoAbierto_ = false;
    int siguienteId_ = 1;
    std::deque<std::function<void()>> pendientes_;
};

// ------------------------------------------------------------ type table ---

// The types of a contract as its WSDL describes them.
struct TQorCampoTablaSoap {
    QString Nombre;
    QString Tipo; // "xsd:int" ... or "tns:<type>" for a type of the table
};
struct TQorTipoTablaSoap {
    QString Nombre;
    bool EsLista = false;
    QString TipoElemento; // lists: the element type's name
    QVector<TQorCampoTablaSoap> Campos;
};

class TQorTablaTiposSoap {
public:
    // Adds T and every type it refers to (once); returns how a field or a
    // part of type T is written: "xsd:<scalar>" or "tns:<type>".
    template <class T>
    QString Registrar()
    {
        if constexpr (EsOpcionalSoap<T>::value) {
            return Registrar<typename T::value_type>();
        } else if constexpr (TipoEscalarSoap<T>) {
            return QStringLiteral("xsd:") + QLatin1String(TipoXsdEscalar<T>());
        } else if constexpr (TipoEnumeracionSoap<T>) {
            return QStringLiteral("tns:") + QLatin1String(RasgosEnumeracionSoap<T>::NombreTipo);
        } else {
            const QString nombre = QLatin1String(T::NombreTipo);
            if (!indices_.contains(nombre)) {
                indices_.insert(nombre, tipos_.size());
                tipos_.append(TQorTipoTablaSoap{nombre, TipoListaSoap<T>, {}, {}});
                const int indice = tipos_.size() - 1;
                if constexpr (TipoListaSoap<T>) {
                    Registrar<typename T::Elemento>();
                    tipos_[indice].TipoElemento = QLatin1String(T::Elemento::NombreTipo);
                } else {
                    T muestra{};
                    QVector<TQorCampoTablaSoap> campos;
                    T::Campos(muestra, [&](const char *campo, auto &valor) {
                        campos.append({QLatin1String(campo), Registrar<std::decay_t<decltype(valor)>>()});
                    });
                    tipos_[indice].Campos = campos;
                }
            }
            return QStringLiteral("tns:") + nombre;
        }
    }

    const QVector<TQorTipoTablaSoap> &Tipos() const { return tipos_; }
    const TQorTipoTablaSoap *Buscar(const QString &nombre) const
    {
        const int i = indices_.value(nombre, -1);
        return i < 0 ? nullptr : &tipos_.at(i);
    }

private:
    QVector<TQorTipoTablaSoap> tipos_;
    QHash<QString, int> indices_;
};
