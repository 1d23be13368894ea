/*
 * Builds the empty hand-over data between screens (every id and the company at -1, unknown
 * document kind). The parameters object closes and deletes its connection only when
 * LiberarConnexion marks it as owned.
 */
#include "QorParametros.h"

TQorDatosTraspasados TQorDatosTraspasados::Vacio()
{
    TQorDatosTraspasados vacio;
    vacio.IdRegistro = -1;
    vacio.IdRegistro2 = -1;
    vacio.IdRegistroADuplicar = -1;
    vacio.Ref_Empresa = -1;
    vacio.TipoMaestroDetalle = TQorTipoMaestroDetalle::wvMDUnkn;
    return vacio;
}

TQorParametros::TQorParametros(QObject *owner) : QObject(owner) {}

TQorParametros::~TQorParametros()
{
    if (LiberarConnexion && Conexion) {
        Conexion->Close();
        delete Conexion;
        Conexion = nullptr;
    }
}
