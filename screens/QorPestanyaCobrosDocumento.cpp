#include "QorPestanyaCobrosDocumento.h"

#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorGridListado.h"
#include "QorMemTable.h"
#include "QorModeloDetalleDocumento.h"
#include "QorPiezasPaginaDocumento.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

TQorPestanyaCobrosDocumento::TQorPestanyaCobrosDocumento(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("tbsDatosCobro"));
    auto *capa = new QGridLayout(this);
    ref_forma_pago = ControlNombrado<TQorComboBox>(this, "ref_forma_pago");
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Forma de &Pago"), ref_forma_pago), 0, 0);
    capa->addWidget(ref_forma_pago, 0, 1);
    tbNuevoRecibo = ControlNombrado<QToolButton>(this, "tbNuevoRecibo");
    tbNuevoRecibo->setText(QStringLiteral("Insertar Recibo"));
    capa->addWidget(tbNuevoRecibo, 0, 3, Qt::AlignRight);
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Vencimientos")), 1, 0, 1, 2);
    capa->addWidget(EtiquetaDocumento(this, QStringLiteral("Recibos")), 1, 2, 1, 2);
    dbgProvisiones = GridDocumento(this, "dbgProvisiones");
    dbgRecibos = GridDocumento(this, "dbgRecibos");
    for (QTableView *g : {dbgProvisiones, dbgRecibos}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    capa->addWidget(dbgProvisiones, 2, 0, 1, 2);
    capa->addWidget(dbgRecibos, 2, 2, 1, 2);
    capa->setRowStretch(2, 1);
    capa->setColumnStretch(1, 1);
    capa->setColumnStretch(2, 1);
    capa->setColumnStretch(3, 1);
    connect(ref_forma_pago, &QComboBox::activated, this, &TQorPestanyaCobrosDocumento::ref_forma_pagoChange);
}

void TQorPestanyaCobrosDocumento::Enlazar(TQorGMaestroDetalle *documento, const QString &tituloCobrado)
{
    documento_ = documento;
    ConfigurarGridListado(dbgProvisiones, new TQorModeloDetalle(documento->Datos().Provisiones, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")},
                           {QStringLiteral("importe_cobrado"), tituloCobrado}});
    ConfigurarGridListado(dbgRecibos, new TQorModeloDetalle(documento->Datos().Recibos, false, this),
                          {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("concepto"), QStringLiteral("Concepto")},
                           {QStringLiteral("importe"), QStringLiteral("Importe")}});
    for (QTableView *g : {dbgProvisiones, dbgRecibos})
        g->horizontalHeader()->setStretchLastSection(true);
}

void TQorPestanyaCobrosDocumento::ref_forma_pagoChange()
{
    if (!documento_)
        return;
    documento_->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, ref_forma_pago->GetId());
    documento_->GenerarProvisiones();
}

void TQorPestanyaCobrosDocumento::MostrarFormaPago()
{
    if (!documento_)
        return;
    const QSignalBlocker bloqueo(ref_forma_pago);
    ref_forma_pago->PosicionaEnRegistro(documento_->Datos().IRef_Forma_Pago.IValor);
}

void TQorPestanyaCobrosDocumento::MostrarEstadoRecibos()
{
    if (documento_)
        ref_forma_pago->setEnabled(documento_->Datos().Recibos->IsEmpty());
}

bool TQorPestanyaCobrosDocumento::ProvisionPendiente(double importe, double cobrado, bool devoluciones)
{
    return (importe > 0 && cobrado < importe) || (devoluciones && importe < 0 && cobrado > importe);
}
