#include "uFrHAlbaranes.h"

#include "QorComboBox.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFrHAlbaranes::TFrHAlbaranes(TQorParametros *parametro) : TFrHFacturas(parametro)
{
    setObjectName(QStringLiteral("FHAlbaranes"));
    lbTitulo->setText(QStringLiteral("Histórico de albaranes"));
    tbImprimeAlbaran = tbImprimeFactura;
    tbImprimeAlbaran->setObjectName(QStringLiteral("tbImprimeAlbaran"));
    tbImprimeAlbaran->setText(QStringLiteral("Albarán"));
    tbImprimeAlbaran->setToolTip(QStringLiteral("Imprimir albaran"));
    acMarcarTodas->setText(QStringLiteral("Marcar todos"));
    acDesmarcarTodas->setText(QStringLiteral("Desmarcar todos"));

    // The conversion-state filter, next to the collection state.
    auto *caja = new QWidget(ScrollBox1);
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    cbExportado = new TQorComboBox(caja);
    cbExportado->setObjectName(QStringLiteral("cbExportado"));
    cbExportado->setMinimumWidth(130);
    auto *etiqueta = new QLabel(QStringLiteral("Exportado"), caja);
    etiqueta->setObjectName(QStringLiteral("lbcbExportado"));
    etiqueta->setBuddy(cbExportado);
    v->addWidget(etiqueta);
    v->addWidget(cbExportado);
    if (auto *capa = qobject_cast<QBoxLayout *>(ScrollBox1->layout())) {
        QWidget *cajaCobrado = cbCobrado->parentWidget();
        const int posicion = capa->indexOf(cajaCobrado);
        capa->insertWidget(posicion >= 0 ? posicion + 1 : capa->count(), caja, 1);
    }
    exportado = new QLineEdit(ScrollBox1);
    exportado->setObjectName(QStringLiteral("exportado"));
    exportado->hide();
    exportado_2 = new QLineEdit(ScrollBox1);
    exportado_2->setObjectName(QStringLiteral("exportado_2"));
    exportado_2->hide();
    connect(cbExportado, &QComboBox::currentIndexChanged, this, &TFrHAlbaranes::cbExportadoChange);
}

void TFrHAlbaranes::InicializaFrame()
{
    {
        const QSignalBlocker bloqueo(cbExportado);
        cbExportado->Vaciar();
        cbExportado->AddRegistro(QStringLiteral("-TODOS-"), -2, false);
        cbExportado->AddRegistro(QStringLiteral("NO EXPORTABLE"), -1, true);
        cbExportado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
        cbExportado->AddRegistro(QStringLiteral("PARCIAL"), 1, true);
        cbExportado->AddRegistro(QStringLiteral("SI"), 2, true);
        cbExportado->setCurrentIndex(0);
    }
    TFrHFacturas::InicializaFrame();
}

QVector<TQorColumnaGrid> TFrHAlbaranes::ColumnasGrid(const QString &impuesto) const
{
    QVector<TQorColumnaGrid> columnas = TFrHFacturas::ColumnasGrid(impuesto);
    columnas.removeLast();   // the invoices' payment column
    columnas << TQorColumnaGrid{QStringLiteral("calc_descripcion_exportado"), QStringLiteral("Exportado")}
             << TQorColumnaGrid{QStringLiteral("calc_fechacobro"), QStringLiteral("Cobrado")};
    return columnas;
}

QString TFrHAlbaranes::OrdenDeColumna(const QString &columna) const
{
    if (columna == QLatin1String("calc_fechacobro"))
        return QStringLiteral("cobrado");
    if (columna == QLatin1String("calc_descripcion_exportado"))
        return QStringLiteral("exportado");
    return TFrHFacturas::OrdenDeColumna(columna);
}

// "PENDIENTE" lists the partly converted too; "-TODOS-" lifts the filter.
void TFrHAlbaranes::cbExportadoChange()
{
    const int id = cbExportado->GetId();
    {
        const QSignalBlocker b1(exportado), b2(exportado_2);
        exportado->setText(id < -1 ? QString() : QString::number(id));
        exportado_2->setText(id == 0 ? QStringLiteral("1") : QString());
    }
    FiltroConsultaCambiado();
}

void TFrHAlbaranes::QuitarFiltrosPropios()
{
    {
        const QSignalBlocker bloqueo(cbExportado);
        cbExportado->setCurrentIndex(0);
    }
    cbExportadoChange();
}
