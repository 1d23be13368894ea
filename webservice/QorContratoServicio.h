#pragma once
// The contract of Iws_corvena as the SOAP layer sees it: each operation with
// its parameter names and types, the type table of "urn:utipos" and how to
// invoke the operation from a decoded request. Built once from the interface's
// signatures and the types' field lists; only read afterwards (threads share it).

#include "QorSoap.h"
#include "ws_corvenaIntf.h"

#include <functional>

struct TQorParametroOperacionSoap {
    QString Nombre;
    QString Tipo; // as TQorTablaTiposSoap::Registrar writes it
};

struct TQorOperacionSoap {
    QString Nombre;
    QVector<TQorParametroOperacionSoap> Parametros;
    QString TipoResultado;
    // Reads the parameters from the operation element `nodo`, calls the
    // operation and writes the whole answer.
    std::function<void(Iws_corvena &, TQorLectorSoap &, int nodo, TQorEscritorSoap &)> Invocar;
};

struct TQorContratoServicio {
    QString Interfaz = QStringLiteral("Iws_corvena");
    QString Cabecera = QStringLiteral("TQorDatosLogIn");
    QVector<TQorOperacionSoap> Operaciones; // slot order
    TQorTablaTiposSoap Tipos;

    const TQorOperacionSoap *Buscar(QStringView nombre) const;
    // "urn:ws_corvenaIntf-Iws_corvena#<operation>"
    static QString AccionSoap(const QString &operacion) { return kNsInterfazServicio + QLatin1Char('#') + operacion; }
};

const TQorContratoServicio &ContratoServicio();
