#pragma once
// Layout data of a printed list (columns, footer and header cells, free
// texts) and the kitchen order: records the printing engine carries for the
// list print and the tickets.

#include "QorCampos.h"
#include "QorCamposFiltros.h"

#include <QObject>
#include <QStringList>
#include <QVector>

enum class TQorOrientacionImpreso : int { wvORI_Auto, wvORI_wvVertical, wvORI_wvApaisado };

// One printed column, or one footer or header cell.
struct TQorDatosCampoImpreso {
    int INumero = 0;
    QString SCampo_Texto;   // the template's data text box and the memory-table column
    QString STexto;         // source column (a column) or the text (a footer cell)
    QString SCampo_Titulo;  // the template's title text box
    QString STitulo;
    TQorTipoCampo TTipo_Dato = TQorTipoCampo::wvString;
    TQorAlineado TAlineado = TQorAlineado::wvAutoAli;
    double DAncho_Original = 0, DAncho = 0, DMargen_Izquierda = 0;   // millimetres
    // The widest word the column prints (a N.I.F., a code, a title's word):
    // the column is never narrower, fixed or not.
    double DAncho_Minimo = 0;
    bool BAncho_Fijo = false;
};
using TQorListaDatosCampoImpreso = QVector<TQorDatosCampoImpreso>;

class TQorDatosImpreso : public QObject {
    Q_OBJECT
public:
    explicit TQorDatosImpreso(QObject *owner = nullptr) : QObject(owner) {}

    int ITamanyo_Letra_Lineas = 10;
    int ITamanyo_Letra_Titulos_Lineas = 10;
    int ITamanyo_Letra_Totales = 10;
    TQorOrientacionImpreso TOrientacion = TQorOrientacionImpreso::wvORI_Auto;
    double DAncho_Pagina = -1, DAlto_Pagina = -1, DAncho_Impresion = -1;   // millimetres, from the template
    double DSeparacion = 3;
    double DMargen_Izquierda = 10, DMargen_Derecha = 10, DMargen_Superior = 1, DMargen_Inferior = 1;
    bool BImprimir_Pie_Totales = false;
    bool BImprimir_Cabecera_Totales = false;
    bool BImprimir_Lineas = true;
    bool BImprimir_Texto_Libre_Cabecera = false;
    bool BImprimir_Texto_Libre_Pie = false;
    QString STitulo;   // the list's title; also the name of a saved list
    TQorListaDatosCampoImpreso Columnas, Datos_Pie, Datos_Cabecera;
    QStringList Texto_Libre_Cabecera, Texto_Libre_Pie;

    // The printed columns of a list's column descriptors (those with
    // BImprimir), titles "TCab<n>" and data "DTCol<n>" for column n, sorted
    // by number.
    void Cargar_Columnas(const TLista &campos);
    // Stable sort of Columnas by INumero.
    void Ordenar_Columnas();
    // The footer cells: the totals with BImprimir ("CabPie<n>", "DatoPie<n>";
    // the text is the value and its suffix).
    void Cargar_Pie(const TListaCamposTotales &totales);
    // The header cells, built the same way ("TDescCab<n>", "DTCab<n>").
    void Cargar_Cabecera(const TListaCamposTotales &totales);
    // Widths and left positions of Columnas over DAncho_Impresion: what is
    // left over (or missing) after the gaps and the columns' own widths is
    // shared out among the columns that are not fixed; then every column
    // below its DAncho_Minimo (a fixed one too) is widened to it, taking
    // that from the room of the columns that are not fixed. When they have
    // not enough, the columns end wider than DAncho_Impresion
    // (AnchoColumnas tells; the list step then scales them down).
    void Ajustar_Columnas();
    // From the first column's left edge to the last one's right edge, mm.
    double AnchoColumnas() const;

private:
    void DarAnchoMinimo();
};

// The kitchen order the web service prints.
struct TQorDatosLineaImpresoComanda {
    int Ref_Articulo = 0, Ref_Categoria = 0, Categoria_Orden = 0;
    QString Cantidad, Descripcion, Fecha, Categoria_Descripcion;
};

struct TQorDatosImpresoComanda {
    int ref_local = 0, ref_Ticketera = 0;   // used by the caller to group lines; not printed
    QString Mesero, Codigo, Comensales, Mesas, Fecha;
    QVector<TQorDatosLineaImpresoComanda> LineasComanda;
};
