#pragma once
// What the two e-mail composer pages ("Enviar Correo" and the e-mail of a
// print) share: the context menus of the recipients, attachments and account
// controls, the account combo's reload and the adding of a recipient.
// The pages keep the same public member names, so one template serves both.

#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorControlesNombrados.h"
#include "QorGEMail.h"
#include "QorModeloMemTable.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>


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

// Reloads the accounts combo keeping `idActual`, or the first account when it is gone.
inline void CargarCuentasCorreo(TQorCargaComboBox &carga, TQorComboBox *cuentas, int idActual)
{
    carga.BPrimerRegistro = false;
    carga.SFiltrosExternos.clear();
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
    QObject::connect(p->edDireccionCorreo, &QLineEdit::returnPressed, p, [p] { p->AnyadirDireccionClick(); });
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
