#include "uGAlbaranes.h"

#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

TFGAlbaranes::TFGAlbaranes(TQorParametros *parametro) : TFGMaestroDetalle(parametro)
{
    setObjectName(QStringLiteral("FGAlbaranes"));
    tbImprimir->setToolTip(QStringLiteral("Imprimir albarán (Ctrl+P)"));
}

QList<QWidget *> TFGAlbaranes::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    calc_descripcion_exportado = new QLineEdit(padre);
    calc_descripcion_exportado->setObjectName(QStringLiteral("calc_descripcion_exportado"));
    calc_descripcion_exportado->setReadOnly(true);
    calc_descripcion_exportado->setFocusPolicy(Qt::NoFocus);
    auto *etiqueta = new QLabel(QStringLiteral("Situación"), padre);
    rejilla->addWidget(etiqueta, fila, 0);
    rejilla->addWidget(calc_descripcion_exportado, fila, 1);
    return {};
}

void TFGAlbaranes::InicializaFrame()
{
    TFGMaestroDetalle::InicializaFrame();
    // A loaded note shows its state through the binding; a new one is told here.
    if (GMaestroDetalle->IId.IValor <= 0)
        calc_descripcion_exportado->setText(GMaestroDetalle->Datos().SDescripcion_Exportado.SValor);
}

void TFGAlbaranes::MarcaLineaPulsada()
{
    TQorMemTable *lineas = GMaestroDetalle->Datos().Lineas;
    if (lineas->IsEmpty() || lineas->RecNo() <= 0)
        return;
    if (!GMaestroDetalle->PermiteModificarLinea()) {
        const QString texto = GMaestroDetalle->Errores.join(QLatin1Char('\n')).trimmed();
        if (!texto.isEmpty())
            MostrarNotificacion(texto);
        return;
    }
    const int marca = lineas->FieldByName(QStringLiteral("facturar")).AsInteger();
    if (lineas->State() == TQorEstadoMemTable::Navegacion)
        lineas->Edit();
    lineas->FieldByName(QStringLiteral("facturar")).SetAsInteger(marca == 1 ? 0 : 1);
    lineas->Post();
    dbgLineas->viewport()->update();
}

void TFGAlbaranes::DescuentoQuitado()
{
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 0);
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, 0);
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, QStringLiteral("0,00"));
    GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::SImporte_Descuento, QStringLiteral("0,00"));
}

// An instalment is still to collect while less has been collected than it
// holds, counted in its own sign: a refund's instalment (negative) until as
// much has been paid back.
bool TFGAlbaranes::ProvisionPendiente(double importe, double cobrado) const
{
    return (importe > 0 && cobrado < importe) || (importe < 0 && cobrado > importe);
}
