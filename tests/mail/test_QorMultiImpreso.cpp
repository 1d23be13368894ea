// The multi-document job without screens, on both databases: its start
// checks for separate e-mails, a save of several invoices that succeeds (each
// file in the folder, success returned), and a job whose documents fail.
#include "CorreoDePrueba.h"
#include "QorClasesBase.h"
#include "QorImpresos.h"
#include "QorMultiImpreso.h"
#include "QorServiciosImpresos.h"

namespace {

// Fixture for the multi-document print job. Each test runs once per database driver and starts
// with only the tables the invoice print and e-mail paths use, a report folder holding the
// sales-invoice template, and a fresh set of print services.
class MultiImpreso : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        // Only these tables exist, so a print path that reads any other table fails in this
        // fixture instead of finding leftover data.
        CrearEsquema({"empresas", "tipo_impuestos", "tipo_pagos", "facturas", "facturas_lineas", "facturas_recibos",
                      "facturas_provisiones", "facturas_mesas", "parametros", "bloqueos", "clientes", "emails",
                      "emails_direcciones_envio", "emails_adjuntos", "cuentas_correo", "logs"});
        PrepararContexto(parametros, Conexion(), Carpeta());
        // Listados points inside the test folder, so the template copied next is the one the
        // engine loads. The copy is asserted because every later print needs it.
        parametros.Rutas.Listados = Carpeta() + QStringLiteral("/listados/");
        QDir().mkpath(parametros.Rutas.Listados);
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/factura_venta.xml"),
                                parametros.Rutas.Listados + QStringLiteral("factura_venta.xml")));
        // The global print services are saved and then replaced by an empty set before registering
        // again. TearDown puts the saved set back, so one test's registrations never reach the
        // next.
        guardados_ = ServiciosImpresos();
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
        RegistrarMultiImpreso();
        // An empty progress-screen maker keeps the job headless, so no window is created while
        // documents are processed.
        TQorMultiImpreso::RegistrarPantallaProgreso({});
        // A single company row. Every invoice from Factura uses ref_empresa 1, which is this row
        // on a freshly created table.
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (nombre) VALUES ('Tienda')"));
    }
    void TearDown() override
    {
        ServiciosImpresos() = guardados_;
        PruebaBaseDatos::TearDown();
    }

    // Inserts a finished invoice with the given code and returns the table's row count, which
    // callers use as the new id. The two match only while ids start at 1 and no row is removed:
    // the first call returns 1 and the second returns 2.
    int Factura(const QString &codigo)
    {
        EjecutarSentencia(QStringLiteral("INSERT INTO facturas (codigo, fecha, ref_empresa, finalizado, importe_neto, "
                                         "importe_neto_dec) VALUES (:c, :f, 1, 1, '12,10', 12.1)"),
                          {{QStringLiteral("c"), codigo}, {QStringLiteral("f"), QDate(2024, 5, 2)}});
        return ContarFilas(QStringLiteral("facturas"));
    }

    // parametros is the context handed to every engine built here. guardados_ holds the services
    // restored in TearDown.
    TQorParametros parametros;
    TQorServiciosImpresos guardados_;
};

TEST_P(MultiImpreso, CorreosSeparadosSinCuerpoNiCuentaNoEmpiezan)
{
    const QString falta = Carpeta() + QStringLiteral("/no_existe.dat");
    // Each case gives a template path, a sending account and the exact errors expected, in order.
    // With neither path nor account, both the template and the account messages appear. With a
    // missing file and account 3, only the template error and the file's path appear.
    const struct {
        QString ruta;
        int cuenta;
        QStringList errores;
    } casos[] = {
        {QString(), 0,
         {QStringLiteral("No se ha indicado la ruta de la plantilla"), QStringLiteral("para la carga de los textos del EMail"),
          QStringLiteral("No se ha indicado una cuenta de correo"), QStringLiteral("de envio para los EMails")}},
        {falta, 3,
         {QStringLiteral("No se ha encontrado el fichero de la plantilla"),
          QStringLiteral("para la carga de los textos del EMail"), falta}},
    };
    for (const auto &caso : casos) {
        TQorImpresos motor(nullptr, &parametros);
        motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
        motor.TAccion = TQorAccionImpreso::wvAI_EMail;
        motor.DatosEMail.RutaPlantilla = caso.ruta;
        motor.DatosEMail.ref_cuenta_envio = caso.cuenta;
        // The invoices accumulate across iterations, so the second case works on ids 3 and 4.
        motor.AddIdRegistro(Factura(QStringLiteral("X")));
        motor.AddIdRegistro(Factura(QStringLiteral("Y")));
        TQorMultiImpreso trabajo(motor);
        // Starting must fail before any worker runs. Trabajando therefore stays false, and the
        // errors land in the engine's own list.
        EXPECT_FALSE(trabajo.InicializaHiloMultiImpreso());
        EXPECT_FALSE(trabajo.Trabajando());
        EXPECT_EQ(motor.Errores, caso.errores);
    }
    // Neither case may have written an e-mail row, which shows the checks stop the job before
    // anything is queued.
    EXPECT_EQ(ContarFilas(QStringLiteral("emails")), 0);
}

TEST_P(MultiImpreso, GuardarVariasFacturasDaExitoYUnFicheroPorFactura)
{
    TQorImpresos motor(nullptr, &parametros);
    motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
    // Three invoices are inserted, with ids 1, 2 and 3 on the fresh table.
    for (const char *codigo : {"G1", "G2", "G3"})
        motor.AddIdRegistro(Factura(QString::fromLatin1(codigo)));
    const QString carpeta = Carpeta() + QStringLiteral("/salida");
    QDir().mkpath(carpeta);
    motor.SRutaDestinoFicheros = carpeta;
    // TXT output makes each saved file readable as text, so its content can be searched for the
    // invoice code.
    motor.TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_TXT;
    // With more than one id, the engine takes the multi-document path, and BMultimpreso records
    // that. Any errors are printed if the call fails.
    EXPECT_TRUE(motor.Ejecutar(TQorAccionImpreso::wvAI_Guardar)) << motor.Errores.join('\n').toStdString();
    EXPECT_TRUE(motor.BMultimpreso);
    QStringList ficheros = QDir(carpeta).entryList(QDir::Files);
    ficheros.sort();
    // One file per invoice, named from the FACV prefix and the invoice code, in upper case.
    EXPECT_EQ(ficheros, (QStringList{"FACV_G1.TXT", "FACV_G2.TXT", "FACV_G3.TXT"}));
    EXPECT_TRUE(QString::fromUtf8(LeerFichero(carpeta + QStringLiteral("/FACV_G2.TXT"))).contains(QStringLiteral("G2")));

    // A document that is not there fails alone; the others are saved.
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    // The id list, errors and messages are all emptied, so the second run reports only its own
    // outcome.
    motor.VaciarListaIdRegistros();
    motor.Errores.clear();
    motor.Mensajes.clear();
    motor.AddIdRegistro(1);
    // Id 999 matches no invoice, while ids 1 and 3 exist from the first part.
    motor.AddIdRegistro(999);
    motor.AddIdRegistro(3);
    // One failing document makes the whole call return false and leaves some error or message
    // text. The two existing invoices are still written, giving two files.
    EXPECT_FALSE(motor.Ejecutar(TQorAccionImpreso::wvAI_Guardar));
    EXPECT_FALSE((motor.Errores + motor.Mensajes).join(QString()).trimmed().isEmpty());
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 2);
}

INSTANCIAR_CON_AMBOS_DRIVERS(MultiImpreso);

} // namespace
