/*
 * Reports an update waiting in the local update folder by comparing the version text found there
 * with the running version.
 */
#include "QorActualizadorApp.h"

#include <QDir>
#include <QFile>

bool IQorActualizadorApp::ActualizacionLocalDisponible()
{
    if (RutaArchivosACT.trimmed().isEmpty())
        return false;
    QFile archivo(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
    // A missing or unreadable version file counts as no update.
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    const QString version = QString::fromUtf8(archivo.readAll()).trimmed();
    return !version.isEmpty() && version != VersionApp.trimmed();
}
