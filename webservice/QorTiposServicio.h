/*
 * Declares the SOAP types of the service as plain structs, each naming itself on the wire through
 * NombreTipo and exposing its fields through a static Campos that calls a visitor once per field,
 * passing the wire name and a reference to the member. The v(...) calls are the contract: the
 * order of those calls, not the order of the member declarations, is what the wire sees. List
 * types only wrap TQorListaSoap under a name of their own, and most result types put their payload
 * before Procesado and Mensaje. Two free functions at the end translate the service's integer
 * document codes to TQorTipoMaestroDetalle kinds and back.
 */
#pragma once
// The remotable types of the web service, namespace "urn:utipos": what the
// mobile till sends and receives. Type names, field names and the order of
// the fields are the wire contract and must not change.
//
// Each type lists its fields once, in wire order, in Campos(); the SOAP layer
// builds its type table (decoder, encoder, WSDL) from that list. A nested
// object is optional (absent or nil on the wire); a list is a QList of its
// element type under its own type name.

#include "QorSoap.h"
#include "QorTipoMaestroDetalle.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The service's namespaces: its types and its interface.
inline const QString kNsTiposServicio = QStringLiteral("urn:utipos");
// Both namespace constants are C++17 inline variables, so every file that includes this header
// shares one QString object for each instead of holding its own copy.
inline const QString kNsInterfazServicio = QStringLiteral("urn:ws_corvenaIntf-Iws_corvena");

// The login header every call carries.
struct TQorDatosLogIn {
    // NombreTipo is the name the type carries on the wire; every type here uses its C++ name
    // except TQorDatosDocumentoServicio, so check there before assuming the two match.
    static constexpr const char *NombreTipo = "TQorDatosLogIn";
    QString Usuario;
    QString Password; // in plain text; the server enciphers it before comparing
    // v gets each field's wire name and a reference to the member; S is deduced, so one list
    // serves both a const object, to read from, and a mutable one, to fill.
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Usuario", o.Usuario);
        v("Password", o.Password);
    }
};

// One picture of an article; in this header it appears only as the element of TListadoDatosImagen,
// which TQorDatosArticulo carries in Imagenes.
struct TQorDatosImagenArticulo {
    static constexpr const char *NombreTipo = "TQorDatosImagenArticulo";
    int Id = 0;
    int Id_Articulo = 0;
    QString Nombre;
    // A bool here, while TQorDatosArticulo has a QString field under the same wire name Portada:
    // field names belong to their type, so each is handled as its own C++ type.
    bool Portada = false;
    QByteArray ImagenBase64; // kept as bytes: a picture's text is never copied to UTF-16
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Id_Articulo", o.Id_Articulo);
        v("Nombre", o.Nombre);
        v("Portada", o.Portada);
        // ImagenBase64 is the only QByteArray field in the contract, so the visitor must accept
        // QByteArray as well as QString; TQorResultadoImagenArticulo sends its picture as a
        // QString instead.
        v("ImagenBase64", o.ImagenBase64);
    }
};
// Adds nothing to TQorListaSoap<TQorDatosImagenArticulo> but NombreTipo; every list type below
// follows the same pattern, so a new list needs only a new struct with its own name.
struct TListadoDatosImagen : TQorListaSoap<TQorDatosImagenArticulo> {
    static constexpr const char *NombreTipo = "TListadoDatosImagen";
};

// An Id with its text and a flag, the element of TListadoRegistroCombo, which TQorDatosArticulo
// uses for five of its lists.
struct TQorRegistroCombo {
    static constexpr const char *NombreTipo = "TQorRegistroCombo";
    int Id = 0;
    QString Descripcion;
    bool Predeterminado = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Descripcion", o.Descripcion);
        v("Predeterminado", o.Predeterminado);
    }
};
struct TListadoRegistroCombo : TQorListaSoap<TQorRegistroCombo> {
    static constexpr const char *NombreTipo = "TListadoRegistroCombo";
};

// An article as one record: texts next to Ref_ ints of the same stem (Estado and Ref_Estado,
// Proveedor and Ref_Proveedor, and so on), the amounts as text, then the pictures and five option
// lists.
struct TQorDatosArticulo {
    static constexpr const char *NombreTipo = "TQorDatosArticulo";
    int ID = 0;
    QString Referencia;
    QString Estado;
    int Ref_Estado = 0;
    QString Descripcion;
    QString DescripcionLarga;
    QString Proveedor;
    int Ref_Proveedor = 0;
    QString Categoria;
    int Ref_Categoria = 0;
    QString Composicion;
    int Ref_Composicion = 0;
    // Stock and the Importe and Porcentaje fields down to ImporteIVA are QString, so these numbers
    // cross the wire as text in whatever format the sender writes them.
    QString Stock;
    QString Portada;
    QString ImporteNeto;
    QString ImporteCoste;
    QString ImporteBase;
    QString PorcentajeIVA;
    int Ref_PorcentajeIVA = 0;
    QString ImporteIVA;
    // SyncWeb and Mostrar_En_TPV travel as int here, while TQorFiltrosArticulos filters on
    // Mostrar_En_TPV as text.
    int SyncWeb = 0;
    int Mostrar_En_TPV = 0;
    // The pictures and the five option lists are held by value, not as optional, so an article
    // always has them, empty when there are none.
    TListadoDatosImagen Imagenes;
    TListadoRegistroCombo LProveedores;
    TListadoRegistroCombo LCategorias;
    TListadoRegistroCombo LEstados;
    TListadoRegistroCombo LComposiciones;
    TListadoRegistroCombo LTipoImpuestos;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ID", o.ID);
        v("Referencia", o.Referencia);
        v("Estado", o.Estado);
        v("Ref_Estado", o.Ref_Estado);
        v("Descripcion", o.Descripcion);
        v("DescripcionLarga", o.DescripcionLarga);
        v("Proveedor", o.Proveedor);
        v("Ref_Proveedor", o.Ref_Proveedor);
        v("Categoria", o.Categoria);
        v("Ref_Categoria", o.Ref_Categoria);
        v("Composicion", o.Composicion);
        v("Ref_Composicion", o.Ref_Composicion);
        v("Stock", o.Stock);
        v("Portada", o.Portada);
        v("ImporteNeto", o.ImporteNeto);
        v("ImporteCoste", o.ImporteCoste);
        v("ImporteBase", o.ImporteBase);
        v("PorcentajeIVA", o.PorcentajeIVA);
        v("Ref_PorcentajeIVA", o.Ref_PorcentajeIVA);
        v("ImporteIVA", o.ImporteIVA);
        v("SyncWeb", o.SyncWeb);
        v("Mostrar_En_TPV", o.Mostrar_En_TPV);
        v("Imagenes", o.Imagenes);
        v("LProveedores", o.LProveedores);
        v("LCategorias", o.LCategorias);
        v("LEstados", o.LEstados);
        v("LComposiciones", o.LComposiciones);
        v("LTipoImpuestos", o.LTipoImpuestos);
    }
};

// Filter texts: an empty text does not filter.
struct TQorFiltrosArticulos {
    static constexpr const char *NombreTipo = "TQorFiltrosArticulos";
    QString Referencia;
    QString Descripcion;
    // Ref_Categoria, Ref_Almacen, Ref_Tarifa and Mostrar_En_TPV are text here though int in the
    // article types, which lets an empty text mean no filter; any other text has to be parsed as a
    // number where the filter is applied.
    QString Ref_Categoria;
    QString Ref_Almacen;
    QString Ref_Tarifa;
    QString Mostrar_En_TPV;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Referencia", o.Referencia);
        v("Descripcion", o.Descripcion);
        v("Ref_Categoria", o.Ref_Categoria);
        v("Ref_Almacen", o.Ref_Almacen);
        v("Ref_Tarifa", o.Ref_Tarifa);
        v("Mostrar_En_TPV", o.Mostrar_En_TPV);
    }
};

// A row of TListadoDatosArticulosListado; unlike TQorDatosArticulo it carries Ref_Almacen,
// Ref_Talla and Ref_Color and holds no nested lists.
struct TQorDatosArticuloListado {
    static constexpr const char *NombreTipo = "TQorDatosArticuloListado";
    int ID = 0;
    int Ref_Almacen = 0;
    int Ref_Talla = 0;
    int Ref_Color = 0;
    int Ref_Categoria = 0;
    QString Referencia;
    QString Descripcion;
    QString Categoria;
    QString ImporteBruto;
    QString Porcentaje_Impuesto;
    QString Importe_Impuesto;
    QString ImporteNeto;
    QString IMG_TPV;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ID", o.ID);
        v("Ref_Almacen", o.Ref_Almacen);
        v("Ref_Talla", o.Ref_Talla);
        v("Ref_Color", o.Ref_Color);
        v("Ref_Categoria", o.Ref_Categoria);
        v("Referencia", o.Referencia);
        v("Descripcion", o.Descripcion);
        v("Categoria", o.Categoria);
        v("ImporteBruto", o.ImporteBruto);
        v("Porcentaje_Impuesto", o.Porcentaje_Impuesto);
        v("Importe_Impuesto", o.Importe_Impuesto);
        v("ImporteNeto", o.ImporteNeto);
        v("IMG_TPV", o.IMG_TPV);
    }
};
struct TListadoDatosArticulosListado : TQorListaSoap<TQorDatosArticuloListado> {
    static constexpr const char *NombreTipo = "TListadoDatosArticulosListado";
};

// A payload followed by Procesado and Mensaje: the shape of most result types in this header;
// TQorResultadoParametros puts its list last instead, and TQorResultado has no payload.
struct TQorResultadoListadoArticulos {
    static constexpr const char *NombreTipo = "TQorResultadoListadoArticulos";
    TListadoDatosArticulosListado ListadoArticulos;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListadoArticulos", o.ListadoArticulos);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorResultadoImagenArticulo {
    static constexpr const char *NombreTipo = "TQorResultadoImagenArticulo";
    QString Imagen;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Imagen", o.Imagen);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorResultadoArticulo {
    static constexpr const char *NombreTipo = "TQorResultadoArticulo";
    // Optional, so a reply may carry no article at all; check has_value() before reading it,
    // whatever Procesado says.
    std::optional<TQorDatosArticulo> Articulo;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Articulo", o.Articulo);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorDatosMesaLocal {
    static constexpr const char *NombreTipo = "TQorDatosMesaLocal";
    int Ref_Mesa = 0;
    QString Descripcion_Mesa;
    int Ref_Cabecera = 0;
    int Tipo_Cabecera = 0;
    QString Codigo;
    // Date and time come in two fields, Fecha as a QDateTime and Hora as text, and Importe is text
    // too; a list of these goes back inside TQorResultadoListadoMesasLocal.
    QDateTime Fecha;
    QString Hora;
    QString Importe;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Ref_Mesa", o.Ref_Mesa);
        v("Descripcion_Mesa", o.Descripcion_Mesa);
        v("Ref_Cabecera", o.Ref_Cabecera);
        v("Tipo_Cabecera", o.Tipo_Cabecera);
        v("Codigo", o.Codigo);
        v("Fecha", o.Fecha);
        v("Hora", o.Hora);
        v("Importe", o.Importe);
    }
};
struct TQorListadoDatosMesaLocal : TQorListaSoap<TQorDatosMesaLocal> {
    static constexpr const char *NombreTipo = "TQorListadoDatosMesaLocal";
};

struct TQorResultadoListadoMesasLocal {
    static constexpr const char *NombreTipo = "TQorResultadoListadoMesasLocal";
    TQorListadoDatosMesaLocal ListadoMesasLocal;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListadoMesasLocal", o.ListadoMesasLocal);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// The element of TQorListadoDatosTarifa, which only TQorDatosTPVCaja uses, in Tarifas.
struct TQorDatosTarifa {
    static constexpr const char *NombreTipo = "TQorDatosTarifa";
    int Id = 0;
    QString Descripcion;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Descripcion", o.Descripcion);
    }
};
struct TQorListadoDatosTarifa : TQorListaSoap<TQorDatosTarifa> {
    static constexpr const char *NombreTipo = "TQorListadoDatosTarifa";
};

struct TQorDatosTPVCaja {
    static constexpr const char *NombreTipo = "TQorDatosTPVCaja";
    int ID = 0;
    int Ref_Empresa = 0;
    int Ref_Cliente = 0;
    int Ref_Tarifa = 0;
    int Tipo_Ticket = 0;
    int Ref_Serie = 0;
    int Ref_Almacen = 0;
    int Ref_Local = 0;
    int Decimales_Cantidad = 0;
    int Decimales_Precio = 0;
    QString Descripcion;
    QString Nombre_Empresa;
    QString Nombre_Cliente;
    QString Descripcion_Serie;
    QString Descripcion_Tipo_Ticket;
    QString Descripcion_Almacen;
    QString Descripcion_Impuesto;
    // Four tax texts in fixed slots, Impuesto0 to Impuesto3, plus Impuesto_Predeterminado; a fifth
    // would need a new wire field, not a longer list.
    QString Impuesto0;
    QString Impuesto1;
    QString Impuesto2;
    QString Impuesto3;
    QString Impuesto_Predeterminado;
    QString Impresora;
    bool ImpresoraTickets = false;
    // Held by value: every till in a reply carries its rate list, empty if it has none.
    TQorListadoDatosTarifa Tarifas;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ID", o.ID);
        v("Ref_Empresa", o.Ref_Empresa);
        v("Ref_Cliente", o.Ref_Cliente);
        v("Ref_Tarifa", o.Ref_Tarifa);
        v("Tipo_Ticket", o.Tipo_Ticket);
        v("Ref_Serie", o.Ref_Serie);
        v("Ref_Almacen", o.Ref_Almacen);
        v("Ref_Local", o.Ref_Local);
        v("Decimales_Cantidad", o.Decimales_Cantidad);
        v("Decimales_Precio", o.Decimales_Precio);
        v("Descripcion", o.Descripcion);
        v("Nombre_Empresa", o.Nombre_Empresa);
        v("Nombre_Cliente", o.Nombre_Cliente);
        v("Descripcion_Serie", o.Descripcion_Serie);
        v("Descripcion_Tipo_Ticket", o.Descripcion_Tipo_Ticket);
        v("Descripcion_Almacen", o.Descripcion_Almacen);
        v("Descripcion_Impuesto", o.Descripcion_Impuesto);
        v("Impuesto0", o.Impuesto0);
        v("Impuesto1", o.Impuesto1);
        v("Impuesto2", o.Impuesto2);
        v("Impuesto3", o.Impuesto3);
        v("Impuesto_Predeterminado", o.Impuesto_Predeterminado);
        v("Impresora", o.Impresora);
        v("ImpresoraTickets", o.ImpresoraTickets);
        v("Tarifas", o.Tarifas);
    }
};

struct TQorResultadoTPVCaja {
    static constexpr const char *NombreTipo = "TQorResultadoTPVCaja";
    // Optional like TQorResultadoArticulo::Articulo: test has_value() before use.
    std::optional<TQorDatosTPVCaja> TPVCaja;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("TPVCaja", o.TPVCaja);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// Filter texts and two flags: an empty text does not filter.
struct TQorFiltroRegistroBase {
    static constexpr const char *NombreTipo = "TQorFiltroRegistroBase";
    QString Ref_Empresa;
    QString Ref_Local;
    QString Tipo;
    // Dates are text in day/month/year order, while documents carry Fecha as a QDateTime, so a
    // filter date has to be converted before any comparison.
    QString Fecha;      // "dd/mm/yyyy"
    QString FechaHasta; // "dd/mm/yyyy"
    QString ID;
    QString NIF;
    QString Descripcion;
    QString Estado;
    // FiltrarPorFecha and SoloArticulosTPV are the only non-text filters: being bool they cannot
    // be left empty, and both default to false.
    bool FiltrarPorFecha = false;
    bool SoloArticulosTPV = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Ref_Empresa", o.Ref_Empresa);
        v("Ref_Local", o.Ref_Local);
        v("Tipo", o.Tipo);
        v("Fecha", o.Fecha);
        v("FechaHasta", o.FechaHasta);
        v("ID", o.ID);
        v("NIF", o.NIF);
        v("Descripcion", o.Descripcion);
        v("Estado", o.Estado);
        v("FiltrarPorFecha", o.FiltrarPorFecha);
        v("SoloArticulosTPV", o.SoloArticulosTPV);
    }
};

// The element of TQorListadoDatosRegistroBase, returned inside TQorResultadoListadoRegistroBase; a
// shorter record than TQorDatosCliente, without Provincia, a second phone, Observaciones or EMail.
struct TQorDatosRegistroBase {
    static constexpr const char *NombreTipo = "TQorDatosRegistroBase";
    int ID = 0;
    int Ref_Tarifa = 0;
    QString NIF;
    QString Descripcion;
    QString Direccion;
    QString Poblacion;
    QString CP;
    QString Telefono;
    QString Descripcion_Tarifa;
    bool Metalico = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ID", o.ID);
        v("Ref_Tarifa", o.Ref_Tarifa);
        v("NIF", o.NIF);
        v("Descripcion", o.Descripcion);
        v("Direccion", o.Direccion);
        v("Poblacion", o.Poblacion);
        v("CP", o.CP);
        v("Telefono", o.Telefono);
        v("Descripcion_Tarifa", o.Descripcion_Tarifa);
        v("Metalico", o.Metalico);
    }
};
struct TQorListadoDatosRegistroBase : TQorListaSoap<TQorDatosRegistroBase> {
    static constexpr const char *NombreTipo = "TQorListadoDatosRegistroBase";
};

struct TQorResultadoListadoRegistroBase {
    static constexpr const char *NombreTipo = "TQorResultadoListadoRegistroBase";
    TQorListadoDatosRegistroBase ListadoDatosRegistroBase;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListadoDatosRegistroBase", o.ListadoDatosRegistroBase);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// A single client, sent inside TQorResultadoCliente; its name field is Nombre where
// TQorDatosRegistroBase says Descripcion.
struct TQorDatosCliente {
    static constexpr const char *NombreTipo = "TQorDatosCliente";
    int ID = 0;
    int Ref_Tarifa = 0;
    QString NIF;
    QString Nombre;
    QString Direccion;
    QString Poblacion;
    QString Provincia;
    QString CP;
    QString Telefono1;
    QString Telefono2;
    QString Observaciones;
    QString EMail;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ID", o.ID);
        v("Ref_Tarifa", o.Ref_Tarifa);
        v("NIF", o.NIF);
        v("Nombre", o.Nombre);
        v("Direccion", o.Direccion);
        v("Poblacion", o.Poblacion);
        v("Provincia", o.Provincia);
        v("CP", o.CP);
        v("Telefono1", o.Telefono1);
        v("Telefono2", o.Telefono2);
        v("Observaciones", o.Observaciones);
        v("EMail", o.EMail);
    }
};

struct TQorResultadoCliente {
    static constexpr const char *NombreTipo = "TQorResultadoCliente";
    // Optional: a reply can come without a client, so test has_value() first.
    std::optional<TQorDatosCliente> DatosCliente;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("DatosCliente", o.DatosCliente);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// The bare outcome, for replies with no data: only the Procesado flag and the Mensaje text.
struct TQorResultado {
    static constexpr const char *NombreTipo = "TQorResultado";
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// A single text per parameter; nothing here types its content, so readers interpret Parametro
// themselves.
struct TQorParametroSistema {
    static constexpr const char *NombreTipo = "TQorParametroSistema";
    QString Parametro;
    template <class S, class V> static void Campos(S &o, V &&v) { v("Parametro", o.Parametro); }
};
struct TQorListadoParametrosSistema : TQorListaSoap<TQorParametroSistema> {
    static constexpr const char *NombreTipo = "TQorListadoParametrosSistema";
};

struct TQorResultadoParametros {
    static constexpr const char *NombreTipo = "TQorResultadoParametros";
    // Unlike the other result types the list comes last here; keep that order, since the Campos
    // order is the wire order.
    bool Procesado = false;
    QString Mensaje;
    TQorListadoParametrosSistema ListaParametros;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
        v("ListaParametros", o.ListaParametros);
    }
};

struct TQorLineaMaestroDetalle {
    static constexpr const char *NombreTipo = "TQorLineaMaestroDetalle";
    int Id = 0; // 0 or less: a new line
    int Ref_Articulo = 0;
    int Ref_Almacen = 0;
    int Ref_Talla = 0;
    int Ref_Color = 0;
    // Imprimir is an int on the wire, not a bool, so it can carry values other than 0 and 1.
    int Imprimir = 0;
    QString Codigo;
    QString Descripcion;
    // Cantidad and every amount and percentage of the line are text, written per unit and for the
    // whole line where both exist (Importe_Base_Unidad and Importe_Base, for instance).
    QString Cantidad;
    QString Importe_Base;
    QString Importe_Base_Unidad;
    QString Porcentaje_Descuento;
    QString Porcentaje_Impuesto;
    QString Importe_Impuesto_Unidad;
    QString Importe_Impuesto;
    QString Importe_Neto_Unidad;
    QString Importe_Neto;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Ref_Articulo", o.Ref_Articulo);
        v("Ref_Almacen", o.Ref_Almacen);
        v("Ref_Talla", o.Ref_Talla);
        v("Ref_Color", o.Ref_Color);
        v("Imprimir", o.Imprimir);
        v("Codigo", o.Codigo);
        v("Descripcion", o.Descripcion);
        v("Cantidad", o.Cantidad);
        v("Importe_Base", o.Importe_Base);
        v("Importe_Base_Unidad", o.Importe_Base_Unidad);
        v("Porcentaje_Descuento", o.Porcentaje_Descuento);
        v("Porcentaje_Impuesto", o.Porcentaje_Impuesto);
        v("Importe_Impuesto_Unidad", o.Importe_Impuesto_Unidad);
        v("Importe_Impuesto", o.Importe_Impuesto);
        v("Importe_Neto_Unidad", o.Importe_Neto_Unidad);
        v("Importe_Neto", o.Importe_Neto);
    }
};
struct TQorListadoLineasMaestroDetalle : TQorListaSoap<TQorLineaMaestroDetalle> {
    static constexpr const char *NombreTipo = "TQorListadoLineasMaestroDetalle";
};

// One table attached to a document, the element of TQorListadoMesasMaestroDetalle;
// Mesa_Descripcion gives its text next to Ref_Mesa.
struct TQorMesaMaestroDetalle {
    static constexpr const char *NombreTipo = "TQorMesaMaestroDetalle";
    int Id = 0;
    int Ref_Cabecera = 0;
    int Ref_Mesa = 0;
    QString Mesa_Descripcion;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Ref_Cabecera", o.Ref_Cabecera);
        v("Ref_Mesa", o.Ref_Mesa);
        v("Mesa_Descripcion", o.Mesa_Descripcion);
    }
};
struct TQorListadoMesasMaestroDetalle : TQorListaSoap<TQorMesaMaestroDetalle> {
    static constexpr const char *NombreTipo = "TQorListadoMesasMaestroDetalle";
};

// A document with its lines and restaurant tables. On the wire it is
// "TQorDatosMaestroDetalle"; in C++ it has a name of its own, apart from the
// document engine's class of that name.
struct TQorDatosDocumentoServicio {
    static constexpr const char *NombreTipo = "TQorDatosMaestroDetalle";
    int Id = 0;
    int Ref_Usuario = 0;
    // Tipo_Registro maps to a kind through TipoMaestroDetalleDeCodigoServicio: code 5, for
    // example, is index 4 of the table, wvMDFacturaVenta; 0 and anything over 10 map to no kind.
    int Tipo_Registro = 0; // service document type code
    int Ref_Empresa = 0;
    int Ref_Cliente = 0;
    int Ref_Serie = 0;
    int Ref_Tarifa = 0;
    int Ref_TPV_Caja = 0;
    int Ref_Local = 0;
    int Comensales = 0;
    int Ref_Tipo_Pago = 0;
    int Finalizado = 0;
    // The date sits in Fecha as a QDateTime, and the time apart in Hora as text, as in
    // TQorDatosMesaLocal.
    QDateTime Fecha;
    QString Hora;
    QString Codigo;
    QString Nombre_Usuario;
    QString Cliente_Nombre;
    QString Descripion_Mesas;
    QString Importe;
    QString Importe_Pagado;
    // TipoDescuento is an int next to the texts PorcentajeDescuento and ImporteDescuento; the
    // retention has the two texts and no type field.
    int TipoDescuento = 0;
    QString PorcentajeDescuento;
    QString ImporteDescuento;
    QString PorcentajeRetencion;
    QString ImporteRetencion;
    // Lineas and Mesas are held by value, so each document on the wire carries both lists, empty
    // when it has none, also inside TListadoDatosMaestroDetalle.
    TQorListadoLineasMaestroDetalle Lineas;
    TQorListadoMesasMaestroDetalle Mesas;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Ref_Usuario", o.Ref_Usuario);
        v("Tipo_Registro", o.Tipo_Registro);
        v("Ref_Empresa", o.Ref_Empresa);
        v("Ref_Cliente", o.Ref_Cliente);
        v("Ref_Serie", o.Ref_Serie);
        v("Ref_Tarifa", o.Ref_Tarifa);
        v("Ref_TPV_Caja", o.Ref_TPV_Caja);
        v("Ref_Local", o.Ref_Local);
        v("Comensales", o.Comensales);
        v("Ref_Tipo_Pago", o.Ref_Tipo_Pago);
        v("Finalizado", o.Finalizado);
        v("Fecha", o.Fecha);
        v("Hora", o.Hora);
        v("Codigo", o.Codigo);
        v("Nombre_Usuario", o.Nombre_Usuario);
        v("Cliente_Nombre", o.Cliente_Nombre);
        v("Descripion_Mesas", o.Descripion_Mesas);
        v("Importe", o.Importe);
        v("Importe_Pagado", o.Importe_Pagado);
        v("TipoDescuento", o.TipoDescuento);
        v("PorcentajeDescuento", o.PorcentajeDescuento);
        v("ImporteDescuento", o.ImporteDescuento);
        v("PorcentajeRetencion", o.PorcentajeRetencion);
        v("ImporteRetencion", o.ImporteRetencion);
        v("Lineas", o.Lineas);
        v("Mesas", o.Mesas);
    }
};
// Lists whole documents, lines and tables included, so a listing reply grows with every line of
// every document.
struct TListadoDatosMaestroDetalle : TQorListaSoap<TQorDatosDocumentoServicio> {
    static constexpr const char *NombreTipo = "TListadoDatosMaestroDetalle";
};

struct TQorResultadoMaestroDetalle {
    static constexpr const char *NombreTipo = "TQorResultadoMaestroDetalle";
    // Optional: check has_value() before reading the document, whatever Procesado says.
    std::optional<TQorDatosDocumentoServicio> DatosMaestroDetalle;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("DatosMaestroDetalle", o.DatosMaestroDetalle);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorResultadoListadoMaestroDetalle {
    static constexpr const char *NombreTipo = "TQorResultadoListadoMaestroDetalle";
    TListadoDatosMaestroDetalle ListadoMaestroDetalle;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListadoMaestroDetalle", o.ListadoMaestroDetalle);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

// One cash day of a till; every total from Total_Ventas to Total_Caja is text, so any sum over
// them has to parse each field first.
struct TQorDatosCajaDiaria {
    static constexpr const char *NombreTipo = "TQorDatosCajaDiaria";
    int Id = 0;
    int Ref_Empresa = 0;
    int Ref_TPV_Caja = 0;
    int Ref_Local = 0;
    int Ref_Local_Mesa = 0;
    QDateTime Fecha;
    QString Total_Ventas;
    QString Cobros_Efectivo;
    QString Otros_Cobros;
    QString Total_Cobros;
    QString Cobros_Del_Dia;
    QString Cobros_Anteriores;
    QString Pendientes_Del_Dia;
    QString Gastos_Caja;
    QString Total_Caja;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("Id", o.Id);
        v("Ref_Empresa", o.Ref_Empresa);
        v("Ref_TPV_Caja", o.Ref_TPV_Caja);
        v("Ref_Local", o.Ref_Local);
        v("Ref_Local_Mesa", o.Ref_Local_Mesa);
        v("Fecha", o.Fecha);
        v("Total_Ventas", o.Total_Ventas);
        v("Cobros_Efectivo", o.Cobros_Efectivo);
        v("Otros_Cobros", o.Otros_Cobros);
        v("Total_Cobros", o.Total_Cobros);
        v("Cobros_Del_Dia", o.Cobros_Del_Dia);
        v("Cobros_Anteriores", o.Cobros_Anteriores);
        v("Pendientes_Del_Dia", o.Pendientes_Del_Dia);
        v("Gastos_Caja", o.Gastos_Caja);
        v("Total_Caja", o.Total_Caja);
    }
};
struct TListadoDatosCajaDiaria : TQorListaSoap<TQorDatosCajaDiaria> {
    static constexpr const char *NombreTipo = "TListadoDatosCajaDiaria";
};

struct TQorResultadoListadoCajaDiaria {
    static constexpr const char *NombreTipo = "TQorResultadoListadoCajaDiaria";
    TListadoDatosCajaDiaria ListadoCajaDiaria;
    bool Procesado = false;
    QString Mensaje;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("ListadoCajaDiaria", o.ListadoCajaDiaria);
        v("Procesado", o.Procesado);
        v("Mensaje", o.Mensaje);
    }
};

struct TQorDatosImpresion {
    static constexpr const char *NombreTipo = "TQorDatosImpresion";
    int IdTPV = 0;       // till, row of tpv_cajas
    // Decode TipoImpreso with TipoMaestroDetalleDeCodigoServicio, the same codes as
    // TQorDatosDocumentoServicio::Tipo_Registro; code 1, for example, is wvMDParteTrabajo.
    int TipoImpreso = 0; // service document type code
    int IdRegistro = 0;  // document or cash-day id
    QString InformeAImprimir; // "PAGOS": the payments report
    bool ImprimirTicket = false;
    template <class S, class V> static void Campos(S &o, V &&v)
    {
        v("IdTPV", o.IdTPV);
        v("TipoImpreso", o.TipoImpreso);
        v("IdRegistro", o.IdRegistro);
        v("InformeAImprimir", o.InformeAImprimir);
        v("ImprimirTicket", o.ImprimirTicket);
    }
};

// The service's document type codes: the service numbers the kinds from 1 in
// its own order. False for any other code.
bool TipoMaestroDetalleDeCodigoServicio(int codigo, TQorTipoMaestroDetalle &tipo);
// 0 for a kind without a code (wvMDUnkn).
int CodigoServicioDeTipoMaestroDetalle(TQorTipoMaestroDetalle tipo);
