#pragma once
#include "QorComboEnlazable.h"
// The combo box of almost every form. Each item carries a TQorCamposComboBox
// with the record's id and other data, so screens select and read records by
// id. The record base and the browse base find these controls by object name;
// the lookup loaders fill them.
//
// No selection means currentIndex() < 0; adding items never selects one.
// Lookup ids: -1 "SIN ASIGNAR", 0 "ASIGNADO"; positioning with -1000 leaves
// the selection alone.

#include <QComboBox>
#include <QObject>
#include <QString>

constexpr int kIdSinAsignar = -1;
constexpr int kIdAsignado = 0;
constexpr int kIdMantenerSeleccion = -1000;

// The data of one item. Owned by its combo box; which fields are filled
// depends on the list's source.
class TQorCamposComboBox : public QObject {
    Q_OBJECT
public:
    explicit TQorCamposComboBox(QObject *owner = nullptr) : QObject(owner) {}

    int id = 0;
    int ref_emp = 0;
    int ref_tipoporcen = 0;
    int ref_compania = 0;
    int ref_subcompania = 0;
    int ref_formato_ticket = 0;
    int FormaDePago = 0;
    int Ticket = 0;
    int ref_gestor = 0;
    QString Texto; // the item's caption
    bool Filtrar = false;
    QString Cantidad;
    QString Codigo;
    QString Telefono1;
    QString Telefono2;
    QString Telefono3;
    QString PrecioHora;
    QString PrecioHoraEx;
    QString Porcentaje;
    QString Plantilla;
    bool NumDocumento = false;
    bool Banco = false;
    bool Vencimiento = false;
    bool Titular = false;
    bool ConfirmarLectura = false;
    bool Predeterminada = false;
    QObject *Objeto = nullptr; // not owned
};

class TQorComboBox : public QComboBox, public IQorComboEnlazable {
    Q_OBJECT
public:
    explicit TQorComboBox(QWidget *owner = nullptr);

    // Each returns the new item's object (owned by the combo box).
    TQorCamposComboBox *AddRegistro(const QString &GTexto, int GId, bool GFiltrar);
    TQorCamposComboBox *AddRegistro(const QString &GTexto, int GId, bool GFiltrar, const QString &GCantidad);
    // Adds an item for a filled object, captioned with its Texto. The combo
    // box takes the object over when it has no owner yet.
    void AddObjeto(TQorCamposComboBox *GObjecto);

    bool EstaVacio() const { return count() == 0; }
    bool ExisteId(int Gid) const;
    bool FiltrarPorRegistro() const;

    // Blank text: the selected item's id. Otherwise the selected item's id
    // when its caption matches (case aside), else the first item whose
    // caption matches. -1 for an empty list or no match. Never moves the
    // selection.
    int GetId(const QString &GTexto = QString()) const override;
    QObject *GetObjeto() const;
    int GetRef_Emp() const;
    int GetRef_TipoPorcen() const;
    QString GetTexto() const override;
    QString GetCodigo() const;
    QString GetCantidad() const; // "0,00" when nothing is selected

    // Select every item that matches, so the last match stays selected.
    // By text and by quantity the match is exact (case counts) and a miss
    // leaves the selection as it was. By id a miss selects the first item
    // and returns false; kIdMantenerSeleccion leaves the selection alone.
    bool PosicionaEnRegistro(const QString &GTexto) override;
    bool PosicionaEnRegistroCantidad(const QString &GCantidad);
    bool PosicionaEnRegistro(int Gid) override;

    // Removes every item (their objects stay with the combo box until it is
    // destroyed) and clears the selection.
    void Vaciar();

    // The object of the item at an index, or of the selected item.
    TQorCamposComboBox *Campos(int indice) const;
    TQorCamposComboBox *CamposSeleccionado() const { return Campos(currentIndex()); }

private:
    void AnadirItem(TQorCamposComboBox *campos);
};
