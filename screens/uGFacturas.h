#pragma once
// "Gestión de facturas" ("FGFacturas"): the edit page of a sales invoice. It
// adds to the document page the invoice type (sale, refund, cancelled), the
// check that a hand-numbered invoice has its number, refund instalments that
// can still be collected, and the ticket of the invoice's receipts.

#include "uGMaestroDetalle.h"

class TFGFacturas : public TFGMaestroDetalle {
    Q_OBJECT
public:
    explicit TFGFacturas(TQorParametros *parametro);

    TQorComboBox *ref_tipo_registro = nullptr;

protected:
    TQorTipoMaestroDetalle TipoDocumento() const override { return TQorTipoMaestroDetalle::wvMDFacturaVenta; }
    TQorTipoImpreso TipoImpreso() const override { return TQorTipoImpreso::wvTI_FacturaVenta; }
    QString CaptionPagina() const override { return QStringLiteral("G. Facturas"); }
    QString TituloPagina() const override { return QStringLiteral("Gestión de facturas"); }
    QString CaptionDatos() const override { return QStringLiteral("Datos Facturación  "); }
    QString CaptionCodigo() const override { return QStringLiteral("Nº Factura"); }
    QList<QWidget *> CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila) override;
    void CargarCombosPropios() override;
    bool ComprobarDatosPropios() override;
    void PasarControlesPropiosAlDocumento(TQorGMaestroDetalle &documento) override;
    void HabilitarControlesPropios(bool permite) override;
    bool ProvisionPendiente(double importe, double cobrado) const override;
    bool FechaDesdePaginaAntesDeRecibo() const override { return true; }
    bool TieneTicketRecibos() const override { return true; }
    TQorTipoImpreso TipoImpresoRecibos() const override { return TQorTipoImpreso::wvTI_Pagos_FacturaVenta; }
};
