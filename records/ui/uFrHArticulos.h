#pragma once
// "Histórico de artículos": the article list page ("FHArticulos"). Filters by
// code (or reference), description, category, state, supplier and shop
// flag; shows each article's thumbnail; with tariffs, shows a tariff's
// prices; opens the article page ("FGArticulos"), deletes, marks rows,
// prints the list (or, under "version_quorvel", the illustrated catalogue),
// prints labels of the marked articles ("FImpresosEtiquetas") and edits
// their tariff prices ("FGPreciosTarifas").

#include "QorPaginaListado.h"

#include <QImage>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TQorCargaArbol;
class TQorComboBox;
class TQorHArticulos;
class TQorModeloListado;
class TQorTreeComboBox;

class TFrHArticulos : public TQorPaginaListado {
    Q_OBJECT
public:
    explicit TFrHArticulos(TQorParametros *parametro);
    ~TFrHArticulos() override;

    TQorHArticulos *HArticulos = nullptr;
    TQorCargaArbol *CargaArbol = nullptr;
    bool RecargarCombos = false;
    bool VersionQuorvel = false;
    bool TarifasEnArticulos = false;

    QLineEdit *codigo = nullptr, *referencia = nullptr, *descripcion = nullptr;
    QLineEdit *ref_categoria = nullptr, *ref_categoria_articulo = nullptr;
    TQorTreeComboBox *cbref_categoria = nullptr;
    TQorComboBox *ref_articulo_estado = nullptr, *ref_firma = nullptr, *web_sync = nullptr, *ref_tarifa = nullptr;
    QWidget *pnlTarifa = nullptr;
    QPushButton *btnQuitarFiltros = nullptr, *btnImprimirListado = nullptr, *btnInsertarRegistro = nullptr;
    TQorModeloListado *dsRegistros = nullptr;
    QLineEdit *edTotalRegistros = nullptr, *edImpCoste = nullptr, *edImpBruto = nullptr, *edImpNETO = nullptr;
    QMenu *pmRegistros = nullptr;
    QAction *acInsertar = nullptr, *acModificar = nullptr, *acEliminar = nullptr, *acMarcarTodos = nullptr,
            *acDesmarcarTodos = nullptr, *acGestionPrecios = nullptr, *acImprimir = nullptr,
            *acImprimirEtiquetas = nullptr, *acActualizar = nullptr;

    void QuitarFiltrosClick() { tbQuitarFiltrosClick(); }
    void EliminarClick();
    void GestionPreciosClick();
    void ImprimirEtiquetasClick();
    void ImprimirListadoClick();
    // The chosen category into the list's filter, and a new query.
    void CategoriaElegida();
    void TarifaElegida();
    // The thumbnail of the row ("IMG_GRID.BMP" of the article's picture
    // folder); a null image when the row has no main picture or no file.
    QImage MiniaturaDeFila(int fila) const;

protected:
    void InicializaFrame() override;
    void OnActivateFrame() override;
    void DestruyeFrame() override;

private:
    void CargarCategorias(int idActual);
    void CargarEstados(int idActual);
    void CargarProveedores();
    void ImprimirCatalogo();
};
