#include "QorPiezasPaginaDocumento.h"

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
    etiqueta->setProperty("Tag", TFrFrmBase::kTagSimboloMoneda);
    return etiqueta;
}

QLineEdit *TotalDocumento(QWidget *padre, const char *nombre)
{
    auto *edit = ControlNombrado<QLineEdit>(padre, nombre);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setText(QStringLiteral("0,00"));
    edit->setMinimumWidth(110);
    return edit;
}

QTableView *GridDocumento(QWidget *padre, const char *nombre)
{
    auto *grid = ControlNombrado<QTableView>(padre, nombre);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void MenuContextualDocumento(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &punto) { menu->popup(control->mapToGlobal(punto)); });
}
