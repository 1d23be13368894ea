#pragma once
// Desktop helpers: the program that opens a kind of file, opening a file, and
// starting a program. Documents are always opened through the desktop's own
// association and never executed; only installed programs (found through
// PATH) and this program's own binary (the restart after an update) are
// started, and always with an argument list, never through a shell.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

// Tells the user something that went wrong. The message service of the
// widgets layer implements it; without one the text goes to the log.
class TQorAvisoUsuario {
public:
    virtual ~TQorAvisoUsuario() = default;
    virtual void MostrarAviso(QObject *propietario, const QString &mensaje) = 0;
};
// Not owned; nullptr to detach.
void AsignarAvisoUsuario(TQorAvisoUsuario *aviso);

// How a document or folder is handed to the desktop: true when it was
// opened. The default runs the desktop's opener, xdg-open, and waits for its
// answer (kEsperaAbridorEscritorioMs at most); tests replace it. An empty
// function restores the default.
using TAbridorEscritorio = std::function<bool(const QUrl &)>;
constexpr int kEsperaAbridorEscritorioMs = 2000;
void AsignarAbridorEscritorio(TAbridorEscritorio abridor);

// The program the desktop associates with files of this extension (with its
// leading point), as a full path when it is installed; empty when none.
QString ProgramaPorExtension(const QString &extension);

// Opens the file with its associated program. A missing file is reported to
// the user ("No se ha encontrado el archivo indicado:") and gives false; so
// does a file nothing on the desktop could open (without a word: the caller
// says what could not be opened and where it is).
bool AbrirArchivo(QObject *propietario, const QString &ruta);

// The folder of the system's own programs, with a trailing delimiter.
QString DirectorioSistema();

constexpr int kEsperaMaximaEjecucionMs = 100000;

// Starts a program (a name found through PATH, an installed program's path,
// or this program's own binary) with the arguments in the working folder;
// any other file or a folder is opened with the desktop instead. With
// `esperar` it waits for the program to end, at most esperaMaximaMs (the
// program keeps running after that). `oculto` discards the program's output.
// True when it was started or handed to the desktop.
bool EjecutarArchivo(QObject *propietario, const QString &archivo, const QString &carpeta, bool esperar, bool oculto,
                     const QStringList &parametros, int esperaMaximaMs = kEsperaMaximaEjecucionMs);
