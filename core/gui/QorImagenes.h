#pragma once
// Picture files: resizing for article images and screen captures, and the
// caption stamped on a picture. Pictures are chosen by their file extension
// (case ignored): ".jpg"/".jpeg" are JPEG, ".png" PNG, anything else a bitmap.
//
// Writing text (SuperponerTexto, EstamparTextoEnImagen) needs a running
// QGuiApplication for its fonts.

#include <QImage>
#include <QString>

enum class TQorFormatoImagen { Jpeg, Png, Bmp };
TQorFormatoImagen FormatoImagenPorExtension(const QString &ruta);

// Reads a JPEG or BMP picture and writes it to the target (JPEG when its
// extension says so, else a bitmap), scaled down when wider than maxAncho or
// higher than maxAlto: the smaller of the two ratios is used, so the result
// fits inside both and is never enlarged. Source and target may be the same
// file. Other sources are left alone. Throws EQorExcepcion when the picture
// cannot be read or written; a failed write leaves the old target whole.
void RedimensionarImagen(const QString &origen, const QString &destino, int maxAncho, int maxAlto);

// Caption size and margin for a picture of the given width; tamanoGrande is
// the font size for pictures wider than 800 pixels.
struct TQorMedidasEstampado {
    int TamanoFuente;
    int Margen;
};
TQorMedidasEstampado MedidasEstampado(int anchoImagen, int tamanoGrande);

// Blends a white caption box with the text in black onto the top-right corner
// of the picture (made 24 bits per pixel); opacidad is the weight of the box.
// The part of a box larger than the picture is left out.
void SuperponerTexto(QImage &imagen, const QString &texto, int tamanoGrande, float opacidad);

// Stamps the caption (size 27 on large pictures, half opacity) and saves the
// picture over itself in the same format. Throws EQorExcepcion on a picture
// that cannot be read or written.
void EstamparTextoEnImagen(const QString &ruta, const QString &texto);

// Writes a picture through a temporary file, so that a failed write never
// leaves a half-written file behind. False when it could not be written.
bool GuardarImagen(const QImage &imagen, const QString &ruta, TQorFormatoImagen formato);
