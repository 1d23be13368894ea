#pragma once
// Pieces the tabs of the line picker share: the labelled filter controls,
// the grids' model with the amounts on the right, the check that a picked
// row may become a line, the document line made ready for it, and the link
// code of a kind of document.

#include "QorGridListado.h"
#include "QorTipoMaestroDetalle.h"

#include <QStringList>

#include <functional>
#include <optional>

class QLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TQorComboBox;
class TQorGMaestroDetalle;
class TQorMemTable;

// Amounts, rates and quantities are kept as text; in the grids they line up
// on the right like any number.
class TQorModeloConImportes : public TQorModeloListado {
public:
    TQorModeloConImportes(TQorMemTable *tabla, QStringList aLaDerecha, QObject *parent);
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList aLaDerecha_;
};

// A filter edit (objectName nombre) under its title, added to capa.
QLineEdit *EditFiltroSelector(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo);
// A filter combo box under its title; panel and etiqueta, when asked for,
// receive the box holding both and the title.
TQorComboBox *ComboFiltroSelector(QWidget *padre, QLayout *capa, const QString &nombre, const QString &titulo,
                                  QWidget **panel = nullptr, QLabel **etiqueta = nullptr);

// The code a kind of document is known by in the lines' origen/destino.
int CodigoEnlaceDocumento(TQorTipoMaestroDetalle tipo);

// Posts the line being edited, then opens a new one: after the last one (in
// place of a last line nobody filled in, QorLineasEnBlanco.h), or
// (intercalar) before the current line.
void PrepararNuevaLinea(TQorMemTable *lineas, bool intercalar);
// Why the document's lines cannot change now (its errors, one a line);
// nothing when they can.
std::optional<QString> MotivoLineasNoModificables(TQorGMaestroDetalle *documento);
// The list is open and has rows to pick from.
bool TieneFilas(TQorMemTable *registros);
// A row of lista may become a line of documento now: there is a document,
// its lines may change (else avisar is told why) and lista (null when not
// made yet) has rows.
bool PuedeCopiarFila(TQorGMaestroDetalle *documento, TQorMemTable *lista,
                     const std::function<void(const QString &)> &avisar);
// Drops the line being edited or added after a failure.
void CancelarLineaEnCurso(TQorMemTable *lineas);
