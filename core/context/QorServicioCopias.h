#pragma once
// The database backups as the program's data module sees them: the output
// layer's service (TQorBackUps), made by the factory the program registers
// at start-up (TDMNuvo::FabricaGestorBackUps). The data module tells the
// user of a scheduled copy that failed, and asks the service at the exit
// to keep what still waits for the database.

#include <QObject>
#include <QString>

class IQorServicioCopias : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IQorServicioCopias() override = default;

    // At the program's exit, which never waits for the database: the
    // history rows still waiting go to config.db. Empty when nothing is
    // lost; else what to tell the user (the attempts that will not reach
    // the history).
    virtual QString GuardarHistoricoAlSalir() = 0;

signals:
    // A due copy that failed, with the reasons (kept in the history too)
    // and when it will be tried again.
    void CopiaProgramadaFallida(const QString &errores);
};
