// Benchmark: a sales invoice of N lines (1 000 by default) saved as PDF
// through the printing engine and the shipped template. Goal: under a second
// in a Release build.
//   bench_impresos [lines] [folder to keep the PDF in]
#include "QorClasesBase.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorParametros.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

// Saves one invoice as a PDF three times and reports the best time against the one-second goal.
int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is constructed, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    AsignarFormatoRegional();
    QGuiApplication aplicacion(argc, argv);
    const int lineas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    QTemporaryDir carpeta;
    // The template is copied into the temporary folder, and Rutas.Listados points there with a
    // trailing slash.
    QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/factura_venta.xml"),
                carpeta.filePath(QStringLiteral("factura_venta.xml")));
    TQorParametros parametros;
    parametros.Rutas.Listados = carpeta.path() + QLatin1Char('/');
    parametros.idEmpresa = 1;

    // Replaces the data loading for the document: it loads the template file, then fills one
    // header row and lineas line rows. If the template fails to load, it returns false.
    ServiciosImpresos().PrepararDocumento = [lineas](TQorImpresos &m, int) {
        if (!m.CargarFicheroImpreso())
            return false;
        TQorMemTable *cabecera = m.DMImpresos->CabMaestroDetalle;
        cabecera->Append();
        cabecera->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("F2024-000123"));
        cabecera->FieldByName(QStringLiteral("empresa_nombre")).SetAsString(QStringLiteral("Ferretería Ejemplo SL"));
        cabecera->FieldByName(QStringLiteral("cliente_nombre")).SetAsString(QStringLiteral("Cliente de Prueba SA"));
        cabecera->FieldByName(QStringLiteral("fecha")).SetAsDate(QDate(2024, 3, 15));
        cabecera->FieldByName(QStringLiteral("importe_neto")).SetAsString(QStringLiteral("123.456,78"));
        cabecera->Post();
        TQorMemTable *tabla = m.DMImpresos->LinMaestroDetalle;
        // Controls are disabled around the loop and enabled again after the last line.
        tabla->DisableControls();
        for (int i = 1; i <= lineas; ++i) {
            tabla->Append();
            tabla->FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')));
            tabla->FieldByName(QStringLiteral("descripcion"))
                .SetAsString(i % 10 == 0 ? QStringLiteral("Artículo con una descripción larga que ocupa más de una "
                                                          "línea en la factura, número %1").arg(i)
                                         : QStringLiteral("Artículo número %1").arg(i));
            // Every line repeats the same values: 2 × 61,73 = 123,46.
            tabla->FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
            tabla->FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("61,73"));
            tabla->FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
            tabla->FieldByName(QStringLiteral("importe_base")).SetAsString(QStringLiteral("123,46"));
            tabla->Post();
        }
        tabla->EnableControls();
        m.SNombreFichero = m.GenerarNombreFichero(QStringLiteral("F2024-000123"));
        return true;
    };

    // Each run uses a new engine, and the fastest of three is kept.
    double mejor = 1e9;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        TQorImpresos motor(nullptr, &parametros);
        motor.TTipoImpreso = TQorTipoImpreso::wvTI_FacturaVenta;
        motor.TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_PDF;
        motor.SRutaDestinoFicheros = argc > 2 ? QString::fromLocal8Bit(argv[2]) : carpeta.path();
        motor.AddIdRegistro(123);
        QElapsedTimer reloj;
        reloj.start();
        // On failure, prints the engine's errors and exits with 1.
        if (!motor.Ejecutar(TQorAccionImpreso::wvAI_Guardar)) {
            std::fprintf(stderr, "Error: %s\n", qPrintable(motor.Errores.join(QLatin1Char('\n'))));
            return 1;
        }
        const double segundos = reloj.nsecsElapsed() / 1e9;
        mejor = std::min(mejor, segundos);
        // Page count and the size of the first generated file; with no file generated, an empty
        // path is measured.
        std::printf("vuelta %d: %d líneas, %zu páginas, PDF de %lld bytes en %.3f s\n", vuelta + 1, lineas,
                    motor.DMImpresos->InformePreparado.Paginas.size(),
                    static_cast<long long>(QFileInfo(motor.ListaFicherosGenerados.value(0).RutaFichero).size()),
                    segundos);
    }
    std::printf("mejor: %.3f s (objetivo < 1 s)\n", mejor);
    return 0;
}
