#pragma once
// Small makers shared by the dialogs that work on marked documents
// (receipts, payments, exports): an edit named as its field, a control
// followed by the currency label, and "Salir" turned into "Cancelar".

#include <QObject>
#include <QString>
#include <QToolButton>

class QLineEdit;
class QWidget;

QLineEdit *EditDialogoDocumento(QWidget *padre, const char *nombre, bool soloLectura, bool derecha = false);
// The control, then the label that shows the currency symbol.
QWidget *ConSimboloMoneda(QWidget *padre, QWidget *control);

// "Salir" reads "Cancelar"; it runs the dialog's own tbSalirClick, which
// decides whether to ask before closing.
template <class Dialogo>
void SalirComoCancelar(Dialogo *dialogo)
{
    dialogo->tbSalir->setToolTip(QStringLiteral("Cancelar"));
}
