#include "uFGProveedores.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGProveedores.h"
#include "QorGestorMensajes.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFGProveedores::TFGProveedores(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FGProveedores"));
    CrearControles();
}

void TFGProveedores::CrearControles()
{
    tbAceptar = AnyadirBotonGuardar(QStringLiteral("Aceptar"), [this] { tbAceptarClick(); }, [this] { tbSalirClick(); });
    auto *capa = ColumnaCentral(QStringLiteral("Gestión de proveedores"), &lbTitulo);

    auto *datos = new QWidget(pnCentral);
    datos->setObjectName(QStringLiteral("pnDatos"));
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);

    nombre = ControlNombrado<QLineEdit>(datos, "nombre");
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
    ref_tipo_pago = ControlNombrado<TQorComboBox>(datos, "ref_tipo_pago");
    tipo_proveedor = ControlNombrado<TQorComboBox>(datos, "tipo_proveedor");

    int fila = 0;
    const auto par = [&](const char *nombreEtiqueta, const QString &texto, QWidget *control, int columna) {
        rejilla->addWidget(EtiquetaNombrada(datos, nombreEtiqueta, texto), fila, columna * 2);
        rejilla->addWidget(control, fila, columna * 2 + 1);
    };
    par("lbNombre", QStringLiteral("Nombre"), nombre, 0);
    par("lbNIF", QStringLiteral("N.I.F."), nif, 1);
    ++fila;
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
    par("lbTipo_Proveedor", QStringLiteral("Proveedor de"), tipo_proveedor, 0);

    avdpcBase = new QTabWidget(pnCentral);
    avdpcBase->setObjectName(QStringLiteral("avdpcBase"));
    observaciones = new QPlainTextEdit;
    observaciones->setObjectName(QStringLiteral("observaciones"));
    avdpcBase->addTab(observaciones, QStringLiteral("Observaciones "));
    capa->addWidget(avdpcBase, 1);

    // The payment forms' dialog, from either combo box.
    pmFormasPago = new QMenu(this);
    GSeries1 = pmFormasPago->addAction(QStringLiteral("Gestión de Formas de Pago"));
    GSeries1->setObjectName(QStringLiteral("GSeries1"));
    connect(GSeries1, &QAction::triggered, this, &TFGProveedores::GSeries1Click);
    for (TQorComboBox *combo : {ref_tipo_pago, tipo_proveedor}) {
        combo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(combo, &QWidget::customContextMenuRequested, this,
                [this, combo](const QPoint &punto) { pmFormasPago->popup(combo->mapToGlobal(punto)); });
    }
}

void TFGProveedores::InicializaFrame()
{
    avdpcBase->setCurrentIndex(0);
    const bool firmas = Parametro->GetParametro(QStringLiteral("version_quorvel"));
    SCaptionPagina = firmas ? QStringLiteral("G. Firmas") : QStringLiteral("G. Proveedores");
    lbTitulo->setText(firmas ? QStringLiteral("Gestión de firmas") : QStringLiteral("Gestión de proveedores"));

    CargaComboBox = new TQorCargaComboBox(this, Parametro);
    GProveedor = new TQorGProveedores(this, Parametro, EnlaceControles());
    CargarFormasPago();
    tipo_proveedor->Vaciar();
    tipo_proveedor->AddRegistro(QStringLiteral("SERVICIOS"), TQorGProveedores::kProveedorDeServicios, true);
    tipo_proveedor->AddRegistro(QStringLiteral("ARTICULOS"), TQorGProveedores::kProveedorDeArticulos, true);
    tipo_proveedor->setCurrentIndex(-1);   // a new supplier has chosen neither

    if (DatosTraspasados.IdRegistro > 0) {
        GProveedor->CargarRegistro(DatosTraspasados.IdRegistro);
        if (GProveedor->IId.IValor < 1)
            GMensajes->ShowError(QStringLiteral("No se ha encontrado el registro con el identificador: ") +
                                 QString::number(DatosTraspasados.IdRegistro));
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

void TFGProveedores::CargarFormasPago()
{
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCCB_Tipo_Pagos, ref_tipo_pago, ref_tipo_pago->GetId());
}

void TFGProveedores::DestruyeFrame()
{
    if (GProveedor) {
        GProveedor->Liberar();
        GProveedor = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

void TFGProveedores::tbAceptarClick()
{
    if (nombre->text().trimmed().isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe indicar un nombre"));
        nombre->setFocus();
        return;
    }
    const QString nombreTecleado = nombre->text();
    if (!GProveedor->GuardarRegistro()) {
        // The page stays open with what was typed; the user is told why.
        GMensajes->ShowError(GProveedor->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    Parametro->DatosDevueltos.IdRegistro = GProveedor->IId.IValor;
    Parametro->DatosDevueltos.Descripcion = nombreTecleado;
    CerrarFrame();
}

void TFGProveedores::tbSalirClick() { CancelarCambios(); }

void TFGProveedores::GSeries1Click()
{
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        CargarFormasPago();
}
