#pragma once
#include "QorComboEnlazable.h"
// Controls of a frame or dialog bound to the fields and columns of a record
// manager by name: a control whose objectName equals the field's or column's
// name (case counts) shows and supplies its value. Every control of a served
// kind with that name takes part; when several supply a value the last one
// (in the order of the widget tree) wins.
//
// Kinds served: edit boxes (QLineEdit), memos (QPlainTextEdit, QTextEdit),
// labels (QLabel), check boxes (QCheckBox), date boxes (TQorCajaFecha) and
// combo boxes whose items carry ids (IQorComboEnlazable). A date box's text
// is read when its value is read (QorCajaFecha.h): one that is no date is
// refused like a wrong date in an edit box, every time. Edit boxes read
// dates with the same grammar (TextoAFecha).
// Date-time values are never exchanged with controls. A control bound to a
// password (a name holding "password": password, calc_password...) is an
// edit box in password echo mode; no other kind is given its value.

#include "QorEnlaceControles.h"
#include "QorMemTable.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>


class TQorEnlaceWidgets : public IQorEnlaceControles {
public:
    // The controls are looked for among the descendants of `raiz`, except
    // those inside an embedded widget that is itself the root of another
    // binding: an embedded frame's controls are its own.
    explicit TQorEnlaceWidgets(QWidget *raiz);

    QWidget *Raiz() const { return raiz_; }
    // The controls bound to a name, in the order of the widget tree.
    QList<QWidget *> Controles(const QString &nombre) const;

    void MostrarValor(const QString &nombre, TQorTipoCampo tipo, const QVariant &valor, TQorOrigenEnlace origen) override;
    void LeerValor(const QString &nombre, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen) override;
    static bool EsNombreDePassword(const QString &nombre);

private:
    QPointer<QWidget> raiz_;
};

// Fills a combo box with one item per row of a memory table, from its first
// row, keeping the table's current row. The combo box is not emptied first.
// The id column is "id" unless one is named; the quantity column's text is
// given to the item only when a quantity column is named. Any combo box with
// the AddRegistro(texto, id, filtrar[, cantidad]) of TQorComboBox serves.
template <class Combo>
void CargarPSComboBox(TQorMemTable *tabla, Combo *combo, const QString &columnaId, const QString &columnaTexto,
                      const QString &columnaCantidad)
{
    if (tabla->IsEmpty())
        return;
    TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::ConservarFila);
    for (tabla->First(); !tabla->Eof(); tabla->Next()) {
        const QString texto = tabla->FieldByName(columnaTexto).AsString();
        const int id = tabla->FieldByName(columnaId.isEmpty() ? QStringLiteral("id") : columnaId).AsInteger();
        if (columnaCantidad.isEmpty())
            combo->AddRegistro(texto, id, true);
        else
            combo->AddRegistro(texto, id, true, tabla->FieldByName(columnaCantidad).AsString());
    }
}

template <class Combo> void CargarPSComboBox(TQorMemTable *tabla, Combo *combo, const QString &columnaTexto)
{
    CargarPSComboBox(tabla, combo, QStringLiteral("id"), columnaTexto, QString());
}

template <class Combo>
void CargarPSComboBox(TQorMemTable *tabla, Combo *combo, const QString &columnaTexto, const QString &columnaCantidad)
{
    CargarPSComboBox(tabla, combo, QStringLiteral("id"), columnaTexto, columnaCantidad);
}
