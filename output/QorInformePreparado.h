#pragma once
// A prepared report: the pages a layout (TQorInforme) gives with its data,
// as positioned texts, pictures and lines in millimetres from the sheet's
// top-left corner. Every output (preview, printer, PDF, JPG, TXT, RTF) draws
// from it, so they all show the same pages.

#include "QorInforme.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

struct TQorElementoPagina {
    enum class Clase { Texto, Imagen, Linea };
    Clase Tipo = Clase::Texto;
    // Texto: the rectangle of one line of text (the box's width, the line's
    // height). Imagen: the picture's box. Linea: from topLeft to bottomRight.
    QRectF Rect;
    QString Texto;
    QString Fuente;
    double TamanyoFuente = 10;
    bool Negrita = false;
    bool Cursiva = false;
    TQorAlineacionHorizontal Alineacion = TQorAlineacionHorizontal::Izquierda;
    QImage Imagen;
    bool Proporcional = true;
    double Grosor = 0.2;
};

struct TQorPaginaPreparada {
    double Ancho = 210, Alto = 297;
    std::vector<TQorElementoPagina> Elementos;
};

struct TQorInformePreparado {
    std::vector<TQorPaginaPreparada> Paginas;
    bool Vacio() const { return Paginas.empty(); }
};

// Lays the layout's bands out over its data sets. The layout is read as it
// stands (the caller has set texts, visibility and sizes already). Needs a
// running QGuiApplication for the fonts (the offscreen platform will do):
// without one it returns false with the reason in *error.
// The width in millimetres of the widest word of the text, in that font,
// measured as the prepared pages measure it.
double AnchoPalabraMasLarga(const QString &texto, const QString &fuente, double tamanyo, bool negrita);
// The same for the whole text written on one line.
double AnchoEnUnaLinea(const QString &texto, const QString &fuente, double tamanyo, bool negrita);

bool PrepararInforme(const TQorInforme &informe, TQorInformePreparado &resultado, QString *error = nullptr);

