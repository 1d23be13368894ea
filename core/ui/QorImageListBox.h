#pragma once
// List box of pictures with a caption and a hint per item (article images).

#include <QListWidget>
#include <QString>

class TQorQuery;

class TQorImageListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TQorImageListBox(QWidget *parent = nullptr);

    // Role of the item data that holds the picture's full path.
    static constexpr int RolRutaImagen = Qt::UserRole + 1;
};

// Adds an item captioned with the file name (no folder) and the hint, with the
// picture when the file can be read, and selects it.
void InsertarImagenEnListBox(TQorImageListBox *lista, const QString &rutaImagen, const QString &hint);

// One item per row of the data set: the picture is the folder (the row's
// folder column when named and not blank, else carpetaDefecto) plus the
// file-name column; the hint comes from the hint column when named. Selects
// the first item and leaves the data set on the row it was on.
void CargarImagenesEnListBox(TQorQuery &datos, TQorImageListBox *lista, const QString &carpetaDefecto,
                             const QString &campoArchivo, const QString &campoHint, const QString &campoCarpeta,
                             bool vaciarAntes);
