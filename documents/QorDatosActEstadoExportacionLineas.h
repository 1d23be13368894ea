#pragma once
// A pending update of an origin line: a converted line was added to a
// document (its origin line becomes converted) or removed from it (its
// origin line is free again). Saves and deletions collect them and apply
// them once the document's own rows are written.

#include "QorTipoMaestroDetalle.h"

#include <QList>

enum class TQorTipoAccionLineas : int { wvAL_Insertar = 0, wvAL_Eliminar = 1 };

struct TQorDatosActEstadoExportacionLineas {
    TQorTipoAccionLineas Accion = TQorTipoAccionLineas::wvAL_Insertar;
    TQorTipoMaestroDetalle TipoOrigen = TQorTipoMaestroDetalle::wvMDUnkn;
    TQorTipoMaestroDetalle TipoDestino = TQorTipoMaestroDetalle::wvMDUnkn;
    int Id_Tipo_Destino = 0;      // stored type code of the document holding the line
    int Id_Destino_Linea = -1;
    int Id_Destino_Cabecera = -1;
    int Id_Tipo_Origen = 0;       // the line's `origen`
    int Id_Origen_Linea = -1;
    int Id_Origen_Cabecera = -1;
};

using TQorListaDatosActEstadoExportacionLineas = QList<TQorDatosActEstadoExportacionLineas>;
