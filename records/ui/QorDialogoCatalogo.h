#pragma once
// The browse-and-edit dialog of a catalogue table (series, warehouses,
// payment methods, e-mail accounts...). One class runs the pattern; each
// catalogue is a TQorDefinicionCatalogo (its kind, title, edit controls,
// checks and grid columns) and, where it needs them, a few overridden hooks.
//
// The dialog owns a TQorGRegistrosBasicos of its kind, bound to its controls
// by objectName (each control is named after the column it holds), and every
// accepted insert, change or delete is stored at once.
//
// Browse mode: the controls enter a new row ("Insertar registro", or Enter
// in them); the grid and the exit button are enabled, and leaving with a new
// row typed and not inserted asks first. Edit mode (after "Visualizar", a
// double click or Enter on the grid): the controls hold the shown row,
// "Aplicar Cambios" (or Enter) stores it and "Cancelar" goes back; the grid
// and the exit button are off.
// Failed checks and refused saves go to the notification strip and keep the
// mode and the entered values.
//
// A catalogue with a password column gives it a Password control: the box
// echoes as a password and is never filled from a row (it stays empty when a
// row is shown, so an empty box on apply keeps the stored password).
//
// A hidden field (Clase::Oculto: an id, a stored name) is no control: the
// dialog keeps its value typed as its column (ValorOculto, IdOculto,
// AsignarOculto), and the manager reads and shows it by name as a control's.

#include "QorExcepcion.h"
#include "QorGRegistrosBasicos.h"
#include "uFormularioBase.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

class QAction;
class QBoxLayout;
class QMenu;
class QObject;
class QPushButton;
class QTableView;
class QIdentityProxyModel;
class QWidget;

struct TQorCampoCatalogo {
    enum class Clase {
        Texto,      // an edit box
        Digitos,    // an edit box that takes digits only
        Decimal,    // an edit box that takes a decimal number (a "." becomes ",")
        Lista,      // a TQorComboBox with the fixed Lista
        Password,   // an edit box echoing as a password, never filled from a row
        Deslizador, // a switch (check box) copied as "1"/"0" into the hidden edit Columna
        Oculto,     // no control: a value the dialog keeps for the row (an id, a stored name), typed as its column
    };
    QString Nombre; // objectName: the column, or the switch's own name
    QString Etiqueta;
    Clase Tipo = Clase::Texto;
    QList<QPair<QString, int>> Lista; // Lista: the items' texts and ids
    QString Inicio;                   // browse-mode value: a text, a list item's id, "1"/"0" for a switch
    QString Columna;                  // Deslizador: the hidden column
    QString Grupo;                    // title of the group box it sits in; empty: none
};

// Shorthands for the catalogue definitions: a field of a class with its
// browse-mode value, and a fixed list starting on the item `inicio`.
TQorCampoCatalogo CampoCatalogo(const QString &nombre, const QString &etiqueta,
                                TQorCampoCatalogo::Clase clase = TQorCampoCatalogo::Clase::Texto,
                                const QString &inicio = QString());
TQorCampoCatalogo ListaCatalogo(const QString &nombre, const QString &etiqueta, QList<QPair<QString, int>> items,
                                int inicio);

// The row "Insertar registro", "Aplicar Cambios", "Cancelar" and the grid
// under it (one whole row selected, read only), added to `capa`; the caller
// connects them.
struct TQorBotoneraCatalogo {
    QPushButton *Insertar = nullptr, *Aplicar = nullptr, *Cancelar = nullptr;
    QTableView *Rejilla = nullptr;
};
TQorBotoneraCatalogo CrearBotoneraCatalogo(QWidget *panel, QBoxLayout *capa);

// A proxy model showing the columns `casillas` as check boxes (ticked for 1, no text).
QIdentityProxyModel *CrearModeloConCasillas(const QSet<int> &casillas, QObject *padre);

struct TQorColumnaCatalogo {
    QString Columna;
    QString Titulo;
    bool Casilla = false; // shown as a check box (1: ticked)
};

// A control that must not be blank (after trimming), with its message.
struct TQorCampoObligatorio {
    QString Nombre;
    QString Mensaje;
};

struct TQorDefinicionCatalogo {
    TQorTipoRegistroBasico Tipo = TQorTipoRegistroBasico::wvRBSeries;
    QString Titulo;
    QList<TQorCampoCatalogo> Campos;
    QList<TQorCampoObligatorio> Obligatorios; // checked in order, on insert and apply
    QList<TQorColumnaCatalogo> Columnas;      // the grid's columns, in order
    bool ComprobarDescripcion = true;         // the manager refuses a description another row has
    bool AvisarErroresGestor = true;          // a refused save shows the manager's text in the strip
    bool Menu = true;                         // the grid's popup menu ("Visualizar", "Eliminar")
};

// The common catalogue of one description column.
TQorDefinicionCatalogo CatalogoDeDescripcion(TQorTipoRegistroBasico tipo, const QString &titulo,
                                             const QString &etiqueta, const QString &mensajeVacia);

class TFGCatalogo : public TFormularioBase {
    Q_OBJECT
public:
    TFGCatalogo(TQorParametros *parametros, TQorDefinicionCatalogo definicion);
    ~TFGCatalogo() override;

    static const QString kPreguntaCancelar;
    static const QString kPreguntaEliminar;

    const TQorDefinicionCatalogo &Definicion() const { return definicion_; }
    TQorGRegistrosBasicos *GRegistros() const { return gRegistros_.get(); }
    bool EnEdicion() const { return edicion_; }

    // The control named so (the first one), or null.
    QWidget *Control(const QString &nombre) const;
    // The text an edit box holds or a list shows.
    QString Texto(const QString &nombre) const;
    // A hidden field's value (Clase::Oculto), typed as its column: an id is an int.
    QVariant ValorOculto(const QString &nombre) const { return ocultos_.value(nombre); }
    int IdOculto(const QString &nombre) const { return ValorOculto(nombre).toInt(); }
    void AsignarOculto(const QString &nombre, const QVariant &valor);

    // The dialog's actions: the buttons, the popup menu and the grid run these
    // (the categories dialog, which works on a tree, has its own).
    virtual void Visualizar();
    virtual void Insertar();
    virtual void AplicarCambios();
    void Cancelar();
    virtual void Eliminar();

    QTableView *dbgRegistros = nullptr;
    QPushButton *tbInsertarRegistro = nullptr;
    QPushButton *tbAplicarCambios = nullptr;
    QPushButton *tbCancelar = nullptr;
    QMenu *PopRegistros = nullptr; // null when the catalogue has no popup menu
    QAction *acVisualizar = nullptr;
    QAction *acEliminar = nullptr;

protected:
    void InicializaForm() override;
    // The exit (the button, Escape, the window's close) never leaves a row
    // half-edited: "Salir" is greyed out in edit mode, and a new record typed
    // and not inserted goes only after "¿Desea cancelar los cambios realizados?".
    void tbSalirClick() override;

    // The checks of an insert (true) or an apply (false); the first that
    // fails shows its message and gives false. By default: Obligatorios.
    virtual bool ComprobarDatos(bool insertar);
    // Before the controls are stored: by default each switch into its column.
    virtual void AntesDeGuardar();
    // After a row was copied into the controls: by default each switch from its column.
    virtual void DespuesDeMostrar();
    // The controls' browse-mode values (each field's Inicio).
    virtual void ValoresIniciales();
    // Puts them in the controls and keeps them as the blank new record that
    // leaving compares with (a kind that fills its lists later calls this
    // again, not ValoresIniciales).
    void PonerValoresIniciales();
    // The mode has just changed.
    virtual void ModoCambiado(bool /*edicion*/) {}
    // The description given to the manager for its duplicate check.
    virtual QString DescripcionParaComprobar() const;

    // The first failed Obligatorio among these names, shown; false when one failed.
    bool ComprobarObligatorios(const QList<TQorCampoObligatorio> &obligatorios);
    void PonerTexto(const QString &nombre, const QString &texto);
    // Runs a step that may raise a database error: the error dialog shows it.
    template <class F> void Proteger(F &&paso)
    {
        try {
            paso();
        } catch (const EQorExcepcion &error) {
            MostrarError(error.Message());
        }
    }
    void MostrarError(const QString &texto);
    // The manager's Errores as one text (blank lines dropped).
    QString TextoErrores() const;
    void CambiarModo(bool edicion);

private:
    void CrearControles();
    void CrearRejilla();
    void AjustarColumnas();
    void Guardar(bool insertar);
    void SeguirFilaActual();
    // Every named box's text, list's choice and switch's tick, and the hidden values.
    QMap<QString, QString> ValoresNuevoRegistro() const;
    bool RegistroNuevoTecleado() const;

    TQorDefinicionCatalogo definicion_;
    QHash<QString, QVariant> ocultos_;   // the hidden fields' values, by name
    std::unique_ptr<IQorEnlaceControles> enlace_;
    std::unique_ptr<TQorGRegistrosBasicos> gRegistros_;
    QIdentityProxyModel *modelo_ = nullptr;
    QMap<QString, QString> valoresIniciales_;
    bool edicion_ = false;
    bool siguiendoFila_ = false;
};
