#pragma once
// What the program start needs of the updater: whether a new version waits
// on the maker's update service or in the local update folder. The updater
// itself belongs to the output layer; until it is configured the program
// uses TQorActualizadorSinServicio, which finds no new version.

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
    virtual bool ActualizacionLocalDisponible() = 0;
};

// No update service configured: there is never a new version to offer.
class TQorActualizadorSinServicio : public IQorActualizadorApp {
public:
    bool ActualizacionDisponible() override { return false; }
    bool ActualizacionLocalDisponible() override { return false; }
};
