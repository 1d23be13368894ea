/*
 * Sets up the generic document page for sales delivery notes through a descriptor and adds one
 * read-only "Situación" box for the note's conversion state. CrearControlesPropios creates the box
 * and hands the base no controls. InicializaFrame fills the box only for a new note.
 */
#include "uGAlbaranes.h"

#include "QorGMaestroDetalle.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

TQorDescripcionDocumento DescripcionAlbaran()
{
    TQorDescripcionDocumento d;
    d.Tipo = TQorTipoMaestroDetalle::wvMDAlbaranVenta;
    d.Impreso = TQorTipoImpreso::wvTI_AlbaranVenta;
    d.ObjectName = QStringLiteral("FGAlbaranes");
    d.CaptionPagina = QStringLiteral("G. Albaranes");
    d.TituloPagina = QStringLiteral("Gestión de albaranes");
    d.CaptionDatos = QStringLiteral("Datos Albarán  ");
    d.CaptionCodigo = QStringLiteral("Nº Albarán");
    d.AyudaImprimir = QStringLiteral("Imprimir albarán (Ctrl+P)");
    d.CobraDevoluciones = true;
    d.QuitarDescuentoVaciaImportes = true;
    d.ColumnaMarcaLineas = {QStringLiteral("facturar"), QStringLiteral("Exp.")};
    return d;
}

} // namespace

TFGAlbaranes::TFGAlbaranes(TQorParametros *parametro) : TFGMaestroDetalle(parametro, DescripcionAlbaran()) {}

QList<QWidget *> TFGAlbaranes::CrearControlesPropios(QWidget *padre, QGridLayout *rejilla, int fila)
{
    // The box is read-only and takes no focus. The empty list returned below gives the base none
    // of this page's controls.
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
