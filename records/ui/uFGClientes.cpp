#include "uFGClientes.h"

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorEnlaceWidgets.h"
#include "QorGClientes.h"
#include "QorGestorMensajes.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFGClientes::TFGClientes(TQorParametros *parametro) : TFrFrmBase(parametro)
{
    setObjectName(QStringLiteral("FGClientes"));
    CrearControles();
}

void TFGClientes::CrearControles()
{
    tbAceptar = AnyadirBotonGuardar(QStringLiteral("Aceptar"), [this] { tbAceptarClick(); }, [this] { tbSalirClick(); });
    auto *capa = ColumnaCentral(QStringLiteral("Gestión de clientes"), &lbTitulo);

    auto *datos = new QWidget(pnCentral);
    datos->setObjectName(QStringLiteral("pnDatos"));
    auto *rejilla = new QGridLayout(datos);
    capa->addWidget(datos);

    nombre = ControlNombrado<QLineEdit>(datos, "nombre");
    nombre_fiscal = ControlNombrado<QLineEdit>(datos, "nombre_fiscal");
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
    iban = ControlNombrado<QLineEdit>(datos, "iban");
    ref_tipo_pago = ControlNombrado<TQorComboBox>(datos, "ref_tipo_pago");
    ref_tarifa = ControlNombrado<TQorComboBox>(datos, "ref_tarifa");
    validado = ControlNombrado<TQorComboBox>(datos, "validado");
    lbRef_Tarifa = EtiquetaNombrada(datos, "lbRef_Tarifa", QStringLiteral("Tarifa"));
    lbValidado = EtiquetaNombrada(datos, "lbValidado", QStringLiteral("Validado"));

    int fila = 0;
    const auto par = [&](const char *nombreEtiqueta, const QString &texto, QWidget *control, int columna) {
        rejilla->addWidget(EtiquetaNombrada(datos, nombreEtiqueta, texto), fila, columna * 2);
        rejilla->addWidget(control, fila, columna * 2 + 1);
    };
    par("lbNombre", QStringLiteral("Nombre"), nombre, 0);
    par("lbNIF", QStringLiteral("N.I.F."), nif, 1);
    ++fila;
    par("lbNombre_Fiscal", QStringLiteral("Nombre Fiscal"), nombre_fiscal, 0);
    par("lbIBAN", QStringLiteral("IBAN"), iban, 1);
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
    rejilla->addWidget(lbRef_Tarifa, fila, 0);
    rejilla->addWidget(ref_tarifa, fila, 1);
    rejilla->addWidget(lbValidado, fila, 2);
    rejilla->addWidget(validado, fila, 3);

    avdpcBase = new QTabWidget(pnCentral);
    avdpcBase->setObjectName(QStringLiteral("avdpcBase"));
    observaciones = new QPlainTextEdit;
    observaciones->setObjectName(QStringLiteral("observaciones"));
    avdpcBase->addTab(observaciones, QStringLiteral("Observaciones "));
    capa->addWidget(avdpcBase, 1);

    // The catalogue shortcuts of the combo boxes.
    pmFormasPago = new QMenu(this);
    GSeries1 = pmFormasPago->addAction(QStringLiteral("Gestión de Formas de Pago"));
    GSeries1->setObjectName(QStringLiteral("GSeries1"));
    connect(GSeries1, &QAction::triggered, this, &TFGClientes::GSeries1Click);
    pmTarifas = new QMenu(this);
    MenuItem2 = pmTarifas->addAction(QStringLiteral("Gestión de Tarifas"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    connect(MenuItem2, &QAction::triggered, this, &TFGClientes::MenuItem2Click);
    for (auto [combo, menu] : {std::pair{ref_tipo_pago, pmFormasPago}, std::pair{validado, pmFormasPago},
                               std::pair{ref_tarifa, pmTarifas}}) {
        combo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(combo, &QWidget::customContextMenuRequested, this,
                [combo, menu](const QPoint &punto) { menu->popup(combo->mapToGlobal(punto)); });
    }
}

void TFGClientes::InicializaFrame()
{
    avdpcBase->setCurrentIndex(0);
    SCaptionPagina = QStringLiteral("G. Clientes");
    ValidarClientes = Parametro->GetParametro(QStringLiteral("validar_clientes"));
    GCliente = new TQorGClientes(this, Parametro, EnlaceControles());

    lbValidado->setVisible(ValidarClientes);
    validado->setVisible(ValidarClientes);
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

    if (DatosTraspasados.IdRegistro > 0) {
        GCliente->CargarRegistro(DatosTraspasados.IdRegistro);
        if (GCliente->IId.IValor < 1)
            GMensajes->ShowMensaje(QStringLiteral("No se ha encontrado el registro con el identificador: ") +
                                   QString::number(DatosTraspasados.IdRegistro));
    }
    FrameInicializado = true;
}

void TFGClientes::CargarFormasPago()
{
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCCB_Tipo_Pagos, ref_tipo_pago, ref_tipo_pago->GetId());
}

void TFGClientes::CargarTarifas()
{
    CargaComboBox->BPrimerRegistro = true;
    CargaComboBox->STextoPrimero = QStringLiteral("-SIN ASIGNAR-");
    CargaComboBox->IidPrimero = -1;
    CargaComboBox->CargarComboBox(wvCCB_Tarifas, ref_tarifa, ref_tarifa->GetId());
}

void TFGClientes::DestruyeFrame()
{
    if (GCliente) {
        GCliente->Liberar();
        GCliente = nullptr;
    }
    if (CargaComboBox) {
        CargaComboBox->Liberar();
        CargaComboBox = nullptr;
    }
}

void TFGClientes::tbAceptarClick()
{
    if (nombre->text().trimmed().isEmpty()) {
        MostrarNotificacion(QStringLiteral("Debe indicar un nombre"));
        nombre->setFocus();
        return;
    }
    const QString nombreTecleado = nombre->text();
    if (!GCliente->GuardarRegistro()) {
        // The frame stays open with what was typed; the user is told why.
        GMensajes->ShowError(GCliente->Errores.join(QLatin1Char('\n')).trimmed());
        return;
    }
    Parametro->DatosDevueltos.IdRegistro = GCliente->IId.IValor;
    Parametro->DatosDevueltos.Descripcion = nombreTecleado;
    CerrarFrame();
}

void TFGClientes::tbSalirClick()
{
    if (Parametro)
        Parametro->DatosDevueltos.IdRegistro = -1;
    CancelarCambios();
}

void TFGClientes::GSeries1Click()
{
    if (MuestraForm(Parametro, QStringLiteral("FGFormasPago")))
        CargarFormasPago();
}

void TFGClientes::MenuItem2Click()
{
    if (MuestraForm(Parametro, QStringLiteral("FGTarifas")) && GCliente && !GCliente->BConservarTarifa)
        CargarTarifas();
}
