#pragma once
// Client of the maker's update and support service: the interface
// Iws_qtsoft, its header TQorDatosApp (QorServicioSoporte.h), its types and
// GetIws_qtsoft, which builds the proxy. Operations and types follow the
// service's contract: interface namespace "urn:ws_qtsoftIntf-Iws_qtsoft",
// SOAPAction "<namespace>#<operation>", header and types in "urn:uTipos",
// fields in wire order.
//
// A call never throws: when the service cannot be reached, does not answer
// in time, answers something that is no SOAP message or a SOAP fault, the
// result comes back with Procesado false and the reason in Mensaje
// (SetIncidencia, which has no result, leaves it in UltimoError()). The
// service's own refusals arrive the same way, in its words.

#include "QorClienteSoapHttp.h"
#include "QorServicioSoporte.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

inline const QString kNsInterfazQtsoft = QStringLiteral("urn:ws_qtsoftIntf-Iws_qtsoft");
inline const QString kNsTiposQtsoft = QStringLiteral("urn:uTipos");

// Kinds of a reference table's columns.
enum class QorTipoCampoBD { wv_Integer, wv_Decimal, wv_VarChar, wv_LongText, wv_Boolean, wv_Date, wv_DateTime, wv_Time };

template <>
struct RasgosEnumeracionSoap<QorTipoCampoBD> {
    static constexpr const char *NombreTipo = "QorTipoCampoBD";
    static constexpr std::array<const char *, 8> Nombres{"wv_Integer", "wv_Decimal", "wv_VarChar", "wv_LongText",
                                                         "wv_Boolean", "wv_Date",    "wv_DateTime", "wv_Time"};
};

struct ArrayString : TQorListaSoap<QString> {
    static constexpr const char *NombreTipo = "ArrayString";
};

struct TQorResultadoActualizacionDisponible {
    static constexpr const char *NombreTipo = "TQorResultadoActualizacionDisponible";
    bool Actualizar = false; // a newer version exists
    QString Version;
    ArrayString Novedades; // the changes, one text per line
    QString DatosAct;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Actualizar", o.Actualizar);
        v("Version", o.Version);
        v("Novedades", o.Novedades);
        v("DatosAct", o.DatosAct);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorDatosTabla {
    static constexpr const char *NombreTipo = "TQorDatosTabla";
    QString Nombre;
    bool Crear = false;
    bool Actualizar = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Nombre", o.Nombre);
        v("Crear", o.Crear);
        v("Actualizar", o.Actualizar);
    }
};

struct TQorDatosCampoTabla {
    static constexpr const char *NombreTipo = "TQorDatosCampoTabla";
    QString Nombre;
    QorTipoCampoBD TipoCampo = QorTipoCampoBD::wv_Integer;
    int Tamanyo = 0;
    QString Predefinido; // default value
    bool Clave = false;  // primary key
    bool AutoIncrementar = false;
    bool Crear = false;
    bool Actualizar = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Nombre", o.Nombre);
        v("TipoCampo", o.TipoCampo);
        v("Tamanyo", o.Tamanyo);
        v("Predefinido", o.Predefinido);
        v("Clave", o.Clave);
        v("AutoIncrementar", o.AutoIncrementar);
        v("Crear", o.Crear);
        v("Actualizar", o.Actualizar);
    }
};

struct TQorDatosFichero {
    static constexpr const char *NombreTipo = "TQorDatosFichero";
    QString Nombre;      // file name
    QString Ruta;        // URL prefix the file is downloaded from
    int Tamanyo = 0;     // bytes
    QDateTime Fecha;     // the file's date and time; null when the service sends none
    bool Impreso = false; // a report template rather than a program file
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Nombre", o.Nombre);
        v("Ruta", o.Ruta);
        v("Tamanyo", o.Tamanyo);
        v("Fecha", o.Fecha);
        v("Impreso", o.Impreso);
    }
};

struct TListaDatosTabla : TQorListaSoap<TQorDatosTabla> {
    static constexpr const char *NombreTipo = "TListaDatosTabla";
};
struct TListaDatosCampoTabla : TQorListaSoap<TQorDatosCampoTabla> {
    static constexpr const char *NombreTipo = "TListaDatosCampoTabla";
};
struct TListaDatosFichero : TQorListaSoap<TQorDatosFichero> {
    static constexpr const char *NombreTipo = "TListaDatosFichero";
};

struct TQorResultadoListaDatosTabla {
    static constexpr const char *NombreTipo = "TQorResultadoListaDatosTabla";
    TListaDatosTabla ListaTablas;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListaTablas", o.ListaTablas);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorResultadoListaDatosCampoTabla {
    static constexpr const char *NombreTipo = "TQorResultadoListaDatosCampoTabla";
    TListaDatosCampoTabla ListaCampos;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListaCampos", o.ListaCampos);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorResultadoListaDatosFichero {
    static constexpr const char *NombreTipo = "TQorResultadoListaDatosFichero";
    TListaDatosFichero ListaFicheros;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListaFicheros", o.ListaFicheros);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

class Iws_qtsoft {
public:
    virtual ~Iws_qtsoft() = default;

    // GCadenaComprobacion: the enciphered request text.
    virtual TQorResultadoActualizacionDisponible ActualizacionDisponible(const QString &GCadenaComprobacion) = 0;
    virtual TQorResultadoListaDatosTabla GetListaTablas() = 0;
    virtual TQorResultadoListaDatosCampoTabla GetListaCampos(const QString &GNombreTabla) = 0;
    virtual TQorResultadoListaDatosFichero GetListaFicheros(const QString &GCadenaComprobacion) = 0;
    // GCadenaIncidencia: the enciphered incident report. The service
    // answers nothing; a failure leaves its text in UltimoError().
    virtual void SetIncidencia(const QString &GCadenaIncidencia) = 0;

    // The header sent with every call from now on (the SOAP-headers
    // interface of the proxy).
    virtual void EnviarCabecera(const TQorDatosApp &cabecera) = 0;
    // The text of the last call's failure, empty after one that worked.
    virtual QString UltimoError() const = 0;
};

// Defaults on the local machine, used when the address is empty.
QString DireccionWSDLQtsoftPorDefecto();     // http://localhost/qtsoft/wsdl/Iws_qtsoft
QString DireccionSoapQtsoftPorDefecto();     // http://localhost/qtsoft/soap/Iws_qtsoft

// The proxy. With UseWSDL, Addr is the WSDL's address (service
// "Iws_qtsoftservice", port "Iws_qtsoftPort"); else it is the endpoint.
// HTTPRIO: the remote-interface object to use (its transport options, for
// instance); one is made when none is given, which gives up a service that
// does not connect within 3 s or keeps silent for 4 s. The proxy owns it.
std::unique_ptr<Iws_qtsoft> GetIws_qtsoft(bool UseWSDL = false, const QString &Addr = QString(),
                                          std::unique_ptr<TQorClienteSoapHttp> HTTPRIO = nullptr);

// The message service's incident reports go through this client from now
// on (the factory of IQorServicioSoporte), with the proxy's short waits.
void RegistrarServicioSoporte();
