#pragma once
// TQorGestorEtiquetas: a label job. A screen fills it from the rows of its
// list (the marked ones), hands it to the label dialog "FImpresosEtiquetas",
// where the user corrects prices and label counts and picks a sheet format
// (table `formato_etiquetas`) and options, and the printing engine lays it
// out (print type wvTI_Etiquetas, QorImpresoEtiquetas.h).
//
// TablaArticulos, one row per article: id, codigo, descripcion, cantidad
// (labels of the article), importe (always two decimals once posted),
// descripcion_error, calc_error, error.

#include <QObject>
#include <QStringList>

class TQorMemTable;
class TQorParametros;

class TQorGestorEtiquetas : public QObject {
    Q_OBJECT
public:
    // What is printed as the article's code.
    enum TipoCodigo : int { SinCodigo = 0, CodigoDeBarras = 1, CodigoNumerico = 2 };

    TQorGestorEtiquetas(QObject *owner, TQorParametros *parametro);
    ~TQorGestorEtiquetas() override;

    QStringList SAvisos, SErrores;
    QStringList &Avisos = SAvisos;
    QStringList &Errores = SErrores;
    TQorParametros *Parametro = nullptr;
    int IRef_Formato_Etiqueta = -1;
    int INumero_De_Etiquetas_En_Blanco = 0;
    int ITipo_De_Codigo = CodigoDeBarras;
    bool BImprimir_Descripcion = true;
    bool BImprimir_Importe = true;
    TQorMemTable *TablaArticulos = nullptr;   // owned (child)
    // The price is read again from the article's row instead of the list's.
    bool RecargarImporteNetoDeArticulo = false;
    // Filled by the last layout with bar codes: the articles whose code
    // draws none ("CAF01 (Café)"), once each.
    QStringList ArticulosSinCodigoDeBarras;

    int &Ref_Formato_Etiqueta = IRef_Formato_Etiqueta;
    int &Numero_De_Etiquetas_En_Blanco = INumero_De_Etiquetas_En_Blanco;
    bool &Imprimir_Descripcion = BImprimir_Descripcion;
    bool &Imprimir_Importe = BImprimir_Importe;
    int &Tipo_De_Codigo = ITipo_De_Codigo;

    // Fills the job from the rows of `tabla` (those with campoSeleccion = 1
    // when one is named). Column names: the id, code, description, price
    // (optional: "0,00") and label count (optional: 1 label). False with
    // "No ha seleccionado ningún artículo" in SAvisos when no row is left,
    // or with the reason in SErrores. The table's filter, position and
    // controls are left as they were.
    bool CargarListaArticulosDesdeDataSet(TQorMemTable *tabla, const QString &campoId, const QString &campoSeleccion,
                                          const QString &campoCodigo, const QString &campoDescripcion,
                                          const QString &campoImporte, const QString &campoCantidad);
    // Empties the job and its lists.
    void Liberar();
};
