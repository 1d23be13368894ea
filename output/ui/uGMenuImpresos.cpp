/*
 * Builds the print-options dialog and installs it as the printing engine's menu hook. CrearPanel
 * stacks four collapsible panels in pnlBase's vertical layout, each a checkable header button
 * above a content widget. AbrirPanel keeps exactly one content widget visible and moves the focus
 * into it, and BotonDelPanelAbierto tells the Enter key which action button to press.
 * InicializaForm fills the printer combo and both format combos, and showEvent sets up the
 * grouping checkbox from the engine's document type. Each action slot first runs ComprobarMotor,
 * then writes the action and its fields into GestorImpresos and accepts the dialog.
 */
#include "uGMenuImpresos.h"

#include "QorComboBox.h"
#include "QorDialogoFicheros.h"
#include "QorExcepcion.h"
#include "QorEjecucionModal.h"
#include "QorGestorMensajes.h"
#include "QorImpresos.h"
#include "QorTeclasDialogo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The file formats in the order of TQorFormatoFicheroImpreso (id = format + 1).
const QStringList kFormatos = {QStringLiteral("Archivo PDF"), QStringLiteral("Archivo XLS"), QStringLiteral("Imagen JPG"),
                               QStringLiteral("Archivo RTF"), QStringLiteral("Archivo TXT")};

// CargarFormatos gives the entry at index i the id i + 1, so subtracting 1 gives the format value:
// "Archivo XLS" has id 2 and gives format 1. Both callers reject ids of 0 or less before calling
// this.
TQorFormatoFicheroImpreso FormatoDeCombo(const TQorComboBox *combo)
{
    return static_cast<TQorFormatoFicheroImpreso>(combo->GetId() - 1);
}

} // namespace

TFMenuImpresos::TFMenuImpresos(TQorParametros *parametro) : TFormularioBase(parametro)
{
    setObjectName(QStringLiteral("FMenuImpresos"));
    AdvSmoothLabel4->setText(QStringLiteral("Opciones de impresión"));
    tbAceptar->hide();
    tbSalir->hide();
    resize(420, 420);

    // This layout must exist before any CrearPanel call, because CrearPanel fetches it through
    // pnlBase->layout() and appends each header and panel to it.
    auto *capa = new QVBoxLayout(pnlBase);
    capa->setContentsMargins(12, 12, 12, 12);

    // CrearPanel stores the new header in tbPrevisualizar through its reference parameter.
    pnlPrevisualizar = CrearPanel(pnlBase, "pnlPrevisualizar", QStringLiteral(" Previsualizar"), tbPrevisualizar);
    btnMostrarEnPantalla = new QPushButton(QStringLiteral("Mostrar en pantalla"), pnlPrevisualizar);
    btnMostrarEnPantalla->setObjectName(QStringLiteral("btnMostrarEnPantalla"));
    pnlPrevisualizar->layout()->addWidget(btnMostrarEnPantalla);

    pnlImprimir = CrearPanel(pnlBase, "pnlImprimir", QStringLiteral(" Imprimir"), tbImprimir);
    auto *datosImprimir = new QFormLayout;
    impresora = new TQorComboBox(pnlImprimir);
    impresora->setObjectName(QStringLiteral("impresora"));
    numero_copias = new QLineEdit(QStringLiteral("1"), pnlImprimir);
    numero_copias->setObjectName(QStringLiteral("numero_copias"));
    // The pattern accepts only digits and also accepts an empty text. ImprimirListadoClick sends 1
    // copy when the text does not parse.
    numero_copias->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numero_copias));
    datosImprimir->addRow(QStringLiteral("Impresora"), impresora);
    datosImprimir->addRow(QStringLiteral("Nº Copias"), numero_copias);
    // The cast holds because CrearPanel gives every panel a QVBoxLayout.
    static_cast<QVBoxLayout *>(pnlImprimir->layout())->addLayout(datosImprimir);
    btnImprimirListado = new QPushButton(QStringLiteral("Imprimir listado"), pnlImprimir);
    btnImprimirListado->setObjectName(QStringLiteral("btnImprimirListado"));
    pnlImprimir->layout()->addWidget(btnImprimirListado);

    pnlGuardar = CrearPanel(pnlBase, "pnlGuardar", QStringLiteral(" Guardar"), tbGuardar);
    auto *datosGuardar = new QFormLayout;
    formato_fichero = new TQorComboBox(pnlGuardar);
    formato_fichero->setObjectName(QStringLiteral("formato_fichero"));
    datosGuardar->addRow(QStringLiteral("Formato Fichero"), formato_fichero);
    static_cast<QVBoxLayout *>(pnlGuardar->layout())->addLayout(datosGuardar);
    btnGuardarEnFichero = new QPushButton(QStringLiteral("Guardar en fichero"), pnlGuardar);
    btnGuardarEnFichero->setObjectName(QStringLiteral("btnGuardarEnFichero"));
    pnlGuardar->layout()->addWidget(btnGuardarEnFichero);

    pnlCorreo = CrearPanel(pnlBase, "pnlCorreo", QStringLiteral(" Correo electrónico"), tbCorreo);
    auto *datosCorreo = new QFormLayout;
    formato_fichero_EMail = new TQorComboBox(pnlCorreo);
    formato_fichero_EMail->setObjectName(QStringLiteral("formato_fichero_EMail"));
    datosCorreo->addRow(QStringLiteral("Formato Fichero"), formato_fichero_EMail);
    static_cast<QVBoxLayout *>(pnlCorreo->layout())->addLayout(datosCorreo);
    cbAgruparrEnUnSoloCorreo = new QCheckBox(QStringLiteral("Enviar en un solo correo"), pnlCorreo);
    cbAgruparrEnUnSoloCorreo->setObjectName(QStringLiteral("cbAgruparrEnUnSoloCorreo"));
    // It starts hidden, and only showEvent can make it visible.
    cbAgruparrEnUnSoloCorreo->hide();
    pnlCorreo->layout()->addWidget(cbAgruparrEnUnSoloCorreo);
    btnEnviarCorreo = new QPushButton(QStringLiteral("Enviar por correo electónico"), pnlCorreo);
    btnEnviarCorreo->setObjectName(QStringLiteral("btnEnviarCorreo"));
    pnlCorreo->layout()->addWidget(btnEnviarCorreo);

    // The stretch takes the spare height, so the cancel button stays at the bottom while panels
    // open and close.
    capa->addStretch(1);
    btnCancelarImpresion = new QPushButton(QStringLiteral("Cancelar impresión"), pnlBase);
    btnCancelarImpresion->setObjectName(QStringLiteral("btnCancelarImpresion"));
    capa->addWidget(btnCancelarImpresion, 0, Qt::AlignRight);

    connect(btnMostrarEnPantalla, &QPushButton::clicked, this, &TFMenuImpresos::MostrarEnPantallaClick);
    connect(btnImprimirListado, &QPushButton::clicked, this, &TFMenuImpresos::ImprimirListadoClick);
    connect(btnGuardarEnFichero, &QPushButton::clicked, this, &TFMenuImpresos::GuardarEnFicheroClick);
    connect(btnEnviarCorreo, &QPushButton::clicked, this, &TFMenuImpresos::EnviarCorreoClick);
    // Rejecting makes the hook installed by RegistrarMenuImpresos return false, so the engine gets
    // no action.
    connect(btnCancelarImpresion, &QPushButton::clicked, this, &QDialog::reject);
    // Enter runs the open panel's action; Escape cancels the print.
    Teclas->AsignarAceptar([this]() -> QAbstractButton * { return BotonDelPanelAbierto(); });
    Teclas->AsignarSalir(btnCancelarImpresion);

    // The folder dialog starts in the folder that is current when the menu is made.
    ElegirCarpeta = [this, inicial = QDir::currentPath()] {
        return DialogoElegirCarpeta(this, QStringLiteral("Ruta de destino"), inicial);
    };
    // The preview panel starts open, which also puts the focus on its button.
    AbrirPanel(pnlPrevisualizar);
}

QWidget *TFMenuImpresos::CrearPanel(QWidget *padre, const char *nombre, const QString &titulo, QToolButton *&cabecera)
{
    auto *capa = static_cast<QVBoxLayout *>(padre->layout());
    cabecera = new QToolButton(padre);
    // mid(3) drops the three-letter prefix of the panel name, so "pnlGuardar" gives the header the
    // name "tbGuardar".
    cabecera->setObjectName(QStringLiteral("tb") + QString::fromLatin1(nombre).mid(3));
    cabecera->setText(titulo);
    cabecera->setCheckable(true);
    cabecera->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cabecera->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *panel = new QWidget(padre);
    panel->setObjectName(QString::fromLatin1(nombre));
    auto *capaPanel = new QVBoxLayout(panel);
    capaPanel->setContentsMargins(16, 4, 4, 8);
    capa->addWidget(cabecera);
    capa->addWidget(panel);
    // Clicking the header of the panel already open would uncheck it, since the header is
    // checkable. AbrirPanel sets it checked again, so the user can never close every panel.
    connect(cabecera, &QToolButton::clicked, this, [this, panel] { AbrirPanel(panel); });
    return panel;
}

void TFMenuImpresos::EnfocarPanel(QWidget *panel)
{
    // The panel's first control in the tab order that takes the keyboard.
    for (QWidget *w = panel->nextInFocusChain(); w != panel && panel->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->isVisibleTo(panel) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TFMenuImpresos::AbrirPanel(QWidget *panel)
{
    const QList<QPair<QToolButton *, QWidget *>> paneles = {
        {tbPrevisualizar, pnlPrevisualizar}, {tbImprimir, pnlImprimir}, {tbGuardar, pnlGuardar}, {tbCorreo, pnlCorreo}};
    for (const auto &[cabecera, contenido] : paneles) {
        if (!cabecera || !contenido)
            continue;
        // Passing a widget that is not one of the four panels, or nullptr, closes all four.
        const bool abierto = contenido == panel;
        contenido->setVisible(abierto);
        cabecera->setChecked(abierto);
        cabecera->setArrowType(abierto ? Qt::DownArrow : Qt::RightArrow);
    }
    // The keys go where the user looks: a header clicked with the mouse
    // takes no focus, and Enter on the header left focused would open its
    // own panel again instead of running this one's action.
    if (panel)
        EnfocarPanel(panel);
}

QWidget *TFMenuImpresos::PanelAbierto() const
{
    // isHidden reflects only explicit hiding, so this works before the dialog is on screen. The
    // first panel not hidden wins, in the order listed.
    for (QWidget *panel : {pnlPrevisualizar, pnlImprimir, pnlGuardar, pnlCorreo})
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

QPushButton *TFMenuImpresos::BotonDelPanelAbierto() const
{
    const QWidget *abierto = PanelAbierto();
    if (abierto == pnlPrevisualizar)
        return btnMostrarEnPantalla;
    if (abierto == pnlImprimir)
        return btnImprimirListado;
    if (abierto == pnlGuardar)
        return btnGuardarEnFichero;
    if (abierto == pnlCorreo)
        return btnEnviarCorreo;
    return nullptr;
}

void TFMenuImpresos::CargarFormatos(TQorComboBox *combo)
{
    // Emptying the combo first keeps the item indices 0 to 4 in line with the loop's i, which
    // setItemIcon and setItemData rely on. It also stops a second call from adding duplicate
    // entries.
    combo->Vaciar();
    combo->setIconSize(QSize(20, 20));
    const QIcon icono = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < kFormatos.size(); ++i) {
        combo->AddRegistro(kFormatos.at(i), i + 1, true);
        combo->setItemIcon(i, icono);
        // A size hint of 0 wide by 24 high sets only the height of each row.
        combo->setItemData(i, QSize(0, 24), Qt::SizeHintRole);
    }
    // Preselects id 1, the PDF entry.
    combo->PosicionaEnRegistro(1);
}

// Printer ids are their positions in nombres. The configured default wins when it is in the list;
// otherwise the system default is used; otherwise the first printer. For example, with nombres {A,
// B, C}, a configured " B " trims to B and selects index 1. A configured "Z" falls back to the
// system default, and if that is also absent, qMax(-1, 0) selects A. An empty list leaves nothing
// selected.
void TFMenuImpresos::CargarImpresoras(const QStringList &nombres, const QString &predeterminadaSistema)
{
    impresora->Vaciar();
    for (int i = 0; i < nombres.size(); ++i)
        impresora->AddRegistro(nombres.at(i), i, true);
    const QString configurada = Parametros ? Parametros->DatosImpresoras.Predeterminada.trimmed() : QString();
    int indice = configurada.isEmpty() ? -1 : static_cast<int>(nombres.indexOf(configurada));
    if (indice < 0)
        indice = static_cast<int>(nombres.indexOf(predeterminadaSistema));
    impresora->setCurrentIndex(nombres.isEmpty() ? -1 : qMax(indice, 0));
}

void TFMenuImpresos::InicializaForm()
{
    CargarImpresoras(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
    CargarFormatos(formato_fichero);
    CargarFormatos(formato_fichero_EMail);
    FormInicializado = true;
}

void TFMenuImpresos::showEvent(QShowEvent *evento)
{
    // The base class handles the show event first. Without an engine, the grouping checkbox stays
    // hidden.
    TFormularioBase::showEvent(evento);
    if (!GestorImpresos)
        return;
    const int tipo = static_cast<int>(GestorImpresos->TTipoImpreso);
    // The test compares underlying values, so it covers every type declared between these two
    // enumerators, both included. The checkbox appears only when more than one record id is to be
    // sent.
    if (tipo >= static_cast<int>(TQorTipoImpreso::wvTI_FacturaVenta) &&
        tipo <= static_cast<int>(TQorTipoImpreso::wvTI_Movimiento_Almacenes)) {
        cbAgruparrEnUnSoloCorreo->setVisible(GestorImpresos->ListaIdRegistros.size() > 1);
        // Stock movements always go as one message.
        if (GestorImpresos->TTipoImpreso == TQorTipoImpreso::wvTI_Movimiento_Almacenes) {
            cbAgruparrEnUnSoloCorreo->setChecked(true);
            cbAgruparrEnUnSoloCorreo->setEnabled(false);
        }
    }
}

bool TFMenuImpresos::ComprobarMotor()
{
    // On failure, an error is shown and the dialog stays open so the user can cancel.
    if (!GestorImpresos) {
        GMensajes->ShowError(QStringLiteral("No se ha pasado el objeto impresos en el menu de impresos"));
        return false;
    }
    if (!GestorImpresos->DMImpresos) {
        GMensajes->ShowError(QStringLiteral("No se ha instanciado el modulo de datos del gestor de impresos"));
        return false;
    }
    return true;
}

void TFMenuImpresos::MostrarEnPantallaClick()
{
    if (!ComprobarMotor())
        return;
    GestorImpresos->TAccion = TQorAccionImpreso::wvAI_Previsualizar;
    accept();
}

void TFMenuImpresos::ImprimirListadoClick()
{
    if (!ComprobarMotor())
        return;
    GestorImpresos->TAccion = TQorAccionImpreso::wvAI_Imprimir;
    // With no printers, currentIndex is -1 and the engine gets an empty printer name.
    GestorImpresos->SImpresora = impresora->currentIndex() >= 0 ? impresora->GetTexto() : QString();
    bool numero = false;
    const int copias = numero_copias->text().toInt(&numero);
    GestorImpresos->INumeroCopias = numero ? copias : 1;
    accept();
}

void TFMenuImpresos::GuardarEnFicheroClick()
{
    if (!ComprobarMotor())
        return;
    // A format id of 0 or less means none is selected. A notification is shown, nothing is written
    // and the dialog stays open.
    if (formato_fichero->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe indicar un formato"));
        return;
    }
    // The format is checked before the folder dialog appears. An empty or unset ElegirCarpeta, or
    // a cancelled folder dialog, leaves the engine untouched and the dialog open.
    const QString carpeta = ElegirCarpeta ? ElegirCarpeta() : QString();
    if (carpeta.isEmpty())
        return;
    GestorImpresos->TAccion = TQorAccionImpreso::wvAI_Guardar;
    GestorImpresos->SRutaDestinoFicheros = carpeta;
    GestorImpresos->TFormatoFichero = FormatoDeCombo(formato_fichero);
    accept();
}

void TFMenuImpresos::EnviarCorreoClick()
{
    if (!ComprobarMotor())
        return;
    // The permission lookup can throw. Any std::exception is reported as an error, and the dialog
    // stays open.
    try {
        if (!Parametros || !Parametros->TienePermiso(QStringLiteral("FEnvioEmails"))) {
            GMensajes->ShowMensaje(QStringLiteral("No dispone de permisos para acceder al modulo seleccionado"));
            return;
        }
    } catch (const std::exception &e) {
        GMensajes->ShowError(MensajeDeExcepcion(e)); // the lookup could not run: its cause
        return;
    }
    if (formato_fichero_EMail->GetId() <= 0) {
        MostrarNotificacion(QStringLiteral("Debe indicar un formato"));
        return;
    }
    GestorImpresos->TAccion = TQorAccionImpreso::wvAI_EMail;
    GestorImpresos->TFormatoFichero = FormatoDeCombo(formato_fichero_EMail);
    // Files for e-mail go to the temporary folder. Parametros is known to be non-null here because
    // of the permission check above.
    GestorImpresos->SRutaDestinoFicheros = Parametros->Rutas.TMP;
    // The checkbox is read even when hidden. It then holds its initial state, which is checked
    // only for stock movements.
    GestorImpresos->BAgruparEnUnCorreo = cbAgruparrEnUnSoloCorreo->isChecked();
    accept();
}

void RegistrarMenuImpresos()
{
    // Each call builds a new dialog, so showEvent's changes to the checkbox never carry over. The
    // dialog is destroyed when the lambda returns, and the hook returns true only for an accepted
    // dialog.
    ServiciosImpresos().MostrarMenu = [](TQorImpresos &motor) {
        std::unique_ptr<TFMenuImpresos> menu = TFormularioBase::CrearFormulario<TFMenuImpresos>(motor.Parametro);
        menu->GestorImpresos = &motor;
        return EjecutarDialogoModal(*menu) == QDialog::Accepted;
    };
}
