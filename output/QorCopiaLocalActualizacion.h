#pragma once
// TQorCopiaLocalActualizacion: puts the update folder's files (RutaArchivosACT)
// in place of the program's own (RutaLocal), each replaced file kept as
// "OLD_" + name and in backups/<running version>/; the web-service module's
// file is backed up but never replaced. When any step fails every file is
// put back as it was. The folders and the running version are read from the
// updater's settings at each call.

#include "QorActualizadorApp.h"
#include "QorTrabajoActualizacion.h"

#include <QStringList>

class TQorCopiaLocalActualizacion {
public:
    // Both borrowed from the updater that owns this part.
    TQorCopiaLocalActualizacion(const IQorActualizadorApp &ajustes, TQorTrabajoActualizacion &trabajo)
        : ajustes_(ajustes), trabajo_(trabajo)
    {
    }

    // The copy; true when no error was recorded.
    bool ComenzarActualizacionLocal();
    // The update folder's files that differ from the program folder's (by
    // name, date-time to the second, size); false when a folder is missing.
    bool CompararArchivosActualizacionLocal(QStringList &archivos);
    // Files the last copy put in place.
    int ArchivosCopiados = 0;
    static bool EsModuloServicioWeb(const QString &nombre);

private:
    const IQorActualizadorApp &ajustes_;
    TQorTrabajoActualizacion &trabajo_;
};
