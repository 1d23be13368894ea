#pragma once
// The operations of the till called through the private Apache with the
// program's own SOAP client (TQorClienteSoapHttp, objects written in line as
// the till writes them), on a database with the whole schema.

#include "ApachePrueba.h"
#include "QorClienteSoapHttp.h"
#include "QorQuery.h"
#include "QorTiposServicio.h"

#include <QDir>
#include <QFile>

class PruebaOperaciones : public PruebaApache {
protected:
    void SetUp() override
    {
        PruebaApache::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema();
        ApuntarServicio();
    }

    int Insertar(const QString &tabla, const QList<QPair<QString, QVariant>> &valores)
    {
        TQorQuery q(Conexion());
        for (const auto &[columna, valor] : valores) {
            if (valor.typeId() == QMetaType::Int)
                q.Campos.AddInteger(columna, valor.toInt());
            else if (valor.typeId() == QMetaType::QDate)
                q.Campos.AddDate(columna, valor.toDate());
            else
                q.Campos.AddString(columna, valor.toString());
        }
        return q.EjecutaInsert(tabla);
    }
    void Sql(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(sql, valores);
    }
    QString Valor(const QString &sql, const char *columna, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql, valores))
            return QStringLiteral("<ninguna fila>");
        return q.FieldByName(QLatin1String(columna)).AsString();
    }

    // A call with the program's own client; the login is pepe's.
    template <class R, class... P>
    R Llamar(const QString &operacion, const TQorParteSoap<P> &...partes)
    {
        TQorClienteSoapHttp cliente;
        cliente.AsignarURL(QString::fromLatin1(apache_.Url) + QStringLiteral("/soap/Iws_corvena"));
        cliente.Espacios = {kNsInterfazServicio, kNsTiposServicio};
        cliente.EnviarCabecera(TQorDatosLogIn{QStringLiteral("pepe"), QStringLiteral("secreta")});
        R resultado{};
        EXPECT_TRUE(cliente.Llamar(operacion, kNsInterfazServicio + QLatin1Char('#') + operacion, &resultado, partes...))
            << operacion.toStdString() << ": " << cliente.UltimoError().toStdString();
        return resultado;
    }

    // The service's folders inside this test's folder.
    QString CarpetaDocumentos() const { return Carpeta() + QStringLiteral("/documentos/"); }
    QString CarpetaListados() const { return Carpeta() + QStringLiteral("/listados/"); }
    // The program's report templates, where the service looks for them.
    void CopiarPlantillas()
    {
        QDir().mkpath(CarpetaListados());
        const QDir origen(QStringLiteral(CORVENA_CARPETA_PLANTILLAS));
        for (const QString &nombre : origen.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(origen.filePath(nombre), CarpetaListados() + nombre);
        ApuntarServicio();
    }
};
