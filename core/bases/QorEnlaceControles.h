#pragma once
// What a record manager sees of the screen that shows its record: controls
// found by name. A control whose name equals a field's or a column's name
// shows and supplies its value. The record base only talks to this interface,
// so a manager works the same without any screen (web-service module, workers,
// tests); the widget side lives in core/ui (TQorEnlaceWidgets).

#include "QorCampos.h"

#include <QString>
#include <QVariant>

// Where the value comes from or goes to: a field of the record's field list
// or a column of an in-memory detail table. A few control kinds behave
// differently for each (a label never shows a float field, a combo box gives
// its shown text to a field and its selected item's text to a column...).
enum class TQorOrigenEnlace { Campo, Columna };

class IQorEnlaceControles {
public:
    virtual ~IQorEnlaceControles() = default;

    // Shows the value in every control named `nombre` that can show a value
    // of this type. The value is carried as: int (wvInteger), QString
    // (wvString, wvLongText), QDate (wvDate), bool (wvBoolean), double (wvFloat).
    virtual void MostrarValor(const QString &nombre, TQorTipoCampo tipo, const QVariant &valor,
                              TQorOrigenEnlace origen) = 0;

    // Reads the controls named `nombre` in turn: the last control that
    // supplies a value of this type wins. `valor` keeps what it had when no
    // control supplies one. Throws EQorExcepcion when a text does not convert
    // into the integer or the date it must hold.
    virtual void LeerValor(const QString &nombre, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen) = 0;
};
