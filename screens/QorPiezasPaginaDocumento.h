#pragma once
// Small makers shared by the parts of a document edit page: a control named
// as the document's column, a label with its buddy, the currency label, a
// read-only total, a detail grid and a context menu.

#include "QorControlesNombrados.h"

#include <QString>

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QWidget;

QLabel *EtiquetaDocumento(QWidget *padre, const QString &texto, QWidget *control = nullptr);
// Shows the currency symbol (TFrFrmBase::AsignarSimboloMoneda fills it).
QLabel *EtiquetaMonedaDocumento(QWidget *padre);
// A total the document writes: read-only, out of the tab order, "0,00".
QLineEdit *TotalDocumento(QWidget *padre, const char *nombre);
QTableView *GridDocumento(QWidget *padre, const char *nombre);
void MenuContextualDocumento(QWidget *control, QMenu *menu);
