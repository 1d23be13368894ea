/*
 * Fills the shared print-service slots with this engine's steps and adapts list-screen print jobs
 * to the engine. Each list job builds a TQorImpresos, loads it from the list data, runs it, and
 * copies its messages back.
 */
#include "QorServiciosImpresos.h"

#include "QorImpresoDocumento.h"
#include "QorImpresoEtiquetas.h"
#include "QorImpresoListadoBase.h"
#include "QorImpresoTicket.h"
#include "QorMemTable.h"

void RegistrarServiciosImpresos()
{
    TQorServiciosImpresos &servicios = ServiciosImpresos();
    servicios.PrepararDocumento = &PrepararImpresoDocumento;
    servicios.PrepararListado = &PrepararImpresoListado;
    servicios.PrepararEtiquetas = &PrepararImpresoEtiquetas;
    servicios.ImprimirTicket = &ImprimirTicketMotor;
    // The maker receives the caller's parameters and gives each list job its own engine adapter.
    RegistrarImpresoListado(
        [](TQorParametros *parametros) { return std::make_unique<TQorImpresoListadoMotor>(parametros); });
}

bool TQorImpresoListadoMotor::Ejecutar(const TQorDatosImpresoListado &datos)
{
    TQorImpresos motor(nullptr, parametros_);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_Base;
    motor.DatosImpreso->STitulo = datos.Titulo;
    motor.DatosImpreso->Cargar_Columnas(datos.Columnas);
    motor.DatosImpreso->Cargar_Pie(datos.Pie);
    motor.DatosImpreso->Cargar_Cabecera(datos.Cabecera);
    motor.AsociarObjeto(datos.Registros);
    // The menu is used only when a MostrarMenu service has been registered; otherwise the job goes
    // straight to preview.
    const bool hayMenu = static_cast<bool>(ServiciosImpresos().MostrarMenu);
    const bool resultado =
        motor.Ejecutar(hayMenu ? TQorAccionImpreso::wvAI_MostrarMenu : TQorAccionImpreso::wvAI_Previsualizar);
    // Messages and errors are copied out before Liberar, so they remain available after the engine
    // is released.
    mensajes_ << motor.Mensajes;
    errores_ << motor.Errores;
    motor.Liberar();
    return resultado;
}
