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
    int IdDe(const QString &nombre) const;
    // A check's refusal (empty: none) shown in the strip; true when there is none.
    bool SinRechazo(const QString &rechazo);

    TQorCargaComboBox *CargaCombo = nullptr;

private:
    QHash<QString, QMenu *> menus_;
};

// A catalogue with one of this machine's printers: the list "cbImpresora"
// (each item's id its place in the list) stands for the printer's name,
// kept in the hidden field "impresora".
class TFGCatalogoConImpresora : public TFGCatalogoTPV {
    Q_OBJECT
public:
    using TFGCatalogoTPV::TFGCatalogoTPV;
    TQorComboBox *cbImpresora = nullptr;

protected:
    // Fills the list after a first entry (the one of no printer).
    void CargarImpresoras(const QString &primero);
    void AntesDeGuardar() override;
    void DespuesDeMostrar() override;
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

class TFGTPVCajas : public TFGCatalogoConImpresora {
    Q_OBJECT
public:
    explicit TFGTPVCajas(TQorParametros *parametros);
    QToolButton *tbBuscarClientes = nullptr;
    // "Buscar Clientes": the customer picker; a chosen customer becomes the till's.
    void BuscarClientes();

protected:
    void InicializaForm() override;
    void ValoresIniciales() override;
    bool ComprobarDatos(bool insertar) override;
};

class TFGMesasLocales : public TFGCatalogoTPV {
    Q_OBJECT
public:
    explicit TFGMesasLocales(TQorParametros *parametros);

protected:
    void InicializaForm() override;
    bool ComprobarDatos(bool insertar) override;
};

class TFGImpresorasTickets : public TFGCatalogoConImpresora {
    Q_OBJECT
public:
    explicit TFGImpresorasTickets(TQorParametros *parametros);

protected:
    void InicializaForm() override;
    bool ComprobarDatos(bool insertar) override;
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
