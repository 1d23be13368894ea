// Times the article list over a shop's catalogue on SQLite and on MariaDB:
// 100 000 articles (by default), each with one or two stock rows and a price
// in a tariff. Measures opening the list (one row per article with the
// tariff's prices, and one row per stock row), re-filtering the loaded rows
// by typed text, and looking up one article by code or by reference (p95).
// Built with the project, run by hand:  build-release/bench/bench_articulos [articles]
// MariaDB from CORVENA_PRUEBAS_MYSQL_* (skipped when they are not set).
#include "QorConnection.h"
#include "ComunBench.h"
#include "QorEsquema.h"
#include "QorFrameListado.h"
#include "QorHArticulos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The shared stream is flushed after each block of figures, so results show while the next long
// step runs.
QTextStream &salida = ComunBench::Salida();

// Zero-padded to six decimal digits: Codigo(42) gives "ART000042".
QString Codigo(int n) { return QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0')); }

// Inserts rows in blocks with bound values.
void InsertarBloques(TQorConnection &conexion, const QString &tabla, const QStringList &columnas, int filas,
                     const std::function<QVariantList(int)> &valoresFila)
{
    // One multi-row INSERT per block, each value bound by a name unique within it. For example,
    // row 27, column 3 falls in the second block as v2_3. With filas = 60 the blocks are 0-24,
    // 25-49 and 50-59, and with filas = 0 nothing is sent.
    TQorQuery q(&conexion);
    const int bloque = 25;   // small blocks: each value is bound by name
    for (int desde = 0; desde < filas; desde += bloque) {
        QStringList tuplas;
        QVariantMap valores;
        for (int i = desde; i < std::min(filas, desde + bloque); ++i) {
            // valoresFila must return at least as many values as there are columns, because each
            // one is read with at().
            const QVariantList fila = valoresFila(i);
            QStringList marcas;
            for (int c = 0; c < columnas.size(); ++c) {
                const QString nombre = QStringLiteral("v%1_%2").arg(i - desde).arg(c);
                marcas << QLatin1Char(':') + nombre;
                valores.insert(nombre, fila.at(c));
            }
            tuplas << QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        q.EjecutarConsulta(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES ") + tuplas.join(QStringLiteral(", ")),
                           valores);
    }
}

void CrearCatalogo(TQorConnection &conexion, int articulos)
{
    // Only the catalogue tables are created; the end of Medir drops them again.
    CrearTablasQueFaltan(&conexion, {QStringLiteral("articulos"), QStringLiteral("articulos_stock"),
                                     QStringLiteral("articulos_tarifas"), QStringLiteral("articulos_categorias"),
                                     QStringLiteral("articulos_proveedores"), QStringLiteral("articulos_imagenes")});
    // All the catalogue inserts go in one transaction, committed by Confirmar at the end.
    TQorTransaccion transaccion(&conexion);
    // The apostrophe in "O'Neill taza" is what the filter text "o'neill" below searches for.
    const QStringList descripciones{"Camisa", "Pantalón", "Tornillo", "Mesa", "Silla", "Lámpara", "O'Neill taza"};
    InsertarBloques(conexion, QStringLiteral("articulos"),
                    {"id", "codigo", "descripcion", "referencia", "ref_categoria", "impbruto", "impiva", "impneto",
                     "impuesto", "impbruto_dec"},
                    articulos, [&](int i) {
                        // The gross price cycles every 500 articles from 1.0 to 50.9. For i = 123
                        // it is 13.3, stored as "13,30", tax "2,79" (13.3 × 0.21 = 2.793) and net
                        // "16,09" (13.3 × 1.21 = 16.093). The plain number goes in impbruto_dec.
                        const double bruto = 1 + (i % 500) / 10.0;
                        // id and referencia are both i + 1, so looking up reference n targets
                        // article n; categories cycle over 40.
                        return QVariantList{i + 1,
                                            Codigo(i + 1),
                                            descripciones.at(i % descripciones.size()) + QStringLiteral(" %1").arg(i),
                                            i + 1,
                                            i % 40,
                                            QString::number(bruto, 'f', 2).replace('.', ','),
                                            QString::number(bruto * 0.21, 'f', 2).replace('.', ','),
                                            QString::number(bruto * 1.21, 'f', 2).replace('.', ','),
                                            QStringLiteral("21,00"),
                                            bruto};
                    });
    // One stock row per article, a second one for every third.
    const int segundas = articulos / 3;
    // Rows below articulos are each article's first stock row in warehouse 1. Rows from articulos
    // on go to warehouse 2 for articles 1, 4, 7 and so on, (i - articulos) × 3 + 1. With 100 000
    // articles that adds 33 333 rows, 133 333 in all.
    InsertarBloques(conexion, QStringLiteral("articulos_stock"),
                    {"ref_articulo", "ref_almacen", "ref_talla", "ref_color", "almacen_descripcion", "stock", "stock_dec"},
                    articulos + segundas, [&](int i) {
                        const bool segunda = i >= articulos;
                        const int articulo = segunda ? (i - articulos) * 3 + 1 : i + 1;
                        return QVariantList{articulo, segunda ? 2 : 1, -1, -1,
                                            segunda ? QStringLiteral("Tienda") : QStringLiteral("Central"),
                                            QStringLiteral("5,00"), 5.0};
                    });
    InsertarBloques(conexion, QStringLiteral("articulos_tarifas"),
                    {"ref_articulo", "ref_tarifa", "impbruto_tarifa", "impuesto_tarifa", "impiva_tarifa", "impneto_tarifa"},
                    articulos, [](int i) {
                        // Every article gets the same prices in tariff 1, the tariff the lists
                        // below are set to.
                        return QVariantList{i + 1, 1, QStringLiteral("9,00"), QStringLiteral("10,00"),
                                            QStringLiteral("0,90"), QStringLiteral("9,90")};
                    });
    transaccion.Confirmar();
}

// The vector is taken by value, so sorting leaves the caller's order alone.
qint64 Percentil95(std::vector<qint64> tiempos)
{
    std::sort(tiempos.begin(), tiempos.end());
    // The index is min(size - 1, size × 0.95). For 300 samples that is 285; for 14 samples it is
    // 13, the maximum. An empty vector gives 0.
    return tiempos.empty() ? 0 : tiempos.at(std::min(tiempos.size() - 1, size_t(tiempos.size() * 0.95)));
}

void Medir(const QString &nombre, TQorConnection &conexion, int articulos)
{
    QElapsedTimer reloj;
    reloj.start();
    CrearCatalogo(conexion, articulos);
    salida << nombre << ": catálogo de " << articulos << " artículos creado en " << reloj.elapsed() << " ms\n";
    salida.flush();
    TQorParametros contexto;
    contexto.Conexion = &conexion;
    contexto.Impuesto = QStringLiteral("IVA");

    // Opening: one row per article with the tariff's prices; then one row per stock row.
    TQorValoresFrameListado frame;
    // The list is given the frame's address. The filter loop below changes frame in place and
    // re-filters, without passing it again.
    TQorHArticulos lista(nullptr, &contexto, &frame);
    lista.IRef_Tarifa = 1;
    reloj.restart();
    lista.EjecutaConsulta(-1);
    const qint64 abrir = reloj.elapsed();
    const int filasArticulos = lista.Registros->RecordCount();
    // With stock on, the same query returns one row per stock row, 133 333 for the default
    // catalogue, instead of one per article.
    lista.ListadoConStock(true);
    reloj.restart();
    lista.EjecutaConsulta(-1);
    const qint64 abrirStock = reloj.elapsed();
    const int filasStock = lista.Registros->RecordCount();

    // Re-filtering the loaded rows by typed text (code, then description).
    std::vector<qint64> filtros;
    QStringList detalle;
    // The texts include an apostrophe, a lone "%" and an accented word.
    const QStringList textos{"ART0123", "camisa 99", "o'neill", "ART09999", "silla 1", "%", "lámpara 7"};
    int visibles = 0;
    for (const QString &texto : textos) {
        for (const char *control : {"codigo", "descripcion"}) {
            // The frame is reset before each text, so only one control carries text and earlier
            // texts do not pile up.
            frame = TQorValoresFrameListado();
            frame.AsignarTexto(QString::fromLatin1(control), texto);
            reloj.restart();
            lista.EjecutaFiltros(true);
            filtros.push_back(reloj.elapsed());
            // visibles sums the rows left after each of the 14 filters, 7 texts by 2 controls.
            // With 14 timings, the p95 printed below is the slowest one.
            visibles += lista.Registros->RecordCount();
            detalle << QStringLiteral("%1 '%2' %3 ms").arg(QLatin1String(control), texto).arg(filtros.back());
        }
    }

    // Look-ups of one article: by code (exact, bound) and by reference (filter in SQL).
    TQorValoresFrameListado frameBusqueda;
    // A second list with its own frame, so the look-ups do not disturb the rows or the frame of
    // lista.
    TQorHArticulos busqueda(nullptr, &contexto, &frameBusqueda);
    busqueda.IRef_Tarifa = 1;
    busqueda.ListadoConStock(true);
    auto *generador = QRandomGenerator::global();
    std::vector<qint64> porCodigo, porReferencia;
    int encontrados = 0;
    for (int i = 0; i < 300; ++i) {
        // bounded(articulos) gives 0..articulos - 1, and + 1 makes it an existing id.
        const int n = int(generador->bounded(articulos)) + 1;
        busqueda.SQLExterna = QStringLiteral(" AND articulos.codigo = :codigo_buscado ");
        busqueda.ValoresSQLExterna = {{QStringLiteral("codigo_buscado"), Codigo(n)}};
        reloj.restart();
        busqueda.EjecutaConsulta(-1);
        // Nanoseconds divided by 1000 are stored as microseconds; they are divided by 1000.0 when
        // printed, to show fractional milliseconds.
        porCodigo.push_back(reloj.nsecsElapsed() / 1000);
        encontrados += busqueda.Registros->IsEmpty() ? 0 : 1;
    }
    // The external SQL is cleared so the reference look-ups are not also restricted to the last
    // code searched.
    busqueda.SQLExterna.clear();
    busqueda.ValoresSQLExterna.clear();
    busqueda.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("referencia"));
    for (int i = 0; i < 300; ++i) {
        const int n = int(generador->bounded(articulos)) + 1;
        frameBusqueda.AsignarTexto(QStringLiteral("referencia"), QString::number(n));
        reloj.restart();
        busqueda.EjecutaConsulta(-1);
        porReferencia.push_back(reloj.nsecsElapsed() / 1000);
        encontrados += busqueda.Registros->IsEmpty() ? 0 : 1;
    }

    // The 600 in the message is the 300 look-ups by code plus the 300 by reference; encontrados
    // counts each non-empty result once, even when stock gives two rows.
    salida << "  abrir la lista (una fila por artículo, precios de tarifa): " << abrir << " ms (" << filasArticulos
           << " filas; consulta " << lista.TiempoEjecutarConsulta << " ms)\n"
           << "  abrir la lista con stock (una fila por fila de stock): " << abrirStock << " ms (" << filasStock
           << " filas)\n"
           << "  volver a filtrar por texto: p95 " << Percentil95(filtros) << " ms, máx "
           << *std::max_element(filtros.begin(), filtros.end()) << " ms (" << visibles << " filas en total)\n"
           << "    " << detalle.join(QStringLiteral("; ")) << "\n"
           << "  buscar por código: p95 " << Percentil95(porCodigo) / 1000.0 << " ms\n"
           << "  buscar por referencia: p95 " << Percentil95(porReferencia) / 1000.0 << " ms (" << encontrados
           << " de 600 encontrados)\n";
    salida.flush();
    // Errors collected by either list are printed after the figures, so a run with errors still
    // reports its timings.
    if (!lista.Errores.isEmpty() || !busqueda.Errores.isEmpty())
        salida << "  errores: " << (lista.Errores + busqueda.Errores).join(QLatin1Char(' ')) << "\n";
    // The tables are dropped while this connection is still open, leaving its database without the
    // catalogue.
    for (const char *tabla : {"articulos", "articulos_stock", "articulos_tarifas", "articulos_categorias",
                              "articulos_proveedores", "articulos_imagenes"})
        TQorQuery(&conexion).EjecutarConsulta(QStringLiteral("DROP TABLE ") + QString::fromLatin1(tabla));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0.
    const int articulos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QTemporaryDir carpeta;
    {
        // The braces close the SQLite connection before the MariaDB run starts; the temporary
        // folder and bench.db are removed when carpeta goes out of scope at the end of main.
        TQorConnection sqlite;
        sqlite.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("bench.db"))};
        sqlite.Open();
        Medir(QStringLiteral("SQLite"), sqlite, articulos);
    }

    // MedirEnMariaDB creates the throw-away database and passes its parameters, MedirConConexion
    // opens a connection with them, and Medir runs on it. The database is dropped afterwards.
    ComunBench::MedirEnMariaDB(QStringLiteral("corvena_bench_art"), [&](const QStringList &parametros) {
        ComunBench::MedirConConexion(parametros, [&](TQorConnection &mysql) { Medir(QStringLiteral("MariaDB"), mysql, articulos); });
    });
    return 0;
}
