/*
 * Customer page built on the party page TFGTercero, adding the fiscal name, IBAN, tariff and
 * "validado" controls through the base's overridable create-and-place methods. InicializaFrame
 * creates the GCliente manager bound to the page's named controls, fills the fixed "validado"
 * entries and the payment-form and tariff combos, and only then loads the record passed on
 * opening. Whether tariffs are used comes from the "tarifas_en_articulos" parameter, which decides
 * if the tariff combo is shown and loaded and whether a save keeps the stored tariff. The tariff
 * combo's context menu opens the tariff page and reloads the combo on return.
 */
#include "uFGClientes.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGClientes.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

TFGClientes::TFGClientes(TQorParametros *parametro)
    : TFGTercero(parametro, QStringLiteral("FGClientes"), QStringLiteral("Gestión de clientes"))
{
    // The controls are created first because ref_tarifa, which gets the context menu below, is
    // assigned only in CrearControlesFinales and is null until then.
    CrearControles();
    pmTarifas = new QMenu(this);
    MenuItem2 = pmTarifas->addAction(QStringLiteral("Gestión de Tarifas"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    connect(MenuItem2, &QAction::triggered, this, &TFGClientes::MenuItem2Click);
    MenuContextual(ref_tarifa, pmTarifas);
}

void TFGClientes::CrearControlesTrasNombre(QWidget *datos)
{
    nombre_fiscal = ControlNombrado<QLineEdit>(datos, "nombre_fiscal");
}

void TFGClientes::CrearControlesTrasFax(QWidget *datos) { iban = ControlNombrado<QLineEdit>(datos, "iban"); }

void TFGClientes::CrearControlesFinales(QWidget *datos)
{
    ref_tarifa = ControlNombrado<TQorComboBox>(datos, "ref_tarifa");
    validado = ControlNombrado<TQorComboBox>(datos, "validado");
    lbRef_Tarifa = EtiquetaNombrada(datos, "lbRef_Tarifa", QStringLiteral("Tarifa"));
    lbValidado = EtiquetaNombrada(datos, "lbValidado", QStringLiteral("Validado"));
}

void TFGClientes::ColocarFilasTrasNombre(QWidget *datos, QGridLayout *rejilla, int &fila)
{
    rejilla->addWidget(EtiquetaNombrada(datos, "lbNombre_Fiscal", QStringLiteral("Nombre Fiscal")), fila, 0);
    rejilla->addWidget(nombre_fiscal, fila, 1);
    rejilla->addWidget(EtiquetaNombrada(datos, "lbIBAN", QStringLiteral("IBAN")), fila, 2);
    rejilla->addWidget(iban, fila, 3);
    ++fila;
}

void TFGClientes::ColocarFilasFinales(QWidget *, QGridLayout *rejilla, int &fila)
{
    rejilla->addWidget(lbRef_Tarifa, fila, 0);
    rejilla->addWidget(ref_tarifa, fila, 1);
    rejilla->addWidget(lbValidado, fila, 2);
    rejilla->addWidget(validado, fila, 3);
}

TPSBaseRegistros *TFGClientes::Gestor() const { return GCliente; }

void TFGClientes::InicializaFrame()
{
    avdpcBase->setCurrentIndex(0);
    SCaptionPagina = QStringLiteral("G. Clientes");
    // When the parameter is off, the "validado" label and combo stay hidden, though the combo is
    // still filled below.
    ValidarClientes = Parametro->GetParametro(QStringLiteral("validar_clientes"));
    GCliente = new TQorGClientes(this, Parametro, EnlaceControles());

    lbValidado->setVisible(ValidarClientes);
    validado->setVisible(ValidarClientes);
    // Two fixed entries, keyed 0 ("PENDIENTE") and 1 ("SI"), with the page starting on 0.
    validado->Vaciar();
    validado->AddRegistro(QStringLiteral("PENDIENTE"), 0, true);
    validado->AddRegistro(QStringLiteral("SI"), 1, true);
    validado->PosicionaEnRegistro(0);

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    CargarFormasPago();

    // Without tariffs the combo stays hidden and empty, and a save keeps the customer's tariff.
    const bool tarifas = Parametro->GetParametro(QStringLiteral("tarifas_en_articulos"));
    lbRef_Tarifa->setVisible(tarifas);
    ref_tarifa->setVisible(tarifas);
    GCliente->BConservarTarifa = !tarifas;
    if (tarifas)
        CargarTarifas();

    // This runs only after the manager exists and every combo is filled, because the loaded
    // record's values are shown in those combos.
    CargarRegistroTraspasado(TQorAvisoNoEncontrado::Mensaje);
    // Set last, after the record has been loaded.
    FrameInicializado = true;
}

void TFGClientes::CargarTarifas() { CargarCatalogo(wvCCB_Tarifas, ref_tarifa); }

void TFGClientes::LiberarGestor() { LiberarYOlvidar(GCliente); }

void TFGClientes::MenuItem2Click()
{
    // The combo is reloaded only if the tariff page reports success, the manager still exists and
    // tariffs are in use; when BConservarTarifa is true the combo is hidden and was never loaded.
    if (MuestraForm(Parametro, QStringLiteral("FGTarifas")) && GCliente && !GCliente->BConservarTarifa)
        CargarTarifas();
}
