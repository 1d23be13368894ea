#pragma once
// Picture files of the articles: the names they may have, and the scaled
// copies and thumbnails kept in each article's picture folder.

#include <QString>

// Largest size of a picture kept in an article's folder.
constexpr int kMaxAnchoImagenArticulo = 1265;
constexpr int kMaxAltoImagenArticulo = 949;
// Thumbnails of the main picture: the list's grid and the till.
inline const QString kImagenGrid = QStringLiteral("IMG_GRID.BMP");
constexpr int kLadoImagenGrid = 120;
inline const QString kImagenTPV = QStringLiteral("IMG_TPV.JPG");
constexpr int kLadoImagenTPV = 100;

// A picture name is a bare file name: not empty, no folder separators ("/",
// "\") and no "..", so that folder + name always stays inside the folder.
bool EsNombreImagenValido(const QString &nombre);

// Whether the file holds a picture the program can read (by its content),
// checked before it is decoded (ComprobarImagen).
bool EsImagenLegible(const QString &ruta);

// The file `nombre` inside `carpeta`, or empty text when the name is not a
// bare file name or the result would fall outside the folder.
QString RutaDentroDeCarpeta(const QString &carpeta, const QString &nombre);

// Writes the picture `origen` to `destino`, scaled down (proportions kept,
// never enlarged) when it is wider than maxAncho or higher than maxAlto. A
// picture that already fits is copied byte for byte; a scaled one is written
// in the format the target's extension names (JPEG, PNG, else a bitmap). The
// target is replaced whole or not at all. False when the source cannot be
// read, is no picture or is larger than the check admits, or the target
// cannot be written.
bool CopiarImagenAjustada(const QString &origen, const QString &destino, int maxAncho, int maxAlto);

// The same, always written in the format of the target's extension (a
// thumbnail is written even when the picture already fits).
bool GuardarImagenAjustada(const QString &origen, const QString &destino, int maxAncho, int maxAlto);
