#pragma once
// TQorPestanyaLineasOrigen: a tab of the line picker that lists the lines of
// other documents (quotes, or delivery notes) a document may copy. It shows
// the lines not converted yet and, for a saved document, those converted
// into it; the lines already copied into the document are hidden and come
// back when the document line is deleted. A line is copied as every line
// taken from another document is (TQorGMaestroDetalle::AsignarLineaDeOrigen):
// with its origin, and moving only the stock its source has not moved yet
// (a delivery note's line none, a quote's all). Its filters narrow the
// rows loaded, with no query; Enter in a filter box adds the row left
// current. Refusals go out through Aviso.

#include <QWidget>

#include <memory>

class QLineEdit;
class QMenu;
class QTableView;
class TQorCargaComboBox;
class TQorComboBox;
class TQorFrameListadoWidgets;
class TQorGMaestroDetalle;
class TQorHistoricoLineasMaestroDetalle;
class TQorModeloListado;
class TQorParametros;

// The hidden-lines condition of a kind: " id_linea <> n" for each line of
// the document copied from that kind (origen), joined with " AND ".
QString FiltroLineasInsertadas(TQorGMaestroDetalle *documento, int origen);

class TQorPestanyaLineasOrigen : public QWidget {
    Q_OBJECT
public:
    // presupuestos: the quotes' lines ("tbsPresupuestos"); else the delivery
    // notes' ("tbsAlbaranes").
    TQorPestanyaLineasOrigen(QWidget *padre, bool presupuestos, TQorGMaestroDetalle *documento,
                             TQorParametros *parametro);
    ~TQorPestanyaLineasOrigen() override;

    // The link code of the lines listed here (2 quotes, 3 delivery notes).
    int Origen() const;
    // Queries the lines, the list made on first use.
    void Buscar();
    // Hides again the lines copied, on the rows loaded.
    void EjecutarFiltros();
    // The current line as a new document line: after the last one, or
    // (intercalar) before the current one. False when nothing was added.
    bool InsertarLinea(bool intercalar);
    // Every line of the current row's document; how many were copied.
    int InsertarTodasLasLineas();
    // The filter the focus goes to when the picker is shown: the code.
    QLineEdit *PrimerFiltro() const { return codigo; }

    const bool Presupuestos;
    TQorGMaestroDetalle *MaestroDetalle = nullptr;   // borrowed
    TQorParametros *Parametro = nullptr;             // borrowed
    TQorHistoricoLineasMaestroDetalle *HLineas = nullptr;   // owned (child), made on first use

    // --- controls (objectName by kind: "codigo_presupuesto", "codigo_albaran"...)
    TQorComboBox *ref_empresa = nullptr;
    TQorComboBox *autorizado = nullptr, *finalizado = nullptr;   // quotes only
    QLineEdit *codigo = nullptr, *cliente_nombre = nullptr, *codigo_linea = nullptr, *descripcion_linea = nullptr;
    QTableView *dbgLineas = nullptr;
    QMenu *PopHLineas = nullptr;

signals:
    void Aviso(const QString &texto);

private:
    void CrearControles();
    void CrearLista();

    TQorCargaComboBox *cargaComboBox_ = nullptr;
    std::unique_ptr<TQorFrameListadoWidgets> frame_;
    TQorModeloListado *modelo_ = nullptr;
};
