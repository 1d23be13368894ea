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

#include <QDateTime>
#include <QString>

// A receipt as a caller gives it (receipt dialog, conversion, web service).
struct TQorDatosRecibo {
    int IdRecibo = -1;          // below 1: a new receipt
    QDateTime Fecha;
    int Ref_Usuario = -1;
    int Ref_Tipo_Pago = -1;
    QString Importe;            // display text, stored as given
    QString Codigo;
    QString Numero_Documento;
    QString Concepto;
    int Cobrado = 0;
};

enum class TQorTipoMaestroDetalle : int;

// The concept the receipt dialog proposes for a document of `tipo`: "Cobro
// de Factura Nº 26000004", "Pago de Factura Gasto Nº …" for expenses (the
// kinds' names: Albarán, Factura, Albarán Gasto, Factura Gasto; none for
// others). A new document has no code until its save gives it one, which
// then puts it into the receipts that still carry the text without it.
QString ConceptoReciboPropuesto(TQorTipoMaestroDetalle tipo, const QString &codigo);

class TPSBaseRegistros;
class TQorCalculoMaestroDetalle;
class TQorDatosMaestroDetalle;

// The engine's own receipts and instalments: every document uses it unless
// a caller puts another in its place. The document makes its own with its
// record base, data and calculator, and this works on those (the document
// each call names is that same one).
class TQorCobrosDocumento : public IQorCobrosDocumento {
public:
    TQorCobrosDocumento(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos, TQorCalculoMaestroDetalle &calculo);

    // Instalments of a document with nothing collected yet: the net split
    // into the payment method's number of receipts, `dias_entre_recibos`
    // days apart from the document date; the first takes the rounding rest.
    void GenerarProvisiones(TQorGMaestroDetalle &documento) override;
    // 0 nothing collected; 2 exactly the net (collection date = the latest
    // receipt's, finalizado 1); 1 otherwise, over-collection included. A
    // document that was wholly collected and no longer is gets finalizado 0
    // and its own date as collection date again.
    void CalcularEstadoCobro(TQorGMaestroDetalle &documento) override;
    // Fills the instalments in order with the collected amount; the first
    // one it does not cover takes the rest, later ones "0,00".
    void RepartirCobradoEnProvisiones(TQorGMaestroDetalle &documento) override;
    void RecibosBeforePost(TQorGMaestroDetalle &documento, TQorMemTable &recibos) override;
    void RecibosAfterPost(TQorGMaestroDetalle &documento, TQorMemTable &recibos) override;

private:
    TPSBaseRegistros &Registro;
    TQorDatosMaestroDetalle &D;
    TQorCalculoMaestroDetalle &Calculo;
};
