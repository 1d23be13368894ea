#pragma once
// TDMImpresos: the printing engine's report data module. It holds the layout
// a template is loaded into (frxImpreso), the pages prepared from it and the
// memory tables the templates read, under the names they use:
//   CabMaestroDetalle  "CabMaestroDetalle"  one row: the document's header
//   LinMaestroDetalle  "LinMaestroDetalle"  the document's lines
//   RecMaestroDetalle  "RecMaestroDetalle"  the document's receipts
//   tbListadoBase      "frdsListadoBase"    list rows and label rows
// The picture columns imagen1..imagen10 of tbListadoBase hold a picture file's
// path or the picture's bytes in Base64.

#include "QorInforme.h"
#include "QorInformePreparado.h"

#include <QObject>
#include <QString>

class TQorMemTable;

class TDMImpresos : public QObject {
    Q_OBJECT
public:
    explicit TDMImpresos(QObject *owner = nullptr);
    ~TDMImpresos() override;

    TQorInforme frxImpreso;
    TQorInformePreparado InformePreparado;
    TQorMemTable *CabMaestroDetalle = nullptr;
    TQorMemTable *LinMaestroDetalle = nullptr;
    TQorMemTable *RecMaestroDetalle = nullptr;
    TQorMemTable *tbListadoBase = nullptr;
    // Start folder of the "Ruta de destino" folder choice: the folder that
    // was current when the module was made.
    QString CarpetaInicialDestino;

    // Gives the loaded layout the four tables under their template names.
    void AsignarConjuntos();
};

inline const QString kConjuntoCabecera = QStringLiteral("CabMaestroDetalle");
inline const QString kConjuntoLineas = QStringLiteral("LinMaestroDetalle");
inline const QString kConjuntoRecibos = QStringLiteral("RecMaestroDetalle");
inline const QString kConjuntoListado = QStringLiteral("frdsListadoBase");
