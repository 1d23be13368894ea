#pragma once
// "Impresos de Etiquetas" ("FImpresosEtiquetas"): the label job handed over
// in TQorApertura::Objeto (a TQorGestorEtiquetas the caller keeps); the
// user corrects prices and label counts, picks the sheet format and the
// options and prints through the printing engine.

#include "uFormularioBase.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class TQorComboBox;
class TQorGestorEtiquetas;
class TQorModeloEditable;

class TFImpresosEtiquetas : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFImpresosEtiquetas(TQorParametros *parametro);
    ~TFImpresosEtiquetas() override;

    TQorGestorEtiquetas *GEtiquetas = nullptr;   // the caller's
    QTableView *dbgRegistros = nullptr;
    TQorModeloEditable *dsTablaArticulos = nullptr;
    TQorComboBox *ref_formato_etiqueta = nullptr;
    QLineEdit *edEtiquetasVacias = nullptr;
    QCheckBox *cbImprimirDescripcion = nullptr, *cbImprimirImporte = nullptr;
    QRadioButton *rbSinCodigo = nullptr, *rbCodigoBarras = nullptr, *rbCodigoNumerico = nullptr;
    QButtonGroup *rgTipoCodigo = nullptr;
    QMenu *pmFormatos = nullptr;
    QAction *acGestionFormatos = nullptr;

    void ImprimirClick();
    void CancelarClick();
    void tbSalirClick() override { CancelarClick(); }
    void GestionFormatosClick();

protected:
    void InicializaForm() override;

private:
    void CargarFormatos();
};
