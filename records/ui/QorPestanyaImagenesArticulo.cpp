/*
 * Builds the article page's picture tab and keeps its list, the linked article's picture rows and
 * the header's main picture in step. CargarImagenes, MostrarImagenPrincipal and
 * InsertarImagenClick use articulo_ unchecked, so Enlazar must give an article first.
 * GestorMensajes must be set before the delete and mark buttons are used. Each chosen file is run
 * through the article; delete and mark ask first through ImagenConfirmada. Each change to the main
 * picture is followed by MostrarImagenPrincipal.
 */
#include "QorPestanyaImagenesArticulo.h"

#include "QorControlesNombrados.h"
#include "QorDialogoFicheros.h"
#include "QorControlesArticulo.h"
#include "QorGArticulo.h"
#include "QorGestorMensajes.h"
#include "QorImageListBox.h"
#include "QorMemTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TQorPestanyaImagenesArticulo::TQorPestanyaImagenesArticulo(QTabWidget *pestanyas, QLabel *imagenPrincipal)
    : QWidget(pestanyas), imgPrincipal_(imagenPrincipal)
{
    setObjectName(QStringLiteral("tsImagenes"));
    auto *c = new QVBoxLayout(this);
    auto *botones = new QHBoxLayout;
    btnInsertarImagen = BotonNombrado(this, "btnInsertarImagen", QStringLiteral("Insertar Imagen"));
    btnEliminarImagen = BotonNombrado(this, "btnEliminarImagen", QStringLiteral("Eliminar Imagen"));
    btnMarcarPrincipal = BotonNombrado(this, "btnMarcarPrincipal", QStringLiteral("Marcar Como Principal"));
    for (QPushButton *b : {btnInsertarImagen, btnEliminarImagen, btnMarcarPrincipal})
        botones->addWidget(b);
    botones->addStretch(1);
    c->addLayout(botones);
    ASILBArticulos = ControlNombrado<TQorImageListBox>(this, "ASILBArticulos");
    c->addWidget(ASILBArticulos, 1);

    connect(btnInsertarImagen, &QPushButton::clicked, this, &TQorPestanyaImagenesArticulo::InsertarImagenClick);
    connect(btnEliminarImagen, &QPushButton::clicked, this, &TQorPestanyaImagenesArticulo::EliminarImagenClick);
    connect(btnMarcarPrincipal, &QPushButton::clicked, this, &TQorPestanyaImagenesArticulo::MarcarPrincipalClick);
    // The file dialog is only the default source; replacing ElegirImagenes changes where the files
    // come from without touching the click handler.
    ElegirImagenes = [this] {
        return DialogoElegirFicheros(this, QStringLiteral("Insertar Imagen"), QString(),
                                     QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
    };
}

void TQorPestanyaImagenesArticulo::Vaciar() { ASILBArticulos->clear(); }

void TQorPestanyaImagenesArticulo::MostrarImagenPrincipal()
{
    const QImage imagen = articulo_->CargarImagenPrincipal();
    // A null image clears the label. Otherwise the picture is scaled to the label's current size
    // keeping its proportions: 800x600 into a 200x200 label gives 200x150.
    imgPrincipal_->setPixmap(imagen.isNull() ? QPixmap()
                                             : QPixmap::fromImage(imagen.scaled(imgPrincipal_->size(), Qt::KeepAspectRatio,
                                                                                Qt::SmoothTransformation)));
}

void TQorPestanyaImagenesArticulo::CargarImagenes()
{
    ASILBArticulos->clear();
    TQorMemTable *t = articulo_->Imagenes;
    TQorControlesDesactivados recorrido(t, TQorControlesDesactivados::ConservarFila);
    for (t->First(); !t->Eof(); t->Next()) {
        // A row's own folder (calc_ruta, trimmed) wins, and a blank one falls back to the
        // article's SRuta_Imagenes. The file name is appended with no separator, so the folder
        // text needs its own trailing one.
        const QString carpeta = TextoColumna(t, "calc_ruta").trimmed();
        const QString ruta = (carpeta.isEmpty() ? articulo_->SRuta_Imagenes : carpeta) + TextoColumna(t, "nombre");
        InsertarImagenEnListBox(ASILBArticulos, ruta, QString());
    }
}

void TQorPestanyaImagenesArticulo::InsertarImagenClick()
{
    QStringList errores;
    // Each file is tried on its own: a failure is collected and the loop goes on, so one bad file
    // does not stop the rest.
    for (const QString &ruta : ElegirImagenes()) {
        const QString error = articulo_->InsertarImagen(ruta);
        if (!error.isEmpty()) {
            errores << error;
            continue;
        }
        // A count of 1 right after an insert means this is the article's first picture, which
        // becomes the main one at once. It is marked with an empty name, unlike the mark button,
        // which passes the item's text.
        if (articulo_->Imagenes->RecordCount() == 1) {
            articulo_->MarcarImagenComoPrincipal(QString());
            MostrarImagenPrincipal();
        }
        InsertarImagenEnListBox(ASILBArticulos, ruta, QString());
    }
    if (!errores.isEmpty())
        GestorMensajes->ShowError(QStringLiteral("Se han producido los siguientes errores:\r") + errores.join(QLatin1Char('\n')));
}

void TQorPestanyaImagenesArticulo::EliminarImagenClick()
{
    QListWidgetItem *item = ImagenConfirmada(QStringLiteral("¿Desea eliminar la imagen seleccionada?"));
    if (!item)
        return;
    const QString error = articulo_->EliminarImagen(item->text());
    // The header is refreshed and the item taken off the list even when EliminarImagen returned an
    // error; the error is shown afterwards.
    MostrarImagenPrincipal();
    // takeItem only detaches the item from the list, so it is deleted here.
    delete ASILBArticulos->takeItem(ASILBArticulos->row(item));
    if (!error.isEmpty())
        GestorMensajes->ShowError(error);
}

void TQorPestanyaImagenesArticulo::MarcarPrincipalClick()
{
    QListWidgetItem *item = ImagenConfirmada(QStringLiteral("¿Desea marcar la imagen seleccionada como portada?"));
    if (!item)
        return;
    articulo_->MarcarImagenComoPrincipal(item->text());
    MostrarImagenPrincipal();
}

QListWidgetItem *TQorPestanyaImagenesArticulo::ImagenConfirmada(const QString &pregunta)
{
    // An empty list returns null with no message. Only a list without a selection is told, and
    // only when Notificar is set.
    if (ASILBArticulos->count() == 0)
        return nullptr;
    QListWidgetItem *item = ASILBArticulos->currentItem();
    if (!item) {
        if (Notificar)
            Notificar(QStringLiteral("Debe seleccionar una imagen"));
        return nullptr;
    }
    // A no to the question also gives null, so callers treat every refusal the same way.
    return GestorMensajes->ShowMensajeDLG(pregunta) ? item : nullptr;
}
