#pragma once
// Taking and removing receipts of a document. The receipts work of the
// document engine registers its maker at start-up; until it does, these
// calls refuse with a Spanish message in the document's Mensajes and
// change nothing.

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TQorGMaestroDetalle;

// One receipt handed to the engine.
struct TQorDatosRecibo {
    int IdRecibo = -1;            // -1: a new receipt
    QDate Fecha;
    int Ref_Usuario = -1;
    int Ref_Tipo_Pago = -1;
    QString Importe;              // display form, "25,50"
    QString Codigo;
    QString Numero_Documento;
    QString Concepto;
    int Cobrado = 1;
};

// An instalment from which a receipt is generated (hand-over to the
// receipt dialog).
class TQorDatosProvision : public QObject {
    Q_OBJECT
public:
    explicit TQorDatosProvision(QObject *owner = nullptr) : QObject(owner) {}
    QDate Fecha;
    QString Importe;
};

class IQorServicioRecibos {
public:
    virtual ~IQorServicioRecibos() = default;
    // Adds (IdRecibo -1) or changes a receipt in the document's in-memory
    // receipts; false with the refusal in the document's Mensajes.
    virtual bool InsertaModificaRecibo(TQorGMaestroDetalle &documento, const TQorDatosRecibo &recibo) = 0;
    // Removes a receipt (-1: the current row) from the in-memory receipts.
    virtual bool EliminarRecibo(TQorGMaestroDetalle &documento, int idRecibo) = 0;
};

using TFabricaServicioRecibos = std::function<std::unique_ptr<IQorServicioRecibos>()>;
void AsignarFabricaServicioRecibos(TFabricaServicioRecibos fabrica);

extern const QString kMensajeServicioRecibosNoDisponible;

// Through the registered service; without one, false and the message above.
bool InsertaModificaRecibo(TQorGMaestroDetalle &documento, const TQorDatosRecibo &recibo);
bool EliminarRecibo(TQorGMaestroDetalle &documento, int idRecibo);
