/*
 * Builds widgets for document dialogs: a line edit named after its field, and a row that holds a
 * control beside the currency label.
 */
#include "QorPiezasDialogoDocumento.h"

#include "QorPiezasPaginaDocumento.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit *EditDialogoDocumento(QWidget *padre, const char *nombre, bool soloLectura, bool derecha)
{
    auto *edit = new QLineEdit(padre);
    edit->setObjectName(QString::fromLatin1(nombre));
    edit->setReadOnly(soloLectura);
    if (derecha)
        edit->setAlignment(Qt::AlignRight);
    return edit;
}

QWidget *ConSimboloMoneda(QWidget *padre, QWidget *control)
{
    auto *fila = new QWidget(padre);
    auto *capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the control all the spare width; the label keeps its natural size.
    capa->addWidget(control, 1);
    capa->addWidget(EtiquetaMonedaDocumento(fila));
    return fila;
}
