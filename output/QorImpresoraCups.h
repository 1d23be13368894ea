#pragma once
// Printing on the system's printers through the CUPS scheduler: a file (the
// PDF of a prepared report) is handed to a named queue with a number of
// copies, without any dialog.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Sends the file to the queue (the default destination when the name is
// empty). False, with the scheduler's reason in *error, when no printer is
// found or the scheduler does not accept the job.
bool EnviarFicheroAImpresora(const QString &impresora, const QString &rutaFichero, const QString &titulo, int copias,
                             QString *error = nullptr);

// Sends the bytes to the queue as one raw job (no filter touches them).
// False, with the scheduler's reason in *error, when the queue is not found
// or the scheduler does not accept the job.
bool EnviarDatosRawAImpresora(const QString &impresora, const QByteArray &datos, const QString &titulo,
                              QString *error = nullptr);

// The names of the printers (queues) the CUPS scheduler offers on this
// machine, in its order; empty when the scheduler does not answer. Tests may
// give a list of their own (an empty function puts the scheduler back).
QStringList ImpresorasDelSistema();
void AsignarFuenteImpresoras(std::function<QStringList()> fuente);
