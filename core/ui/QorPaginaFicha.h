#pragma once
// Base of a record's edit page ("Gestión de ..."): the page on which one
// record is created or changed through its record manager. It is opened by
// name with the record's id in its Apertura (none: a new record).
//
// What every such page does the same way lives here:
// - loading the record handed over, and the notice (or error) that it was
//   not found: CargarRegistroTraspasado;
// - "Aceptar" (tbAceptarClick): the page's checks (ComprobarAntesDeGuardar),
//   the save through the manager, its refusals and errors told
//   (MostrarRechazoGuardado), the saved id and DescripcionGuardada handed
//   back, TrasGuardar, and the page closed. A refused check or save leaves
//   the page open with what was typed;
// - "Salir" (tbSalirClick): the changes are dropped;
// - the required text's refusal (TextoRequerido).
// The page keeps its controls, its manager and what is its own.
// The saved record goes back to the caller through RegistroDevuelto
// (DevolverRegistroGuardado); "Salir" hands nothing back.

#include "uFrmBase.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TPSBaseRegistros;

// How a page tells that the record handed over was not found.
enum class TQorAvisoNoEncontrado { Error, Mensaje };

class TQorPaginaFicha : public TFrFrmBase {
    Q_OBJECT
public:
    QToolButton *tbAceptar = nullptr;

    void tbAceptarClick();
    virtual void tbSalirClick();

protected:
    // `nombre`: the page's objectName.
    TQorPaginaFicha(TQorParametros *parametro, const QString &nombre);

    // The save button "Aceptar" in the header, before "Salir"; under the
    // page's title the central column, which starts with the data panel
    // "pnDatos" and its grid.
    struct TQorCuerpoFicha {
        QVBoxLayout *Capa;
        QWidget *Datos;
        QGridLayout *Rejilla;
    };
    TQorCuerpoFicha CrearCuerpo(const QString &titulo, QLabel **lbTitulo = nullptr);

    // The record manager the page edits; null until InicializaFrame makes it.
    virtual TPSBaseRegistros *Gestor() const = 0;
    // The page's checks and what it puts into the record before a save.
    // False: refused, the user already told why; nothing is saved.
    virtual bool ComprobarAntesDeGuardar() = 0;
    // The text handed back with the saved id (the name as typed, say).
    virtual QString DescripcionGuardada() const = 0;
    // After a good save, before the page closes.
    virtual void TrasGuardar() {}
    // A refused or failed save: the manager's refusals (Mensajes) in the
    // notification strip, its errors (Errores) in the error dialog.
    virtual void MostrarRechazoGuardado();
    // The manager's errors alone, when there are any.
    void MostrarErroresGuardado();

    // The id of the record handed over; 0 or less: a new record.
    int IdRegistroTraspasado() const;
    // Loads the record handed over, when there is one. True when it was
    // found; one not found is told as `aviso` says.
    bool CargarRegistroTraspasado(TQorAvisoNoEncontrado aviso);
    // A blank `control` is refused: `aviso` in the strip, the focus on it.
    bool TextoRequerido(QLineEdit *control, const QString &aviso);
    // What the page answers to the page that opened it.
    void DevolverRegistroGuardado(int id, const QString &descripcion);

    void OnActivateFrame() override {}
};

// Frees what an object holds outside itself and forgets it (the object goes
// with its owner).
template <class T>
void LiberarYOlvidar(T *&objeto)
{
    if (objeto) {
        objeto->Liberar();
        objeto = nullptr;
    }
}
