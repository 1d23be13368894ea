/*
 * Downloads an update's files. ActualizarArchivos asks the service for its file list, marks each
 * entry to download or not by comparing name and modification time with the update folder and the
 * templates folder, and then downloads the marked entries. Progress, log lines and errors all go
 * to the borrowed TQorTrabajoActualizacion. Errors collect in its Errores and do not stop the run;
 * only a failed listing ends it early. ListaDatosArchivosFTP is cleared at each call and
 * afterwards holds the accepted entries.
 */
#include "QorActualizacionArchivos.h"

#include "QorExcepcion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

TQorActualizacionArchivos::TQorActualizacionArchivos(const IQorActualizadorApp &ajustes,
                                                     const TQorOpcionesTransporteHttp &transporte,
                                                     TQorTrabajoActualizacion &trabajo)
    : ajustes_(ajustes), transporte_(transporte), trabajo_(trabajo)
{
}

namespace {

bool NombreFicheroValido(const QString &nombre)
{
    // Example: "informe_1.rpt" passes. "../x" and "sub/x" fail, because a name must start with a
    // letter, digit or underscore and may hold no slash, so QDir::filePath cannot place it outside
    // the folder. "a..b" fails the ".." check, and an empty name fails the pattern.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.\\- ]*$"));
    return patron.match(nombre).hasMatch() && !nombre.contains(QLatin1String(".."));
}

} // namespace

bool TQorActualizacionArchivos::UrlPermitida(const QString &url) const
{
    const QUrl direccion(url);
    // An empty host in URLwsQtsoft leaves servicio empty, which rejects every URL.
    const QString servicio = QUrl(ajustes_.URLwsQtsoft).host();
    // The URL must be https, on exactly the service's host (compared case-insensitively) and carry
    // no user info; an http URL to the same host is rejected.
    return direccion.isValid() && direccion.scheme() == QLatin1String("https") && !servicio.isEmpty() &&
           direccion.host().compare(servicio, Qt::CaseInsensitive) == 0 && direccion.userInfo().isEmpty();
}

bool TQorActualizacionArchivos::CargarListaDatosArchivosFTP(Iws_qtsoft &servicio, const QString &cadenaComprobacion)
{
    const TQorResultadoListaDatosFichero r = servicio.GetListaFicheros(cadenaComprobacion);
    // A failed listing appends a blank line, a heading and the service's message, and returns
    // false so ActualizarArchivos stops.
    if (!r.Procesado) {
        trabajo_.Errores << QString() << QStringLiteral("Se ha producido un error al intentar obtener el listado de ficheros actualizables:")
                   << r.Mensaje;
        return false;
    }
    for (const TQorDatosFichero &f : r.ListaFicheros) {
        TQorDatosArchivosFTP a;
        a.Nombre = f.Nombre;
        a.RutaArchivo = f.Ruta;
        a.Tamanyo = f.Tamanyo;
        // An invalid date stays invalid. A valid one is turned to local time so that it compares
        // with the local lastModified times.
        a.Fecha = f.Fecha.isValid() ? f.Fecha.toLocalTime() : QDateTime();
        a.Impreso = f.Impreso;
        // Templates start unmarked here and are decided in CompararArchivosImpresos; other files
        // are marked until a matching local file clears them.
        a.Descargar = !f.Impreso;
        // Only a bare file name, from the service's own host over https.
        if (!NombreFicheroValido(a.Nombre) || !UrlPermitida(a.RutaArchivo + a.Nombre) || a.Tamanyo < 0) {
            trabajo_.Errores << QStringLiteral("Se ha rechazado el fichero de actualización \"%1\" de %2").arg(a.Nombre, a.RutaArchivo);
            continue;
        }
        ListaDatosArchivosFTP << a;
    }
    return true;
}

void TQorActualizacionArchivos::CompararArchivosLocales()
{
    // With no folder, or a missing one, every non-template entry stays marked for download.
    if (ajustes_.RutaArchivosACT.trimmed().isEmpty()) {
        trabajo_.Errores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(ajustes_.RutaArchivosACT);
    if (!carpeta.exists()) {
        trabajo_.Errores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << ajustes_.RutaArchivosACT;
        return;
    }
    // Hidden files count as well. Each local file is matched against the first non-template entry
    // of the same name, ignoring case.
    for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
        for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
            if (a.Impreso || a.Nombre.toUpper() != local.fileName().toUpper())
                continue;
            // Only an equal time clears the mark. The break happens after the first same-name
            // entry either way, so a newer local file is still replaced.
            if (MismaFechaHora(local.lastModified(), a.Fecha))
                a.Descargar = false;
            break;
        }
    }
}

void TQorActualizacionArchivos::CompararArchivosImpresos()
{
    if (ajustes_.RutaArchivosImpresos.trimmed().isEmpty()) {
        trabajo_.Errores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(ajustes_.RutaArchivosImpresos);
    for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        if (!a.Impreso)
            continue;
        // Each template is first marked, then cleared only when the templates folder holds a
        // same-name file with the same time.
        a.Descargar = true;
        if (!carpeta.exists()) {
            trabajo_.Errores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << ajustes_.RutaArchivosImpresos;
            continue;
        }
        // The folder is listed again for each template entry.
        for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (local.fileName().toUpper() == a.Nombre.toUpper() && MismaFechaHora(local.lastModified(), a.Fecha)) {
                a.Descargar = false;
                break;
            }
        }
    }
}

bool TQorActualizacionArchivos::DescargarFichero(const QString &url, const QString &archivo, qint64 tamanyo)
{
    // An empty URL returns false without throwing; the caller logs it as a failed download.
    if (url.isEmpty())
        return false;
    TQorOpcionesTransporteHttp opciones = transporte_;
    // The transport's limits are only ever raised. Example: a 1 MB response limit and a 5 MB file
    // give a limit of 5 MB + 1 byte, so the expected body fits.
    opciones.TamanoMaximoRespuesta = qMax(opciones.TamanoMaximoRespuesta, tamanyo + 1);
    opciones.SegundosSinDatos = qMax(opciones.SegundosSinDatos, 30);
    opciones.SegundosMaximos = qMax(opciones.SegundosMaximos, 1800);
    const TQorRespuestaHttp respuesta = PeticionHttp(QUrl(url), nullptr, {}, opciones);
    if (respuesta.Estado != 200)
        throw EQorExcepcion(QStringLiteral("El servidor ha respondido %1").arg(respuesta.Estado));
    // Example: a truncated body of 4000 bytes for a listed 5000 throws "Se han recibido 4000 bytes
    // de 5000", and nothing is written.
    if (respuesta.Cuerpo.size() != tamanyo)
        throw EQorExcepcion(QStringLiteral("Se han recibido %1 bytes de %2").arg(respuesta.Cuerpo.size()).arg(tamanyo));
    // The old file stays until the new one is whole on disk.
    const QString parcial = archivo + QStringLiteral(".part");
    // A leftover ".part" from an earlier failed run is removed before writing.
    QFile::remove(parcial);
    {
        QFile salida(parcial);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(respuesta.Cuerpo) != respuesta.Cuerpo.size() || !salida.flush()) {
            // The message is read before close and removal, so it describes the failed open, write
            // or flush.
            const QString error = salida.errorString();
            salida.close();
            QFile::remove(parcial);
            throw EQorExcepcion(error);
        }
    }
    // QFile::rename does not overwrite an existing file, so the old file is removed just before
    // the rename.
    QFile::remove(archivo);
    if (!QFile::rename(parcial, archivo)) {
        QFile::remove(parcial);
        throw EQorExcepcion(QStringLiteral("No se ha podido escribir ") + archivo);
    }
    return true;
}

void TQorActualizacionArchivos::ActualizarArchivos(Iws_qtsoft &servicio, const QString &cadenaComprobacion)
{
    ListaDatosArchivosFTP.clear();
    // The main bar goes to step 5 and the sub-bar is sized 3 for the comparison phase.
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 5);
    trabajo_.InsertarTextoMemoLogs(QString());
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 2);
    if (!CargarListaDatosArchivosFTP(servicio, cadenaComprobacion))
        return;
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    // With an empty list there is nothing to compare, and the count below is 0.
    if (!ListaDatosArchivosFTP.isEmpty()) {
        CompararArchivosLocales();
        CompararArchivosImpresos();
    }
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 4);
    trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 6);
    trabajo_.InsertarTextoMemoLogs(QString());
    const int aDescargar = int(std::count_if(ListaDatosArchivosFTP.cbegin(), ListaDatosArchivosFTP.cend(),
                                             [](const TQorDatosArchivosFTP &a) { return a.Descargar; }));
    if (aDescargar == 0) {
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        trabajo_.AsignarTextoALabel(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        return;
    }
    trabajo_.InsertarTextoMemoLogs(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    trabajo_.AsignarTextoALabel(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    // The sub-bar is sized by all entries, not only the marked ones, because the position advances
    // for skipped entries too.
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosArchivosFTP.size());
    int n = 0;
    for (const TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        // Cancelling is checked before each entry; the files already downloaded stay in place.
        if (trabajo_.Cancelar)
            return;
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ++n);
        if (!a.Descargar)
            continue;
        trabajo_.InsertarTextoMemoLogs(QStringLiteral("Descargando: ") + a.Nombre + QStringLiteral(" Tamaño: ") + QString::number(a.Tamanyo) +
                              QStringLiteral(" Fecha:") + a.Fecha.toString(QStringLiteral("dd/MM/yyyy H:mm:ss")));
        // Templates go to the templates folder and other files to the update folder, under the
        // validated bare name.
        const QString destino = QDir(a.Impreso ? ajustes_.RutaArchivosImpresos : ajustes_.RutaArchivosACT).filePath(a.Nombre);
        bool descargado = false;
        QString motivo;
        // A download failure becomes lines in Errores, and the loop goes on with the next file.
        try {
            descargado = DescargarFichero(a.RutaArchivo + a.Nombre, destino, a.Tamanyo);
        } catch (const std::exception &e) {
            motivo = MensajeDeExcepcion(e);
        }
        if (!descargado) {
            trabajo_.Errores << QStringLiteral("Se ha producido un error al intentar descargar el archivo ") + a.Nombre;
            if (!motivo.isEmpty())
                trabajo_.Errores << motivo;
            continue;
        }
        // The service's time is stamped on the new file, so the next run's MismaFechaHora matches
        // and the file is not downloaded again. fromSecsSinceEpoch drops the milliseconds. If the
        // open fails, the time is not set and the next run downloads the file again.
        if (a.Fecha.isValid()) {
            QFile hecho(destino);
            if (hecho.open(QIODevice::ReadWrite))
                hecho.setFileTime(QDateTime::fromSecsSinceEpoch(a.Fecha.toSecsSinceEpoch()), QFileDevice::FileModificationTime);
        }
    }
}
