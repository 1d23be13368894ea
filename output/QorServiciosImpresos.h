#pragma once
// Start-up registration of the printing engine's data steps: the document
// step (QorImpresoDocumento.h), the list step (QorImpresoListadoBase.h), the
// label step (QorImpresoEtiquetas.h) and
// the till tickets (QorImpresoTicket.h) go into ServiciosImpresos(), and the list screens' print service
// (CrearImpresoListado, QorImpresoListado.h) is made on this engine.
// The desktop program calls it through RegistrarPantallasSalida(); the web
// service calls it once when it starts.

#include "QorImpresoListado.h"
#include "QorImpresos.h"

void RegistrarServiciosImpresos();

// A list screen's print job on the engine: the list's columns, totals and
// header cells become DatosImpreso, the rows are attached, and the
// print-options menu runs (while no menu is registered, the preview).
class TQorImpresoListadoMotor : public IQorImpresoListado {
public:
    explicit TQorImpresoListadoMotor(TQorParametros *parametros) : parametros_(parametros) {}
    bool Ejecutar(const TQorDatosImpresoListado &datos) override;
    QStringList Mensajes() const override { return mensajes_; }
    QStringList Errores() const override { return errores_; }

private:
    TQorParametros *parametros_;
    QStringList mensajes_, errores_;
};
