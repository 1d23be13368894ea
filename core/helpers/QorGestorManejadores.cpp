/*
 * Keeps one QLibrary per file name in ListadoManejadores. ObtenerManejador hands back the cached
 * object or loads and caches a new one, and the Liberar routines take entries out, with or without
 * unloading. The destructor calls Liberar, so the objects are deleted but their libraries stay
 * loaded.
 */
#include "QorGestorManejadores.h"

#include <QLibrary>

TQorGestorManejadores::TQorGestorManejadores(QObject *owner) : QObject(owner) {}

TQorGestorManejadores::~TQorGestorManejadores() { Liberar(); }

void TQorGestorManejadores::Liberar()
{
    // The list is emptied before the deletes, so it never holds a pointer that has already been
    // deleted.
    const QList<DatosManejador> manejadores = std::exchange(ListadoManejadores, {});
    for (const DatosManejador &datos : manejadores)
        delete datos.Manejador; // QLibrary leaves the library loaded
}

QLibrary *TQorGestorManejadores::ObtenerManejador(const QString &nomDll)
{
    // Linear search with an exact, case-sensitive match: "a.dll" and "A.dll" become two entries.
    for (const DatosManejador &datos : ListadoManejadores)
        if (datos.NombreDll == nomDll)
            return datos.Manejador;

    auto *biblioteca = new QLibrary(nomDll);
    // A library that fails to load is never cached, so a later call for it tries again.
    if (!biblioteca->load()) {
        SError = QStringLiteral("Fallo en la carga de la DLL ") + nomDll;
        delete biblioteca;
        return nullptr;
    }
    ListadoManejadores.append({nomDll, biblioteca});
    return biblioteca;
}

int TQorGestorManejadores::LiberarManejador(const QString &nomDll)
{
    for (qsizetype i = 0; i < ListadoManejadores.size(); ++i) {
        if (ListadoManejadores.at(i).NombreDll != nomDll)
            continue;
        // Only the first matching entry is removed; ObtenerManejador never adds the same name
        // twice.
        QLibrary *biblioteca = ListadoManejadores.takeAt(i).Manejador;
        biblioteca->unload();
        delete biblioteca;
        return 1;
    }
    return 0;
}

int TQorGestorManejadores::LiberarManejadores()
{
    const QList<DatosManejador> manejadores = std::exchange(ListadoManejadores, {});
    for (const DatosManejador &datos : manejadores) {
        datos.Manejador->unload();
        delete datos.Manejador;
    }
    return 0;
}


