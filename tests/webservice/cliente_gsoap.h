#pragma once
// Calls made with the gSOAP client generated from the service's WSDL. Plain
// types only: the generated headers stay inside cliente_gsoap.cpp.

#include <string>
#include <vector>

struct TResultadoGsoap {
    int Error = 0;         // gSOAP's code; 0 when the call went through
    std::string Detalle;   // the fault text when it did not
    std::string Texto;     // HolaMundo's answer
    bool Procesado = false;
    std::string Mensaje;
    bool HayResultado = false;
};

TResultadoGsoap GsoapHolaMundo(const std::string &url);
TResultadoGsoap GsoapGetLogin(const std::string &url, const std::string &usuario, const std::string &password);

// A document as the till sends it, for SetMaestroDetalle.
struct TLineaGsoap {
    int Id = 0;
    int Ref_Articulo = 0;
    int Ref_Almacen = 0;
    std::string Descripcion;
    std::string Cantidad;
    std::string Precio;
    std::string Impuesto;
};
struct TDocumentoGsoap {
    int Id = 0;
    int Tipo = 0;
    int Ref_Empresa = 0;
    int Ref_Serie = 0;
    int Ref_Cliente = 0;
    int Ref_Tipo_Pago = 0;
    int Ref_Local = 0;
    std::string Importe_Pagado = "0,00";
    std::vector<TLineaGsoap> Lineas;
    std::vector<int> Mesas;
};
// The saved document's id goes to Id (0 when there is none).
TResultadoGsoap GsoapSetMaestroDetalle(const std::string &url, const std::string &usuario, const std::string &password,
                                       const TDocumentoGsoap &documento, int *id);
// The descriptions of the listed articles.
TResultadoGsoap GsoapGetListadoArticulos(const std::string &url, const std::string &usuario, const std::string &password,
                                         const std::string &descripcion, std::vector<std::string> *descripciones);
