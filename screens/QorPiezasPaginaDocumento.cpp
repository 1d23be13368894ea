/*
 * Makes the pieces of a document edit page and reports why a save did not happen. Each widget is
 * created with the given parent, so Qt deletes it with the page. Labels get a buddy or the
 * currency mark, and totals and grids get a fixed look. The save report picks one of three
 * channels from the document's flags.
 */
#include "QorPiezasPaginaDocumento.h"

#include "QorCajaTotal.h"
#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "uFrmBase.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

QLabel *EtiquetaDocumento(QWidget *padre, const QString &texto, QWidget *control)
{
    auto *etiqueta = new QLabel(texto, padre);
    if (control)
        etiqueta->setBuddy(control);
    return etiqueta;
}

QLabel *EtiquetaMonedaDocumento(QWidget *padre)
{
    auto *etiqueta = new QLabel(padre);
    // The label starts with no text; this property value is what marks it as a currency label.
    etiqueta->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    return etiqueta;
}

QLineEdit *TotalDocumento(QWidget *padre, const char *nombre)
{
    // As wide as its amount, however large: a narrower box would scroll the
    // leading digits out of sight.
    auto *edit = new TQorCajaTotal(110, padre);
    edit->setObjectName(QString::fromLatin1(nombre));
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setText(QStringLiteral("0,00"));
    return edit;
}

QTableView *GridDocumento(QWidget *padre, const char *nombre)
{
    auto *grid = ControlNombrado<QTableView>(padre, nombre);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    // With this policy a right-click emits customContextMenuRequested instead of showing Qt's
    // default menu, so a menu attached with MenuContextualDocumento can pop up.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void MenuContextualDocumento(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &punto) { menu->popup(control->mapToGlobal(punto)); });
}

void MostrarGuardadoNoHecho(const TQorGMaestroDetalle &documento, TQorGestorMensajes &mensajes,
                            const std::function<void(const QString &)> &notificar)
{
    // The errors are joined one per line and trimmed, so a trailing empty entry leaves no blank
    // line.
    const QString texto = documento.Errores.join(QLatin1Char('\n')).trimmed();
    // Another station's, or a change whose outcome is not known yet: the
    // user waits and presses again.
    if (documento.RechazoDeOtroPuesto || documento.AvisoDelCambio())
        notificar(texto);
    else if (documento.FalloAlGuardar)
        mensajes.ShowError(texto);
    else
        mensajes.ShowMensaje(texto);
}
