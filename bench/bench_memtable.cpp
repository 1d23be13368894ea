// Times the in-memory table on a document list of 100 000 rows: load,
// a text filter typed in the list, a sort by date descending and a locate.
// Built with the project, run by hand:  build-rel/bench/bench_memtable [rows]
#include "QorCampos.h"
#include "QorClasesBase.h"
#include "QorMemTable.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Builds the column list of the document list, with a name, type and size for each column. The
// in-memory table, the table loaded from the query and the copy all get this same list, so rows
// can pass between them column for column.
TLista2 ColumnasDeListado()
{
    TLista2 campos;
    // Each call appends one column to campos, which is captured by reference; tamanyo stays 0 for
    // the columns that are not strings.
    auto anyadir = [&](const char *nombre, TQorTipoCampo tipo, int tamanyo = 0) {
        TQorCampo c;
        c.SCampo = QString::fromLatin1(nombre);
        c.TTipoCampo = tipo;
        c.ITamanyo = tamanyo;
        campos.append(c);
    };
    using T = TQorTipoCampo;
    anyadir("id", T::wvInteger);
    anyadir("ref_empresa", T::wvInteger);
    anyadir("ref_cliente", T::wvInteger);
    anyadir("ref_serie", T::wvInteger);
    anyadir("codigo", T::wvString, 50);
    anyadir("fecha", T::wvDate);
    anyadir("fecha_cobro", T::wvDate);
    anyadir("estado", T::wvInteger);
    anyadir("cobrado", T::wvInteger);
    anyadir("exportado", T::wvInteger);
    anyadir("enviado", T::wvInteger);
    anyadir("cliente_nombre", T::wvString, 150);
    anyadir("cliente_nif", T::wvString, 20);
    anyadir("cliente_direccion", T::wvString, 150);
    anyadir("cliente_poblacion", T::wvString, 100);
    anyadir("cliente_provincia", T::wvString, 100);
    anyadir("cliente_cp", T::wvString, 10);
    anyadir("descripcion_cabecera", T::wvLongText);
    anyadir("importe_bruto", T::wvString, 20);
    anyadir("importe_bruto_dec", T::wvFloat);
    anyadir("importe_iva", T::wvString, 20);
    anyadir("importe_iva_dec", T::wvFloat);
    anyadir("importe_neto", T::wvString, 20);
    anyadir("importe_neto_dec", T::wvFloat);
    anyadir("seleccionado", T::wvInteger);
    anyadir("calc_descripcion_exportado", T::wvString, 20);
    return campos;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AsignarFormatoRegional();
    // Takes the row count from the first argument, or 100 000 without one; text that is not a
    // number gives 0 rows, and then the Locate below finds nothing and the program exits with 1.
    const int numFilas = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    static const char *nombres[] = {"Mesa García", "Ferretería López", "Bar Ángel", "Construcciones Pérez",
                                    "Óptica Martín", "Mesón del Río", "Panadería Sanz", "Talleres Ruiz"};
    static const char *poblaciones[] = {"Madrid", "Sevilla", "Valencia", "Zaragoza", "Bilbao"};

    TQorMemTable tabla;
    tabla.DefinirColumnas(ColumnasDeListado());
    // A fixed seed makes every run produce the same rows, so timings from different runs can be
    // compared.
    QRandomGenerator azar(20240101);
    const QDate inicio(2020, 1, 1);

    QElapsedTimer reloj;
    reloj.start();
    // The row-by-row load is wrapped in DisableControls and EnableControls, and the edit pass
    // below is wrapped the same way.
    tabla.DisableControls();
    for (int i = 1; i <= numFilas; ++i) {
        // bounded(100000) gives 0 to 99 999, so neto runs from 0.00 to 999.99.
        const double neto = azar.bounded(100000) / 100.0;
        tabla.Append();
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(i);
        // i % 3 cycles the company as 2, 3, 1: i=1 gives 2, i=2 gives 3, i=3 gives 1.
        tabla.FieldByName(QStringLiteral("ref_empresa")).SetAsInteger(1 + i % 3);
        tabla.FieldByName(QStringLiteral("ref_cliente")).SetAsInteger(azar.bounded(5000));
        // The code is FA plus i padded to seven digits: i=42 gives FA0000042. Every i below 100
        // 000 gives a code starting with fa00, which the filter below matches.
        tabla.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("FA%1").arg(i, 7, 10, QLatin1Char('0')));
        // Dates fall on one of 1 800 days from inicio, so many rows share a date and the sort
        // below needs id to break the ties.
        tabla.FieldByName(QStringLiteral("fecha")).SetAsDate(inicio.addDays(azar.bounded(1800)));
        tabla.FieldByName(QStringLiteral("estado")).SetAsInteger(i % 4);
        tabla.FieldByName(QStringLiteral("cobrado")).SetAsInteger(i % 3);
        tabla.FieldByName(QStringLiteral("exportado")).SetAsInteger(i % 2);
        // Names are one of eight texts picked at random plus i % 997, so the same name repeats on
        // many rows. Only "Mesa García" contains "mesa", which the filter looks for.
        tabla.FieldByName(QStringLiteral("cliente_nombre"))
            .SetAsString(QString::fromUtf8(nombres[azar.bounded(8)]) + QLatin1Char(' ') + QString::number(i % 997));
        tabla.FieldByName(QStringLiteral("cliente_nif")).SetAsString(QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')));
        tabla.FieldByName(QStringLiteral("cliente_poblacion")).SetAsString(QString::fromLatin1(poblaciones[i % 5]));
        tabla.FieldByName(QStringLiteral("descripcion_cabecera")).SetAsString(QStringLiteral("Documento %1").arg(i));
        // The amount is kept twice, once as formatted text and once as a number, as the list's
        // columns hold it.
        tabla.FieldByName(QStringLiteral("importe_neto")).SetAsString(FormatearNumero(2, neto));
        tabla.FieldByName(QStringLiteral("importe_neto_dec")).SetAsFloat(neto);
        tabla.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
        tabla.Post();
    }
    tabla.EnableControls();
    // restart() returns the time so far and starts the clock again, so each ms value covers only
    // the step since the previous restart.
    const qint64 msCarga = reloj.restart();

    // As the document list writes its in-memory filters (two text boxes and a state).
    tabla.SetFilter(QStringLiteral("lower(cliente_nombre) LIKE '%mesa%' AND lower(codigo) LIKE '%fa00%' "
                                   "AND (cobrado = 0 OR cobrado = 1)"));
    // With the default 100 000 rows, about one row in 8 has the "mesa" name and 2 in 3 have
    // cobrado 0 or 1, so roughly 8 300 rows stay visible.
    tabla.SetFiltered(true);
    const qint64 msFiltro = reloj.restart();
    const int filtradas = tabla.RecordCount();

    // Sorts with the filter on: date descending first, then id descending among rows with the same
    // date.
    tabla.SetIndexFieldNames(QStringLiteral("fecha:D; id:D"));
    const qint64 msOrden = reloj.restart();

    tabla.SetFiltered(false);
    const qint64 msQuitarFiltro = reloj.restart();

    // Ascending by name, with id breaking the ties among the repeated names.
    tabla.SetIndexFieldNames(QStringLiteral("cliente_nombre; id"));
    const qint64 msOrdenTexto = reloj.restart();


    // The same rows read from a database into a fresh table, as a list loads them.
    QTemporaryDir carpeta;
    TQorConnection conexion;
    // The connection takes its settings as key=value entries; the database file lives in the
    // temporary folder, which is removed when main returns.
    conexion.Params << QStringLiteral("DriverID=SQLite")
                    << QStringLiteral("Database=") + carpeta.filePath(QStringLiteral("bench.db"));
    conexion.Open();
    TQorQuery q(&conexion);
    q.EjecutarConsulta(QStringLiteral("CREATE TABLE facturas (id INTEGER, codigo VARCHAR(50), fecha DATE, "
                                      "cliente_nombre VARCHAR(150), cobrado INTEGER, importe_neto VARCHAR(20), "
                                      "importe_neto_dec DOUBLE)"));
    // A single transaction around all the inserts, so SQLite does not commit each row on its own.
    conexion.StartTransaction();
    // Clearing the sort order makes the loop go through the rows in load order; the filter is
    // already off, so every row is written.
    tabla.SetIndexFieldNames(QString());
    for (tabla.First(); !tabla.Eof(); tabla.Next()) {
        // The date goes in as ISO text; the other values are bound by name.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas VALUES (:id, :codigo, :fecha, :nombre, :cobrado, :neto, :netodec)"),
                           {{QStringLiteral("id"), tabla.FieldByName(QStringLiteral("id")).AsInteger()},
                            {QStringLiteral("codigo"), tabla.FieldByName(QStringLiteral("codigo")).AsString()},
                            {QStringLiteral("fecha"), tabla.FieldByName(QStringLiteral("fecha")).AsDate().toString(Qt::ISODate)},
                            {QStringLiteral("nombre"), tabla.FieldByName(QStringLiteral("cliente_nombre")).AsString()},
                            {QStringLiteral("cobrado"), tabla.FieldByName(QStringLiteral("cobrado")).AsInteger()},
                            {QStringLiteral("neto"), tabla.FieldByName(QStringLiteral("importe_neto")).AsString()},
                            {QStringLiteral("netodec"), tabla.FieldByName(QStringLiteral("importe_neto_dec")).AsFloat()}});
    }
    conexion.Commit();
    // This restart throws away the insert time, so msConsulta measures only the SELECT.
    reloj.restart();
    q.EjecutaOpen(QStringLiteral("SELECT * FROM facturas"));
    const qint64 msConsulta = reloj.restart();
    TQorMemTable deConsulta;
    deConsulta.DefinirColumnas(ColumnasDeListado());
    deConsulta.CargarDesdeConsulta(q);
    const qint64 msDesdeConsulta = reloj.restart();
    TQorMemTable copia;
    copia.DefinirColumnas(ColumnasDeListado());
    // Copies from tabla, which is unsorted and unfiltered at this point, into a table with the
    // same columns.
    copia.CopiarFilasDe(tabla);
    const qint64 msCopia = reloj.restart();

    tabla.SetIndexFieldNames(QStringLiteral("fecha:D; id:D"));
    reloj.restart();
    // For 100 000 rows this looks for id 99 993 in the date-sorted view. With fewer than 8 rows
    // the id is 0 or below, so it is not found.
    const bool encontrado = tabla.Locate(QStringLiteral("id"), numFilas - 7);
    // Reported in microseconds, because one Locate takes far less than a millisecond.
    const qint64 usLocate = reloj.nsecsElapsed() / 1000;

    // A pass that edits every row, going to each by the bookmark taken
    // first (as saves and "mark all" do), with the view sorted.
    reloj.restart();
    {
        // All the bookmarks are taken in a first pass, then each row is reached again by its
        // bookmark to be edited. A bookmark that can no longer be reached just skips its row.
        QVector<TQorBookmark> marcas;
        marcas.reserve(tabla.RecordCount());
        tabla.DisableControls();
        for (tabla.First(); !tabla.Eof(); tabla.Next())
            marcas << tabla.GetBookmark();
        for (const TQorBookmark &marca : marcas) {
            if (!tabla.GotoBookmark(marca))
                continue;
            tabla.Edit();
            tabla.FieldByName(QStringLiteral("seleccionado")).SetAsInteger(1);
            tabla.Post();
        }
        tabla.EnableControls();
    }
    const qint64 msMarcar = reloj.restart();

    out << "Filas cargadas:                 " << numFilas << " en " << msCarga << " ms (Append/Post fila a fila)\n";
    out << "Filtro de texto:                " << msFiltro << " ms (" << filtradas << " filas visibles)\n";
    out << "Orden por fecha descendente:    " << msOrden << " ms (todas las filas, vista filtrada al día)\n";
    out << "Quitar el filtro:               " << msQuitarFiltro << " ms\n";
    out << "Orden por nombre de cliente:    " << msOrdenTexto << " ms\n";
    out << "Consulta SQLite (fuera de la tabla): " << msConsulta << " ms\n";
    out << "Carga desde la consulta:        " << msDesdeConsulta << " ms (" << deConsulta.RecordCount() << " filas)\n";
    out << "Copia desde otra tabla:         " << msCopia << " ms\n";
    out << "Editar cada fila por su marca:  " << msMarcar << " ms\n";
    out << "Locate de un id:                " << usLocate << " us (" << (encontrado ? "encontrado" : "NO encontrado")
        << ")\n";
    // The exit code depends only on whether the Locate found its row.
    return encontrado ? 0 : 1;
}
