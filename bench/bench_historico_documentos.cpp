// Times the real invoice list (every column of its column set) over 100 000
// invoices of 2 000 customers, on SQLite and on MariaDB: opening it (query,
// rows in memory, computed texts, the grid's model), a text typed in a filter
// (re-filtered in memory), and the totals (one aggregate query).
// Built with the project, run by hand:  build-release/bench/bench_historico_documentos [rows]
// MariaDB from CORVENA_PRUEBAS_MYSQL_* (skipped when they are not set).
#include "QorClasesBase.h"
#include "ComunBench.h"
#include "MemoriaProceso.h"
#include "QorEsquema.h"
#include "QorFrameListado.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricos.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Every result line goes through this shared stream, and each block of output is flushed, so each
// database's results appear as soon as they are measured.
QTextStream &salida = ComunBench::Salida();

// Fills the tables with filas invoices spread over 2 000 customers of a single company, writing
// the rows directly with hand-built INSERT statements rather than through the list.
void CrearFacturas(TQorConnection &conexion, int filas)
{
    // Only missing tables are created. Receipts, company users and parameters get no rows here;
    // only companies, customers and invoices are filled.
    CrearTablasQueFaltan(&conexion, {QStringLiteral("facturas"), QStringLiteral("facturas_recibos"), QStringLiteral("clientes"),
                                     QStringLiteral("empresas"), QStringLiteral("usuarios_empresas"), QStringLiteral("parametros")});
    TQorQuery q(&conexion);
    // Every invoice below sets ref_empresa to 1, so this single company row must receive id 1,
    // which holds on a fresh database.
    q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (nombre) VALUES ('Tienda')"));
    const QStringList nombres = {QStringLiteral("Mesa García"), QStringLiteral("Bar O'Neill"), QStringLiteral("Ferretería Mesón"),
                                 QStringLiteral("Panadería Sol"), QStringLiteral("Talleres Norte")};
    // Customer i is named nombres[i % 5] followed by a space and i. For example, customer 7 takes
    // nombres[2] and " 7". Invoices repeat exactly these names.
    const int clientes = 2000;
    {
        // The 2 000 customer inserts are committed together by Confirmar.
        TQorTransaccion transaccion(&conexion);
        for (int i = 0; i < clientes; ++i)
            q.EjecutarConsulta(QStringLiteral("INSERT INTO clientes (nombre) VALUES (:n)"),
                               {{QStringLiteral("n"), nombres.at(i % nombres.size()) + QLatin1Char(' ') + QString::number(i)}});
        transaccion.Confirmar();
    }
    // The 35 invoice columns, in the same order as the values in datos; a column added here needs
    // its value at the same position there. Each text importe column is followed by its _dec
    // number.
    const QStringList columnas = {"ref_empresa", "ref_cliente", "ref_serie", "numero", "codigo", "fecha", "fecha_cobro",
                                  "cobrado", "exportado", "cliente_nombre", "cliente_nif", "cliente_direccion",
                                  "cliente_poblacion", "cliente_provincia", "cliente_cp", "cliente_telefonos", "cliente_mail",
                                  "descripcion_cabecera", "importe_bruto", "importe_bruto_dec", "importe_bruto3",
                                  "importe_bruto3_dec", "importe_iva", "importe_iva_dec", "importe_iva3", "importe_iva3_dec",
                                  "importe_neto", "importe_neto_dec", "importe_neto3", "importe_cobrado", "importe_cobrado_dec",
                                  "importe_coste", "importe_coste_dec", "importe_beneficio", "importe_beneficio_dec"};
    // All invoice batches run inside one transaction that is committed after the last batch.
    TQorTransaccion transaccion(&conexion);
    // Each statement carries at most 20 × 35 = 700 named values.
    const int lote = 20;   // small statements: every named value is looked up in the text
    for (int inicio = 0; inicio < filas; inicio += lote) {
        QStringList tuplas;
        QVariantMap valores;
        for (int i = inicio; i < std::min(filas, inicio + lote); ++i) {
            // The suffix is the row's position inside its batch (0 to 19), so the same names come
            // back in every batch; valores is rebuilt for each one.
            const QString n = QString::number(i - inicio);
            QStringList marcas;
            for (int c = 0; c < columnas.size(); ++c)
                marcas << QStringLiteral(":c%1_%2").arg(c).arg(n);
            tuplas << QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
            // Invoice i belongs to customer i % 2000, and ref_cliente is that number plus one.
            // This matches customer ids 1 to 2000 given in insert order.
            const int cliente = i % clientes;
            // Base cycles from 0.5 to 999.5. VAT is 21 % rounded to cents: for i = 1234, base is
            // 234.5, base × 21 = 4924.5, std::round gives 4925, and dividing by 100 gives 49.25.
            const double base = (i % 1000) + 0.5;
            const double iva = std::round(base * 21) / 100;
            // codigo is F followed by i padded to seven digits (i = 1234 gives F0001234). fecha
            // cycles over 365 days from 1 Jan 2024 and fecha_cobro over 300 days from 1 Feb 2024.
            // cobrado is i % 3, and the amount collected is zero only when that is 0.
            const QVariantList datos = {1, cliente + 1, 1, i + 1, QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0')),
                                        QDate(2024, 1, 1).addDays(i % 365), QDate(2024, 2, 1).addDays(i % 300), i % 3,
                                        i % 2, nombres.at(cliente % nombres.size()) + QLatin1Char(' ') + QString::number(cliente),
                                        QStringLiteral("B%1").arg(cliente, 8, 10, QLatin1Char('0')),
                                        QStringLiteral("Calle Mayor %1").arg(cliente), QStringLiteral("Valencia"),
                                        QStringLiteral("Valencia"), QStringLiteral("46001"), QStringLiteral("960000000"),
                                        QStringLiteral("cliente%1@correo.es").arg(cliente), QStringLiteral("Pedido %1").arg(i),
                                        FormatearNumero(2, base), base, FormatearNumero(2, base), base, FormatearNumero(2, iva),
                                        iva, FormatearNumero(2, iva), iva, FormatearNumero(2, base + iva), base + iva,
                                        FormatearNumero(2, base + iva), FormatearNumero(2, i % 3 ? base + iva : 0),
                                        i % 3 ? base + iva : 0, FormatearNumero(2, base / 2), base / 2,
                                        FormatearNumero(2, base / 2), base / 2};
            for (int c = 0; c < columnas.size(); ++c)
                valores.insert(QStringLiteral("c%1_%2").arg(c).arg(n), datos.at(c));
        }
        // One multi-row INSERT per batch. The last batch is shorter when filas is not a multiple
        // of 20.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas (") + columnas.join(QLatin1Char(',')) + QStringLiteral(") VALUES ") +
                               tuplas.join(QStringLiteral(", ")),
                           valores);
    }
    transaccion.Confirmar();
}

// With crear false, the invoices already in a kept SQLite file are measured as they are, without
// being inserted again.
void Medir(const QString &nombre, TQorConnection &conexion, int filas, bool crear = true)
{
    QElapsedTimer reloj;
    reloj.start();
    if (crear) {
        CrearFacturas(conexion, filas);
        salida << nombre << ": " << filas << " facturas creadas en " << reloj.elapsed() << " ms\n";
    } else {
        salida << nombre << ": las facturas ya creadas\n";
    }
    salida.flush();

    TQorParametros contexto;
    contexto.Conexion = &conexion;
    contexto.SuperUsuario = true;
    // The list's memory: what the process holds more once it is open, and
    // its peak while it opens (twice) and re-filters.
    const qint64 pid = QCoreApplication::applicationPid();
    // Resident size in KiB before the list exists. VmHWM is read at the end against this same
    // baseline.
    const qint64 memoriaAntes = MemoriaProceso::EstadoKiB(pid, "VmRSS:");
    MemoriaProceso::ReiniciarPico(pid);
    TQorValoresFrameListado frame;
    // The list reads the filter texts from frame. It is created with new and ended by Liberar at
    // the end, not deleted.
    auto *lista = new TQorHistoricoMaestroDetalle(nullptr, &contexto, TQorTipoMaestroDetalle::wvMDFacturaVenta, &frame);
    // The totals timer and the totals are off, so opening and re-filtering times include no
    // totals; those are timed on their own at the end.
    lista->SetDesactivaTimerTotales(true);
    lista->SetCalcularTotales(false);   // each step is timed alone
    // The model wraps the list; its rowCount is the number of rows the grid would show after each
    // step.
    TQorModeloHistoricos modelo(lista);

    // Opened twice, so the second time shows reopening a list that already holds rows.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        reloj.restart();
        lista->EjecutaConsulta(-1);
        const int enModelo = modelo.rowCount();
        const qint64 abrir = reloj.elapsed();
        salida << "  abrir (consulta + filas en memoria + modelo): " << abrir << " ms (consulta "
               << lista->TiempoEjecutarConsulta << " ms, carga " << lista->TiempoCargarTablaEnMemoria << " ms), "
               << enModelo << " filas, " << lista->Registros->FieldCount() << " columnas\n";
    }

    // The texts grow letter by letter as if typed. One contains an apostrophe, and the empty text
    // clears the filter again.
    const QStringList textos = {QStringLiteral("m"), QStringLiteral("me"), QStringLiteral("mes"), QStringLiteral("meso"),
                                QStringLiteral("o'neill 4"), QString()};
    for (const QString &texto : textos) {
        frame.AsignarTexto(QStringLiteral("cliente_nombre"), texto);
        reloj.restart();
        // Re-filters the rows already in memory without a new query.
        lista->EjecutaFiltros(true);
        const qint64 filtrar = reloj.elapsed();
        salida << "  refiltrar '" << texto << "': " << filtrar << " ms (" << modelo.rowCount() << " filas)\n";
    }

    // Totals are switched on only now, and the filter is cleared so the first totals cover every
    // invoice.
    lista->SetCalcularTotales(true);
    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QString());
    for (const QString &texto : {QString(), QStringLiteral("mes")}) {
        frame.AsignarTexto(QStringLiteral("cliente_nombre"), texto);
        reloj.restart();
        // Totals are computed once over all invoices and once under the "mes" filter.
        // TotalRegistros gives the count and TotalImporte_Neto the net sum.
        lista->CalcularTotalesMaestroDetalle();
        salida << "  totales '" << texto << "': " << reloj.elapsed() << " ms (" << lista->TotalRegistros() << " facturas, neto "
               << lista->TotalImporte_Neto() << ")\n";
    }
    // KiB differences become MiB by integer division; for example, a growth of 150 000 KiB is
    // printed as 146.
    salida << QStringLiteral("  memoria de la lista: %1 MiB abierta, pico %2 MiB (sobre %3 MiB del proceso antes de abrirla)\n")
                  .arg((MemoriaProceso::EstadoKiB(pid, "VmRSS:") - memoriaAntes) / 1024)
                  .arg((MemoriaProceso::EstadoKiB(pid, "VmHWM:") - memoriaAntes) / 1024)
                  .arg(memoriaAntes / 1024);
    salida.flush();
    lista->Liberar();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Row count from the first argument, 100 000 by default. A non-numeric argument gives 0
    // through toInt.
    const int filas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // A second argument names a SQLite file to keep between runs (made once).
    QTemporaryDir carpeta;
    // Without a second argument, the file lives in the temporary folder and is removed with it at
    // exit.
    const QString archivo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : carpeta.filePath(QStringLiteral("bench.db"));
    // An existing file already holds its invoices, so Medir is told not to create them again.
    const bool existia = QFileInfo::exists(archivo);
    {
        TQorConnection sqlite;
        sqlite.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + archivo};
        sqlite.Open();
        Medir(QStringLiteral("SQLite"), sqlite, filas, !existia);
    }

    // MariaDB always gets its invoices created, because crear keeps its default true here.
    ComunBench::MedirEnMariaDB(QStringLiteral("corvena_bench_doc"), [&](const QStringList &parametros) {
        ComunBench::MedirConConexion(parametros, [&](TQorConnection &mysql) { Medir(QStringLiteral("MariaDB"), mysql, filas); });
    });
    return 0;
}
