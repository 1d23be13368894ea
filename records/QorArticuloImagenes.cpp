/*
 * Keeps an article's pictures both in memory and on disk. Insertar checks a file's name,
 * uniqueness, size and readability before appending an "I" row that remembers the file's folder.
 * InsertarB64 decodes received text into a temporary folder and then hands the file to Insertar.
 * Eliminar and MarcarComoPrincipal reset the principal flags and mirror the main picture's name in
 * the borrowed imagen_principal field. Guardar writes the rows and logs inserts and deletes;
 * GuardarFicheros then copies pending files into the article's folder and remakes the main
 * picture's thumbnails.
 */
#include "QorArticuloImagenes.h"

#include "QorBase64.h"
#include "QorBaseRegistros.h"
#include "QorImagenes.h"
#include "QorImagenesArticulo.h"
#include "QorParametros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kNombre = QStringLiteral("nombre");
const QString kPrincipal = QStringLiteral("principal");
const QString kRuta = QStringLiteral("calc_ruta");
const QString kImagenNoEncontrada = QStringLiteral("No se ha encontrado la imagen indicada");
const QString kNoEsImagen = QStringLiteral("El fichero indicado no es una imagen válida");
const int kTamanyoNombreImagen = 200;

// Adds a trailing slash so a file name can be appended, unless the folder is empty or already ends
// in either slash: "C:/tmp" gives "C:/tmp/", while "C:\tmp\" stays as it is.
QString ConBarra(const QString &carpeta)
{
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

} // namespace

TQorArticuloImagenes::TQorArticuloImagenes(TPSBaseRegistros &articulo, TQorCampo &imagenPrincipal)
    : TQorArticuloDetalle(articulo, QStringLiteral("articulos_imagenes"),
                          {"id", "ref_articulo", "nombre", "principal", {"calc_ruta", TQorTipoCampo::wvString, 200}}),
      imagenPrincipal_(imagenPrincipal)
{
    // The base BeforePost is captured by value and run first, so blank id and action are still
    // filled before calc_ruta becomes an empty string and principal becomes 0.
    tabla_->BeforePost = [completar = tabla_->BeforePost](TQorMemTable &tabla) {
        completar(tabla);
        if (tabla.FieldByName(kRuta).IsNull())
            tabla.FieldByName(kRuta).SetAsString(QString());
        if (tabla.FieldByName(kPrincipal).IsNull())
            tabla.FieldByName(kPrincipal).SetAsInteger(0);
    };
}

TQorArticuloImagenes::~TQorArticuloImagenes() = default;

// The reason goes to the article's errors and is also returned, so the caller can stop and show it
// in one step.
QString TQorArticuloImagenes::Rechazar(const QString &motivo)
{
    articulo_.InsertarError(motivo);
    return motivo;
}

bool TQorArticuloImagenes::Existe(const QString &nombre)
{
    // Passing false compares every shown row, since there is no row being edited to skip; the
    // match ignores case, so "A.JPG" clashes with "a.jpg".
    return OtraFilaCumple(false, [&](TQorMemTable &t) {
        return t.FieldByName(kNombre).AsString().compare(nombre, Qt::CaseInsensitive) == 0;
    });
}

QString TQorArticuloImagenes::Insertar(int idArticulo, const QString &rutaImagen)
{
    const QFileInfo fichero(rutaImagen);
    // An empty path, or one that is not a file, returns empty just as success does, adding no row
    // and no error.
    if (rutaImagen.trimmed().isEmpty() || !fichero.isFile())
        return {};
    const QString nombre = fichero.fileName();
    // Only the bare file name is stored, and it must fit in 200 characters; the folder does not
    // count toward that limit.
    if (!EsNombreImagenValido(nombre) || nombre.size() > kTamanyoNombreImagen)
        return Rechazar(QStringLiteral("El nombre de la imagen no es válido: debe ser un nombre de fichero, sin carpetas"));
    if (Existe(nombre))
        return Rechazar(QStringLiteral("Ya existe una imagen con el mismo nombre"));
    // Checked before it is decoded: a picture too large is refused saying so.
    const TQorComprobacionImagen comprobacion = ComprobarFicheroImagen(fichero.absoluteFilePath());
    if (comprobacion.DemasiadoGrande())
        return Rechazar(comprobacion.Motivo());
    if (!EsImagenLegible(fichero.absoluteFilePath()))
        return Rechazar(kNoEsImagen);

    // calc_ruta keeps the absolute folder for GuardarFicheros to copy from; principal starts at 0,
    // so adding a picture never changes which one is main.
    tabla_->Append();
    tabla_->FieldByName(kId).SetAsInteger(-1);
    tabla_->FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(idArticulo);
    tabla_->FieldByName(kNombre).SetAsString(nombre);
    tabla_->FieldByName(kPrincipal).SetAsInteger(0);
    tabla_->FieldByName(kRuta).SetAsString(fichero.absolutePath());
    tabla_->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    tabla_->Post();
    return {};
}

QString TQorArticuloImagenes::CarpetaTemporal()
{
    // The folder is made once and reused by later calls; after a failure temporal_ stays empty, so
    // the next call tries again.
    if (!temporal_) {
        const QString tmp = ConBarra(articulo_.ParamForm ? articulo_.ParamForm->Rutas.TMP : QString());
        // Without a TMP folder configured, or when it neither exists nor can be created, no folder
        // is returned and the picture is refused.
        if (tmp.trimmed().isEmpty() || !(QDir(tmp).exists() || QDir().mkdir(tmp)))
            return {};
        // A folder of its own: two calls receiving pictures of the same
        // name at once never write over each other's file.
        temporal_ = std::make_unique<QTemporaryDir>(tmp + QStringLiteral("imagenes_XXXXXX"));
        if (!temporal_->isValid()) {
            temporal_.reset();
            return {};
        }
    }
    return temporal_->path();
}

QString TQorArticuloImagenes::InsertarB64(int idArticulo, const QString &nombre, const QByteArray &imagenBase64)
{
    // Without an article id the call returns empty, as success does, and adds no row.
    if (idArticulo <= 0)
        return {};
    if (!EsNombreImagenValido(nombre) || nombre.size() > kTamanyoNombreImagen)
        return Rechazar(QStringLiteral("El nombre de la imagen no es válido: debe ser un nombre de fichero, sin carpetas"));
    if (Existe(nombre))
        return Rechazar(QStringLiteral("Ya existe una imagen con el mismo nombre"));
    // What is no picture is told by its first bytes, before the rest is
    // decoded; a picture too large by its header, before it is written.
    if (!EmpiezaComoImagenBase64(imagenBase64))
        return Rechazar(kNoEsImagen);
    // base64 reports whether the text decoded. It is checked after the size, so a picture too
    // large is reported as such even when its text is faulty.
    bool base64 = false;
    const QByteArray datos = DecodificarBase64(imagenBase64, &base64);
    const TQorComprobacionImagen comprobacion = ComprobarImagen(datos);
    if (comprobacion.DemasiadoGrande())
        return Rechazar(comprobacion.Motivo());
    if (!base64 || !comprobacion.EsImagen)
        return Rechazar(kNoEsImagen);
    // The file is written under its received name inside the temporary folder. Insertar then
    // treats it like any picked file, with calc_ruta pointing at that folder.
    const QString ruta = RutaDentroDeCarpeta(CarpetaTemporal(), nombre);
    if (ruta.isEmpty() || !EscribirFichero(datos, ruta))
        return Rechazar(QStringLiteral("No se ha podido guardar la imagen recibida"));
    const QString resultado = Insertar(idArticulo, ruta);
    // On refusal the written copy is removed; on success it stays for GuardarFicheros to copy.
    if (!resultado.isEmpty())
        QFile::remove(ruta);
    return resultado;
}

QString TQorArticuloImagenes::Eliminar(const QString &imagen)
{
    if (tabla_->IsEmpty())
        return {};
    // An empty name deletes the current row instead of looking one up.
    if (!imagen.isEmpty() && !tabla_->Locate(kNombre, imagen))
        return kImagenNoEncontrada;
    // The row that takes its place (the next one, or the last when it was
    // the last) becomes current.
    articulo_.MarcarRegistroTablaEnMemoriaComoEliminado(tabla_.get(), 0);
    // With the last picture gone, the article has no main picture.
    if (tabla_->IsEmpty()) {
        imagenPrincipal_.SValor.clear();
        return {};
    }
    // When the deleted row was the main one, no shown row still has principal 1; the current row,
    // the one that took its place, is then made main.
    if (!OtraFilaCumple(false, [](TQorMemTable &t) { return t.FieldByName(kPrincipal).AsInteger() == 1; }))
        MarcarComoPrincipal(QString());
    return {};
}

QString TQorArticuloImagenes::MarcarComoPrincipal(const QString &imagen)
{
    if (tabla_->IsEmpty()) {
        imagenPrincipal_.SValor.clear();
        return {};
    }
    // An empty name makes the current row the main one.
    if (!imagen.isEmpty() && !tabla_->Locate(kNombre, imagen))
        return kImagenNoEncontrada;
    // The chosen row is remembered by bookmark because the pass moves the cursor. Every other row
    // gets 0, and only rows whose flag differs are edited and marked "A".
    const TQorBookmark elegida = tabla_->GetBookmark();
    const QString nombre = tabla_->FieldByName(kNombre).AsString();
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : Marcas()) {
        tabla_->GotoBookmark(marca);
        const int principal = marca.Epoca == elegida.Epoca && marca.Fila == elegida.Fila ? 1 : 0;
        if (tabla_->FieldByName(kPrincipal).AsInteger() == principal)
            continue;
        tabla_->Edit();
        tabla_->FieldByName(kPrincipal).SetAsInteger(principal);
        MarcarModificada();
        tabla_->Post();
    }
    imagenPrincipal_.SValor = nombre;
    return {};
}

int TQorArticuloImagenes::IdDe(const QString &imagen)
{
    // Returns -1 for no name, no rows or no match; a picture added since the load also gives -1,
    // its id until the save.
    if (imagen.isEmpty() || tabla_->IsEmpty())
        return -1;
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    if (!tabla_->Locate(kNombre, imagen))
        return -1;
    return tabla_->FieldByName(kId).AsInteger();
}

QString TQorArticuloImagenes::RutaPrincipal(const QString &carpetaArticulo)
{
    if (tabla_->IsEmpty())
        return {};
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    // Only the first row with principal 1 is used.
    if (!tabla_->Locate(kPrincipal, 1))
        return {};
    const QString origen = tabla_->FieldByName(kRuta).AsString();
    // A pending picture is still in its source folder (calc_ruta); one already copied has
    // calc_ruta emptied and lives in the article's folder.
    const QString ruta =
        RutaDentroDeCarpeta(origen.trimmed().isEmpty() ? carpetaArticulo : origen, tabla_->FieldByName(kNombre).AsString());
    return !ruta.isEmpty() && QFileInfo::exists(ruta) ? ruta : QString();
}

bool TQorArticuloImagenes::Guardar(int idArticulo)
{
    articulo_.AsignarValorColumna(tabla_.get(), QStringLiteral("ref_articulo"), idArticulo);

    // The rows to log, erased ones included; an inserted row is logged with
    // the id the database gives it.
    struct Pendiente {
        TQorBookmark Marca;
        QString Accion;
        int Id;
        QString Nombre;
    };
    QVector<Pendiente> pendientes;
    {
        // Without the filter the pass also sees the "E" rows, so deletions are collected for the
        // log.
        TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::SinFiltro);
        for (tabla_->First(); !tabla_->Eof(); tabla_->Next()) {
            const QString accion = tabla_->FieldByName(kAccion).AsString();
            // Only inserts and deletes are logged; a row changed to "A", for example by its
            // principal flag, is written but adds no log entry.
            if (accion == QLatin1String("I") || accion == QLatin1String("E"))
                pendientes.append({tabla_->GetBookmark(),
                                   accion == QLatin1String("I") ? QStringLiteral("INSERTA") : QStringLiteral("ELIMINA"),
                                   tabla_->FieldByName(kId).AsInteger(), tabla_->FieldByName(kNombre).AsString()});
        }
    }

    // Nothing is logged when the write fails.
    if (!articulo_.GuardarTablaEnMemoria(tabla_.get(), tablaBD_, true, QString()))
        return false;

    for (Pendiente &p : pendientes) {
        // An inserted row is found again by its bookmark to read the id the save gave it; if the
        // bookmark no longer resolves, the log keeps the -1 read before.
        if (p.Accion == QLatin1String("INSERTA") && tabla_->GotoBookmark(p.Marca))
            p.Id = tabla_->FieldByName(kId).AsInteger();
        articulo_.ParamForm->InsertarLogDetallado(tablaBD_, p.Id, p.Accion,
                                                  QStringLiteral(" articulo: ") + QString::number(idArticulo) +
                                                      QStringLiteral(" imagen: ") + p.Nombre,
                                                  articulo_.Conexion);
    }
    return true;
}

void TQorArticuloImagenes::GuardarFicheros(const QString &carpetaArticulo, bool paraTPV)
{
    if (tabla_->IsEmpty())
        return;
    TQorControlesDesactivados recorrido(tabla_.get(), TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : Marcas()) {
        tabla_->GotoBookmark(marca);
        const QString nombre = tabla_->FieldByName(kNombre).AsString();
        const QString carpetaOrigen = tabla_->FieldByName(kRuta).AsString();
        // Only rows with a source folder are copied; an empty calc_ruta means the file is already
        // in the article's folder.
        if (!carpetaOrigen.trimmed().isEmpty()) {
            const QString origen = ConBarra(carpetaOrigen) + nombre;
            const QString destino = RutaDentroDeCarpeta(carpetaArticulo, nombre);
            // A source file that no longer exists is skipped without an error, and its row keeps
            // its folder.
            if (QFileInfo::exists(origen)) {
                // The copy is scaled to at most kMaxAnchoImagenArticulo by kMaxAltoImagenArticulo;
                // a destination that cannot be built counts as a failed copy.
                const bool copiada = !destino.isEmpty() &&
                                     CopiarImagenAjustada(origen, destino, kMaxAnchoImagenArticulo, kMaxAltoImagenArticulo);
                if (copiada) {
                    // In its folder now: the next save has nothing to copy.
                    tabla_->Edit();
                    tabla_->FieldByName(kRuta).SetAsString(QString());
                    tabla_->Post();
                } else {
                    // The failure is listed with both paths and a separator line; calc_ruta stays
                    // set, so the next save tries the copy again.
                    articulo_.Errores << QStringLiteral("No se ha podido copiar la imagen desde:") << origen
                                      << QStringLiteral("Hasta") << (destino.isEmpty() ? carpetaArticulo + nombre : destino)
                                      << QStringLiteral("----------------------------------------");
                }
            }
        }
        // Thumbnails are made only for the main picture, from its copy in the article's folder.
        if (tabla_->FieldByName(kPrincipal).AsInteger() != 1)
            continue;
        const QString principal = RutaDentroDeCarpeta(carpetaArticulo, nombre);
        if (principal.isEmpty() || !QFileInfo::exists(principal))
            continue;
        // The grid thumbnail is always made, the till's only with paraTPV. Both results are
        // combined, so a single error message covers either one failing.
        bool miniaturas = GuardarImagenAjustada(principal, carpetaArticulo + kImagenGrid, kLadoImagenGrid, kLadoImagenGrid);
        if (paraTPV)
            miniaturas =
                GuardarImagenAjustada(principal, carpetaArticulo + kImagenTPV, kLadoImagenTPV, kLadoImagenTPV) && miniaturas;
        if (!miniaturas)
            articulo_.InsertarError(QStringLiteral("No se han podido generar las miniaturas de la imagen ") + principal);
    }
}
