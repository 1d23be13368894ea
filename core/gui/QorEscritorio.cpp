#include "QorEscritorio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QtDebug>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

TQorAvisoUsuario *gAviso = nullptr;
TAbridorEscritorio gAbridor;

void Avisar(QObject *propietario, const QString &mensaje)
{
    if (gAviso)
        gAviso->MostrarAviso(propietario, mensaje);
    else
        qWarning().noquote() << mensaje;
}

// The desktop's opener (xdg-open) says by its exit status whether something
// opened the file, and it ends within a second: a desktop without a program
// for folders answers 3 ("no method available"), which merely starting it
// would take for success. An opener still running after the wait is showing
// the file itself (without a desktop of its own it runs the program in the
// foreground): that is a success, and it is left to end on its own.
bool AbrirConXdgOpen(const QUrl &url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return false;
    auto abridor = std::make_unique<QProcess>();
    abridor->setProgram(xdgOpen);
    abridor->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    abridor->setStandardOutputFile(QProcess::nullDevice());
    abridor->setStandardErrorFile(QProcess::nullDevice());
    abridor->start();
    if (!abridor->waitForStarted())
        return false;
    if (abridor->waitForFinished(kEsperaAbridorEscritorioMs))
        return abridor->exitStatus() == QProcess::NormalExit && abridor->exitCode() == 0;
    // Destroying a running QProcess would kill the program the user is now
    // looking at: the process object goes when the program ends.
    QProcess *enMarcha = abridor.release();
    QObject::connect(enMarcha, &QProcess::finished, enMarcha, &QObject::deleteLater);
    return true;
}

bool AbrirConEscritorio(const QUrl &url)
{
    if (gAbridor)
        return gAbridor(url);
    return AbrirConXdgOpen(url);
}

QString Canonica(const QString &ruta) { return QFileInfo(ruta).canonicalFilePath(); }

bool EsElPropioPrograma(const QString &ruta)
{
    const QString propio = Canonica(QCoreApplication::applicationFilePath());
    return !propio.isEmpty() && Canonica(ruta) == propio;
}

// An executable installed in one of the PATH folders, by name or by path.
QString ProgramaInstalado(const QString &archivo)
{
    if (!archivo.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(archivo);
    const QFileInfo info(archivo);
    if (!info.isFile() || !info.isExecutable())
        return {};
    const QString carpeta = Canonica(info.absolutePath());
    const QStringList rutasPath = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &enPath : rutasPath)
        if (Canonica(enPath) == carpeta)
            return info.absoluteFilePath();
    return {};
}

// A detached program is not our child: it has ended when the pid is gone or
// is a zombie waiting for a reaper that never comes.
bool ProcesoVivo(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!estado.open(QIODevice::ReadOnly))
        return true;
    const QByteArray linea = estado.readAll();
    const int cierre = linea.lastIndexOf(')');
    return !(cierre >= 0 && cierre + 2 < linea.size() && linea.at(cierre + 2) == 'Z');
}

// --- XDG associations: mimeapps.list and the mimeinfo.cache of each folder ---

QStringList ListaDeIni(const QString &archivo, const QString &seccion, const QString &clave)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool enSeccion = false;
    while (!in.atEnd()) {
        const QString linea = in.readLine().trimmed();
        if (linea.startsWith(QLatin1Char('['))) {
            enSeccion = linea == QLatin1Char('[') + seccion + QLatin1Char(']');
            continue;
        }
        if (!enSeccion)
            continue;
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual > 0 && linea.left(igual).trimmed() == clave)
            return linea.mid(igual + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

QString ArchivoDeEscritorio(const QString &id)
{
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id.trimmed());
}

QString AplicacionPredeterminada(const QString &tipoMime)
{
    QStringList listas;
    for (const QString &carpeta : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        listas << carpeta + QStringLiteral("/mimeapps.list");
    const QStringList carpetasAplicaciones = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &carpeta : carpetasAplicaciones)
        listas << carpeta + QStringLiteral("/mimeapps.list");
    for (const QString &lista : listas)
        for (const QString &id : ListaDeIni(lista, QStringLiteral("Default Applications"), tipoMime)) {
            const QString archivo = ArchivoDeEscritorio(id);
            if (!archivo.isEmpty())
                return archivo;
        }
    for (const QString &carpeta : carpetasAplicaciones)
        for (const QString &id :
             ListaDeIni(carpeta + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), tipoMime)) {
            const QString archivo = ArchivoDeEscritorio(id);
            if (!archivo.isEmpty())
                return archivo;
        }
    return {};
}

QString ProgramaDeArchivoEscritorio(const QString &archivoEscritorio)
{
    const QStringList exec = ListaDeIni(archivoEscritorio, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    if (exec.isEmpty())
        return {};
    const QStringList partes = QProcess::splitCommand(exec.join(QLatin1Char(';')));
    if (partes.isEmpty())
        return {};
    const QString programa = partes.first();
    const QString instalado = QStandardPaths::findExecutable(programa);
    return instalado.isEmpty() ? programa : instalado;
}

} // namespace

void AsignarAvisoUsuario(TQorAvisoUsuario *aviso) { gAviso = aviso; }

void AsignarAbridorEscritorio(TAbridorEscritorio abridor) { gAbridor = std::move(abridor); }

QString ProgramaPorExtension(const QString &extension)
{
    if (extension.size() < 2 || !extension.startsWith(QLatin1Char('.')))
        return {};
    const QMimeDatabase mimes;
    const QMimeType tipo = mimes.mimeTypeForFile(QStringLiteral("archivo") + extension, QMimeDatabase::MatchExtension);
    if (!tipo.isValid() || tipo.isDefault())
        return {};
    for (const QString &nombre : QStringList{tipo.name()} + tipo.allAncestors()) {
        const QString archivo = AplicacionPredeterminada(nombre);
        if (!archivo.isEmpty())
            return ProgramaDeArchivoEscritorio(archivo);
    }
    return {};
}

QString DirectorioSistema() { return QStringLiteral("/usr/bin/"); }

bool AbrirArchivo(QObject *propietario, const QString &ruta)
{
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || !info.exists()) {
        Avisar(propietario, QStringLiteral("No se ha encontrado el archivo indicado:") + QLatin1Char('\r') + ruta);
        return false;
    }
    if (EsElPropioPrograma(ruta))
        return EjecutarArchivo(propietario, info.absoluteFilePath(), info.absolutePath(), false, false, {});
    return AbrirConEscritorio(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool EjecutarArchivo(QObject *propietario, const QString &archivo, const QString &carpeta, bool esperar, bool oculto,
                     const QStringList &parametros, int esperaMaximaMs)
{
    Q_UNUSED(propietario)
    if (archivo.trimmed().isEmpty())
        return false;

    // A relative file is looked for in the working folder first.
    QString ruta = archivo;
    if (QFileInfo(archivo).isRelative() && !carpeta.isEmpty()) {
        const QString enCarpeta = QDir(carpeta).filePath(archivo);
        if (QFileInfo::exists(enCarpeta))
            ruta = enCarpeta;
    }

    QString programa;
    const QFileInfo info(ruta);
    if (info.exists()) {
        const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        if (info.isDir())
            return AbrirConEscritorio(url);
        programa = EsElPropioPrograma(ruta) ? info.absoluteFilePath() : ProgramaInstalado(info.absoluteFilePath());
        if (programa.isEmpty())
            return AbrirConEscritorio(url); // a document is opened, never executed
    } else {
        programa = archivo.contains(QLatin1Char('/')) ? QString() : QStandardPaths::findExecutable(archivo);
        if (programa.isEmpty())
            return false;
    }

    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(parametros);
    if (!carpeta.isEmpty())
        proceso.setWorkingDirectory(carpeta);
    if (oculto) {
        proceso.setStandardOutputFile(QProcess::nullDevice());
        proceso.setStandardErrorFile(QProcess::nullDevice());
    }
    qint64 pid = 0;
    if (!proceso.startDetached(&pid))
        return false;
    if (esperar) {
        const QDeadlineTimer limite(esperaMaximaMs);
        while (ProcesoVivo(pid) && !limite.hasExpired())
            QThread::msleep(20);
    }
    return true;
}
