#pragma once
// "Histórico de albaranes" ("FHAlbaranes"): the delivery-note list page. It
// is the invoice list page with the notes' own description (edit page, print
// types, texts, the "Exportado" column), plus the conversion state: a filter
// run by the query ("PENDIENTE" takes the partly converted too) and
// "Exportar", which converts the marked notes into sales invoices.

#include "uFrHFacturas.h"

class TFrHAlbaranes : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFrHAlbaranes(TQorParametros *parametro);

    TQorComboBox *cbExportado = nullptr;
    QLineEdit *exportado = nullptr, *exportado_2 = nullptr;   // hidden: the state filter's two values
    QToolButton *tbImprimeAlbaran = nullptr;                  // the documents' print button
    QAction *acExportar = nullptr;

    // Converts the marked notes with lines still to convert into sales
    // invoices through "FGExportaciones".
    void ExportarClick();

protected:
    void InicializaFrame() override;
};
