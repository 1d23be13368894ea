#pragma once
// "Gestión de artículos" ("FGArticulos"): the page on which one article is
// created or changed, opened with the article's id (TQorApertura; none: a
// new article). The header's controls are bound to the article
// record by name; the tabs hold its pictures, suppliers, observations, stock
// rows and tariff prices, each with its own small editor. Prices follow the
// amount changed last (QorPreciosArticulo.h). After a save the article goes
// to the online shop when one is configured (QorPublicacionTienda.h); it
// hands back the saved id and description (nothing after "Salir").

#include "QorPreciosArticulo.h"
#include "QorPaginaFicha.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TQorCargaArbol;
class TQorCargaComboBox;
class TQorComboBox;
class TQorGArticulo;
class TQorImageListBox;
class TQorModeloMemTable;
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
              *impneto = nullptr, *impuesto = nullptr, *ref_impuesto = nullptr, *edStock = nullptr,
              *cantidad_stock = nullptr;
    TQorTreeComboBox *cbRef_articulo_categoria = nullptr;
    TQorComboBox *ref_tipoporcen = nullptr, *ref_articulo_estado = nullptr, *ref_firma = nullptr,
                 *ref_articulos_composicion = nullptr;
    QCheckBox *web_sync = nullptr, *mostrar_en_tpv = nullptr;
    QPlainTextEdit *observaciones = nullptr;
    QLabel *imgPrincipal = nullptr, *lbRef_TipoPorcen = nullptr, *lbImpCoste = nullptr, *lbRef_Firma = nullptr,
           *lbStock = nullptr;
    QToolButton *tbCopiarPortapapeles = nullptr;
    QTabWidget *avdpcBase = nullptr;
    QWidget *tsImagenes = nullptr, *tsProveedores = nullptr, *tsObservaciones = nullptr, *tsStock = nullptr,
            *tsTarifas = nullptr;

    // pictures
    TQorImageListBox *ASILBArticulos = nullptr;
    QPushButton *btnInsertarImagen = nullptr, *btnEliminarImagen = nullptr, *btnMarcarPrincipal = nullptr;
    // Files chosen by the picture dialog; tests set it instead of the dialog.
    std::function<QStringList()> ElegirImagenes;

    // suppliers
    QLineEdit *codigo_proveedor = nullptr, *nombre = nullptr, *impbase_proveedor = nullptr,
              *impuesto_proveedor = nullptr, *impiva_proveedor = nullptr, *impneto_proveedor = nullptr,
              *codigo_compra = nullptr;
    TQorComboBox *ref_proveedor = nullptr, *ref_impuesto_proveedor = nullptr;
    QDateEdit *fecha_compra = nullptr;
    QPushButton *btnInsertarProveedor = nullptr, *btnModificarProveedor = nullptr, *btnEliminarProveedor = nullptr,
                *btnCancelarProveedor = nullptr;
    QTableView *dbgProveedores = nullptr;

    // stock
    TQorComboBox *ref_almacen = nullptr, *ref_talla = nullptr, *ref_color = nullptr;
    QLineEdit *stock_minimo = nullptr, *stock = nullptr;
    QPushButton *btnInsertarStock = nullptr, *btnModificarStock = nullptr, *btnCancelarStock = nullptr;
    QTableView *dbgStock = nullptr;
    QMenu *pmStock = nullptr;
    QAction *acModificarStock = nullptr, *acEliminarStock = nullptr;

    // tariffs
    TQorComboBox *ref_tarifa = nullptr;
    QLineEdit *impbruto_tarifa = nullptr, *impiva_tarifa = nullptr, *impneto_tarifa = nullptr,
              *impbruto_tarifa_orig = nullptr, *impneto_tarifa_orig = nullptr;
    QPushButton *btnInsertarTarifa = nullptr, *btnModificarTarifa = nullptr, *btnCancelarTarifa = nullptr;
    QTableView *dbgTarifas = nullptr;
    QMenu *pmTarifas = nullptr;
    QAction *acModificarTarifa = nullptr, *acEliminarTarifa = nullptr;

    // actions
    void RecalcularPrecios();
    void CambioTipoImpuesto();
    void RecalcularTarifa();
    void RecalcularProveedor(bool desdeBase);
    void InsertarProveedorClick(bool modificar);
    void CargarProveedorEnEditor();
    void EliminarProveedorClick();
    void CancelarProveedorClick();
    void InsertarStockClick(bool modificar);
    void CargarStockEnEditor();
    void EliminarStockClick();
    void CancelarStockClick();
    void InsertarTarifaClick(bool modificar);
    void CargarTarifaEnEditor();
    void EliminarTarifaClick();
    void CancelarTarifaClick();
    void InsertarImagenClick();
    void EliminarImagenClick();
    void MarcarPrincipalClick();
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
    void TrasGuardar() override { PublicarEnTienda(); }
    // The article's Mensajes hold the tab editors' refusals, not the save's.
    void MostrarRechazoGuardado() override { MostrarErroresGuardado(); }

private:
    // Runs an operation on the record's detail tables; what it refused or
    // failed is told. Whether it was done.
    bool Hecho(const std::function<bool()> &operacion);
    void CrearControles();
    void CargarCombos();
    void CargarTiposImpuesto();
    void CargarCategorias(int idActual);
    void MostrarImagenPrincipal();
    void CargarImagenes();
    void EditorProveedorInsercion();
    void EditorStockInsercion();
    void EditorTarifaInsercion();
    void AsignarModo(QPushButton *insertar, QPushButton *modificar, QPushButton *cancelar, QTableView *grid,
                     const QList<QWidget *> &combos, bool modificando);
    bool EditorEnModificacion() const;
    void PublicarEnTienda();

    TQorPreciosArticulo referenciaPrecios_;
    TQorModeloMemTable *dsProveedores_ = nullptr, *dsStock_ = nullptr, *dsTarifas_ = nullptr;
    int pestanyaActual_ = 0;
};
