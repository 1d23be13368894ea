// The program's start-up gives the message service the client of the
// maker's support service: an error the user reports reaches the service
// (header, enciphered report), and a service that cannot be reached troubles
// nobody.
#include "PantallasSalida.h"
#include "QorCifrado.h"
#include "QorEjecucionModal.h"
#include "QorGestorMensajes.h"
#include "QorParametros.h"
#include "QorSoap.h"
#include "ServidorSoapPrueba.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IncidenciasSoporte : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs the program's start-up registration, the one that hands the message service its
        // support client; TearDown undoes it with AsignarFabricaServicioSoporte({}).
        RegistrarPantallasSalida();
        contexto.Rutas.TMP = carpeta.path() + QLatin1Char('/');
        // The spaces are kept on purpose: the report header must carry the name as given, while
        // the enciphered report carries it trimmed and upper-cased ("CORVENA").
        contexto.NombreAplicacion = QStringLiteral(" corvena ");
        contexto.VersionAplicacion = QStringLiteral("1.170217");
        // The plain error box: its "Enviar incidencia" asks for the report.
        AsignarRespondedorDialogos([this](QDialog &d) {
            ++dialogos;
            for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("Enviar incidencia")) {
                    b->click();
                    return;
                }
        });
        // A GET gets a WSDL whose soap:address points back at this same server; any other request
        // gets an empty SetIncidenciaResponse. Reading servidor inside the lambda works because it
        // only runs once a request arrives, after servidor is assigned.
        servidor = std::make_unique<TServidorSoapPrueba>([this](const TPeticionPrueba &p) -> TRespuestaPrueba {
            if (p.Metodo == "GET")
                return {200, "text/xml",
                        QStringLiteral("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\">"
                                       "<service name=\"Iws_qtsoftservice\"><port name=\"Iws_qtsoftPort\">"
                                       "<soap:address location=\"%1/qtsoft/soap/Iws_qtsoft\"/></port></service></definitions>")
                            .arg(servidor->Url())
                            .toUtf8()};
            return {200, "text/xml",
                    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                    "<n:SetIncidenciaResponse xmlns:n=\"urn:ws_qtsoftIntf-Iws_qtsoft\"/></e:Body></e:Envelope>"};
        });
        ASSERT_TRUE(servidor->Iniciado());
    }
    void TearDown() override
    {
        // The responder lambda captures this, so it must not outlive the fixture.
        AsignarRespondedorDialogos({});
        AsignarFabricaServicioSoporte({});
    }

    // A new manager per call, with a fixed server clock so the report's timestamp field can be
    // compared exactly.
    std::unique_ptr<TQorGestorMensajes> Gestor()
    {
        auto gestor = std::make_unique<TQorGestorMensajes>(nullptr, &contexto);
        gestor->RelojServidor = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
        return gestor;
    }

    QTemporaryDir carpeta;
    TQorParametros contexto;
    std::unique_ptr<TServidorSoapPrueba> servidor;
    int dialogos = 0;
};

TEST_F(IncidenciasSoporte, ElInformeLlegaAlServicio)
{
    // The GET path makes the client fetch the WSDL before sending the report.
    contexto.URLwsQtsoft = servidor->Url() + QStringLiteral("/qtsoft/wsdl/Iws_qtsoft");
    Gestor()->ShowError(QStringLiteral("  No se ha podido guardar; la base de datos no responde  "));
    EXPECT_EQ(dialogos, 1); // the error only: nothing says the service is missing

    const QList<TPeticionPrueba> peticiones = servidor->Peticiones();
    ASSERT_EQ(peticiones.size(), 2); // the WSDL, then the report
    const TPeticionPrueba &p = peticiones[1];
    // The SOAPAction value is the namespace plus "#SetIncidencia", in quotes.
    EXPECT_EQ(p.Cabeceras.value("soapaction"), "\"urn:ws_qtsoftIntf-Iws_qtsoft#SetIncidencia\"");

    const TQorLimitesSoap limites;
    const TQorDocumentoSoap doc = TQorDocumentoSoap::Leer(p.Cuerpo, limites);
    TQorLectorSoap lector(doc, limites);
    TQorDatosApp cabecera;
    lector.LeerHijo(doc.Hijo(0, QStringLiteral("Header")), "TQorDatosApp", cabecera);
    EXPECT_EQ(cabecera.Nombre.toStdString(), " corvena ");
    EXPECT_EQ(cabecera.Version.toStdString(), "1.170217");
    // A negative index means the SetIncidencia element is missing, and the assertion stops before
    // reading from it.
    const int operacion = doc.Hijo(doc.Hijo(0, QStringLiteral("Body")), QStringLiteral("SetIncidencia"));
    ASSERT_GE(operacion, 0);
    QString cifrado;
    lector.LeerHijo(operacion, "GCadenaIncidencia", cifrado);
    // The report is one string of ';'-separated fields enciphered with the service key; the fifth
    // field is not checked.
    const QStringList campos = DescifrarTexto(cifrado, kClaveCifradoServicioWeb).split(QLatin1Char(';'));
    ASSERT_EQ(campos.size(), 6);
    EXPECT_EQ(campos[0].toStdString(), "CORVENA");
    EXPECT_EQ(campos[1].toStdString(), "");
    EXPECT_EQ(campos[2].toStdString(), "05/03/2026 14:07:09");
    // Both ends trimmed and the ';' dropped: with it the split would give seven fields, not six.
    EXPECT_EQ(campos[3].toStdString(), "No se ha podido guardar la base de datos no responde");
    EXPECT_EQ(campos[5].toStdString(), "");
}

TEST_F(IncidenciasSoporte, SinServicioNadaMolestaAlUsuario)
{
    // Nothing listens on that port, so the connection is refused rather than left waiting.
    contexto.URLwsQtsoft = QStringLiteral("http://127.0.0.1:%1/qtsoft/wsdl/Iws_qtsoft").arg(PuertoSinServidor());
    QElapsedTimer reloj;
    reloj.start();
    Gestor()->ShowError(QStringLiteral("Fallo"));
    // The failed send must not hold the user for ten seconds or more.
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_EQ(dialogos, 1);
}

} // namespace
