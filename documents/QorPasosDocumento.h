#pragma once
// The steps of a document that its calculation and its save hand back to it
// at fixed points. The document (TQorGMaestroDetalle) implements them with
// its own methods of the same names; its parts know it through these alone,
// so they depend on the document's data and the record base, never on the
// document itself.

#include <QVector>

struct TQorCambioStock;

// The receipts service's steps, run after the totals and after the
// collected amount (they go to the document's IQorCobrosDocumento).
class IQorPasosCobro {
public:
    virtual void GenerarProvisiones() = 0;
    virtual void CalcularEstadoCobro() = 0;
    virtual void RepartirCobradoEnProvisiones() = 0;

protected:
    ~IQorPasosCobro() = default;
};

// What a save runs of the document at its place: the state the header takes
// from the lines and tables, and the effects on stock, origin documents,
// recurring dates and cash days.
class IQorPasosGuardado : public IQorPasosCobro {
public:
    virtual void CalcularEstadoExportacion() = 0;
    virtual void CargarDatosCalculados() = 0;
    virtual void AsignarDescripcionMesas() = 0;
    virtual void RenumerarLineas() = 0;
    virtual QVector<TQorCambioStock> CambiosStockLineas() = 0;
    virtual void GenerarListaActualizacionLineasOrigen() = 0;
    virtual void ActualizarLineasOrigen() = 0;
    virtual void ActualizarFechasPeriodicas() = 0;
    virtual void RecalcularCajasDiarias() = 0;

protected:
    ~IQorPasosGuardado() = default;
};
