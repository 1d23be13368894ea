#pragma once
// One tab of the article page that edits rows of one of the article's
// detail tables (suppliers, stock, tariffs): an editor row above a grid.
// Every such tab works the same way, kept here once:
// - "Insertar" adds what the editor holds; a double click (or "Modificar" of
//   the grid's menu) loads the row into the editor, and then "Modificar"
//   writes it back and "Cancelar cambios realizados" drops it;
// - while a row is being changed, the grid, the row's key combos and the
//   page's own buttons (BloqueadosAlModificar) are locked, and the page keeps
//   this tab in front (EnModificacion).
// Each tab says what its editor holds and what the article manager is asked.

#include "QorControlesArticulo.h"

#include <QWidget>

#include <functional>
#include <initializer_list>

class QPushButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class TQorGArticulo;
class TQorGestorMensajes;
class TQorMemTable;

class TQorEditorLineasArticulo : public QWidget {
    Q_OBJECT
public:
    // Shows a refusal to the user (the page's notification strip).
    std::function<void(const QString &)> Notificar;
    // Asks before a row is deleted or dropped; shows what failed.
    TQorGestorMensajes *GestorMensajes = nullptr;
    // The page's controls locked while a row is being changed.
    QList<QWidget *> BloqueadosAlModificar;

    // An empty editor, ready to insert a row.
    virtual void EditorInsercion() = 0;
    // Stores the editor's row: a new one, or (`modificar`) the row loaded.
    virtual void InsertarClick(bool modificar) = 0;
    // The grid's current row into the editor, to be changed.
    virtual void CargarEnEditor() = 0;
    // Deletes the grid's current row, after asking.
    virtual void EliminarClick() = 0;
    // Drops the row being typed or changed, after asking.
    void CancelarClick();
    // Whether a loaded row is being changed.
    bool EnModificacion() const;
    // The grid no longer shows the article (the page is closing).
    void Desenlazar();

protected:
    // `nombre`: the tab's objectName; the tab lives in `pestanyas`.
    TQorEditorLineasArticulo(QTabWidget *pestanyas, const char *nombre);

    // The editor's buttons and grid, wired to the handlers above; `claves`
    // (the row's key combos) stay fixed while a row changes.
    void PrepararEditor(QPushButton *insertar, QPushButton *modificar, QPushButton *cancelar, QTableView *rejilla,
                        const QList<QWidget *> &claves);
    // One control of the editor row, after its label (named where tests or
    // the page look the label up).
    struct TQorCampoEditor {
        const char *titulo;
        QWidget *control;
        const char *nombreEtiqueta = "";
    };
    // The editor row: each control after its label, in tab order.
    void AnyadirFilaEditor(QVBoxLayout *capa, std::initializer_list<TQorCampoEditor> campos);
    // The buttons "Insertar", "Modificar", "Cancelar cambios realizados" and
    // the grid with its menu ("Modificar", "Eliminar") under the editor row,
    // prepared as above; the names take the tab's suffix ("btnInsertarStock",
    // "acEliminarTarifa"...).
    void AnyadirBotonesYRejilla(QVBoxLayout *capa, const char *sufijo, const char *nombreRejilla,
                                             const QList<QWidget *> &claves);
    // The grid over `tabla` of the article, showing these columns (name, title).
    void MostrarFilas(TQorGArticulo *articulo, TQorMemTable *tabla, const QVector<QPair<QString, QString>> &columnas);
    // Insert mode (false) or change mode (true).
    void AsignarModo(bool modificando);
    // Runs an operation on the article's detail tables; what it refused or
    // failed is told. Whether it was done.
    bool Hecho(const std::function<bool()> &operacion);
    void Avisar(const QString &texto);
    // Brings this tab to the front.
    void Mostrar();

    TQorGArticulo *articulo_ = nullptr;

private:
    QTabWidget *pestanyas_;
    QPushButton *insertar_ = nullptr, *modificar_ = nullptr, *cancelar_ = nullptr;
    QTableView *rejilla_ = nullptr;
    QList<QWidget *> claves_;
};
