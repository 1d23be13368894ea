#pragma once
// Filter and total descriptors of the browse lists. A filter says which
// control gives a value, which column it is compared with, how, and how it
// joins the other filters; a total says which column is aggregated, how,
// where its value is shown and how it is printed.

#include "QorCampos.h"

// Comparison of a filter: > < = >= <= <> LIKE, none (the column alone), NOT LIKE.
enum class TQorTipoFiltro : int {
    wvMayor,
    wvMenor,
    wvIgual,
    wvMayorIgual,
    wvMenorIgual,
    wvDiferente,
    wvLike,
    wvEntre,
    wvNotLike,
};

// A sort request: toggle, descending, ascending.
enum class TQorOrdenRegistros : int { wvAuto, wvDescendente, wvAscendente };

struct TQorCampoFiltros {
    QString SValor;                 // a trimmed "!" asks for rows whose column is empty
    int IValor = 0;
    double FValor = 0;
    QDate DValor;
    QDateTime DTValor;
    bool BValor = false;
    QString STabla;                 // qualifies the column in SQL; blank means unqualified
    QString SAlias;                 // column in the rows held in memory; defaults to SCampo
    QString SCampo;                 // SQL column compared
    QString SCampoExterno;          // used instead of SCampo when an internal filter goes into SQL
    QString SComponente;            // control that gives the value; defaults to SAlias
    QString SComponenteOriginal;    // the control first given; defaults to SComponente
    bool BFiltroInterno = false;    // applied to the rows in memory, not in SQL
    TQorTipoCampo TTipoCampo = TQorTipoCampo::wvInteger;
    TQorTipoFiltro TTipoFiltro = TQorTipoFiltro::wvMayor;
    QString SPrefijo;               // group opening, or the joiner of a later filter of the group
    QString SSufijo;                // written after the filter whatever its state
    bool BActivo = false;

    // Sets the value and switches the filter on.
    void Activar(int valor) { IValor = valor; BActivo = true; }
    void Activar(const QString &valor) { SValor = valor; BActivo = true; }
    void Activar(const QDate &valor) { DValor = valor; BActivo = true; }
};

using PQorCampoFiltros = TQorCampoFiltros *;

// Groups of filters; each group is written as one condition. A null entry
// of a group is skipped.
using TListaFiltros = QVector<QVector<PQorCampoFiltros>>;

struct TQorCampoTotal {
    QString SValor;                 // display text: integers plain, amounts "1.234,50"
    QString SValorDefault;
    QString SValorSufijo;           // printed after the value
    QString SCampo;                 // SQL expression aggregated; never SQL when it holds "calc_"
    QString SAlias;                 // alias in the totals query; the total's key
    QString STabla;
    QString SComponente;            // control that shows the value
    QString SComponenteOriginal;
    TQorTipoCampo TTipoCampo = TQorTipoCampo::wvInteger;
    TQorTipoCalculo TTipoCalculo = TQorTipoCalculo::wvSumatorio;
    // A sum's scale: the decimals its values may have (2 to 4). It is added
    // exactly at that scale and rounded once, never value by value.
    int IDecimales = 2;
    bool BAgruparPorCampo = false;
    bool BImprimir = false;
    int IColumna = 0;
    TQorAlineado TAlineado = TQorAlineado::wvAutoAli;
    QString SDescCol;
    bool BModificarAnchoCol = false;
    double IAnchoCol = 0;
    bool BModificarMargenIzq = false;
    double IMargenIzquierda = 0;
    bool BAnchoFijo = false;
};

using TListaCamposTotales = QVector<TQorCampoTotal>;

// Fills the blank names of a filter, in this order: SAlias from SCampo,
// SComponente from SAlias, SCampoExterno from SCampo, SComponenteOriginal
// from SComponente.
void CompletarNombresFiltro(TQorCampoFiltros &filtro);

// The total that a column with BRealizarSumatorio gives.
TQorCampoTotal TotalDesdeCampo(const TQorCampo &campo);
