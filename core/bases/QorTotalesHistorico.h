#pragma once
// TQorTotalesHistorico: the totals of a list. It keeps their descriptors
// (Totales: one per column summed, the list's extra ones, then the record
// count), writes the SELECT and GROUP BY of the aggregate query that gives
// them from the database, and computes their display texts over rows in
// memory or from the rows that query returned. It runs no query and knows
// nothing of paging or of the totals timer: the list (TQorBaseHistoricos)
// decides when and how they are computed, and keeps its old names for all
// of this (Totales, SQL_SELECT_Sumatorios, CalcularTotales...).

#include "QorCamposFiltros.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TQorFrameListado;
class TQorMemTable;

class TQorTotalesHistorico {
public:
    TListaCamposTotales DatosCabecera, TotalesAdicionales, Totales;
    QString SQL_CONSULTA_Sumatorios;      // totals query up to its WHERE (the list writes it)
    QString SQL_GROUP_BY_Sumatorios;
    QString SQL_SELECT_Sumatorios;

    // One total per column with BRealizarSumatorio, then the extra ones, then
    // a record count unless one is there already: COUNT(DISTINCT
    // <columnaIdConsulta>) when the totals come from the aggregate query,
    // otherwise the rows in memory. Writes the query's SELECT.
    void Definir(const TLista &lista, bool porConsulta, const QString &columnaIdConsulta);
    void AnyadirAdicionales();
    void GenerarSQL();
    // Every total back to its default; the record count in memory to filas.
    void Inicializar(int filas);
    // Over the rows of the memory table (integers in plain digits).
    void CalcularSobreFilas(TQorMemTable &tabla);
    // Adds the rows of an aggregate query to the current values.
    void AcumularDesdeFilas(const QStringList &nombres, const QVector<QVector<QVariant>> &filas);
    // SQL_CONSULTA_Sumatorios + filters + extra + GROUP BY.
    QString SQL(const QString &sqlFiltros, const QString &sqlAdicional) const;
    void AgruparPor(const QStringList &listaAliasAgrupa);
    QString Valor(const QString &alias) const;
    // The record count the totals hold (for the number of pages).
    qint64 NumeroDeRegistros() const;
    void AsignarComponente(const QString &nombreComponente, const QString &alias);
    void MostrarEn(TQorFrameListado &frame) const;
};
