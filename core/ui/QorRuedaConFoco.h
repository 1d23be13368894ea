#pragma once
// The mouse wheel changes a combo box, a number box or a date box only while
// it has the focus. Over one without it, the wheel scrolls the page the
// control is on, and no value changes: a user scrolling a long page never
// changes the series, the payment method or a date on the way. Installed
// once on the application (TQorAplicacion); the program's date box keeps the
// rule by itself too (QorCajaFecha.h).
//
// Qt's combo and spin boxes take the focus from the wheel (Qt::WheelFocus):
// here they take it from a click or Tab only (Qt::StrongFocus), so that the
// wheel never makes them the focused control.

#include <QObject>

class TQorRuedaConFoco : public QObject {
    Q_OBJECT
public:
    explicit TQorRuedaConFoco(QObject *padre = nullptr) : QObject(padre) {}

    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
