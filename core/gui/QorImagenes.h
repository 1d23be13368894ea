#pragma once
// Picture files: resizing for article images and screen captures, and the
// caption stamped on a picture. Pictures are chosen by their file extension
// (case ignored): ".jpg"/".jpeg" are JPEG, ".png" PNG, anything else a bitmap.
//
// Every picture that comes from outside (a file chosen, a folder, a call of
// the web service) is checked before it is decoded (ComprobarImagen): a few
// hundred bytes may declare a picture that takes gigabytes once decoded.
//
// Writing text (SuperponerTexto, EstamparTextoEnImagen) needs a running
// QGuiApplication for its fonts.

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// The largest picture the program decodes (a product picture is kept at
// 1265 x 949 at most, and goes to the shop at 800 x 800).
inline constexpr qint64 kMaximoMegapixelesImagen = 30;
inline constexpr qint64 kMaximoPixelesImagen = kMaximoMegapixelesImagen * 1000 * 1000;
// Bytes of a picture's start that tell its format (EmpiezaComoImagen).
inline constexpr qsizetype kBytesFirmaImagen = 8;

// Whether the first bytes are those of a format the program reads: JPEG,
// PNG, BMP or GIF.
bool EmpiezaComoImagen(QByteArrayView primerosBytes);
// The same for a picture in Base64, from its first characters only: a text
// that is no picture is refused before the rest is decoded.
bool EmpiezaComoImagenBase64(QByteArrayView texto);

// What is known of a picture before decoding it: the format by its first
// bytes and the size its header declares (read without decoding the image).
struct TQorComprobacionImagen {
    bool EsImagen = false; // a format the program reads, with a header that reads
    QSize Tamano;          // as declared
    bool DemasiadoGrande() const { return EsImagen && qint64(Tamano.width()) * Tamano.height() > kMaximoPixelesImagen; }
    bool Admitida() const { return EsImagen && !DemasiadoGrande(); }
    // Why it is refused ("La imagen mide 5600 x 5600 píxeles..."), empty
    // when it is admitted.
    QString Motivo() const;
};

// The device is read from where it stands and left there (it must be open
// and allow seeking: a file or a buffer).
TQorComprobacionImagen ComprobarImagen(QIODevice &dispositivo);
TQorComprobacionImagen ComprobarImagen(const QByteArray &datos);
TQorComprobacionImagen ComprobarFicheroImagen(const QString &ruta);

// Reads a picture that the check admits; a null picture otherwise or when it
// cannot be decoded, with the reason in `motivo` when asked.
QImage LeerImagenComprobada(const QString &ruta, QString *motivo = nullptr);
QImage LeerImagenComprobada(const QByteArray &datos, QString *motivo = nullptr);

// The second guard, for the whole process (set at the programs' start and
// by the checks above): Qt refuses to decode a picture that needs more
// memory than an admitted one.
void LimitarMemoriaDeImagenes();

enum class TQorFormatoImagen { Jpeg, Png, Bmp };
TQorFormatoImagen FormatoImagenPorExtension(const QString &ruta);

// Reads a JPEG or BMP picture and writes it to the target (JPEG when its
// extension says so, else a bitmap), scaled down when wider than maxAncho or
// higher than maxAlto: the smaller of the two ratios is used, so the result
// fits inside both and is never enlarged. Source and target may be the same
// file. Other sources are left alone. Throws EQorExcepcion when the picture
// cannot be read (or the check refuses it) or written; a failed write leaves
// the old target whole.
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
