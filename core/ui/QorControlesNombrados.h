#pragma once
// Makers of the controls pages build by hand: each gets the objectName its
// page (and the binding by name) knows it by.

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QTableView>

template <class T> T *ControlNombrado(QWidget *padre, const char *nombre)
{
    auto *control = new T(padre);
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

// A read-only grid of whole rows, one selected at a time.
inline QTableView *RejillaDeFilas(QWidget *padre, const char *nombre)
{
    auto *rejilla = ControlNombrado<QTableView>(padre, nombre);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->verticalHeader()->hide();
    rejilla->horizontalHeader()->setStretchLastSection(true);
    return rejilla;
}

inline QAction *AccionNombrada(QMenu *menu, const char *nombre, const QString &texto)
{
    QAction *accion = menu->addAction(texto);
    accion->setObjectName(QString::fromLatin1(nombre));
    return accion;
}

inline QLabel *EtiquetaNombrada(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(QString::fromLatin1(nombre));
    return etiqueta;
}

// `menu` pops up where the user right-clicks `control`; a grid (any scroll
// area) reports the click in its viewport's coordinates.
inline void MenuContextual(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu, [control, menu](const QPoint &punto) {
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        menu->popup((area ? area->viewport() : control)->mapToGlobal(punto));
    });
}
