#pragma once
// Cache of dynamically loaded libraries, keyed by file name (exact case), so
// that a library asked for twice is loaded once.

#include <QList>
#include <QObject>
#include <QString>

class QLibrary;

struct DatosManejador {
    QString NombreDll;
    QLibrary *Manejador = nullptr; // owned by the cache
};

class TQorGestorManejadores : public QObject {
    Q_OBJECT
public:
    explicit TQorGestorManejadores(QObject *owner = nullptr);
    ~TQorGestorManejadores() override;

    QList<DatosManejador> ListadoManejadores;
    QString SError; // text of the last load failure

    // The loaded library, or nullptr with SError set when it cannot be loaded.
    QLibrary *ObtenerManejador(const QString &nomDll);
    // Unloads the library and drops it: 1, or 0 when it is not in the cache.
    int LiberarManejador(const QString &nomDll);
    // Unloads every library and empties the cache, so that a later request
    // loads again instead of handing out an unloaded library. Returns 0.
    int LiberarManejadores();
    // Empties the cache (libraries still loaded stay loaded); the cache
    // object itself goes with its owner.
    void Liberar();
};
