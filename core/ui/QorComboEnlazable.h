#pragma once
#include <QString>

// The part of an id-carrying combo box (TQorComboBox) that the binding uses,
// with the combo box's own names and signatures, so that the combo box joins
// by naming this interface among its bases:
//  GetId(texto): with a blank text the selected item's id, else the id of the
//    item with that caption (any case); -1 when there is none.
//  GetTexto: the selected item's text, empty when nothing is selected.
//  PosicionaEnRegistro(id): selects the item with that id (the first item
//    when none has it); PosicionaEnRegistro(texto): the item with that text.
class IQorComboEnlazable {
public:
    virtual ~IQorComboEnlazable() = default;
    virtual int GetId(const QString &GTexto) const = 0;
    virtual QString GetTexto() const = 0;
    virtual bool PosicionaEnRegistro(const QString &GTexto) = 0;
    virtual bool PosicionaEnRegistro(int Gid) = 0;
};
