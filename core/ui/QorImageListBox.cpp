/*
 * Fills an icon-mode list box with pictures, one item per file, taken either from single paths or
 * from the rows of a query. CargarImagenesEnListBox walks the query from its first row, builds
 * each path from a folder and a file-name column, and hands the path to InsertarImagenEnListBox.
 * Two scoped guards put the query back on its row and turn repainting back on, however the walk
 * ends.
 */
#include "QorImageListBox.h"

#include "QorImagenes.h"
#include "QorQuery.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace {

QString ConDelimitador(const QString &carpeta)
{
    // An empty folder stays empty, so the file name is used on its own. "img" becomes "img/", and
    // a slash of either kind already at the end is kept.
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

// Puts the data set back on its row whatever happens while the list is filled.
class TRestaurarFila {
public:
    // The guard records RecNo when it is built and moves back to that row when it is destroyed, so
    // an exception inside the loop still restores the row.
    explicit TRestaurarFila(TQorQuery &datos) : datos_(datos), fila_(datos.RecNo()) {}
    ~TRestaurarFila() { datos_.MoverA(fila_); }
    TRestaurarFila(const TRestaurarFila &) = delete;
    TRestaurarFila &operator=(const TRestaurarFila &) = delete;

private:
    TQorQuery &datos_;
    int fila_;
};

} // namespace

TQorImageListBox::TQorImageListBox(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setIconSize(QSize(96, 96));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void InsertarImagenEnListBox(TQorImageListBox *lista, const QString &rutaImagen, const QString &hint)
{
    if (!lista)
        return;
    auto *elemento = new QListWidgetItem(QFileInfo(rutaImagen).fileName());
    QFont fuente = elemento->font();
    fuente.setPointSize(10);
    elemento->setFont(fuente);
    elemento->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    elemento->setToolTip(hint);
    elemento->setData(TQorImageListBox::RolRutaImagen, rutaImagen);
    // A missing or unreadable file still gets its item, with a caption but no icon.
    if (QFileInfo::exists(rutaImagen)) {
        const QImage imagen = LeerImagenComprobada(rutaImagen);
        if (!imagen.isNull())
            elemento->setIcon(QIcon(QPixmap::fromImage(imagen)));
    }
    lista->addItem(elemento);
    // Each insert selects the new item; CargarImagenesEnListBox selects the first item at the end.
    lista->setCurrentRow(lista->count() - 1);
}

void CargarImagenesEnListBox(TQorQuery &datos, TQorImageListBox *lista, const QString &carpetaDefecto,
                             const QString &campoArchivo, const QString &campoHint, const QString &campoCarpeta,
                             bool vaciarAntes)
{
    if (!lista)
        return;
    if (vaciarAntes)
        lista->clear();
    if (datos.IsEmpty())
        return;

    // This guard is declared before the repaint guard, so repainting is turned back on before the
    // row is restored.
    const TRestaurarFila restaurar(datos);
    lista->setUpdatesEnabled(false);
    struct TReactivar {
        QWidget *w;
        ~TReactivar() { w->setUpdatesEnabled(true); }
    } reactivar{lista};

    for (datos.First(); !datos.Eof(); datos.Next()) {
        QString carpeta = carpetaDefecto;
        if (!campoCarpeta.isEmpty()) {
            const QString propia = datos.FieldByName(campoCarpeta).AsString();
            // A folder in the row that is blank or only whitespace falls back to carpetaDefecto.
            if (!propia.trimmed().isEmpty())
                carpeta = propia;
        }
        const QString ruta = ConDelimitador(carpeta) + datos.FieldByName(campoArchivo).AsString();
        const QString hint = campoHint.isEmpty() ? QString() : datos.FieldByName(campoHint).AsString();
        InsertarImagenEnListBox(lista, ruta, hint);
    }
    if (lista->count() > 0)
        lista->setCurrentRow(0);
}
