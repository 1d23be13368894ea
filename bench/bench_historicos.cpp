// Times a document list of 100 000 rows on SQLite and on MariaDB: running
// the list query and filling the memory table, re-filtering it by a text
// typed in a filter control, and the totals (over the rows and by query).
// Built with the project, run by hand:  build-rel/bench/bench_historicos [rows]
// MariaDB from CORVENA_PRUEBAS_MYSQL_* (skipped when they are not set).
#include "QorBaseHistoricos.h"
#include "ComunBench.h"
#include "QorEsquema.h"
#include "QorFrameListado.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// All results go through the shared output stream and are flushed after each database.
QTextStream &salida = ComunBench::Salida();

// Three filters over documentos_bench: LIKE on cliente_nombre and codigo, and equality on the
// integer cobrado. EjecutaFiltros below hands them to AplicarFiltroEnMemoria through
// GeneraFiltrosInternos.
class FiltrosDocumentos : public TFiltrosConsultaBase {
public:
    TQorCampoFiltros cliente, codigo, cobrado;
    void DefinirTipoCampos() override
    {
        // Each filter gets the prefix " AND " so it can be appended after the list query's "WHERE
        // 1 = 1".
        const auto filtro = [](TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion) {
            f.SCampo = QString::fromLatin1(campo);
            f.STabla = QStringLiteral("documentos_bench");
            f.TTipoCampo = tipo;
            f.TTipoFiltro = comparacion;
            f.SPrefijo = QStringLiteral(" AND ");
            f.BFiltroInterno = true;
        };
        filtro(cliente, "cliente_nombre", TQorTipoCampo::wvString, TQorTipoFiltro::wvLike);
        filtro(codigo, "codigo", TQorTipoCampo::wvString, TQorTipoFiltro::wvLike);
        filtro(cobrado, "cobrado", TQorTipoCampo::wvInteger, TQorTipoFiltro::wvIgual);
        // ListaFiltros must be filled before CompletarFiltros is called.
        ListaFiltros = {{&cliente}, {&codigo}, {&cobrado}};
        CompletarFiltros();
    }
};

// A minimal list over documentos_bench with seven columns. Only base and total are summed for the
// totals.
class ListaDocumentos : public TQorBaseHistoricos {
public:
    ListaDocumentos(TQorParametros *p, TQorFrameListado *frame) : TQorBaseHistoricos(nullptr, p, frame)
    {
        Configurar({.STabla = QStringLiteral("documentos_bench"), .SOrdenCampos = QStringLiteral("fecha")});
        // Each call fills one column and appends its address to lista. The order of calls is the
        // order of the SELECT columns and of the memory table's fields.
        const auto col = [this](TQorCampo &c, const char *campo, TQorTipoCampo tipo, int tamanyo = 0, bool total = false) {
            c.SCampo = QString::fromLatin1(campo);
            c.STabla = STabla;
            c.TTipoCampo = tipo;
            c.ITamanyo = tamanyo;
            c.BRealizarSumatorio = total;
            c.TTipoCampoSumatorio = tipo;
            CompletarNombresCampo(c);
            lista.append(&c);
        };
        col(id, "id", TQorTipoCampo::wvInteger);
        col(codigo, "codigo", TQorTipoCampo::wvString, 50);
        col(fecha, "fecha", TQorTipoCampo::wvDate);
        col(cliente, "cliente_nombre", TQorTipoCampo::wvString, 150);
        col(cobrado, "cobrado", TQorTipoCampo::wvInteger);
        col(base, "base", TQorTipoCampo::wvFloat, 0, true);
        col(total, "total", TQorTipoCampo::wvFloat, 0, true);
        // Filters are defined before they are initialised. Totals, dataset fields and the SELECT
        // text are built from lista only after every column is added.
        filtros.DefinirTipoCampos();
        filtros.InicializaFiltros();
        DefinirTotales(lista);
        DefinirCamposDataSet(Registros, lista);
        SQL_SELECT_QUERY = GenerarSQLCampos(lista);
    }
    // The argument is not used. Filter conditions read from Frame are appended to "WHERE 1 = 1"
    // and bound from ValoresSQL. id breaks ties among the roughly 274 rows that share each of the
    // 365 dates.
    void EjecutaConsulta(int) override
    {
        const QString sql = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral(" FROM ") + STabla +
                            QStringLiteral(" WHERE 1 = 1 ") + filtros.GeneraSQLFiltros(Frame, true) +
                            QStringLiteral(" ORDER BY fecha DESC, id DESC");
        AbrirRegistros(sql, filtros.ValoresSQL());
    }
    // Re-filters the rows already held in Registros instead of querying again.
    void EjecutaFiltros(bool cargar) override { AplicarFiltroEnMemoria(filtros.GeneraFiltrosInternos(Frame, cargar)); }

    // lista holds pointers to these members, so they must live as long as the list.
    TQorCampo id, codigo, fecha, cliente, cobrado, base, total;
    TLista lista;
    FiltrosDocumentos filtros;
};

// Drops and recreates the table from a schema text in the connection's dialect, so each run starts
// from an empty table.
void CrearDocumentos(TQorConnection &conexion, int filas)
{
    TQorQuery q(&conexion);
    q.EjecutarConsulta(QStringLiteral("DROP TABLE IF EXISTS documentos_bench"));
    const TQorEsquema esquema = TQorEsquema::DesdeTextos(
        {{QStringLiteral("documentos_bench.tabla"),
          QStringLiteral("tabla: documentos_bench\nid entero autoincremento\ncodigo texto(50)\nfecha fecha\n"
                         "cliente_nombre texto(150)\ncobrado entero\nbase real\ntotal real\n")}});
    q.EjecutarConsulta(TQorEsquema::SentenciaCrearTabla(esquema.Tablas.first(), conexion.Dialecto()));
    // Document tables are indexed by date, the order of their lists.
    q.EjecutarConsulta(QStringLiteral("CREATE INDEX documentos_bench_fecha ON documentos_bench (fecha)"));
    const QStringList clientes = {QStringLiteral("Mesa García"), QStringLiteral("Bar O'Neill"), QStringLiteral("Ferretería Mesón"),
                                  QStringLiteral("Panadería Sol"), QStringLiteral("Talleres Norte")};
    TQorTransaccion transaccion(&conexion);
    // Placeholders use the absolute row number, so names never repeat within a transaction.
    const int lote = 500;
    for (int inicio = 0; inicio < filas; inicio += lote) {
        QStringList tuplas;
        QVariantMap valores;
        for (int i = inicio; i < std::min(filas, inicio + lote); ++i) {
            const QString n = QString::number(i);
            // Row 42 gives (:c42, :f42, :n42, :k42, :b42, :t42); the map keys are the same names
            // without colons.
            tuplas << QStringLiteral("(:c%1, :f%1, :n%1, :k%1, :b%1, :t%1)").arg(n);
            valores.insert(QStringLiteral("c") + n, QStringLiteral("FA%1").arg(i, 7, 10, QLatin1Char('0')));
            // The date is bound as ISO text (yyyy-MM-dd).
            valores.insert(QStringLiteral("f") + n, QDate(2024, 1, 1).addDays(i % 365).toString(Qt::ISODate));
            // The customer suffix cycles over 997 values, so names repeat across rows; for
            // example, i = 1000 gives clientes[0] followed by " 3".
            valores.insert(QStringLiteral("n") + n, clientes.at(i % clientes.size()) + QLatin1Char(' ') + QString::number(i % 997));
            valores.insert(QStringLiteral("k") + n, i % 2);
            // For i = 1234, base is 234.5 and total is 234 × 1.21 + 0.5 = 283.64.
            valores.insert(QStringLiteral("b") + n, (i % 1000) + 0.5);
            valores.insert(QStringLiteral("t") + n, (i % 1000) * 1.21 + 0.5);
        }
        q.EjecutarConsulta(QStringLiteral("INSERT INTO documentos_bench (codigo, fecha, cliente_nombre, cobrado, base, total) VALUES ") +
                               tuplas.join(QStringLiteral(", ")),
                           valores);
    }
    transaccion.Confirmar();
}

void Medir(const QString &nombre, TQorConnection &conexion, int filas)
{
    QElapsedTimer alta;
    alta.start();
    CrearDocumentos(conexion, filas); // INSERTs of 500 rows, 3 000 bound values each
    const qint64 msAlta = alta.elapsed();
    TQorParametros contexto;
    contexto.Conexion = &conexion;
    TQorValoresFrameListado frame;
    ListaDocumentos lista(&contexto, &frame);
    // The totals timer is disabled so that opening and filtering do not trigger totals.
    lista.BDesactivaTimerTotales = true;

    QElapsedTimer reloj;
    reloj.start();
    // The frame has no text yet, so every row is loaded.
    lista.EjecutaConsulta(1);
    const qint64 abrir = reloj.elapsed();

    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QStringLiteral("mesa"));
    reloj.restart();
    lista.EjecutaFiltros(true);
    const qint64 filtrar = reloj.elapsed();
    // Rows left visible after the "mesa" filter.
    const int visibles = lista.Registros->RecordCount();

    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QStringLiteral("o'neill 5"));
    reloj.restart();
    lista.EjecutaFiltros(true);
    const qint64 filtrar2 = reloj.elapsed();

    // The filter is cleared, so the totals over the rows cover every row in memory.
    frame.AsignarTexto(QStringLiteral("cliente_nombre"), QString());
    lista.EjecutaFiltros(true);
    reloj.restart();
    lista.CalcularTotales(*lista.Registros);
    const qint64 totalesMemoria = reloj.elapsed();
    const QString sumaMemoria = lista.ObtenerValorTotal(QStringLiteral("total"));

    // Sums the same two columns with a count, straight from the table with no filter.
    lista.SQL_CONSULTA_Sumatorios = QStringLiteral(" SELECT SUM(base) AS base, SUM(total) AS total, COUNT(id) AS calc_x FROM documentos_bench WHERE 1 = 1 ");
    lista.SQL_SELECT_Sumatorios = QStringLiteral("x");
    reloj.restart();
    lista.CalcularTotales(QString(), {}, QString());
    const qint64 totalesConsulta = reloj.elapsed();

    // Counted after the filter was cleared, so this is every loaded row.
    salida << nombre << ": " << lista.Registros->RecordCount() << " filas\n"
           << "  alta de las filas (INSERT de 500 filas): " << msAlta << " ms\n"
           << "  consulta + tabla en memoria: " << abrir << " ms (consulta " << lista.TiempoEjecutarConsulta
           << " ms, carga " << lista.TiempoCargarTablaEnMemoria << " ms)\n"
           << "  filtro de texto 'mesa': " << filtrar << " ms (" << visibles << " filas)\n"
           << "  filtro de texto con comilla: " << filtrar2 << " ms\n"
           << "  totales sobre las filas: " << totalesMemoria << " ms (total " << sumaMemoria << ")\n"
           << "  totales por consulta: " << totalesConsulta << " ms (total " << lista.ObtenerValorTotal(QStringLiteral("total"))
           << ")\n";
    salida.flush();
    // The table is dropped so the MariaDB database does not keep it.
    TQorQuery(&conexion).EjecutarConsulta(QStringLiteral("DROP TABLE documentos_bench"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Row count from the first argument, 100 000 by default.
    const int filas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    // The SQLite file lives in a temporary folder that is removed at exit.
    QTemporaryDir carpeta;
    TQorConnection sqlite;
    sqlite.Params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("bench.db"))};
    sqlite.Open();
    Medir(QStringLiteral("SQLite"), sqlite, filas);

    ComunBench::MedirEnMariaDB(QStringLiteral("corvena_bench"), [&](const QStringList &parametros) {
        ComunBench::MedirConConexion(parametros, [&](TQorConnection &mysql) { Medir(QStringLiteral("MariaDB"), mysql, filas); });
    });
    return 0;
}
