#pragma once
// Client of the online shop's service: the port type VendaliaPortType, its
// types, GetVendaliaPortType, which builds the proxy, and the shop's
// settings (table `vendalia`). Operations, types and namespace follow the
// shop service's contract: everything in "urn:vendaliacwsdl", SOAPAction
// "urn:vendaliacwsdl#<operation>", requests in ISO-8859-1, fields in wire
// order.
//
// A call never throws: a transport failure, a time-out, an answer that is
// no SOAP message or a SOAP fault comes back as a TWsResultado with
// Procesado false and the reason in Descripcion, as the shop's own refusals
// do (hola_mundo and suma, which have no such result, leave it in
// UltimoError()).
//
// The shop password is read from the table as it is stored and sent as it
// is: it is never logged nor shown.

#include "QorClienteSoapHttp.h"

#include <QString>

#include <memory>

class TQorConnection;

inline const QString kNsVendalia = QStringLiteral("urn:vendaliacwsdl");

struct TWsUsuario {
    static constexpr const char *NombreTipo = "TWsUsuario";
    QString Usuario;
    QString Password;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Usuario", o.Usuario);
        v("Password", o.Password);
    }
};

// The texts of an article in one language.
struct TWsTextosArticulo {
    static constexpr const char *NombreTipo = "TWsTextosArticulo";
    QString Idioma;
    QString Nombre;
    QString Descripcion;
    QString DescripcionCorta;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Idioma", o.Idioma);
        v("Nombre", o.Nombre);
        v("Descripcion", o.Descripcion);
        v("DescripcionCorta", o.DescripcionCorta);
    }
};

struct TWsArrayOfTextosArticulo : TQorListaSoap<TWsTextosArticulo> {
    static constexpr const char *NombreTipo = "TWsArrayOfTextosArticulo";
};

// Prices travel with a point as decimal separator and no thousands
// separator (PrecioVendalia).
struct TWsArticulo {
    static constexpr const char *NombreTipo = "TWsArticulo";
    qint64 Id = 0; // the article's id
    QString Referencia;
    qint64 Publicar = 0; // 1 publish, 0 withdraw
    QString Categoria;
    QString Proveedor;
    QString Fabricante;
    QString PrecioMayorista;
    QString PrecioBruto;
    QString PorcenImpuesto;
    QString PrecioNeto;
    TWsArrayOfTextosArticulo Descripciones;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Referencia", o.Referencia);
        v("Publicar", o.Publicar);
        v("Categoria", o.Categoria);
        v("Proveedor", o.Proveedor);
        v("Fabricante", o.Fabricante);
        v("PrecioMayorista", o.PrecioMayorista);
        v("PrecioBruto", o.PrecioBruto);
        v("PorcenImpuesto", o.PorcenImpuesto);
        v("PrecioNeto", o.PrecioNeto);
        v("Descripciones", o.Descripciones);
    }
};

struct TWsImagenArticulo {
    static constexpr const char *NombreTipo = "TWsImagenArticulo";
    qint64 IdArticulo = 0;
    qint64 IdImagen = 0;
    qint64 Portada = 0; // 1 for the main picture
    QString NombreImagen;
    QString Imagen; // the JPEG file's bytes in Base64
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("IdArticulo", o.IdArticulo);
        v("IdImagen", o.IdImagen);
        v("Portada", o.Portada);
        v("NombreImagen", o.NombreImagen);
        v("Imagen", o.Imagen);
    }
};

struct TWsResultado {
    static constexpr const char *NombreTipo = "TWsResultado";
    bool Procesado = false;
    QString Descripcion; // the shop's message when not processed
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Procesado", o.Procesado);
        v("Descripcion", o.Descripcion);
    }
};

class VendaliaPortType {
public:
    virtual ~VendaliaPortType() = default;

    virtual QString hola_mundo() = 0;
    virtual qint64 suma(qint64 A, qint64 B) = 0;
    virtual TWsResultado PostArticulo(const TWsUsuario &Usuario, const TWsArticulo &Articulo) = 0;
    virtual TWsResultado PostImagenArticulo(const TWsUsuario &Usuario, const TWsImagenArticulo &ImagenArticulo) = 0;
    virtual TWsResultado DelImagenArticulo(const TWsUsuario &Usuario, const TWsImagenArticulo &ImagenArticulo) = 0;

    // The text of the last call's failure, empty after one that worked.
    virtual QString UltimoError() const = 0;
};

// The default shop-service address, used when the address is empty.
QString DireccionWSDLVendaliaPorDefecto(); // http://localhost/server.php?wsdl
QString DireccionSoapVendaliaPorDefecto(); // http://localhost/server.php

// The proxy. With UseWSDL, Addr is the WSDL's address (service "Vendalia",
// port "VendaliaPort"); else it is the endpoint. HTTPRIO: the
// remote-interface object to use; one is made when none is given. The proxy
// owns it.
std::unique_ptr<VendaliaPortType> GetVendaliaPortType(bool UseWSDL = false, const QString &Addr = QString(),
                                                      std::unique_ptr<TQorClienteSoapHttp> HTTPRIO = nullptr);

// The first row of table `vendalia`.
struct TQorConfiguracionVendalia {
    QString url; // the shop service's WSDL; empty: no shop
    QString usuario;
    QString password; // as stored; never logged nor shown
    bool Configurada() const { return !url.trimmed().isEmpty(); }
    TWsUsuario Usuario() const { return {usuario, password}; }
};
// Empty when the table has no row. Throws EQorErrorBaseDatos when it
// cannot be read.
TQorConfiguracionVendalia LeerConfiguracionVendalia(TQorConnection *conexion);

// A program amount ("1.234,50") as the shop takes it ("1234.50"): thousands
// points dropped, the decimal comma turned into a point.
QString PrecioVendalia(const QString &importe);
// The price before tax of a price with tax: neto / (1 + porcentaje / 100)
// with six decimals, as the shop takes it.
QString PrecioBrutoVendalia(double neto, double porcentaje);
