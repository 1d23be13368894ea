#pragma once
// What the two e-mail composer pages ("Enviar Correo" and the e-mail of a
// print) share, and the support request of the account and subject rows:
// their common controls, the context menus of the recipients,
// attachments and account controls, the combos' loads, the adding of a
// recipient and of attachments, the loading of a template and the checks
// before sending. The pages keep the same public member names, so one
// template serves both.

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorGEMail.h"
#include "QorGPlantillasEMails.h"
#include "QorGestorMensajes.h"
#include "QorModeloMemTable.h"
#include "QorTeclasDialogo.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTextEdit>

#include <optional>


// Shows only the named columns of a memory table, with their titles; the
// table's current row follows the selected one.
inline void MostrarColumnas(QTableView *rejilla, TQorModeloMemTable *modelo, const QList<QPair<QString, QString>> &columnas)
{
    rejilla->setModel(modelo);
    TQorMemTable *tabla = modelo->Tabla();
    for (int c = 0; c < tabla->FieldCount(); ++c)
        rejilla->setColumnHidden(c, true);
    for (const auto &[columna, titulo] : columnas) {
        modelo->AsignarTitulo(columna, titulo);
        rejilla->setColumnHidden(tabla->IndiceColumna(columna), false);
    }
    QObject::connect(rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, rejilla,
                     [tabla](const QModelIndex &actual) {
                         if (actual.isValid() && actual.row() + 1 != tabla->RecNo())
                             tabla->SetRecNo(actual.row() + 1);
                     });
}

// Reloads the accounts combo keeping `idActual`, or the first account when it
// is gone. `filtroCuentas` is the program's own condition on the accounts
// (see TQorCargaComboBox::SFiltrosExternos).
inline void CargarCuentasCorreo(TQorCargaComboBox &carga, TQorComboBox *cuentas, int idActual,
                                const QString &filtroCuentas = QString())
{
    carga.BPrimerRegistro = false;
    carga.SFiltrosExternos = filtroCuentas;
    carga.CargarComboBox(wvCBB_Cuentas_Correo, cuentas, idActual);
    if (idActual <= 0 || !cuentas->ExisteId(idActual))
        cuentas->setCurrentIndex(cuentas->count() > 0 ? 0 : -1);
}

// Adds the address of the edit with the chosen kind of recipient; false, with
// the reason told on the page and the focus on the control, when refused.
template <class Pantalla>
bool AnyadirDireccionDestino(Pantalla *p, TQorGEMail *email)
{
    if (p->cbTipoDestino->GetId() <= 0) {
        p->MostrarNotificacion(QStringLiteral("Debe de indicar un tipo de destino"));
        p->cbTipoDestino->setFocus();
        return false;
    }
    const QString direccion = p->edDireccionCorreo->text();
    // A line break in an address could add headers of its own to the message.
    if (direccion.trimmed().isEmpty() || direccion.contains(QLatin1Char('\r')) || direccion.contains(QLatin1Char('\n'))) {
        p->MostrarNotificacion(QStringLiteral("Debe de indicar una dirección de destino válida"));
        p->edDireccionCorreo->setFocus();
        return false;
    }
    if (!email->InsertarDireccionEnvio(p->cbTipoDestino->GetId(), direccion, direccion)) {
        // A duplicate is refused without a text.
        const QString error = email->Errores.join(QLatin1Char('\n')).trimmed();
        if (!error.isEmpty())
            p->MostrarNotificacion(error);
        return false;
    }
    p->edDireccionCorreo->clear();
    return true;
}

// Context menus of the recipients grid, the attachments grid and the account
// combo, Enter in the address edit and a double click on an attachment.
template <class Pantalla>
void CrearMenusComposicionCorreo(Pantalla *p)
{
    const auto menu = [p](QWidget *control, QMenu *&popup) {
        popup = new QMenu(p);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(control, &QWidget::customContextMenuRequested, p,
                         [control, popup](const QPoint &punto) { popup->popup(control->mapToGlobal(punto)); });
    };
    const auto accion = [p](QMenu *popup, const char *nombre, const QString &texto, void (Pantalla::*metodo)()) {
        QAction *a = popup->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        QObject::connect(a, &QAction::triggered, p, metodo);
        return a;
    };
    // Enter in the address box adds the recipient, and nothing else.
    UsarIntroPropio(p->edDireccionCorreo, [p] { p->AnyadirDireccionClick(); });
    menu(p->dbgDireccionesDestino, p->pmDirecciones);
    p->acEliminarDireccion =
        accion(p->pmDirecciones, "acEliminarDireccion", QStringLiteral("Eliminar"), &Pantalla::EliminarDireccionClick);
    menu(p->dbgAdjuntos, p->pmAdjuntos);
    p->acAdjuntar = accion(p->pmAdjuntos, "acAdjuntar", QStringLiteral("Adjuntar"), &Pantalla::AdjuntarClick);
    p->acVisualizar = accion(p->pmAdjuntos, "acVisualizar", QStringLiteral("Visualizar"), &Pantalla::VisualizarAdjuntoClick);
    p->acEliminarAdjunto =
        accion(p->pmAdjuntos, "acEliminarAdjunto", QStringLiteral("Eliminar"), &Pantalla::EliminarAdjuntoClick);
    menu(p->ref_cuenta_correo, p->pmCuentasCorreo);
    p->acGestionCuentasCorreo = accion(p->pmCuentasCorreo, "acGestionCuentasCorreo",
                                       QStringLiteral("Gestión Cuentas Correo"), &Pantalla::GestionCuentasCorreoClick);
    QObject::connect(p->dbgAdjuntos, &QTableView::doubleClicked, p, [p] { p->VisualizarAdjuntoClick(); });
}

// Enter in "Asunto" goes on to the body, as mail programs do, and never
// sends: only the send button does, or Ctrl+Enter anywhere in the composer.
// The composer dialogs also give their key rule no accept action, so that
// Enter in no other box sends either.
template <class Pantalla>
void TeclasComposicionCorreo(Pantalla *p, QAbstractButton *enviar)
{
    UsarIntroPropio(p->asunto, [p] { p->advREEmail->setFocus(); });
    for (const QKeySequence &tecla : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *atajo = new QShortcut(tecla, p);
        atajo->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(atajo, &QShortcut::activated, enviar, [enviar] {
            if (enviar->isVisible() && enviar->isEnabled())
                enviar->click();
        });
    }
}

// ------------------------------------------------------------ controls ---

// The "De" (account) and "Asunto" rows, at the top of that grid.
template <class Pantalla>
void CrearCuentaYAsunto(Pantalla *p, QWidget *padre, QGridLayout *rejilla)
{
    p->ref_cuenta_correo = new TQorComboBox(padre);
    p->ref_cuenta_correo->setObjectName(QStringLiteral("ref_cuenta_correo"));
    p->asunto = new QLineEdit(padre);
    p->asunto->setObjectName(QStringLiteral("asunto"));
    rejilla->addWidget(new QLabel(QStringLiteral("De"), padre), 0, 0);
    rejilla->addWidget(p->ref_cuenta_correo, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Asunto"), padre), 1, 0);
    rejilla->addWidget(p->asunto, 1, 1);
}

// The kind of recipient and its address over the recipients grid, filling that widget.
template <class Pantalla>
void CrearDestinatarios(Pantalla *p, QWidget *padre)
{
    auto *capa = new QGridLayout(padre);
    p->cbTipoDestino = new TQorComboBox(padre);
    p->cbTipoDestino->setObjectName(QStringLiteral("cbTipoDestino"));
    p->edDireccionCorreo = new QLineEdit(padre);
    p->edDireccionCorreo->setObjectName(QStringLiteral("edDireccionCorreo"));
    p->dbgDireccionesDestino = RejillaDeFilas(padre, "dbgDireccionesDestino");
    capa->addWidget(p->cbTipoDestino, 0, 0);
    capa->addWidget(p->edDireccionCorreo, 0, 1);
    capa->addWidget(p->dbgDireccionesDestino, 1, 0, 1, 2);
}

// "Plantillas": the templates combo and "Cargar Plantilla", as a row the caller places.
template <class Pantalla>
QHBoxLayout *CrearFilaPlantillas(Pantalla *p, QWidget *padre)
{
    auto *fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Plantillas"), padre));
    p->cbPlantillaEMail = new TQorComboBox(padre);
    p->cbPlantillaEMail->setObjectName(QStringLiteral("cbPlantillaEMail"));
    p->btnCargarPlantilla = new QPushButton(QStringLiteral("Cargar Plantilla"), padre);
    p->btnCargarPlantilla->setObjectName(QStringLiteral("btnCargarPlantilla"));
    fila->addWidget(p->cbPlantillaEMail, 1);
    fila->addWidget(p->btnCargarPlantilla);
    QObject::connect(p->btnCargarPlantilla, &QPushButton::clicked, p, &Pantalla::CargarPlantillaClick);
    return fila;
}

// The rich-text body, taking the most room of that layout.
template <class Pantalla>
void AnyadirCuerpoCorreo(Pantalla *p, QWidget *padre, QBoxLayout *capa)
{
    p->advREEmail = new QTextEdit(padre);
    p->advREEmail->setObjectName(QStringLiteral("advREEmail"));
    p->advREEmail->setAcceptRichText(true);
    capa->addWidget(p->advREEmail, 2);
}

// --------------------------------------------------------------- loads ---

inline void CargarTiposDestino(TQorComboBox *tipos)
{
    tipos->Vaciar();
    tipos->AddRegistro(QStringLiteral("Para:"), kDestinoPara, true);
    tipos->AddRegistro(QStringLiteral("Cc:"), kDestinoCC, true);
    tipos->AddRegistro(QStringLiteral("Co:"), kDestinoCCO, true);
    tipos->PosicionaEnRegistro(kDestinoPara);
}

// The e-mail's recipients ("Tipo", "Dirección") and attachments ("Fichero").
inline void MostrarDestinatariosYAdjuntos(QTableView *direcciones, QTableView *adjuntos, TQorGEMail &email)
{
    MostrarColumnas(direcciones, email.dsDireccionesEnvio,
                    {{QStringLiteral("calc_desc_tipo_destino"), QStringLiteral("Tipo")},
                     {QStringLiteral("descripcion"), QStringLiteral("Dirección")}});
    MostrarColumnas(adjuntos, email.dsAdjuntos, {{QStringLiteral("archivo"), QStringLiteral("Fichero")}});
}

// The templates, after "-SELECCIONAR-" (-1), which stays chosen.
inline void CargarPlantillasCorreo(TQorCargaComboBox &carga, TQorComboBox *plantillas)
{
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("-SELECCIONAR-");
    carga.IidPrimero = -1;
    carga.CargarComboBox(wvCBB_Plantillas_EMail, plantillas, -1);
    carga.BPrimerRegistro = false;
}

// ------------------------------------------------------------- actions ---

// Attaches each file; a refused one is told and the others still go.
template <class Pantalla>
void AdjuntarAlCorreo(Pantalla *p, TQorGEMail *email, const QStringList &ficheros)
{
    if (!email)
        return;
    for (const QString &fichero : ficheros)
        if (!email->InsertarAdjunto(fichero, QString()))
            p->MostrarNotificacion(email->Errores.join(QLatin1Char('\n')).trimmed());
}

// Opens the current attachment; a failure with a reason is told.
template <class Pantalla>
void VisualizarAdjuntoDelCorreo(Pantalla *p, TQorGEMail *email)
{
    if (email && !email->VisualizarAdjunto() && !email->Errores.join(QString()).trimmed().isEmpty())
        p->MostrarNotificacion(email->Errores.join(QLatin1Char('\n')).trimmed());
}

// "Cargar Plantilla": the chosen template's body goes into the editor and its
// account is chosen; gives its subject, or nothing when no template is chosen
// or it cannot be read (told on the page).
template <class Pantalla>
std::optional<QString> CargarPlantillaElegida(Pantalla *p, TQorParametros *parametros)
{
    const int id = p->cbPlantillaEMail->GetId();
    if (id <= 0) {
        p->MostrarNotificacion(QStringLiteral("Debe de seleccionar una plantilla"));
        return std::nullopt;
    }
    // No frame: the template's own fields would otherwise go into this page's controls.
    TQorGPlantillasEMails plantilla(nullptr, parametros, nullptr);
    plantilla.AsignarRichEditor(p->advREEmail->document());
    plantilla.CargarRegistro(id);
    plantilla.AsignarRichEditor(nullptr);
    if (plantilla.IId.IValor < 1) {
        p->MostrarNotificacion(plantilla.Errores.join(QLatin1Char('\n')).trimmed());
        return std::nullopt;
    }
    p->ref_cuenta_correo->PosicionaEnRegistro(plantilla.IRef_Cuenta_Correo.IValor);
    return plantilla.SAsunto.SValor;
}

// Sending needs an account: false, told and with the focus on it, when none is chosen.
template <class Pantalla>
bool CuentaCorreoElegida(Pantalla *p)
{
    if (p->ref_cuenta_correo->GetId() > 0)
        return true;
    p->MostrarNotificacion(QStringLiteral("Debe de seleccionar una cuenta de correo"));
    p->ref_cuenta_correo->setFocus();
    return false;
}

// An empty subject is asked about: false when the user goes back to write one.
template <class Pantalla>
bool AsuntoAceptado(Pantalla *p)
{
    if (!p->asunto->text().trimmed().isEmpty() ||
        p->GMensajes->ShowMensajeDLG(QStringLiteral("No ha indicado ningún asunto\n¿Desea continuar?")))
        return true;
    p->asunto->setFocus();
    return false;
}
