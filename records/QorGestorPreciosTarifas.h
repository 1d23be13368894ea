#pragma once
// TQorGestorPreciosTarifas: the prices of one tariff (or the articles' own
// prices) for a set of articles chosen in the article list, edited on
// "FGPreciosTarifas".
//
// TablaArticulos holds one row per article: its own prices (importe_base,
// importe_iva, importe_neto, porcentaje_iva, ref_tipoporcen) and the prices
// being edited (importe_*_tarifa). Every post recalculates the row: a
// changed base wins over a changed price with tax, tax = rate / 100 × base,
// and the price with tax is the rounded base plus the rounded tax; the
// *_original columns keep the values of the last recalculation.
//
// ActualizarPreciosTarifa stores the whole table in one transaction: with a
// tariff, a price different from the article's own base is written to
// `articulos_tarifas` (a price equal to it deletes the tariff's row, so the
// article falls back to its own price); without one (id <= 0), the
// article's own prices and their numeric twins (`*_dec`) are written.

#include <QObject>
#include <QStringList>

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
    // reason in SErrores.
    bool ActualizarPreciosTarifa(int idTarifa);
    // The current row's editing prices := the article's own.
    void AsignarPrecioSinTarifaOriginal();
    // Empties the table and the lists.
    void Liberar();

private:
    void Recalcular(TQorMemTable &fila);
    void Guardar(int idTarifa);
};
