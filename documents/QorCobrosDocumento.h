#pragma once
// Receipts and instalments of a document: what the totals step and the row
// events of the receipt table hand over. The document engine calls these at
// fixed points; the receipts service implements them. A document without
// one (Cobros null) computes its totals and collected amount but leaves its
// instalments and collection state as they are.

class TQorGMaestroDetalle;
class TQorMemTable;

class IQorCobrosDocumento {
public:
    virtual ~IQorCobrosDocumento() = default;

    // Rebuilds the instalments from the payment method and the net amount.
    virtual void GenerarProvisiones(TQorGMaestroDetalle &documento) = 0;
    // Sets `cobrado` (0 nothing, 1 partly, 2 wholly) and its dates.
    virtual void CalcularEstadoCobro(TQorGMaestroDetalle &documento) = 0;
    // Spreads the collected amount over the instalments.
    virtual void RepartirCobradoEnProvisiones(TQorGMaestroDetalle &documento) = 0;
    // Row events of the receipt table.
    virtual void RecibosBeforePost(TQorGMaestroDetalle &documento, TQorMemTable &recibos) = 0;
    virtual void RecibosAfterPost(TQorGMaestroDetalle &documento, TQorMemTable &recibos) = 0;
};
