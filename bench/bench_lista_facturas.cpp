// Times the invoice list page ("FHFacturas") over 100 000 invoices, on SQLite
// and on MariaDB: opening it from the launcher, a customer text typed in its
// filter (re-filtered in memory), and how long the event loop is held while
// the totals are computed, with the totals on their own thread (as the page
// does) and on the screen's thread.
// Built with the project, run by hand (offscreen):
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_lista_facturas [rows]
// MariaDB from CORVENA_PRUEBAS_MYSQL_* (skipped when they are not set).
#include "PantallasDocumentos.h"
#include "QorClasesBase.h"
#include "QorEsquema.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uFrHFacturas.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

// Writes straight to standard output.
QTextStream salida(stdout);

// Invoices with only the columns this page shows, dated relative to today so they fall inside
// recent periods.
void CrearFacturas(TQorConnection &conexion, int filas)
{
    CrearTablasQueFaltan(&conexion, {"facturas", "facturas_recibos", "empresas", "usuarios_empresas", "usuarios_permisos",
                                     "parametros", "periodicidades"});
    TQorQuery q(&conexion);
    q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (nombre) VALUES ('Tienda')"));
    const QStringList nombres = {"Mesa García", "Bar O'Neill", "Ferretería Mesón", "Panadería Sol", "Talleres Norte"};
    // The 13 columns match the order of datos, one value per column.
    const QStringList columnas = {"ref_empresa", "codigo",      "fecha",       "fecha_cobro",  "cobrado",
                                  "cliente_nombre", "importe_bruto", "importe_bruto_dec", "importe_iva", "importe_iva_dec",
                                  "importe_neto", "importe_neto_dec", "importe_cobrado_dec"};
    // fecha goes back up to 359 days from today and fecha_cobro up to 299.
    const QDate hoy = QDate::currentDate();
    TQorTransaccion transaccion(&conexion);
    // Each statement carries at most 20 × 13 = 260 named values.
    const int lote = 20;
    for (int inicio = 0; inicio < filas; inicio += lote) {
        QStringList tuplas;
        QVariantMap valores;
        for (int i = inicio; i < std::min(filas, inicio + lote); ++i) {
            // The suffix is the row's position in its batch, so names repeat per batch and valores
            // is rebuilt each time.
            const QString n = QString::number(i - inicio);
            QStringList marcas;
            for (int c = 0; c < columnas.size(); ++c)
                marcas << QStringLiteral(":c%1_%2").arg(c).arg(n);
            tuplas << QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
            const int cliente = i % 2000;
            const double base = (i % 1000) + 0.5;
            // VAT is 21 % rounded to cents; for example, base 234.5 gives 49.25.
            const double iva = std::round(base * 21) / 100;
            const QVariantList datos = {1, QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0')), hoy.addDays(-(i % 360)),
                                        hoy.addDays(-(i % 300)), i % 3,
                                        nombres.at(cliente % nombres.size()) + QLatin1Char(' ') + QString::number(cliente),
                                        FormatearNumero(2, base), base, FormatearNumero(2, iva), iva,
                                        FormatearNumero(2, base + iva), base + iva, i % 3 ? base + iva : 0};
            for (int c = 0; c < columnas.size(); ++c)
                valores.insert(QStringLiteral("c%1_%2").arg(c).arg(n), datos.at(c));
        }
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas (") + columnas.join(QLatin1Char(',')) + QStringLiteral(") VALUES ") +
                               tuplas.join(QStringLiteral(", ")),
                           valores);
    }
    transaccion.Confirmar();
}

// The longest pause of a 5 ms ticker while the totals of the page's list are
// computed (asked the way its timer asks) until they are on screen.
qint64 PausaMaximaTotales(TFrHFacturas &pagina, const QString &texto)
{
    pagina.edTotalRegistros->clear();
    pagina.cliente_nombre->setText(texto);
    // Filters as the page's own timer would, then stops loading line fields so that work does not
    // run during the measurement.
    pagina.tmrConsultaTimer();
    pagina.HFacturas->DetenerTimerCargaCamposLinea();
    // Cleared again, so an empty field means the totals are not on screen yet.
    pagina.edTotalRegistros->clear();
    QElapsedTimer reloj, total;
    qint64 maxima = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // Each tick records the time since the previous one. While the event loop is blocked no tick
    // arrives, so an 80 ms block shows up as a gap of about 80 ms.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        maxima = std::max(maxima, reloj.restart());
    });
    total.start();
    reloj.start();
    ticker.start();
    pagina.HFacturas->CalcularTotalesMaestroDetalle();
    // Counts the time spent inside the call itself, which matters when the totals run on the
    // screen's thread.
    maxima = std::max(maxima, reloj.restart());
    // Waits up to 60 s for the count to appear, handling events with at most a 50 ms wait each
    // time.
    while (pagina.edTotalRegistros->text().isEmpty() && total.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    salida << "    totales '" << texto << "' en " << total.elapsed() << " ms: " << pagina.edTotalRegistros->text()
           << " facturas, neto " << pagina.edTotalImporteNeto->text() << "\n";
    return maxima;
}

void Medir(const QString &nombre, TQorConnection &conexion, int filas)
{
    QElapsedTimer reloj;
    reloj.start();
    CrearFacturas(conexion, filas);
    salida << nombre << ": " << filas << " facturas creadas en " << reloj.elapsed() << " ms\n";
    salida.flush();

    // The tab widget is pcBase, so MuestraFrame places the page inside it and findChild can find
    // it.
    QTabWidget pestanyas;
    pestanyas.resize(1200, 720);
    TQorParametros contexto;
    contexto.Conexion = &conexion;
    contexto.SuperUsuario = true;
    contexto.Impuesto = QStringLiteral("IVA");
    contexto.pcBase = &pestanyas;
    reloj.restart();
    // The page name must have been registered by RegistrarPantallasDocumentos in main.
    MuestraFrame(&contexto, QStringLiteral("FHFacturas"));
    TFrHFacturas *pagina = pestanyas.findChild<TFrHFacturas *>();
    if (!pagina) {
        salida << "  la página no se ha abierto\n";
        return;
    }
    salida << "  abrir la página: " << reloj.elapsed() << " ms, " << pagina->HFacturas->Registros->RecordCount() << " filas\n";
    pestanyas.show();
    // Processes pending events before measuring.
    QApplication::processEvents();

    // The page's filter timer function is called directly, so the time covers only the
    // re-filtering.
    for (const QString &texto : {QStringLiteral("m"), QStringLiteral("mes"), QStringLiteral("o'neill 4"), QString()}) {
        pagina->cliente_nombre->setText(texto);
        reloj.restart();
        pagina->tmrConsultaTimer();
        salida << "  refiltrar '" << texto << "': " << reloj.elapsed() << " ms ("
               << pagina->HFacturas->Registros->RecordCount() << " filas)\n";
    }
    // The totals are timed on their own thread first and then on the screen's thread, with both
    // texts each time.
    for (bool segundoPlano : {true, false}) {
        pagina->HFacturas->SetTotalesEnSegundoPlano(segundoPlano);
        salida << "  totales " << (segundoPlano ? "en su hilo" : "en el hilo de la pantalla") << ":\n";
        for (const QString &texto : {QString(), QStringLiteral("mes")}) {
            const qint64 pausa = PausaMaximaTotales(*pagina, texto);
            salida << "      pausa máxima de la pantalla: " << pausa << " ms\n";
        }
    }
    salida.flush();
    pagina->CerrarFrame();
    // Lets the page finish closing before the connection goes.
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RegistrarPantallasDocumentos();
    // Row count from the first argument, 100 000 by default.
    const int filas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir carpeta;
    {
        TQorConnection sqlite;
        sqlite.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("bench.db"))};
        sqlite.Open();
        Medir(QStringLiteral("SQLite"), sqlite, filas);
    }
    // Without a server, MariaDB is skipped and the program ends after SQLite.
    const QString servidor = qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_SERVIDOR");
    if (servidor.isEmpty()) {
        salida << "MariaDB: sin CORVENA_PRUEBAS_MYSQL_SERVIDOR, no se mide\n";
        return 0;
    }
    const QStringList parametros = {QStringLiteral("Server=") + servidor,
                                    QStringLiteral("Port=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PUERTO"),
                                    QStringLiteral("User_Name=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_USUARIO"),
                                    QStringLiteral("Password=") + qEnvironmentVariable("CORVENA_PRUEBAS_MYSQL_PASSWORD"),
                                    QStringLiteral("DriverID=MySQL")};
    // The process id in the name keeps runs that overlap apart.
    const QString base = QStringLiteral("corvena_bench_lista_%1").arg(QCoreApplication::applicationPid());
    {
        // A connection with no Database parameter creates the database; its scope closes that
        // connection.
        TQorConnection admin;
        admin.Params = parametros;
        admin.Open();
        TQorQuery(&admin).EjecutarConsulta(QStringLiteral("CREATE DATABASE ") + base + QStringLiteral(" CHARACTER SET utf8mb4"));
    }
    {
        TQorConnection mysql;
        // The database name is put in front of the shared parameters.
        mysql.Params = QStringList{QStringLiteral("Database=") + base} + parametros;
        mysql.Open();
        Medir(QStringLiteral("MariaDB"), mysql, filas);
    }
    // The database is dropped after measuring, using a new connection without Database.
    TQorConnection admin;
    admin.Params = parametros;
    admin.Open();
    TQorQuery(&admin).EjecutarConsulta(QStringLiteral("DROP DATABASE ") + base);
    return 0;
}
