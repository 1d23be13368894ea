#pragma once
// Controls of a frame or dialog bound to the fields and columns of a record
// manager by name: a control whose objectName equals the field's or column's
// name (case counts) shows and supplies its value. Every control of a served
// kind with that name takes part; when several supply a value the last one
// (in the order of the widget tree) wins.
//
// Kinds served: edit boxes (QLineEdit), memos (QPlainTextEdit, QTextEdit),
// labels (QLabel), check boxes (QCheckBox), date pickers (QDateTimeEdit and
// QDateEdit) and combo boxes whose items carry ids (IQorComboEnlazable).
// Date-time values are never exchanged with controls.

#include "QorEnlaceControles.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TQorMemTable;

// The part of an id-carrying combo box (TQorComboBox) that the binding and
// CargarPSComboBox use. The names and meanings are those of the combo box:
//  GetId(texto): with a blank text the selected item's id, else the id of the
//    item with that caption (any case); -1 when there is none.
//  GetTexto: the selected item's text, empty when nothing is selected.
//  PosicionaEnRegistro(id): selects the item with that id (the first item
//    when none has it); PosicionaEnRegistro(texto): the item with that text.
//  AddRegistro: appends an item.
class IQorComboEnlazable {
public:
    virtual ~IQorComboEnlazable() = default;
    virtual int GetId(const QString &texto) = 0;
    virtual QString GetTexto() = 0;
    virtual bool PosicionaEnRegistro(int id) = 0;
    virtual bool PosicionaEnRegistro(const QString &texto) = 0;
    virtual void AddRegistro(const QString &texto, int id, bool filtrar) = 0;
    virtual void AddRegistro(const QString &texto, int id, bool filtrar, const QString &cantidad) = 0;
};

class TQorEnlaceWidgets : public IQorEnlaceControles {
public:
    // The controls are looked for among the descendants of `raiz`.
    explicit TQorEnlaceWidgets(QWidget *raiz);

    QWidget *Raiz() const { return raiz_; }

    void MostrarValor(const QString &nombre, TQorTipoCampo tipo, const QVariant &valor, TQorOrigenEnlace origen) override;
    void LeerValor(const QString &nombre, TQorTipoCampo tipo, QVariant &valor, TQorOrigenEnlace origen) override;

private:
    QPointer<QWidget> raiz_;
};

// Fills a combo box with one item per row of a memory table, from its first
// row, keeping the table's current row. The combo box is not emptied first.
// The id column is "id" unless one is named; the quantity column's text is
// given to the item only when a quantity column is named.
void CargarPSComboBox(TQorMemTable *tabla, IQorComboEnlazable *combo, const QString &columnaTexto);
void CargarPSComboBox(TQorMemTable *tabla, IQorComboEnlazable *combo, const QString &columnaTexto,
                      const QString &columnaCantidad);
void CargarPSComboBox(TQorMemTable *tabla, IQorComboEnlazable *combo, const QString &columnaId,
                      const QString &columnaTexto, const QString &columnaCantidad);
