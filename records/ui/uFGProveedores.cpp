/*
 * Builds the supplier's edit page on top of the shared party page. It adds a supplier-kind combo
 * box after the shared controls and gives it a grid row of its own. When the frame starts it makes
 * the loader and the record manager. It fills the kind combo with its two kinds and, when a
 * supplier id was handed over, loads that record and then checks the loaded kind against the
 * combo.
 */
#include "uFGProveedores.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGProveedores.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

TFGProveedores::TFGProveedores(TQorParametros *parametro)
    : TFGTercero(parametro, QStringLiteral("FGProveedores"), QStringLiteral("Gestión de proveedores"))
{
    // CrearControles calls the virtual hooks, so it runs here in the derived constructor, where
    // the overrides below are the ones reached.
    CrearControles();
}

void TFGProveedores::CrearControlesFinales(QWidget *datos)
{
    tipo_proveedor = ControlNombrado<TQorComboBox>(datos, "tipo_proveedor");
}

void TFGProveedores::ColocarFilasFinales(QWidget *datos, QGridLayout *rejilla, int &fila)
{
    rejilla->addWidget(EtiquetaNombrada(datos, "lbTipo_Proveedor", QStringLiteral("Proveedor de")), fila, 0);
    rejilla->addWidget(tipo_proveedor, fila, 1);
}

TPSBaseRegistros *TFGProveedores::Gestor() const { return GProveedor; }

void TFGProveedores::InicializaFrame()
{
    avdpcBase->setCurrentIndex(0);
    const bool firmas = Parametro->GetParametro(QStringLiteral("version_quorvel"));
    SCaptionPagina = firmas ? QStringLiteral("G. Firmas") : QStringLiteral("G. Proveedores");
    lbTitulo->setText(firmas ? QStringLiteral("Gestión de firmas") : QStringLiteral("Gestión de proveedores"));

    // The loader must exist before CargarFormasPago, which uses it through CargarCatalogo.
    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    GProveedor = new TQorGProveedores(this, Parametro, EnlaceControles());
    CargarFormasPago();
    tipo_proveedor->Vaciar();
    tipo_proveedor->AddRegistro(QStringLiteral("SERVICIOS"), TQorGProveedores::kProveedorDeServicios, true);
    tipo_proveedor->AddRegistro(QStringLiteral("ARTICULOS"), TQorGProveedores::kProveedorDeArticulos, true);
    tipo_proveedor->setCurrentIndex(-1);   // a new supplier has chosen neither

    // Only a positive id loads a record; zero or less leaves the page blank for a new supplier.
    if (IdRegistroTraspasado() > 0) {
        CargarRegistroTraspasado(TQorAvisoNoEncontrado::Error);
        // Runs after the load, once the manager holds the stored kind.
        MostrarTipoProveedor();
    }
    FrameInicializado = true;
}

void TFGProveedores::MostrarTipoProveedor()
{
    const int tipo = GProveedor->ITipo_Proveedor.IValor;
    if (!tipo_proveedor->ExisteId(tipo))
        tipo_proveedor->setCurrentIndex(-1);
}

void TFGProveedores::LiberarGestor() { LiberarYOlvidar(GProveedor); }
