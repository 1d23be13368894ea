#pragma once
// The point-of-sale catalogue dialogs: article categories (a tree instead of
// a grid), tills, restaurant tables, ticket printers and kitchen-order
// printers. They run the catalogue pattern of TFGCatalogo; their checks are
// the headless ones of QorCatalogosTPV.h. Pick lists read from tables are
// filled by a TQorCargaComboBox (and the category trees by a TQorCargaArbol)
// owned by the dialog; a popup item "Gestión de ..." on such a list opens
// that catalogue's dialog and reloads the list keeping its choice.

#include "QorDialogoCatalogo.h"

#include "QorBusquedas.h"

#include <functional>

class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQorCargaArbol;
class TQorCargaComboBox;
class TQorComboBox;
class TQorTreeComboBox;

// The common part: loaded lists and their "Gestión" popup items.
class TFGCatalogoTPV : public TFGCatalogo {
    Q_OBJECT
public:
    using TFGCatalogo::TFGCatalogo;
    TQorComboBox *Combo(const QString &nombre) const;
    // The popup menus of the lists ("Gestión de Locales"...), by the list's name.
    QMenu *MenuDe(const QString &nombre) const { return menus_.value(nombre); }

protected:
    // Fills a list from its source after a first entry (text, id -1), keeping
    // the chosen id when asked (kIdMantenerSeleccion keeps the current one).
    void CargarLista(const QString &nombre, TQorTipoCargaCombo fuente, const QString &primero, int idActual);
    // A popup item on the control that opens the dialog by name and then runs `recargar`.
    QAction *AnadirGestion(QWidget *control, const QString &texto, const QString &formulario,
                           std::function<void()> recargar);
    // The printers of this machine after a first entry: each item's id is its place in the list.
    void CargarImpresoras(TQorComboBox *combo, const QString &primero);
    // Puts a printer list on the stored name in `columna` (the first entry when it is not there).
    void PosicionarImpresora(TQorComboBox *combo, const QString &columna);
    // Its chosen printer's name, or empty for the first entry.
    static QString NombreImpresora(TQorComboBox *combo);
    int IdDe(const QString &nombre) const;

    TQorCargaComboBox *CargaCombo = nullptr;

private:
    QHash<QString, QMenu *> menus_;
};

class TFGArticulosCategorias : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGArticulosCategorias(TQorParametros *parametros);

    QTreeWidget *trvArticulosCategorias = nullptr;
    TQorTreeComboBox *cbRef_articulo_categoria = nullptr;

    void Visualizar() override;
    void Insertar() override;
    void AplicarCambios() override;
    void Eliminar() override;

protected:
    void InicializaForm() override;
    void ValoresIniciales() override;
    void ModoCambiado(bool edicion) override;

private:
    void CargarArbol();
    void CargarPadres(int idActual);
    QTreeWidgetItem *NodoSeleccionado() const;

    TQorCargaArbol *CargaArbol = nullptr;
};

class TFGTPVCajas : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGTPVCajas(TQorParametros *parametros);
    QToolButton *tbBuscarClientes = nullptr;
    TQorComboBox *cbImpresora = nullptr;
    // "Buscar Clientes": the customer picker; a chosen customer becomes the till's.
    void BuscarClientes();

protected:
    void InicializaForm() override;
    void ValoresIniciales() override;
    bool ComprobarDatos(bool insertar) override;
    void AntesDeGuardar() override;
    void DespuesDeMostrar() override;
};

class TFGMesasLocales : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGMesasLocales(TQorParametros *parametros);

protected:
    void InicializaForm() override;
    bool ComprobarDatos(bool insertar) override;
};

class TFGImpresorasTickets : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGImpresorasTickets(TQorParametros *parametros);
    TQorComboBox *cbImpresora = nullptr;

protected:
    void InicializaForm() override;
    bool ComprobarDatos(bool insertar) override;
    void AntesDeGuardar() override;
    void DespuesDeMostrar() override;
};

class TFGImpresorasComandas : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGImpresorasComandas(TQorParametros *parametros);
    TQorTreeComboBox *cbRef_Categoria = nullptr;

protected:
    void InicializaForm() override;
    void ValoresIniciales() override;
    bool ComprobarDatos(bool insertar) override;
    void DespuesDeMostrar() override;

private:
    void CargarCategorias(int idActual);

    TQorCargaArbol *CargaArbol = nullptr;
};
