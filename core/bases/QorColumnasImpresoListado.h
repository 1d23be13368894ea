#pragma once
// TQorColumnasImpresoListado: the column table of a list's printed listing,
// one row per printed column (campo, imprimir "S"/"N", columna, alineado
// "I"/"D"/"C" with its word in calc_alineado, descripcion, ancho...), kept
// in the order of "columna". It is filled from the list's columns; a row
// posted without a column number, a print mark or one of the two alignment
// forms gets them.

#include "QorCamposFiltros.h"

#include <QString>

#include <memory>

class TQorMemTable;

class TQorColumnasImpresoListado {
public:
    TQorColumnasImpresoListado();
    ~TQorColumnasImpresoListado();
    TQorColumnasImpresoListado(const TQorColumnasImpresoListado &) = delete;
    TQorColumnasImpresoListado &operator=(const TQorColumnasImpresoListado &) = delete;

    TQorMemTable *Tabla() const { return tabla_.get(); }
    void OrdenarPorCodigo(bool ordenar);
    // One row per column with BImprimir.
    void CargarDesdeCampos(const TLista &listaCampos);
    // Saved column settings are not read: the list keeps its own.
    bool ConfigurarDesdeXML(const TLista &listaCampos, const QString &tipoListado, bool cargaDesdeArchivo);
    // Makes the folder of the customised listings under carpetaListados.
    void GuardarEnXML(const TLista &listaCampos, const QString &tipoListado, const QString &carpetaListados);
    static void AntesDeGrabar(TQorMemTable &tabla);

private:
    // The empty table with its columns, its order and its before-post rule.
    static std::unique_ptr<TQorMemTable> CrearTablaImpresoListados();

    std::unique_ptr<TQorMemTable> tabla_;
};
