#pragma once
// The lines of a document edit page (`pnLineas`): the grid `dbgLineas` over
// the document's Lineas, typed into cell by cell, and the totals under it.
// It knows the document only through its lines and its "may a line change"
// answer; what the page does with a refusal it is told through Notificar.
//
// Line entry: "Insertar" (the Insert key, on the grid's menu) puts a blank line at the cursor's
// row and opens its first typed cell; Tab runs through the cells in the
// grid's order; amounts take the decimal key filter, the tax rate offers the
// rates of the document's date; a half-typed amount is refused. A code typed
// in the code cell fills the line with its article (CompletarLinea).
// "Eliminar" (Ctrl+Del) is the page's: it asks the user and tells the picker.

#include "QorGridListado.h"
#include "QorSelectorLineas.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class TQorGMaestroDetalle;
class TQorModeloDetalle;
class TQorModeloMemTable;

class TQorPanelLineasDocumento : public QWidget {
    Q_OBJECT
public:
    explicit TQorPanelLineasDocumento(QWidget *padre);

    QTableView *dbgLineas = nullptr;
    TQorModeloMemTable *dsLineas = nullptr;   // made by Enlazar
    QLineEdit *EdImporte_Bruto = nullptr, *EdImporte_Iva = nullptr, *EdImporte_Neto = nullptr,
              *EdImporte_Cobrado = nullptr;
    QLabel *lbTotalIVA = nullptr;
    // The grid's context menu; its items' shortcuts work within the grid.
    QMenu *popLineas = nullptr;
    QAction *InsertarLinea = nullptr, *EliminarLinea = nullptr;

    // Shows a refusal to the user (the page's notification strip). What the
    // grid has to tell while its view commits or opens an editor it tells
    // once the view is done (Avisar).
    std::function<void(const QString &)> Notificar;
    // The tax rates offered in the rate column.
    std::function<QStringList()> Impuestos;
    // The warehouses offered in the warehouse column (the document finds
    // the warehouse by the description typed or picked).
    std::function<QStringList()> Almacenes;
    // A code typed in the code column (Tab or Enter): fills the document's
    // current line with the article it names and answers empty, or answers
    // the text to show; then the code cell stays current and open, with the
    // code as typed, for correction (Tab again takes it as it is). A line
    // filled from a code ended with Enter sends the cursor to the code cell
    // of a new line at the end, so that the next code (a scanner's, typed
    // within milliseconds) never replaces the article just entered; that
    // new line, left untouched, is never stored (QorLineasEnBlanco.h).
    // A code the user is to choose a row of (Elegir: its sizes, colours)
    // leaves the line with the code it had and the editor closed, and the
    // focus goes to where the user chooses (EnfocarEleccion: the picker's
    // list, which fills the line): at once after Enter, so that the keys
    // that follow (a scanner's) go there too.
    std::function<TQorRespuestaCodigo(const QString &codigo)> CompletarLinea;
    std::function<void()> EnfocarEleccion;

    // The grid over the document's lines; `impuesto` is the tax name of the
    // rate column's title; a mark column (when named) goes first and is
    // toggled by a click; `almacen` adds the warehouse column last.
    void Enlazar(TQorGMaestroDetalle *documento, const QString &impuesto, const TQorColumnaGrid &marca,
                 bool almacen = false);
    // A blank line at the cursor's row (at the end of an empty grid), its
    // first typed cell current and focused. False, with the document's
    // reason told, when the document keeps its lines.
    bool InsertarLineaEnBlanco();
    // The description takes what the fixed-width columns leave.
    void AjustarColumnas();
    // The column name of a view column of the grid.
    QString Columna(int columnaVista) const;
    // A document shown read-only: no item of the grid's menu (a kind's too) works.
    void DesactivarMenus();

signals:
    // "Eliminar" on the grid's menu (or Ctrl+Del).
    void EliminarLineaPedida();

private:
    class TQorDelegadoLineas;
    // How a code ended with Enter went: the line left as it was, filled
    // with the article, the code named none (told), or the user chooses
    // among its rows in the picker's list (told).
    enum class TFinCodigo { SinCambio, Relleno, Desconocido, Elegir };

    // The code cell of the last line when it is a new blank one, else of a
    // new line appended; current and focused.
    void IrALineaNuevaAlFinal();
    // Whether the document lets a line change; its reason, when not, is
    // told at once or, asked from inside the view's editing, through Avisar.
    bool PermiteModificarLinea(bool dentroDeLaVista = false);
    // Tells the page after the event in hand (see the .cpp).
    void Avisar(const QString &texto);
    void MarcaPulsada(const QModelIndex &indice);
    void CodigoTecleado(int fila, const QString &codigo, const QString &anterior);

    TQorGMaestroDetalle *documento_ = nullptr;
    TQorModeloDetalle *modelo_ = nullptr;
    QString marca_;
    std::optional<TFinCodigo> finCodigo_;   // set while Enter commits the code cell
};
