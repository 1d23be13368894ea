#pragma once
// Calls made with the gSOAP client generated from the service's WSDL. Plain
// types only: the generated headers stay inside cliente_gsoap.cpp.

#include <string>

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
