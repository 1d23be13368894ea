#pragma once
// TQorGestorPreciosTarifas: the prices of one tariff (or the articles' own
// prices) for a set of articles chosen in the article list, edited on
// "FGPreciosTarifas".
//
// TablaArticulos holds one row per article: its own prices (importe_base,
// importe_iva, importe_neto, porcentaje_iva, ref_tipoporcen) and the prices
// being edited (importe_*_tarifa), every figure whole (never cut to a
// column). Every post recalculates the row exactly as the article page does
// (RecalcularPreciosArticulo, "version_quorvel" included): a changed base
// wins over a changed price with tax; the *_original columns keep the
// values of the last recalculation.
//
// ActualizarPreciosTarifa stores the whole table in one transaction: with a
// tariff, a price different from the article's own base is written to
// `articulos_tarifas` (a price equal to it deletes the tariff's row, so the
// article falls back to its own price); without one (id <= 0), the
// article's own prices and their numeric twins (`*_dec`) are written, and
// the rows take them as their own once stored. A price past its column
// refuses the whole store before anything is written, naming the field,
// the article, the most the column holds and the price (SAvisos). The rows
// are written in article id order, the order every writer locks articles
// in, and a run the database undid for crossing locks is run again
// (EjecutarConReintentos).

#include <QObject>
#include <QStringList>
#include <QVector>

class TQorMemTable;
class TQorParametros;

class TQorGestorPreciosTarifas : public QObject {
    Q_OBJECT
public:
    TQorGestorPreciosTarifas(QObject *owner, TQorParametros *parametro);
    ~TQorGestorPreciosTarifas() override;

    TQorParametros *Parametro = nullptr;
    QStringList SErrores, SAvisos;
    TQorMemTable *TablaArticulos = nullptr;   // owned (child)

    // The marked rows (seleccionar = 1) of an article list's rows; the code
    // is read from the column `campoCodigo`. False without rows (with
    // "No ha seleccionado ningún artículo" in SAvisos when none is marked).
    bool CargarListaArticulosDesdeDataSet(TQorMemTable *tabla, const QString &campoCodigo);
    // The tariff's prices into the editing columns (the article's own where
    // the tariff has none). Throws EQorErrorBaseDatos when it cannot read.
    void CargarTarifa(int idTarifa);
    // Stores the edited prices (see above), all or nothing. False with the
    // refusal in SAvisos (a price past its column: nothing written) or the
    // failure in SErrores.
    bool ActualizarPreciosTarifa(int idTarifa);
    // The current row's editing prices := the article's own.
    void AsignarPrecioSinTarifaOriginal();
    // Empties the table and the lists.
    void Liberar();

private:
    // A row's prices as the store writes them.
    struct PreciosFila {
        int Id = 0, TipoPorcen = 0;
        QString Codigo, Base, Iva, Neto, Porcentaje;
        bool ComoLosPropios = false;   // the base is the article's own
    };
    bool NetoExacto = false;   // "version_quorvel", read when the rows are loaded
    void Recalcular(TQorMemTable &fila);
    // The rows by article id.
    QVector<PreciosFila> FilasPorArticulo();
    static QStringList PreciosQueNoCaben(const QVector<PreciosFila> &filas, int idTarifa);
    // One run of the store's transaction (it changes nothing in memory).
    bool Guardar(int idTarifa, const QVector<PreciosFila> &filas);
    // The stored prices become the rows' own (without a tariff).
    void TomarComoPropios(const QVector<PreciosFila> &filas);
};
