#pragma once
// "Gestión de albaranes" ("FGAlbaranes"): the edit page of a delivery note
// (the restaurant and counter ticket). It adds to the document page the
// note's conversion state, the per-line mark "to be invoiced", a discount
// that unticked leaves no amounts behind, and instalments collected by sign
// (a refund's negative instalment can still be collected).

#include "uGMaestroDetalle.h"

class TFGAlbaranes : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGAlbaranes(TQorParametros *parametro);

    QLineEdit *calc_descripcion_exportado = nullptr;

protected:
    TQorTipoMaestroDetalle TipoDocumento() const override { return TQorTipoMaestroDetalle::wvMDAlbaranVenta; }
    TQorTipoImpreso TipoImpreso() const override { return TQorTipoImpreso::wvTI_AlbaranVenta; }
    QString CaptionPagina() const override { return QStringLiteral("G. Albaranes"); }
    QString TituloPagina() const override { return QStringLiteral("Gestión de albaranes"); }
    QString CaptionDatos() const override { return QStringLiteral("Datos Albarán  "); }
    QString CaptionCodigo() const override { return QStringLiteral("Nº Albarán"); }
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    TQorColumnaGrid ColumnaMarcaLineas() const override
    {
        return {QStringLiteral("facturar"), QStringLiteral("Exp.")};
    }
    void MarcaLineaPulsada() override;
    void DescuentoQuitado() override;
    bool ProvisionPendiente(double importe, double cobrado) const override;
    void InicializaFrame() override;
};
