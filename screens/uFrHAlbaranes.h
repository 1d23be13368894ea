#pragma once
// "Histórico de albaranes" ("FHAlbaranes"): the delivery-note list page. It
// is the invoice list page with the notes' own edit page and print types,
// plus the conversion state: a filter run by the query ("PENDIENTE" takes the
// partly converted too) and the "Exportado" column.

#include "uFrHFacturas.h"

class TFrHAlbaranes : public TFrHFacturas {
    Q_OBJECT
public:
    explicit TFrHAlbaranes(TQorParametros *parametro);

    TQorComboBox *cbExportado = nullptr;
    QLineEdit *exportado = nullptr, *exportado_2 = nullptr;   // hidden: the state filter's two values
    QToolButton *tbImprimeAlbaran = nullptr;                  // the documents' print button
    QAction *acExportar = nullptr;

    void cbExportadoChange();
    // Converts the marked notes with lines still to convert into sales
    // invoices through "FGExportaciones".
    void ExportarClick();

protected:
    TQorTipoMaestroDetalle TipoDocumento() const override { return TQorTipoMaestroDetalle::wvMDAlbaranVenta; }
    QString PaginaEdicion() const override { return QStringLiteral("FGAlbaranes"); }
    QString CaptionPagina() const override { return QStringLiteral("H. Albaranes"); }
    QString TextoTodosCobrado() const override { return QStringLiteral("-TODOS-"); }
    QVector<TQorColumnaGrid> ColumnasGrid(const QString &impuesto) const override;
    TQorTipoImpreso TipoImpresoDocumento() const override { return TQorTipoImpreso::wvTI_AlbaranVenta; }
    TQorTipoImpreso TipoImpresoRecibos() const override { return TQorTipoImpreso::wvTI_Pagos_AlbaranVenta; }
    QString OrdenDeColumna(const QString &columna) const override;
    void QuitarFiltrosPropios() override;
    void InicializaFrame() override;
};
