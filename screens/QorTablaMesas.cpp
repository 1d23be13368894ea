/*
 * Draws the table pictures and builds list tiles that carry a table's data in custom item roles,
 * so DatosDeTileMesa can rebuild the record from a tile. EliminarMesaElegida links the tiles to
 * the document: it reads the selected tile's table id, asks the document to delete that table, and
 * removes the tile only when the document agrees.
 */
#include "QorTablaMesas.h"

#include "QorGMaestroDetalle.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"

#include <QDir>
#include <QFont>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace {

// The roles start at Qt::UserRole+10 and go up by one, giving each field its own slot.
// AnadirTileMesa and DatosDeTileMesa must use the same roles.
enum Rol { RolMesa = Qt::UserRole + 10, RolCabecera, RolDescripcion, RolCodigo, RolImporte, RolFecha, RolHora };

QPixmap DibujarMesa(bool ocupada)
{
    // On a 64×64 canvas, four chairs are drawn as rounded rectangles centred on each edge. A
    // 40-pixel round tabletop then goes over them in the middle, red when occupied and green when
    // free.
    QPixmap imagen(64, 64);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tablero = ocupada ? QColor(192, 57, 43) : QColor(39, 174, 96);
    // Darker shades of the top colour outline everything and fill the chairs.
    p.setPen(QPen(tablero.darker(140), 2));
    p.setBrush(tablero.darker(120));
    for (const QRect &silla : {QRect(24, 2, 16, 10), QRect(24, 52, 16, 10), QRect(2, 24, 10, 16), QRect(52, 24, 10, 16)})
        p.drawRoundedRect(silla, 3, 3);
    p.setBrush(tablero);
    p.drawEllipse(QRect(12, 12, 40, 40));
    return imagen;
}

} // namespace

QIcon IconoMesa(TQorParametros *parametro, bool ocupada)
{
    const QPixmap imagen = DibujarMesa(ocupada);
    const QString carpeta = parametro ? parametro->Rutas.TMP : QString();
    // mkpath also succeeds when the folder already exists.
    if (!carpeta.isEmpty() && QDir().mkpath(carpeta)) {
        const QString fichero = QDir(carpeta).filePath(ocupada ? QStringLiteral("mesa_ocupada.png") : QStringLiteral("mesa.png"));
        QPixmap leida;
        // If the save or the read-back fails, the icon falls back to the in-memory picture.
        if (imagen.save(fichero, "PNG") && leida.load(fichero))
            return QIcon(leida);
    }
    return QIcon(imagen);
}

QListWidgetItem *AnadirTileMesa(QListWidget *lista, const TQorDatosMesas &datos, const QIcon &imagen,
                                const QString &hint)
{
    auto *tile = new QListWidgetItem(imagen, datos.Descripcion_Mesa, lista);
    QFont letra(QStringLiteral("Verdana"), 10);
    letra.setBold(true);
    tile->setFont(letra);
    tile->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    if (!hint.isEmpty())
        tile->setToolTip(hint);
    tile->setData(RolMesa, datos.ref_mesa);
    tile->setData(RolCabecera, datos.ref_cabecera);
    tile->setData(RolDescripcion, datos.Descripcion_Mesa);
    tile->setData(RolCodigo, datos.Codigo);
    tile->setData(RolImporte, datos.Importe);
    tile->setData(RolFecha, datos.Fecha);
    tile->setData(RolHora, datos.Hora);
    return tile;
}

TQorDatosMesas DatosDeTileMesa(const QListWidgetItem *tile)
{
    TQorDatosMesas datos;
    // A null tile gives a default-built record.
    if (!tile)
        return datos;
    datos.ref_mesa = tile->data(RolMesa).toInt();
    datos.ref_cabecera = tile->data(RolCabecera).toInt();
    datos.Descripcion_Mesa = tile->data(RolDescripcion).toString();
    datos.Codigo = tile->data(RolCodigo).toString();
    datos.Importe = tile->data(RolImporte).toString();
    datos.Fecha = tile->data(RolFecha).toDateTime();
    datos.Hora = tile->data(RolHora).toString();
    return datos;
}

bool EliminarMesaElegida(QListWidget *lista, TQorGMaestroDetalle &documento, TQorGestorMensajes &mensajes,
                         const std::function<void(const QString &)> &notificar)
{
    QListWidgetItem *tile = lista->currentItem();
    // currentItem can stay set while nothing is selected, so both are checked.
    if (!tile || !tile->isSelected()) {
        notificar(QStringLiteral("Debe seleccionar una mesa"));
        return false;
    }
    if (!mensajes.ShowMensajeDLG(QStringLiteral("¿Desea eliminar la mesa seleccionada?")))
        return false;
    // Both lists are cleared first, so the texts read after a refusal belong only to this
    // deletion.
    documento.Errores.clear();
    documento.Mensajes.clear();
    if (!documento.EliminarMesa(DatosDeTileMesa(tile).ref_mesa)) {
        QString texto = documento.Errores.join(QLatin1Char('\n')).trimmed();
        // Errores comes first; Mensajes is used only when there is no error text, and with neither
        // nothing is shown.
        if (texto.isEmpty())
            texto = documento.Mensajes.join(QLatin1Char('\n')).trimmed();
        if (!texto.isEmpty())
            mensajes.ShowMensaje(texto);   // the document's refusal
        return false;
    }
    // Deleting a QListWidgetItem also removes it from its list.
    delete tile;
    return true;
}
