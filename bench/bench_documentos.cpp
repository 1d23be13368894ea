// Saving invoices: how many invoices of 10 lines (each with an article and a
// warehouse) stations save per second, numbered on their series, on SQLite
// and on MariaDB (from CORVENA_PRUEBAS_MYSQL_*; skipped when not set).
//
//   bench_documentos [invoices per writer]      (default 200)
//
// Runs per database: one writer; 8 writers each on its own series and
// article; 8 writers on one shared series and article; 8 writers each on its
// own company, series and article (nothing shared: not even the company's
// cash row of the day); 8 writers on one series, each with its own article
// (the series shared, not the article's stock row). A last line gives
// the stock routine alone (10 changes of one invoice in one transaction) on
// the same shapes, for the stock moves that the save makes through
// ActualizarStockLineas. Build it Release for figures.

#include "QorRutinasNegocio.h"
#include "QorConnection.h"
#include "ComunBench.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorRutinasNegocio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextStream>
#include <QSqlError>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

QTextStream &salida = ComunBench::Salida();
constexpr int kEscritores = 8;
constexpr int kLineas = 10;

void Preparar(TQorConnection &conexion)
{
    CrearTablasQueFaltan(&conexion);
    TQorQuery q(&conexion);
    q.EjecutarConsulta(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (1, 'BENCH')"));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO tipo_impuestos (ref_tipoporcen, cantidad, desdefecha, hastafecha, "
                                      "predeterminado) VALUES (3, '21,00', '2000-01-01', '2099-12-31', 1)"));
    for (int s = 1; s <= kEscritores + 1; ++s) {
        q.EjecutarConsulta(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (:id, 'S', :p)"),
                           {{QStringLiteral("id"), s}, {QStringLiteral("p"), QStringLiteral("S%1").arg(s)}});
        q.EjecutarConsulta(QStringLiteral("INSERT INTO articulos (id) VALUES (:id)"), {{QStringLiteral("id"), s}});
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (:id, 'Bench')"), {{QStringLiteral("id"), s}});
    }
}

std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion)
{
    auto c = std::make_unique<TQorParametros>();
    c->Conexion = conexion;
    c->DatosDB.Driver = conexion->Dialecto().Nombre();
    c->idUsuario = 1;
    c->idEmpresa = 1;
    c->Impuesto = QStringLiteral("IVA");
    return c;
}

void GuardarFactura(TQorParametros *contexto, int serie, int articulo)
{
    TQorGMaestroDetalle doc(nullptr, contexto, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, serie);
    TQorMemTable &l = *doc.Datos().Lineas;
    for (int i = 0; i < kLineas; ++i) {
        l.Append();
        l.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ART"));
        l.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo de prueba"));
        l.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        l.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
        l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("2"));
        l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("12,50"));
        l.Post();
    }
    if (!doc.GuardarRegistro())
        throw EQorExcepcion(doc.Errores.join(QLatin1Char(' ')));
}

void MoverStockFactura(TQorConnection *conexion, int articulo)
{
    const QString leerConfirmado = conexion->Dialecto().SentenciaLeerConfirmado();
    if (!leerConfirmado.isEmpty()) {   // as the document's save does
        TQorQuery q(conexion);
        q.EjecutarConsulta(leerConfirmado);
    }
    TQorTransaccion t(conexion);
    for (int i = 0; i < kLineas; ++i)
        ActualizarStockArticulo(conexion, articulo, 1, -1, -1, -2);
    if (!t.Confirmar())
        throw EQorExcepcion(QStringLiteral("sin confirmar: ") + conexion->BaseDatos().lastError().text());
}

// Runs `escritores` threads, each with its own connection, `porEscritor`
// times; returns operations per second.
double Medir(const QStringList &parametros, int escritores, int porEscritor,
             const std::function<void(TQorConnection *, TQorParametros *, int)> &operacion)
{
    QMutex mutex;
    QStringList errores;
    std::vector<std::thread> hilos;
    QElapsedTimer reloj;
    reloj.start();
    for (int e = 0; e < escritores; ++e) {
        hilos.emplace_back([&, e] {
            try {
                TQorConnection conexion;
                conexion.Params = parametros;
                conexion.Open();
                auto contexto = Contexto(&conexion);
                for (int i = 0; i < porEscritor; ++i)
                    operacion(&conexion, contexto.get(), e);
            } catch (const std::exception &error) {
                QMutexLocker cerrojo(&mutex);
                errores << MensajeDeExcepcion(error);
            }
        });
    }
    for (std::thread &h : hilos)
        h.join();
    const double segundos = reloj.nsecsElapsed() / 1e9;
    if (!errores.isEmpty())
        salida << "  errores: " << errores.join(QStringLiteral(" | ")) << "\n";
    return escritores * porEscritor / segundos;
}

// What one writer's invoice sends to the database, counted over a few saves.
void ContarSentencias(const QStringList &parametros,
                      const std::function<void(TQorConnection *, TQorParametros *, int)> &operacion)
{
    constexpr int kFacturas = 20;
    Medir(parametros, 1, 1, operacion);   // connections and first look-ups out of the count
    TQorContadorSentencias::Reiniciar();
    // CORVENA_BENCH_DETALLE=1: which statements, how many times per invoice.
    const bool detalle = qEnvironmentVariableIntValue("CORVENA_BENCH_DETALLE") == 1;
    QMap<QString, int> veces;
    QMutex mutex;
    if (detalle)
        TQorContadorSentencias::Observador = [&](const QString &texto) {
            QMutexLocker cerrojo(&mutex);
            ++veces[texto.simplified().left(110)];
        };
    TQorContadorSentencias::Activo = true;
    Medir(parametros, 1, kFacturas, operacion);
    TQorContadorSentencias::Activo = false;
    TQorContadorSentencias::Observador = nullptr;
    for (auto it = veces.cbegin(); it != veces.cend(); ++it)
        salida << QStringLiteral("    %1  %2\n").arg(double(it.value()) / kFacturas, 5, 'f', 1).arg(it.key());
    const double ejecuciones = double(TQorContadorSentencias::Ejecuciones) / kFacturas;
    const double preparaciones = double(TQorContadorSentencias::Preparaciones) / kFacturas;
    const double transacciones = double(TQorContadorSentencias::Transacciones) / kFacturas;
    salida << QStringLiteral("  por factura: %1 sentencias, %2 preparaciones, %3 BEGIN/COMMIT; %4 idas y vueltas a un servidor\n")
                  .arg(ejecuciones, 0, 'f', 1)
                  .arg(preparaciones, 0, 'f', 1)
                  .arg(transacciones, 0, 'f', 1)
                  .arg(ejecuciones + preparaciones + transacciones, 0, 'f', 1);
}

void MedirBase(const QString &nombre, const QStringList &parametros, int porEscritor)
{
    {
        TQorConnection conexion;
        conexion.Params = parametros;
        conexion.Open();
        Preparar(conexion);
    }
    // serieDe < 0: each writer its own series and article; empresaPropia:
    // and its own company too; articuloPropio: its own article on a shared series.
    const auto factura = [](int serieDe, bool empresaPropia = false, bool articuloPropio = false) {
        return [serieDe, empresaPropia, articuloPropio](TQorConnection *, TQorParametros *contexto, int e) {
            const int s = serieDe < 0 ? e + 1 : serieDe;
            contexto->idEmpresa = empresaPropia ? e + 1 : 1;
            GuardarFactura(contexto, s, articuloPropio ? e + 1 : s);
        };
    };
    const auto stock = [](int articuloDe) {
        return [articuloDe](TQorConnection *conexion, TQorParametros *, int e) {
            MoverStockFactura(conexion, articuloDe < 0 ? e + 1 : articuloDe);
        };
    };
    salida << nombre << " (" << porEscritor << " facturas de " << kLineas << " líneas por escritor)\n";
    ContarSentencias(parametros, factura(kEscritores + 1));
    // CORVENA_BENCH_FASE=<name> runs one writer and only that run of 8 (to
    // profile it alone): propias, una, empresas, una_articulos.
    const QString sola = qEnvironmentVariable("CORVENA_BENCH_FASE");
    const auto fase = [&](const char *nombre, const std::function<void(TQorConnection *, TQorParametros *, int)> &op) {
        return sola.isEmpty() || sola == QLatin1String(nombre) ? Medir(parametros, kEscritores, porEscritor, op) : 0.0;
    };
    const double uno = Medir(parametros, 1, porEscritor, factura(kEscritores + 1));
    const double propias = fase("propias", factura(-1));
    const double compartida = fase("una", factura(kEscritores + 1));
    const double empresas = fase("empresas", factura(-1, true));
    const double serieArticulos = fase("una_articulos", factura(kEscritores + 1, false, true));
    salida << QStringLiteral("  guardar: 1 escritor %1 fact/s; 8 en series propias %2 fact/s (x%3); 8 en una serie %4 fact/s (x%5)\n")
                  .arg(uno, 0, 'f', 1)
                  .arg(propias, 0, 'f', 1)
                  .arg(propias / uno, 0, 'f', 2)
                  .arg(compartida, 0, 'f', 1)
                  .arg(compartida / uno, 0, 'f', 2);
    salida << QStringLiteral("  guardar: 8 en empresas, series y artículos propios %1 fact/s (x%2)\n")
                  .arg(empresas, 0, 'f', 1)
                  .arg(empresas / uno, 0, 'f', 2);
    salida << QStringLiteral("  guardar: 8 en una serie, cada uno con su artículo %1 fact/s (x%2)\n")
                  .arg(serieArticulos, 0, 'f', 1)
                  .arg(serieArticulos / uno, 0, 'f', 2);
    {
        // Every series of every company numbered 1..n: no number twice, none skipped.
        TQorConnection conexion;
        conexion.Params = parametros;
        conexion.Open();
        TQorQuery q(&conexion);
        q.EjecutaOpen(QStringLiteral("SELECT count(*) n, count(DISTINCT numero) d, max(numero) m FROM facturas"
                                     " GROUP BY ref_empresa, ref_serie, anyo"));
        int series = 0, malas = 0;
        for (q.First(); !q.Eof(); q.Next(), ++series)
            if (q.FieldByName(QStringLiteral("n")).AsInteger() != q.FieldByName(QStringLiteral("d")).AsInteger() ||
                q.FieldByName(QStringLiteral("n")).AsInteger() != q.FieldByName(QStringLiteral("m")).AsInteger())
                ++malas;
        salida << QStringLiteral("  numeración: %1 series, %2 con números repetidos o saltados\n").arg(series).arg(malas);
    }
    if (!sola.isEmpty())
        return;
    const double sUno = Medir(parametros, 1, porEscritor, stock(kEscritores + 1));
    const double sPropias = Medir(parametros, kEscritores, porEscritor, stock(-1));
    const double sCompartida = Medir(parametros, kEscritores, porEscritor, stock(kEscritores + 1));
    salida << QStringLiteral("  stock de una factura (10 filas): 1 escritor %1/s; 8 en artículos propios %2/s; 8 en uno %3/s\n")
                  .arg(sUno, 0, 'f', 1)
                  .arg(sPropias, 0, 'f', 1)
                  .arg(sCompartida, 0, 'f', 1);
    salida.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int porEscritor = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

    QTemporaryDir carpeta;
    MedirBase(QStringLiteral("SQLite"),
              {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("bench.db"))},
              porEscritor);

    ComunBench::MedirEnMariaDB(QStringLiteral("corvena_bench_doc"), [&](const QStringList &parametros) {
        MedirBase(QStringLiteral("MariaDB"), parametros, porEscritor);
    });
    return 0;
}
