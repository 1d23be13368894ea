#pragma once
// Small makers shared by the parts of a document edit page: a control named
// as the document's column, a label with its buddy, the currency label, a
// read-only total, a detail grid, a context menu and its items.

#include "QorControlesNombrados.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class TQorGMaestroDetalle;
class TQorGestorMensajes;

QLabel *EtiquetaDocumento(QWidget *padre, const QString &texto, QWidget *control = nullptr);
// Shows the currency symbol (TFrFrmBase::AsignarSimboloMoneda fills it).
QLabel *EtiquetaMonedaDocumento(QWidget *padre);
// A total the document writes: read-only, out of the tab order, "0,00".
QLineEdit *TotalDocumento(QWidget *padre, const char *nombre);
QTableView *GridDocumento(QWidget *padre, const char *nombre);
void MenuContextualDocumento(QWidget *control, QMenu *menu);
// An item of a context menu, named (tests find it by name), that runs
// `metodo` of `receptor` (a handler or a signal of the part).
template <class Receptor, class Metodo>
QAction *AccionDocumento(QMenu *menu, const char *nombre, const QString &texto, Receptor *receptor, Metodo metodo)
{
    QAction *accion = AccionNombrada(menu, nombre, texto);
    QObject::connect(accion, &QAction::triggered, receptor, metodo);
    return accion;
}

// Why a document was not saved, told as a page tells it: a refusal because
// another station held what the save needed (the busy sentence, a document
// its lines came from open there), or of a change whose outcome is not known
// yet or was stored before later edits, on the page's strip (notificar); a fault
// in the error dialog; any other refusal in the information dialog.
void MostrarGuardadoNoHecho(const TQorGMaestroDetalle &documento, TQorGestorMensajes &mensajes,
                            const std::function<void(const QString &)> &notificar);
