#include "QorEnviosSinRespuesta.h"

#include "QorConnection.h"
#include "QorTiposServicio.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QMutexLocker>

TQorEnviosSinRespuesta &TQorEnviosSinRespuesta::DelProceso()
{
    static TQorEnviosSinRespuesta envios;
    return envios;
}

QString TQorEnviosSinRespuesta::Clave(const TQorConnection &conexion, const QString &tabla, int id)
{
    return QStringList{conexion.DriverName(), conexion.Param(QStringLiteral("Server")),
                       conexion.Param(QStringLiteral("Port")), conexion.Param(QStringLiteral("Database")), tabla,
                       QString::number(id)}
        .join(QLatin1Char('|'));
}

QByteArray TQorEnviosSinRespuesta::Huella(const TQorDatosDocumentoServicio &d)
{
    QByteArray datos;
    QDataStream flujo(&datos, QIODevice::WriteOnly);
    flujo << d.Id << d.Tipo_Registro << d.Ref_Cliente << d.Ref_Tarifa << d.Ref_TPV_Caja << d.Ref_Local << d.Comensales
          << d.Ref_Tipo_Pago << d.Importe_Pagado << d.TipoDescuento << d.PorcentajeDescuento << d.ImporteDescuento
          << d.PorcentajeRetencion << qint32(d.Lineas.size());
    for (const TQorLineaMaestroDetalle &l : d.Lineas)
        flujo << l.Id << l.Ref_Articulo << l.Ref_Almacen << l.Ref_Talla << l.Ref_Color << l.Codigo << l.Descripcion
              << l.Cantidad << l.Importe_Base_Unidad << l.Porcentaje_Impuesto << l.Porcentaje_Descuento;
    flujo << qint32(d.Mesas.size());
    for (const TQorMesaMaestroDetalle &m : d.Mesas)
        flujo << m.Ref_Mesa;
    return QCryptographicHash::hash(datos, QCryptographicHash::Sha256);
}

std::optional<TQorEnviosSinRespuesta::TEnvio> TQorEnviosSinRespuesta::Buscar(const QString &clave) const
{
    const QMutexLocker cerrojo(&mutex_);
    const auto it = envios_.constFind(clave);
    if (it == envios_.constEnd())
        return std::nullopt;
    return *it;
}

void TQorEnviosSinRespuesta::Anotar(const QString &clave, const TEnvio &envio)
{
    const QMutexLocker cerrojo(&mutex_);
    envios_.insert(clave, envio);
}

void TQorEnviosSinRespuesta::Olvidar(const QString &clave)
{
    const QMutexLocker cerrojo(&mutex_);
    envios_.remove(clave);
}
