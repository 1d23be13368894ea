#pragma once
// The data step of a label sheet (print type wvTI_Etiquetas): the label job
// (QorGestorEtiquetas.h) laid out on the chosen sheet format of table
// `formato_etiquetas` with the template etiquetas.xml.
//
// A row of the sheet is one row of frdsListadoBase: position i (from 1) has
// its description in dtcol<i>, "PVP: " + price + " " + currency in dtcol1<i>,
// the code in dtcol2<i> and the bar-code picture (Base64 PNG) in imagen<i>.
// With bar codes chosen, dtcol2<i> holds the code only where it draws no
// picture (the job lists those articles in ArticulosSinCodigoDeBarras).
// The row holds at most 9 positions (position 10 would need dtcol110).
//
// Labels per row: n = whole part of (paper width − side margins + gap) /
// (label width + gap). A format that gives no label per row, or more than
// the template holds, is refused with a message. Rows are one label high
// plus the gap between rows (separacion_horizontal_entre_etiquetas).
// Registered as ServiciosImpresos().PrepararEtiquetas.

#include <QString>

class TQorGestorEtiquetas;
class TQorImpresos;
class TQorMemTable;

struct TQorFormatoEtiqueta {
    double AnchoPapel = 0, AltoPapel = 0;
    double MargenSuperior = 0, MargenInferior = 0, MargenIzquierdo = 0, MargenDerecho = 0;
    double AnchoEtiqueta = 0, AltoEtiqueta = 0;
    double SeparacionVertical = 0;     // between the labels of a row
    double SeparacionHorizontal = 0;   // between rows
};

inline constexpr int kMaximoEtiquetasPorFila = 9;

// n as above; 0 when the measures give no whole label (or no width at all).
int EtiquetasPorFila(const TQorFormatoEtiqueta &formato);
// The refusal of a format (empty when it can be printed).
QString ComprobarFormatoEtiqueta(const TQorFormatoEtiqueta &formato);
// The job's labels into `filas` (emptied first), `porFila` positions a row,
// leaving the job's blank positions first. False when the job has no rows.
bool DistribuirEtiquetas(TQorGestorEtiquetas &trabajo, int porFila, const QString &simboloMoneda,
                         TQorMemTable &filas);
// The notice for the user once the sheet is out: the articles whose code
// draws no bar code and went on their labels as text (empty when none).
QString AvisoEtiquetasSinCodigoDeBarras(const TQorGestorEtiquetas &trabajo);
// The price text of a label.
QString TextoPrecioEtiqueta(const QString &importe, const QString &simboloMoneda);

// The engine's step: false with the reason in Mensajes or Errores.
bool PrepararImpresoEtiquetas(TQorImpresos &motor);
