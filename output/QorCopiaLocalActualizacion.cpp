/*
 * Copies an update folder's changed files over the program folder's files.
 * CompararArchivosActualizacionLocal checks both folder settings and lists the update files that
 * are missing locally or differ in date or size. ComenzarActualizacionLocal then saves each listed
 * local file into a per-version backups folder. Only when every backup succeeded does it rename
 * each current file to "OLD_" + name and move the new copy in through a ".part" file. Errors
 * collect in the shared job's Errores list, and the result is true only when that list stays
 * empty. A failed replacement undoes the earlier ones, newest first.
 */
#include "QorCopiaLocalActualizacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The name is compared in upper case, so "ws_corvena.dll" matches too.
bool TQorCopiaLocalActualizacion::EsModuloServicioWeb(const QString &nombre)
{
    // Loaded by the web server, not by this program.
    const QString mayusculas = nombre.toUpper();
    return mayusculas == QLatin1String("WS_CORVENA.SO") || mayusculas == QLatin1String("WS_CORVENA.DLL");
}

bool TQorCopiaLocalActualizacion::CompararArchivosActualizacionLocal(QStringList &archivos)
{
    archivos.clear();
    bool correcto = true;
    // Both settings are checked before either folder, because QDir treats an empty path as the
    // current folder and would find it present. Both faults are reported together.
    if (ajustes_.RutaArchivosACT.trimmed().isEmpty()) {
        trabajo_.Errores << QStringLiteral("No se ha indicado la ruta de los archivos actualizados");
        correcto = false;
    }
    if (ajustes_.RutaLocal.trimmed().isEmpty()) {
        trabajo_.Errores << QStringLiteral("No se ha indicado la ruta de los archivos locales");
        correcto = false;
    }
    if (!correcto)
        return false;
    if (!QDir(ajustes_.RutaArchivosACT).exists()) {
        trabajo_.Errores << QStringLiteral("No se ha podido acceder a la ruta de archivos actualizados") << ajustes_.RutaArchivosACT;
        correcto = false;
    }
    if (!QDir(ajustes_.RutaLocal).exists()) {
        trabajo_.Errores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales") << ajustes_.RutaLocal;
        correcto = false;
    }
    if (!correcto)
        return false;
    const QDir local(ajustes_.RutaLocal);
    // Only plain files are compared, hidden ones included, in name order; subfolders are not
    // looked at.
    for (const QFileInfo &nuevo : QDir(ajustes_.RutaArchivosACT).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (nuevo.fileName().endsWith(QLatin1String(".part")))
            continue; // a download that never finished
        const QFileInfo actual(local.filePath(nuevo.fileName()));
        // A file counts as changed when the local copy is missing or is not a plain file, or when
        // its modification time or size differs.
        if (!actual.isFile() || !MismaFechaHora(actual.lastModified(), nuevo.lastModified()) || actual.size() != nuevo.size())
            archivos << nuevo.fileName();
    }
    return true;
}

bool TQorCopiaLocalActualizacion::ComenzarActualizacionLocal()
{
    trabajo_.Errores.clear();
    ArchivosCopiados = 0;
    QStringList archivos;
    if (!CompararArchivosActualizacionLocal(archivos) || archivos.isEmpty())
        return trabajo_.Errores.join(QString()).trimmed().isEmpty();
    // Each file takes two steps, one in the backup pass and one in the replace pass, e.g. 3 files
    // give 6.
    trabajo_.AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraProgreso, archivos.size() * 2);
    const QDir local(ajustes_.RutaLocal);
    const QString rutaBackUp = QDir(ajustes_.RutaLocal).filePath(QStringLiteral("backups/") + ajustes_.VersionApp.trimmed()) + QLatin1Char('/');
    if (!QDir().mkpath(rutaBackUp)) {
        trabajo_.Errores << QStringLiteral("No se ha podido crear el directorio de BackUp") << rutaBackUp;
        return false;
    }

    // Every file that is replaced is saved first: nothing is touched
    // unless all of them could be.
    int paso = 0;
    for (const QString &nombre : archivos) {
        const QString actual = local.filePath(nombre);
        if (QFileInfo(actual).isFile()) {
            // QFile::copy does not overwrite, so an earlier backup with the same name is removed
            // first.
            QFile::remove(rutaBackUp + nombre);
            if (!QFile::copy(actual, rutaBackUp + nombre))
                trabajo_.Errores << QStringLiteral("No se ha podido realizar backup del fichero: ") + actual;
        }
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
    }
    if (!trabajo_.Errores.isEmpty())
        return false;

    struct THecho {
        QString nombre;
        bool habia; // the program folder had the file (now "OLD_" + name)
    };
    QList<THecho> hechos;
    // Walks the finished files newest first and removes each placed file. Where a file existed
    // before, its OLD_ copy is renamed back, or the backup is copied in when that rename fails.
    const auto deshacer = [&] {
        for (auto it = hechos.crbegin(); it != hechos.crend(); ++it) {
            const QString destino = local.filePath(it->nombre);
            QFile::remove(destino);
            if (it->habia && !QFile::rename(local.filePath(QStringLiteral("OLD_") + it->nombre), destino))
                QFile::copy(rutaBackUp + it->nombre, destino);
        }
        ArchivosCopiados = 0;
    };
    for (const QString &nombre : archivos) {
        trabajo_.AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
        // The web-service module still advances the bar and was backed up above, but it is never
        // replaced.
        if (EsModuloServicioWeb(nombre))
            continue;
        const QString destino = local.filePath(nombre);
        const QString antiguo = local.filePath(QStringLiteral("OLD_") + nombre);
        const bool habia = QFileInfo(destino).isFile();
        // These permissions apply only to files new to the program folder; an existing file keeps
        // its own.
        QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther;
        if (habia) {
            permisos = QFile::permissions(destino);
            // QFile::rename does not overwrite, so an OLD_ file left by an earlier update is
            // removed first.
            QFile::remove(antiguo);
            if (!QFile::rename(destino, antiguo)) {
                trabajo_.Errores << QStringLiteral("No se ha podido renombrar el fichero:") << destino;
                deshacer();
                return false;
            }
        }
        // Recorded right after the rename, so a failure in the copy below still restores the
        // renamed file.
        hechos << THecho{nombre, habia};
        // Into place through a part file, keeping the replaced file's
        // permissions (a program stays executable).
        const QString parcial = destino + QStringLiteral(".part");
        QFile::remove(parcial);
        if (!QFile::copy(QDir(ajustes_.RutaArchivosACT).filePath(nombre), parcial) ||
            !QFile::setPermissions(parcial, permisos) || !QFile::rename(parcial, destino)) {
            QFile::remove(parcial);
            trabajo_.Errores << QStringLiteral("No se ha podido realizar backup del fichero: ") << destino;
            deshacer();
            return false;
        }
        // The copy keeps the release's date, so the next comparison finds it equal.
        QFile hecho(destino);
        // setFileTime needs an open file. If opening fails, the file keeps the copy's date and
        // will be listed as changed again next time.
        if (hecho.open(QIODevice::ReadWrite))
            hecho.setFileTime(QFileInfo(QDir(ajustes_.RutaArchivosACT).filePath(nombre)).lastModified(), QFileDevice::FileModificationTime);
        ++ArchivosCopiados;
    }
    return trabajo_.Errores.join(QString()).trimmed().isEmpty();
}
