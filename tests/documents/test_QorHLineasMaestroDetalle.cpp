// The document-line list: one row per line with its document's columns, the
// user's companies, the computed texts, hostile text in the text filters,
// the receipt-number filter, the extra conditions and the totals.
#include "PruebaBaseDatos.h"

#include "QorFrameListado.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QStringList>

namespace {

// The fixture builds a schema with quotes, recurring invoices, their lines and receipts, and two
// companies, with user 3 linked to company 1 only; its helpers write headers, lines and receipts
// directly with TQorQuery.
class ListaLineas : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"presupuestos", "presupuestos_lineas", "presupuestos_recibos", "facturas_periodicas",
                      "facturas_periodicas_lineas", "periodicidades", "empresas", "usuarios_empresas", "parametros"});
        // The user id makes the user-company rows decide which companies an unchosen company
        // filter lets through.
        Parametros.Conexion = Conexion();
        Parametros.idUsuario = 3;
        // The fresh table numbers these two companies 1 and 2, the ids the tests below use.
        for (int empresa : {1, 2}) {
            TQorQuery q(Conexion());
            q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Empresa %1").arg(empresa));
            q.EjecutaInsert(QStringLiteral("empresas"));
        }
        // User 3 gets only company 1, so company 2's documents show only when that company is
        // chosen.
        DarEmpresa(3, 1);
    }

    void DarEmpresa(int usuario, int empresa)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_usuario"), usuario);
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.EjecutaInsert(QStringLiteral("usuarios_empresas"));
    }

    // Every header gets the same date, 2026-03-01, so the date never decides the row order.
    int Documento(const QString &codigo, int empresa = 1, const QString &cliente = QStringLiteral("Cliente"),
                  const QString &tabla = QStringLiteral("presupuestos"))
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), cliente);
        q.Campos.AddDateTime(QStringLiteral("fecha"), QDateTime(QDate(2026, 3, 1), QTime()));
        return q.EjecutaInsert(tabla);
    }

    // Only the value is bound; the table and column names go straight into the SQL text, so
    // callers pass fixed names.
    void Cabecera(int id, const QString &columna, const QVariant &valor, const QString &tabla = QStringLiteral("presupuestos"))
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("UPDATE %1 SET %2 = :v WHERE id = :id").arg(tabla, columna),
                           {{QStringLiteral("v"), valor}, {QStringLiteral("id"), id}});
    }

    int Linea(int cabecera, const QString &codigo, const QString &descripcion = QStringLiteral("Línea"),
              const QString &tabla = QStringLiteral("presupuestos_lineas"))
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), cabecera);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("descripcion"), descripcion);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("1,00"));
        return q.EjecutaInsert(tabla);
    }

    // Reads one column of every loaded row in cursor order and leaves the cursor past the end.
    static QStringList Columna(TQorHistoricoLineasMaestroDetalle &lista, const QString &columna)
    {
        QStringList valores;
        TQorMemTable *t = lista.Registros;
        for (t->First(); !t->Eof(); t->Next())
            valores << t->FieldByName(columna).AsString();
        return valores;
    }

    // Both members are passed by address to each list, so they must outlive it.
    TQorParametros Parametros;
    TQorValoresFrameListado frame;
};

} // namespace

// One header with three lines gives three rows that all share the header's id, each with its own
// id_linea and codigo_linea.
TEST_P(ListaLineas, TresLineasDanTresFilasConElMismoId)
{
    const int p = Documento("P1");
    const QStringList lineas{QString::number(Linea(p, "A")), QString::number(Linea(p, "B")),
                             QString::number(Linea(p, "C"))};
    TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
    // The SQL lists the header columns first, the line columns with a _linea alias, and an inner
    // join on ref_cabecera.
    EXPECT_TRUE(lista.SConsulta.startsWith(QStringLiteral(" SELECT presupuestos.id as id, presupuestos.seleccionado as seleccionado, ")));
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral(
        "presupuestos_lineas.id as id_linea, presupuestos_lineas.codigo as codigo_linea, ")));
    EXPECT_TRUE(lista.SConsulta.contains(QStringLiteral(
        " FROM presupuestos  INNER JOIN presupuestos_lineas          ON presupuestos_lineas.ref_cabecera = presupuestos.id WHERE 1 = 1 ")));
    EXPECT_EQ(Columna(lista, "id"), (QStringList{QString::number(p), QString::number(p), QString::number(p)}));
    QStringList ids = Columna(lista, "id_linea");
    // The order among lines of one header is not fixed, so both sides are sorted before comparing.
    ids.sort();
    EXPECT_EQ(ids, lineas);
    QStringList codigos = Columna(lista, "codigo_linea");
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"A", "B", "C"}));
}

TEST_P(ListaLineas, SinEmpresaElegidaSoloLasDelUsuarioYSinEmpresasNinguna)
{
    // P1 belongs to company 1 and P2 to company 2, while user 3 has only company 1.
    Linea(Documento("P1", 1), "A");
    Linea(Documento("P2", 2), "B");
    TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &frame);
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"P1"}));

    // A company chosen goes into the SQL instead.
    frame.AsignarTexto(QStringLiteral("ref_empresa"), QStringLiteral("2"));
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"P2"}));

    // A fresh frame leaves the company unchosen again, and with no companies for user 9 the query
    // gets a condition that is never true.
    Parametros.idUsuario = 9;   // a user without companies
    TQorValoresFrameListado otro;
    TQorHistoricoLineasMaestroDetalle ajena(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &otro);
    ajena.EjecutaConsulta(-1);
    EXPECT_TRUE(ajena.SConsulta.contains(QStringLiteral(" AND (1 = 2)")));
    EXPECT_EQ(ajena.Registros->RecordCount(), 0);
}

TEST_P(ListaLineas, TextosCalculados)
{
    struct Caso {
        int exportado, cobrado, vencimiento;
        const char *exportadoTexto, *cobradoTexto, *vencimientoTexto;
    };
    // exportado -1, 0, 1 and 2 read NO EXPORTABLE, PENDIENTE, PARCIAL and SI; cobrado 0 and 1 read
    // PENDIENTE and PARCIAL, while 2 shows fecha_cobro as dd/MM/yyyy; vencimiento 1 shows
    // fecha_vencimiento and 0 shows nothing.
    const Caso casos[] = {{-1, 0, 0, "NO EXPORTABLE", "PENDIENTE", ""},
                          {0, 1, 1, "PENDIENTE", "PARCIAL", "20/04/2026"},
                          {1, 2, 0, "PARCIAL", "15/03/2026", ""},
                          {2, 2, 1, "SI", "15/03/2026", "20/04/2026"}};
    int n = 0;
    for (const Caso &c : casos) {
        const int p = Documento(QStringLiteral("P%1").arg(++n));
        Cabecera(p, "exportado", c.exportado);
        Cabecera(p, "cobrado", c.cobrado);
        Cabecera(p, "vencimiento", c.vencimiento);
        Cabecera(p, "fecha_cobro", QStringLiteral("2026-03-15"));
        Cabecera(p, "fecha_vencimiento", QStringLiteral("2026-04-20"));
        Linea(p, "L");
    }
    TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &frame);
    // Sorting by code makes row i the document P(i+1), which lines rows up with casos[i].
    lista.OrdernarRegistros(QStringLiteral("codigo"), TQorOrdenRegistros::wvAscendente);
    lista.EjecutaConsulta(-1);
    ASSERT_EQ(lista.Registros->RecordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Record numbers start at 1.
        lista.Registros->SetRecNo(i + 1);
        EXPECT_EQ(lista.Registros->FieldByName("calc_descripcion_exportado").AsString(), QString::fromUtf8(casos[i].exportadoTexto)) << i;
        EXPECT_EQ(lista.Registros->FieldByName("calc_fechacobro").AsString(), QString::fromUtf8(casos[i].cobradoTexto)) << i;
        EXPECT_EQ(lista.Registros->FieldByName("calc_fechavencimiento").AsString(), QString::fromUtf8(casos[i].vencimientoTexto)) << i;
    }

    // Recurring invoices name their periodicity.
    TQorQuery q(Conexion());
    // calc_descripcion_situacion of a recurring invoice shows its periodicity's description.
    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("MENSUAL"));
    const int mensual = q.EjecutaInsert(QStringLiteral("periodicidades"));
    const int f = Documento("FP1", 1, "Cliente", "facturas_periodicas");
    Cabecera(f, "periodicidad", mensual, "facturas_periodicas");
    Linea(f, "L", "Cuota", "facturas_periodicas_lineas");
    TQorHistoricoLineasMaestroDetalle periodicas(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaPeriodica, &frame);
    periodicas.EjecutaConsulta(-1);
    ASSERT_TRUE(periodicas.Errores.isEmpty()) << periodicas.Errores.join('\n').toStdString();
    EXPECT_EQ(Columna(periodicas, "calc_descripcion_situacion"), (QStringList{"MENSUAL"}));
}

TEST_P(ListaLineas, TextoHostilEnCadaFiltroDeTextoEncuentraSoloLoQueCoincide)
{
    // Each text holds a character SQL can treat specially: %, _, a quote, ! or a closing
    // parenthesis.
    const QStringList hostiles{"50%", "a_b", "o'Bri", "x!y", "')OR 1--"};
    // Control -> header column (or line column) the text goes into.
    const QStringList cabecera{"codigo", "cliente_nombre", "cliente_cp", "cliente_direccion", "cliente_poblacion",
                               "cliente_provincia", "cliente_nif", "descripcion_cabecera", "proveedor_nombre"};
    QHash<QString, int> idDe;
    // "500", "axb" and "xzy" differ from "50%", "a_b" and "x!y" only at the special character, so
    // a filter that read it as a wildcard would return them too.
    for (const QString &t : hostiles + QStringList{"500", "axb", "xzy"}) {
        const int p = Documento(QStringLiteral("N-") + t);
        for (const QString &c : cabecera)
            Cabecera(p, c, QStringLiteral("V") + t);
        Linea(p, QStringLiteral("V-") + t, QStringLiteral("V-") + t);
        idDe.insert(t, p);
    }
    // The 9 header controls and 2 line controls, each tried with 5 texts, make 55 queries, and
    // each must find only the document built for its text.
    for (const QString &control : cabecera + QStringList{"codigo_linea", "descripcion_linea"}) {
        for (const QString &t : hostiles) {
            // A fresh frame for each query fills only one control.
            TQorValoresFrameListado f;
            f.AsignarTexto(control, t);
            TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &f);
            lista.EjecutaConsulta(-1);
            ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
            EXPECT_EQ(Columna(lista, "id"), QStringList{QString::number(idDe.value(t))})
                << control.toStdString() << " " << t.toStdString();
        }
    }
}

TEST_P(ListaLineas, NumeroDeReciboSinRepetirLineasYCondicionesDelPrograma)
{
    const int p = Documento("P1");
    const int l1 = Linea(p, "A");
    const int l2 = Linea(p, "B");
    const int p2 = Documento("P2");
    Linea(p2, "C");
    {
        // A receipt whose number only matches if % were a wildcard.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), p2);
        q.Campos.AddString(QStringLiteral("numero_documento"), QStringLiteral("R-70"));
        q.EjecutaInsert(QStringLiteral("presupuestos_recibos"));
    }
    // P gets two receipts with the same number, so a plain join on receipts would repeat each
    // line.
    for (const char *numero : {"R-7%", "R-7%"}) {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cabecera"), p);
        q.Campos.AddString(QStringLiteral("numero_documento"), QString::fromLatin1(numero));
        q.EjecutaInsert(QStringLiteral("presupuestos_recibos"));
    }
    // "7%" must match "R-7%" as a substring but not "R-70", which holds % as a literal.
    frame.AsignarTexto(QStringLiteral("numero_documento"), QStringLiteral("7%"));
    TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &frame);
    lista.BDesactivaTimerTotales = true;
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
    QStringList lineas = Columna(lista, "id_linea");
    lineas.sort();
    // Each of P's two lines shows once despite the two matching receipts.
    EXPECT_EQ(lineas, (QStringList{QString::number(l1), QString::number(l2)}));
    // Two lines of one document: one document in the count.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("1"));

    // The picker's conditions: converted lines in SQL, lines taken in memory.
    frame.Quitar(QStringLiteral("numero_documento"));
    TQorQuery q(Conexion());
    // Line C gets destino 5 and is dropped by the SQL condition, while line A is dropped in memory
    // by the internal filter on l1.
    q.EjecutarConsulta(QStringLiteral("UPDATE presupuestos_lineas SET destino = 5 WHERE codigo = 'C'"));
    lista.SQLExterna = QStringLiteral(" AND destino <= 0 ");
    lista.SQLFiltrosInternos = QStringLiteral(" id_linea <> %1").arg(l1);
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(Columna(lista, "codigo_linea"), (QStringList{"B"}));
    // Only B remains and it belongs to P, so the document count stays 1.
    EXPECT_EQ(lista.ObtenerValorTotal(QStringLiteral("id")), QStringLiteral("1"));
    // Clearing the internal filter and reapplying filters over the loaded rows brings A back
    // without a new query, giving A and B while C stays out through the SQL.
    lista.SQLFiltrosInternos.clear();
    lista.EjecutaFiltros(false);
    EXPECT_EQ(lista.Registros->RecordCount(), 2);
}

TEST_P(ListaLineas, UnTipoSinTablaNoConsultaNada)
{
    // wvMDPedido has no table for this list, so no SQL is built, no error is recorded and no rows
    // come back.
    TQorHistoricoLineasMaestroDetalle lista(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPedido, &frame);
    lista.EjecutaConsulta(-1);
    EXPECT_TRUE(lista.SConsulta.isEmpty());
    EXPECT_TRUE(lista.Errores.isEmpty());
    EXPECT_EQ(lista.Registros->RecordCount(), 0);
}

TEST_P(ListaLineas, ColumnasDelListadoImpresoDeLasFacturas)
{
    // The tax name set here appears in the fifth column's title.
    Parametros.Impuesto = QStringLiteral("IVA");
    TQorHistoricoLineasMaestroDetalle facturas(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta, &frame);
    QStringList filas;
    TQorMemTable *t = facturas.KMemImpresoListados;
    for (t->First(); !t->Eof(); t->Next())
        filas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(t->FieldByName("columna").AsString(), t->FieldByName("campo").AsString(),
                          t->FieldByName("descripcion").AsString(), t->FieldByName("ancho").AsString(),
                          t->FieldByName("ancho_fijo").AsString(), t->FieldByName("alineado").AsString());
    // Each row holds the column, field, title, width, fixed-width flag and alignment, and the
    // widths are printed with a decimal comma.
    EXPECT_EQ(filas, (QStringList{"1 fecha Fecha 25,00 S C", "2 codigo Número 25,00 S I", "3 cliente_nombre Cliente 40,00 N I",
                                  "4 importe_bruto Importe Base 25,00 S D", "5 importe_iva Importe IVA 20,00 S D",
                                  "6 importe_neto Importe Neto 25,00 S D"}));
    // The other kinds print no columns of their own.
    TQorHistoricoLineasMaestroDetalle presupuestos(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDPresupuesto, &frame);
    EXPECT_EQ(presupuestos.KMemImpresoListados->RecordCount(), 0);
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaLineas);
