#pragma once
// What the program start needs of the updater: whether a new version waits
// on the maker's update service or in the local update folder. The updater
// itself belongs to the output layer; until it is configured the program
// uses TQorActualizadorSinServicio, which asks no service (the local check
// works the same for both).

#include <QString>
#include <QStringList>

class IQorActualizadorApp {
public:
    virtual ~IQorActualizadorApp() = default;

    QString URLwsQtsoft;
    QString CadenaConexion; // the main connection's parameter text
    QString NombreApp;
    QString VersionApp;
    QString NombreBD;
    QString RutaArchivosACT;
    QString RutaArchivosImpresos;
    QString RutaLocal;
    QString RutaBakUps;
    QStringList Errores;

    virtual bool ActualizacionDisponible() = 0;
    // True when the update folder (RutaArchivosACT) holds a "version.txt"
    // whose trimmed text is another version than VersionApp: a release was
    // copied there and this station has not installed it yet. An empty
    // file (a copy still being written) is no version.
    virtual bool ActualizacionLocalDisponible();
};

// No update service configured: the service never offers a new version.
class TQorActualizadorSinServicio : public IQorActualizadorApp {
public:
    bool ActualizacionDisponible() override { return false; }
};
