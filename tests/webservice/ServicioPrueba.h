#pragma once
// Support for the web service's tests: envelopes as the mobile till sends
// them, reading an answer back, and a fixture whose config.db has the profile
// "WEBSERVICE" pointing at the test's database (SQLite or MariaDB) with the
// user "pepe" / "secreta".

#include "PruebaBaseDatos.h"
#include "QorDespachadorServicio.h"
#include "QorSoap.h"

#include <QMutex>
#include <QStringList>

#include <memory>

// An envelope with the namespaces the till declares; `cabecera` is the
// content of SOAP-ENV:Header (none when empty).
QByteArray SobreSoap(const QString &cuerpo, const QString &cabecera = QString());
// The login header, inline.
QString CabeceraLogin(const QString &usuario, const QString &password);
// The operation element of a call without parameters.
QString LlamadaSinParametros(const QString &operacion);

// The body's operation element of an answer (-1 when there is none).
int NodoRespuesta(const TQorDocumentoSoap &doc);
// faultstring of a fault answer; empty for any other answer.
QString TextoFalta(const QByteArray &respuesta);

// The "return" of an answer, read back with the service's own reader.
template <class T>
T LeerRetorno(const QByteArray &respuesta)
{
    const TQorLimitesSoap limites;
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(respuesta, limites);
    TQorLectorSoap lector(doc, limites);
    T valor{};
    const int nodo = NodoRespuesta(doc);
    if (nodo >= 0)
        lector.LeerHijo(nodo, "return", valor);
    return valor;
}

// What the service wrote to its log during a test.
struct TRegistroPrueba {
    QMutex Cerrojo;
    QStringList Lineas;
    QString Todo()
    {
        QMutexLocker bloqueo(&Cerrojo);
        return Lineas.join(QLatin1Char('\n'));
    }
};

class PruebaServicio : public PruebaBaseDatos {
protected:
    void SetUp() override;

    // Settings of a service whose config.db is in this test's folder.
    TQorConfiguracionServicio Configuracion() const;
    TQorRespuestaServicio Llamar(const QString &operacion, const QString &cabecera,
                                 const QString &parametros = QString()) const;
    // Writes config.db with the profile "WEBSERVICE" (or another id); with
    // a port, the MariaDB server is reached there (a proxy in between).
    void EscribirConfigDb(const QString &idPerfil = QStringLiteral("WEBSERVICE"), int puerto = 0) const;
    // Connections the Qt SQL layer holds now.
    static QStringList ConexionesAbiertas();

    std::shared_ptr<TRegistroPrueba> registro_ = std::make_shared<TRegistroPrueba>();
};
