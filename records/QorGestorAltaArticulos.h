#pragma once
// TQorGestorAltaArticulos: turns the lines of a saved expense invoice that
// name no article (ref_articulo -1) into new articles, edited first on the
// dialog "FAltaMasivaArticulos" (records/ui), which the invoice's page opens
// through AltaArticulosDeFacturaGastos (uFAltaMasivaArticulos.h).
//
//   job.Ref_Proveedor = supplier;  job.Fecha = invoice date;
//   job.CargarListaArticulosDesdeDataSet(lines)   -> one candidate per line
//   (the user ticks and completes them)
//   job.GenerarNuevosArticulos()                   -> one TQorGArticulo each
//   job.ActualizarReferenciasDataSet(lines)        -> the ids into the lines
//   then the invoice is saved again.
//
// Stock: the quantity bought reaches the stock once, through the invoice's
// own stock movement when it is saved again (its lines now name the new
// articles). So a new article's stock row (stock control on, a warehouse
// chosen) starts at 0,00 with a minimum of 0,00; it never holds the
// quantity as well.
//
// A candidate whose article could not be saved is reported in SErrores;
// one created keeps its id, so a second GenerarNuevosArticulos never
// creates it twice. The write-back runs whether the user accepted or left
// the dialog: every candidate's line names its new article or 0 (unticked,
// failed or cancelled: never offered again), and a ticked one also takes
// the candidate's warehouse, size and colour; posting the line then works
// out its stock movement, its quantity once it names an article and a
// warehouse (TQorGMaestroDetalle), nothing while it names none.
// A candidate starts with the code typed on its line (the supplier's) and,
// with stock control, the line's warehouse or else the only warehouse there
// is; the user may change both in the grid.
// Catalogue names typed in the grid are looked up as bound values; one
// matching no row leaves that id at -1.

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVector>

class TQorMemTable;
class TQorParametros;
class TQorQuery;

class TQorGestorAltaArticulos : public QObject {
    Q_OBJECT
public:
    TQorGestorAltaArticulos(QObject *owner, TQorParametros *parametro);
    ~TQorGestorAltaArticulos() override;

    QStringList SAvisos, SErrores;
    const QStringList &Avisos() const { return SAvisos; }
    const QStringList &Errores() const { return SErrores; }
    TQorParametros *Parametro = nullptr;
    QDate Fecha;              // the document's date: the tax rates valid on it
    int Ref_Proveedor = -1;   // the document's supplier, the new articles' firm
    TQorMemTable *Articulos = nullptr;   // the candidates (owned)
    // A GenerarNuevosArticulos has succeeded (the user accepted).
    bool BAceptado = false;

    // One candidate, ticked, per line of `tabla` (the rows it shows) whose
    // ref_articulo is -1. True when there is at least one and nothing failed.
    bool CargarListaArticulosDesdeDataSet(TQorMemTable *tabla);
    // seleccionado := 1 or 0 on every candidate; the current one stays.
    void SeleccionarArticulos(bool seleccionarlos);
    // Creates the article of every ticked candidate not created yet. True
    // when nothing failed (SErrores and SAvisos empty).
    bool GenerarNuevosArticulos();
    // Writes the results into the line table (see above), accepted or not.
    // The number of lines changed.
    int ActualizarReferenciasDataSet(TQorMemTable *tabla);
    // The ids of the articles created.
    QVector<int> ArticulosCreados() const;
    // Empties the candidates and the lists.
    void Liberar();

    // The choices of the grid's pick lists: the descriptions of categories,
    // states, sizes, colours and warehouses, and the rates (cantidad) of the
    // active tax rates valid on Fecha. Empty for any other column.
    QStringList OpcionesColumna(const QString &columna) const;

private:
    void Recalcular(TQorMemTable &fila);
    void CrearArticulo(TQorQuery &consulta, bool controlStock);
};
