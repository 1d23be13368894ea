#pragma once
// The steps of a document that its calculation and its save hand back to it
// at fixed points, and the state the save shares with them. The document
// (TQorGMaestroDetalle) implements the steps with its own methods of the
// same names; its parts know it through these alone, so they depend on the
// document's data and the record base, never on the document itself.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVector>

struct TQorCambioStock;

// What the save shares with the document's own steps. The document owns it:
// the stock step lists the lines that moved no stock, the receipts record
// the days whose cash rows the next save recomputes, the cash-day step
// reads the id the save started with and marks a refused sum.
struct TQorEstadoGuardado {
    int idEntrada = -1;              // the id the save in progress (or the last one) started with
    // Of the save in progress, with stock control: the lines whose article
    // moved no stock for want of a warehouse, new ones and ones already
    // stored so (a stored line never starts moving stock on its own: its
    // goods came or went before the stock was counted).
    QStringList lineasNuevasSinAlmacen, lineasGuardadasSinAlmacen;
    // Both days of a stored receipt whose date changed: their cash rows are
    // recomputed by the next save.
    QList<QDate> diasCajaPendientes;
    // The save in progress was refused for an amount its column cannot hold
    // (QorImportesEnColumnas.h), the day's cash row's and an article's stock
    // included: told as a refusal, not as a fault.
    bool importeFueraDeColumna = false;
};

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
