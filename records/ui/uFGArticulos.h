#pragma once
// "Gestión de artículos" ("FGArticulos"): the page on which one article is
// created or changed, opened with the article's id (TQorApertura; none: a
// new article). The header's controls are bound to the article
// record by name; the tabs hold its pictures, suppliers, observations, stock
// rows and tariff prices, each a class of its own (QorPestanya*Articulo.h,
// the row editors on QorEditorLineasArticulo.h); the page coordinates them.
// Prices follow the amount changed last (QorPreciosArticulo.h). After a save
// the article goes to the online shop when one is configured
// (QorArticuloTienda.h); it hands back the saved id and description (nothing
// after "Salir").

#include "QorPreciosArticulo.h"
#include "QorPaginaFicha.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TQorCargaArbol;
class TQorCargaComboBox;
class TQorComboBox;
class TQorEditorLineasArticulo;
class TQorGArticulo;
class TQorPestanyaImagenesArticulo;
class TQorPestanyaProveedoresArticulo;
class TQorPestanyaStockArticulo;
class TQorPestanyaTarifasArticulo;
class TQorTreeComboBox;

class TFGArticulos : public TQorPaginaFicha {
    Q_OBJECT
public:
    explicit TFGArticulos(TQorParametros *parametro);
    ~TFGArticulos() override;

    TQorGArticulo *GArticulo = nullptr;
    TQorCargaArbol *CargaArbol = nullptr;
    TQorCargaComboBox *CargaComboBox = nullptr;
    bool VersionQuorvel = false, ControlStock = false, Tallas = false, Colores = false, Tarifas = false;

    // header, named like the record's fields
    QLineEdit *codigo = nullptr, *referencia = nullptr, *descripcion = nullptr, *descripcion_larga = nullptr,
              *ref_categoria = nullptr, *impcoste = nullptr, *impbruto = nullptr, *impiva = nullptr,
              *impneto = nullptr, *impuesto = nullptr, *ref_impuesto = nullptr, *edStock = nullptr;
    TQorTreeComboBox *cbRef_articulo_categoria = nullptr;
    TQorComboBox *ref_tipoporcen = nullptr, *ref_articulo_estado = nullptr, *ref_firma = nullptr,
                 *ref_articulos_composicion = nullptr;
    QCheckBox *web_sync = nullptr, *mostrar_en_tpv = nullptr;
    QPlainTextEdit *observaciones = nullptr;
    QLabel *imgPrincipal = nullptr, *lbRef_TipoPorcen = nullptr, *lbImpCoste = nullptr, *lbRef_Firma = nullptr,
           *lbStock = nullptr;
    QToolButton *tbCopiarPortapapeles = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QWidget *tsObservaciones = nullptr;
    // The tabs, each with its controls and handlers.
    TQorPestanyaImagenesArticulo *PestanyaImagenes = nullptr;
    TQorPestanyaProveedoresArticulo *PestanyaProveedores = nullptr;
    TQorPestanyaStockArticulo *PestanyaStock = nullptr;
    TQorPestanyaTarifasArticulo *PestanyaTarifas = nullptr;

    // The header's prices again from the amount changed last.
    void RecalcularPrecios();
    // The header's tax rate chosen: its percentage, then tariff and prices.
    void CambioTipoImpuesto();
    void CopiarPortapapelesClick();
    // The clipboard's seven lines from the screen and the first supplier row.
    QString TextoPortapapeles() const;

protected:
    void InicializaFrame() override;
    void DestruyeFrame() override;
    TPSBaseRegistros *Gestor() const override;
    // A description and a tax; the category, prices, the supplier being
    // typed and the stock go into the record.
    bool ComprobarAntesDeGuardar() override;
    QString DescripcionGuardada() const override;
    void TrasGuardar() override;

private:
    void CrearControles();
    void CrearPestanyas();
    void MenusDeCatalogos();
    void CargarCombos();
    void CargarTiposImpuesto();
    void CargarCategorias(int idActual);
    // The row editors of the tabs, for what the page does to all of them.
    QList<TQorEditorLineasArticulo *> EditoresDeLineas() const;
    bool EditorEnModificacion() const;
    void PublicarEnTienda();

    TQorPreciosArticulo referenciaPrecios_;
    int pestanyaActual_ = 0;
};
