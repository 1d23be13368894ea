#pragma once
// The tax: its one row of table impuestos (name, e.g. "IVA", and currency
// symbol) and its rates (tipo_impuestos), each of a class 0 "Exento",
// 1 "Super Reducido", 2 "Reducido" or 3 "General", valid between two dates.
// Documents take the rate valid on their date; the context reads the name,
// the symbol and the default rate at start.
//
// Rates are changed in memory (Tipo_Impuestos, row state calc_accion) and
// written by GuardarRegistro with the tax row, all or nothing. The rules the
// changes keep:
//   - the validity ranges of one class never overlap (both dates included),
//     inactive rates included: documents look rates up by date, so a class
//     has at most one rate on any day. A change of rate is entered ahead of
//     time: the current rate ends the day before the new one starts;
//   - the default is a class: every rate of the default class carries
//     `predeterminado` 1 (a rate added to it too) and no other rate does, so
//     the default on a day is the default class's rate valid that day.
// A refusal is a text in Errores and a false result.

#include "QorBaseRegistros.h"
#include "QorTiposImpuestoVigentes.h"

#include <QDate>
#include <QList>

#include <memory>

class TQorModeloMemTable;

class TQorGImpuestos : public TPSBaseRegistros {
    Q_OBJECT
public:
    TQorGImpuestos(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame = nullptr);
    ~TQorGImpuestos() override;

    static const QString kFueraDeIntervalo;   // "Tipo de impuesto fuera de intervalo"
    static const QString kFechasInvertidas;   // "La fecha desde no puede ser superiir a la fecha hasta"
    static const QString kFechasSolapadas;    // followed by the rate it meets

    // "Exento", "Super Reducido", "Reducido", "General"; empty outside 0..3.
    static QString DescripcionTipo(int ref_TipoPorcen);

    TQorCampo SDescripcion, SSimbolo_Moneda;
    TQorMemTable *Tipo_Impuestos = nullptr;         // the rates; erased rows hidden
    TQorModeloMemTable *dsTipo_Impuestos = nullptr; // for a grid; a child of the manager

    void DefinirCampos() override;
    void InicializarValores() override;
    // Loads the first impuestos row (by id) and, when there is one, every
    // rate ordered by desdefecha and class. The id argument is not used:
    // there is one tax.
    void CargarRegistro(int idRegistro = -1) override;
    // Writes the tax row (deleting every other one) and the pending rates.
    bool GuardarRegistro() override;

    bool InsertarTipoImpuesto(int ref_TipoPorcen, const QString &cantidad, const QDate &fechaHasta,
                              const QDate &fechaDesde);
    // Changes the current rate's percentage and dates (never its class).
    bool ModificaTipoImpuesto(const QString &cantidad, const QDate &fechaHasta, const QDate &fechaDesde);
    // Sets `inactivo` of the current rate; true when it changed.
    bool MarcarTipoImpuestoComoInactivo(int inactivo);
    // The current rate's class becomes the default: its rates are marked,
    // every other one unmarked; true when it changed.
    bool MarcarTipoImpuestoComoPredeterminado();

    // The rates whose validity holds `fecha`, ordered as loaded by the page
    // (desdefecha, then class), read from the database.
    QList<TQorTipoImpuestoVigente> TiposVigentes(const QDate &fecha);

private:
    bool HayFilaActual() const;
    // Another visible rate of the class (not the current one when
    // `excluirActual`) whose dates meet [desde, hasta]: when there is one,
    // the refusal naming it is in Errores.
    bool ExisteSolapamiento(int ref_TipoPorcen, const QDate &desde, const QDate &hasta, bool excluirActual);
    // Whether the rates of the class are the default ones.
    bool EsClasePredeterminada(int ref_TipoPorcen);
    void MarcarModificada();
    void CompletarFila(TQorMemTable &tabla);

    std::unique_ptr<TQorMemTable> tipos_;
};
