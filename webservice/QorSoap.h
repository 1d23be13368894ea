#pragma once
// The web service's SOAP layer: SOAP 1.1, RPC style with section-5 encoding.
//
// A request is read into a compact element tree (TQorDocumentoSoap) under
// limits against hostile input; values are then read from the tree into the
// service's types (TQorLectorSoap), inline or through href, with or without
// xsi:type. Answers are written with every object as a top-level
// multi-reference element (TQorEscritorSoap). Which fields a type has, in
// which order, comes from the type's own Campos() list (QorTiposServicio.h):
// the reader, the writer and the WSDL's type table (TQorTablaTiposSoap) all
// walk that one list.

#include "QorExcepcion.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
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
inline const QString kNsTiposServicio = QStringLiteral("urn:utipos");
inline const QString kNsInterfazServicio = QStringLiteral("urn:ws_corvenaIntf-Iws_corvena");

// Limits against hostile requests. Every refusal is a SOAP fault.
struct TQorLimitesSoap {
    qint64 TamanoMaximoPeticion = 32 * 1024 * 1024; // bytes of the request body
    int ProfundidadMaxima = 64;                      // element nesting and href chains
    int LongitudMaximaLista = 10000;                 // items of one array
    qint64 LongitudMaximaTexto = 16 * 1024 * 1024;   // characters of one value (pictures travel as Base64)
    int ElementosMaximos = 100000;                   // elements of the request, and values read from it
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

// --------------------------------------------------------------- request ---

class TQorDocumentoSoap {
public:
    struct Nodo {
        QString Espacio;    // namespace URI
        QString Nombre;     // local name
        QString Texto;      // character data directly inside the element
        QString Id;         // attribute id
        QString Href;       // attribute href ("#id")
        QString TipoLista;  // SOAP-ENC:arrayType
        bool Nulo = false;  // xsi:nil
        int Padre = -1;
        QVector<int> Hijos;
    };

    // Throws EQorFaltaSoap for a body over the size limit, XML that is not
    // well formed, a DTD or entity declaration, or one over the limits.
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
concept TipoEscalarSoap = std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString> ||
                          std::is_same_v<T, QDateTime>;

// The XML Schema name of a scalar ("int", "string", "boolean", "dateTime").
template <TipoEscalarSoap T>
constexpr const char *TipoXsdEscalar()
{
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<T, QString>)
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
    void LeerEscalar(int nodo, bool &valor);
    void LeerEscalar(int nodo, QString &valor);
    void LeerEscalar(int nodo, QDateTime &valor);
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

class TQorEscritorSoap {
public:
    // Starts the envelope and the body in `salida`.
    explicit TQorEscritorSoap(QByteArray *salida);

    void EmpezarRespuesta(const QString &operacion); // <NS1:OperacionResponse>
    // Closes the answer element, writes the pending multi-reference objects
    // and closes body and envelope.
    void TerminarRespuesta();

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
        } else if constexpr (TipoListaSoap<T>) {
            using E = typename T::Elemento;
            static_assert(TipoObjetoSoap<E>, "las listas del servicio son de objetos");
            EmpezarLista(nombre, QLatin1String(E::NombreTipo), valor.size());
            for (const E &elemento : valor)
                Referencia(QStringLiteral("item"), elemento);
            w_.writeEndElement();
        } else {
            static_assert(TipoObjetoSoap<T>, "tipo sin lista de campos");
            Referencia(nombre, valor);
        }
    }

    // A SOAP 1.1 fault envelope.
    static QByteArray Falta(const QString &codigo, const QString &mensaje);

private:
    // <nombre href="#n"/> now, the object itself after the answer element.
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

    void EscribirNulo(const QString &nombre);
    void EscribirEscalar(const QString &nombre, int valor);
    void EscribirEscalar(const QString &nombre, bool valor);
    void EscribirEscalar(const QString &nombre, const QString &valor);
    void EscribirEscalar(const QString &nombre, const QDateTime &valor);
    void EmpezarLista(const QString &nombre, const QString &tipoElemento, qsizetype cantidad);
    void EmpezarObjeto(const QString &tipo, const QString &id);

    QXmlStreamWriter w_;
    int siguienteId_ = 1;
    std::deque<std::function<void()>> pendientes_;
};

// ------------------------------------------------------------ type table ---

// The types of "urn:utipos" as the WSDL describes them.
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
