#pragma once
// Column descriptors: one record describes a field of a record manager, a
// column of an in-memory detail table and a column of a browse list. The
// descriptors carry no behaviour; the record base, the catalogue manager, the
// browse base and the document engine read and write their fields.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <span>

// Type of a column (the ordinal is part of the contract: keep the order).
enum class TQorTipoCampo : int {
    wvInteger,
    wvString,
    wvDate,
    wvBoolean,
    wvFloat,
    wvLongText,
    wvDateTime,
    wvLargeInt,
    wvField,
    wvWideString,
};

// Alignment of a printed column or total.
enum class TQorAlineado : int { wvAutoAli, wvIzquierda, wvDerecha, wvCentro };

// Aggregate of a total: SUM, AVG, COUNT, MAX, MIN, none.
enum class TQorTipoCalculo : int { wvSumatorio, wvMedia, wvContador, wvMaximo, wvMinimo, wvNinguno };

// Every member starts empty, zero or false, as a field of a freshly created
// object does; a null QDate / QDateTime stands for the zero date.
struct TQorCampo {
    QString SValor;
    QString SValorDefault;
    int IValor = 0;
    int IValorDefault = 0;          // -1 means no id or no referenced row
    double FValor = 0;
    double FValorDefault = 0;
    QDate DValor;
    QDate DValorDefault;
    bool BValor = false;
    bool BValorDefault = false;
    QDateTime DTValor;
    QDateTime DTValorDefault;
    QString SPrefijo;               // SQL written before the column in a list's SELECT
    QString SSufijo;                // SQL written after it; also printed after the column's total
    QString SAlias;                 // name in the rows held; blank means SCampo
    QString SCampo;                 // database column, memory-table column and bound control name
    QString STabla;                 // table or alias that qualifies the column in SQL
    bool BGuardar = false;          // saved; a required column of a memory table
    TQorTipoCampo TTipoCampo = TQorTipoCampo::wvInteger;
    int ITamanyo = 0;
    int IDecimales = 2;             // decimals a number (a record's, a memory table column's) is saved with
    bool BEsKey = false;
    bool BAutoInc = false;
    bool BImprimir = false;
    int IColumna = 0;
    TQorAlineado TAlineado = TQorAlineado::wvAutoAli;
    QString SDescCol;
    double IAnchoCol = 0;           // a width, not an integer despite its prefix
    bool BAnchoFijo = false;
    bool BRealizarSumatorio = false;
    TQorTipoCampo TTipoCampoSumatorio = TQorTipoCampo::wvInteger;
    QString SComponente;
    QString SComponenteVisualizaSumatorio;
    TQorTipoCalculo TTipoCalculo = TQorTipoCalculo::wvSumatorio;
    QString SAliasCalculo;          // blank means SAlias
    bool BAgruparSumatorioPorCampo = false;
    bool BImprimirSumatorio = false;
    int IDecimalesSumatorio = 2;    // decimals the values summed may have (a price's, up to four)
    int IColumnaSumatorio = 0;
    TQorAlineado TAlineadoSumatorio = TQorAlineado::wvAutoAli;
    QString SDescColSumatorio;
    double IAnchoColSumatorio = 0;
    bool BAnchoFijoSumatorio = false;
};

using PQorCampo = TQorCampo *;

// A manager's field list or a list's column list: it points at descriptors
// that its owner declares and never owns them.
using TLista = QVector<PQorCampo>;

// The values of a field list at one moment (not its descriptions), to put
// them back when a save that changed them fails.
class TQorValoresCampos {
public:
    explicit TQorValoresCampos(const TLista &campos);
    void Restaurar(const TLista &campos) const;

private:
    struct Valor {
        QString S;
        int I = 0;
        double F = 0;
        QDate D;
        bool B = false;
        QDateTime DT;
    };
    QVector<Valor> valores_;
};

// The columns of one in-memory detail table, held by value. Pass it by
// reference: what the receiver fills in (SAlias) must reach the caller.
using TLista2 = QVector<TQorCampo>;

// Whether a memory-table column exists for the type (integer, text, memo,
// date, date-time, Boolean, float); the other types are never held in rows.
bool TieneColumnaEnMemoria(TQorTipoCampo tipo);

// Clears the value by type: integers and floats 0, texts empty, dates today,
// date-times today at 00:00, Booleans true. Large integers and the types
// without a value are left alone. The one rule for clearing a record
// (TPSBaseRegistros::VaciarCampos uses it).
void VaciarValorCampo(TQorCampo &campo);

// Gives the value its default by type; date-times, large integers and the
// types without a value keep theirs.
void AsignarValorDefectoCampo(TQorCampo &campo);

// The id of a record or of a detail table's rows: integer column "id" of
// `tabla`, the key the database fills in (never written by a save), -1 while
// the row is not stored. Every other member keeps its value.
void DefinirCampoId(TQorCampo &campo, const QString &tabla = QString());

// A blank SAlias takes SCampo; a blank SAliasCalculo takes SAlias.
void CompletarNombresCampo(TQorCampo &campo);

// One column of an in-memory detail table, for tables of them in code.
struct TQorColumnaDetalle {
    const char *Nombre;
    TQorTipoCampo Tipo;
    int Tamanyo;
    bool Guardar;
};

// The columns of a detail table from such a table, in its order; the column
// "id" is the key the database fills in. Every other member keeps its value.
TLista2 ListaColumnasDetalle(std::span<const TQorColumnaDetalle> columnas);
