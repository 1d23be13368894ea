/*
 * Builds and runs the page that customers and suppliers share. CrearControles makes the contact
 * controls, the payment form combo and the remarks tab. It calls the virtual hooks at fixed points
 * so a party's page can put its own controls and grid rows in between. The payment form combo is
 * filled from its catalogue behind a leading unassigned entry. It is filled again when the payment
 * forms' dialog reports true. On destruction the page frees its manager and then its loader.
 */
#include "uFGTercero.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TFGTercero::TFGTercero(TQorParametros *parametro, const QString &nombre, const QString &titulo)
    : TQorPaginaFicha(parametro, nombre), tituloInicial_(titulo)
{
}

void TFGTercero::CrearControles()
{
    // The heading starts as the constructor's title; lbTitulo is kept so a party's page can change
    // it later, as TFGProveedores does.
    const auto [capa, datos, rejilla] = CrearCuerpo(tituloInicial_, &lbTitulo);

    // Made in the order the user tabs through them.
    nombre = ControlNombrado<QLineEdit>(datos, "nombre");
    CrearControlesTrasNombre(datos);
    nif = ControlNombrado<QLineEdit>(datos, "nif");
    direccion = ControlNombrado<QLineEdit>(datos, "direccion");
    poblacion = ControlNombrado<QLineEdit>(datos, "poblacion");
    provincia = ControlNombrado<QLineEdit>(datos, "provincia");
    cp = ControlNombrado<QLineEdit>(datos, "cp");
    email = ControlNombrado<QLineEdit>(datos, "email");
    web = ControlNombrado<QLineEdit>(datos, "web");
    tel1 = ControlNombrado<QLineEdit>(datos, "tel1");
    tel2 = ControlNombrado<QLineEdit>(datos, "tel2");
    fax = ControlNombrado<QLineEdit>(datos, "fax");
    CrearControlesTrasFax(datos);
    ref_tipo_pago = ControlNombrado<TQorComboBox>(datos, "ref_tipo_pago");
    CrearControlesFinales(datos);

    // fila is shared with the hooks by reference, and a hook that adds rows must advance it
    // itself. Column c puts the label in grid column 2c and the control in 2c+1: par("lbNIF", …,
    // 1) fills columns 2 and 3.
    int fila = 0;
    const auto par = [&](const char *nombreEtiqueta, const QString &texto, QWidget *control, int columna) {
        rejilla->addWidget(EtiquetaNombrada(datos, nombreEtiqueta, texto), fila, columna * 2);
        rejilla->addWidget(control, fila, columna * 2 + 1);
    };
    par("lbNombre", QStringLiteral("Nombre"), nombre, 0);
    par("lbNIF", QStringLiteral("N.I.F."), nif, 1);
    ++fila;
    ColocarFilasTrasNombre(datos, rejilla, fila);
    par("lbDireccion", QStringLiteral("Dirección"), direccion, 0);
    par("lbCP", QStringLiteral("C.P."), cp, 1);
    ++fila;
    par("lbPoblacion", QStringLiteral("Población"), poblacion, 0);
    par("lbProvincia", QStringLiteral("Provincia"), provincia, 1);
    ++fila;
    par("lbEMail", QStringLiteral("E-Mail"), email, 0);
    par("lbWeb", QStringLiteral("Web"), web, 1);
    ++fila;
    par("lbTelefono", QStringLiteral("Teléfono"), tel1, 0);
    par("lbMovil", QStringLiteral("Movil"), tel2, 1);
    ++fila;
    par("lbFax", QStringLiteral("Fax"), fax, 0);
    par("lbRef_Tipo_Pago", QStringLiteral("Forma de Pago"), ref_tipo_pago, 1);
    ++fila;
    ColocarFilasFinales(datos, rejilla, fila);

    avdpcBase = new QTabWidget(pnCentral);
    avdpcBase->setObjectName(QStringLiteral("avdpcBase"));
    observaciones = new QPlainTextEdit;
    observaciones->setObjectName(QStringLiteral("observaciones"));
    avdpcBase->addTab(observaciones, QStringLiteral("Observaciones "));
    capa->addWidget(avdpcBase, 1);

    // The payment forms' dialog, from the payment form's combo box (and
    // those the party's page names).
    pmFormasPago = new QMenu(this);
    GSeries1 = pmFormasPago->addAction(QStringLiteral("Gestión de Formas de Pago"));
    GSeries1->setObjectName(QStringLiteral("GSeries1"));
    connect(GSeries1, &QAction::triggered, this, &TFGTercero::GSeries1Click);
    // ref_tipo_pago always gets the menu, and each combo the page lists is given the same menu
    // object.
    for (TQorComboBox *combo : QList<TQorComboBox *>{ref_tipo_pago} + CombosConMenuFormasPago()) {
        MenuContextual(combo, pmFormasPago);
    }
}

void TFGTercero::CargarCatalogo(TQorTipoCargaCombo tipo, TQorComboBox *combo)
{
    // The first-entry settings are set on every call because the loader is a shared member of the
    // page.
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    // Passing the combo's current id keeps that selection when the catalogue is loaded again.
    CargaComboBox->CargarComboBox(tipo, combo, combo->GetId());
}

void TFGTercero::CargarFormasPago() { CargarCatalogo(wvCCB_Tipo_Pagos, ref_tipo_pago); }

void TFGTercero::DestruyeFrame()
{
    // The party's page frees its own manager through the hook, then the shared loader is freed.
    LiberarGestor();
    LiberarYOlvidar(CargaComboBox);
}

// The save goes ahead only if TextoRequerido accepts the name field.
bool TFGTercero::ComprobarAntesDeGuardar() { return TextoRequerido(nombre, QStringLiteral("Debe indicar un nombre")); }

// Read after the save, which never writes back into the controls.
QString TFGTercero::DescripcionGuardada() const { return nombre->text(); }

void TFGTercero::GSeries1Click()
{
    // The catalogue is loaded again only when the dialog reports true. The current selection is
    // kept, and new or changed payment forms show up.
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        CargarFormasPago();
}
