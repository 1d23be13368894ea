#pragma once
// The pictures tab of the article page ("tsImagenes"): the article's
// pictures in a list, added from files, taken off, and one marked as the
// main picture, which the page's header shows (`imgPrincipal`). The first
// picture added becomes the main one at once.

#include <QWidget>

#include <functional>

class QLabel;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class TQorGArticulo;
class TQorGestorMensajes;
class TQorImageListBox;

class TQorPestanyaImagenesArticulo : public QWidget {
    Q_OBJECT
public:
    // `imagenPrincipal`: the header's label that shows the main picture.
    TQorPestanyaImagenesArticulo(QTabWidget *pestanyas, QLabel *imagenPrincipal);

    TQorImageListBox *ASILBArticulos = nullptr;
    QPushButton *btnInsertarImagen = nullptr, *btnEliminarImagen = nullptr, *btnMarcarPrincipal = nullptr;
    // Files chosen by the picture dialog; tests set it instead of the dialog.
    std::function<QStringList()> ElegirImagenes;
    // Shows a refusal to the user (the page's notification strip).
    std::function<void(const QString &)> Notificar;
    // Asks before a picture is taken off or marked; shows what failed.
    TQorGestorMensajes *GestorMensajes = nullptr;

    // The article whose pictures the tab shows (null: none).
    void Enlazar(TQorGArticulo *articulo) { articulo_ = articulo; }
    void Vaciar();
    // The article's pictures into the list, and its main one into the header.
    void CargarImagenes();
    void MostrarImagenPrincipal();

    void InsertarImagenClick();
    void EliminarImagenClick();
    void MarcarPrincipalClick();

private:
    // The list's selected picture once the user answers yes to `pregunta`;
    // null with no pictures, none selected (told) or a no.
    QListWidgetItem *ImagenConfirmada(const QString &pregunta);

    QLabel *imgPrincipal_;
    TQorGArticulo *articulo_ = nullptr;
};
