// The automatic-invoicing list: its kinds, filters, the selection it hands
// to the conversion, and invoicing the ticked rows.

#include "PruebaBaseDatos.h"
#include "QorClasesBase.h"
#include "QorDatosExportacion.h"
#include "QorFrameListado.h"
#include "QorGestorExportaciones.h"
#include "QorHFacturacionAutomatica.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;

// Checks the automatic-invoicing list against a schema built for each test. Each case inserts
// quotes, delivery notes and recurring invoices, builds one list on the shared filter frame, then
// reruns EjecutaConsulta after changing the frame or the Mostrar* flags, and reads the rows back
// as "kind code state" through Filas. CrearSeleccionAFacturar turns the ticked rows into a
// selection, and TQorGestorExportaciones converts that selection into sales invoices. SetUp leaves
// the frame on the defaults every case starts from: all companies, pending or partly converted
// states, dates up to 2030-01-01.
TEST(FacturacionAutomatica, CodigosDeLosTipos)
{
    EXPECT_EQ(TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(QStringLiteral("ALBARÁN")), 3);
    // Leading and trailing spaces and letter case do not change the code, so " presupuesto " maps
    // like an exact upper-case name.
    EXPECT_EQ(TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(QStringLiteral(" presupuesto ")), 2);
    EXPECT_EQ(TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(QStringLiteral("FACTURA PERIODICA")), 4);
    // A plain invoice is not one of the kinds this list shows, and it gets 0.
    EXPECT_EQ(TQorHistoricoFacturacionAutomatica::CodigoTipoRegistro(QStringLiteral("FACTURA")), 0);
}

// The schema has 20 fixed tables plus each of the 9 document tables with 5 suffixes, which adds 45
// more.
QStringList TablasDocumentosHFacturacionAutomatica()
{
    QStringList tablas{"empresas", "usuarios_empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos",
                       "clientes", "proveedores", "almacenes", "locales_mesas", "usuarios", "usuarios_permisos",
                       "articulos", "articulos_stock", "tallas", "colores", "tipo_pagos", "periodicidades",
                       "cajas_diarias"};
    for (const char *t : {"presupuestos", "albaranes", "facturas", "partes", "facturas_periodicas", "albaranes_gastos",
                          "facturas_gastos", "gastos_periodicos", "movimientos_almacenes"})
        for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
            tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
    return tablas;
}

class PruebaFacturacionAutomatica : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // A skipped backend or a failed base setup leaves nothing to build on, so the rest of
        // SetUp is not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(TablasDocumentosHFacturacionAutomatica());
        // This is a single default 21,00 tax valid from 2000 to 2040, so every document dated 2024
        // falls inside its range.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("21,00"));
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2040, 12, 31));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), 1);
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        // User 3 is linked only to company 2, and company 5 exists so that a document of another
        // company can be shown to stay out.
        Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')");
        Ejecutar("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES "
                 "(2, 'Tienda', 2, 2), (5, 'Ajena', 2, 2)");
        Ejecutar("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (3, 2)");
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')");
        // Lists get contexto_.get(), so the context must outlive every list a test builds.
        contexto_ = std::make_unique<TQorParametros>();
        contexto_->Conexion = Conexion();
        // The driver name follows the backend the fixture is running on, MySQL or SQLite.
        contexto_->DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
        contexto_->idUsuario = 3;
        contexto_->idEmpresa = 2;
        // "-TODAS-" with -1 leaves the company unchosen, so the list keeps to the user's companies
        // and A3 of company 5 never shows.
        frame_.AsignarCombo(QStringLiteral("ref_empresa"), QStringLiteral("-TODAS-"), -1, false);
        Estado("0", "1");   // "PENDIENTE": pending and partly converted
        // This is the default upper date limit; tests move it or switch it off.
        frame_.AsignarFecha(QStringLiteral("hastafecha"), QDate(2030, 1, 1));
    }

    void Ejecutar(const char *sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QString::fromUtf8(sql), valores);
    }
    // Both state controls are read on the list's next query; for example, Estado("2", "") keeps
    // only converted rows.
    void Estado(const char *exportado, const char *exportado2)
    {
        frame_.AsignarTexto(QStringLiteral("exportado"), QString::fromLatin1(exportado));
        frame_.AsignarTexto(QStringLiteral("exportado_2"), QString::fromLatin1(exportado2));
    }

    // A document with one line of `cantidad` units at 10,00 + 21 %.
    int Documento(const QString &tabla, const QString &codigo, QDate fecha, int exportado = 0, int finalizado = 0,
                  const QString &cliente = QStringLiteral("Ana"), int empresa = 2, int cantidad = 1)
    {
        // 10,00 plus 21 % is 12,10 per unit, so cantidad 3 gives 36,30 as both the net amount and
        // the amount still to convert.
        const double neto = cantidad * 12.10;
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), 10);
        q.Campos.AddInteger(QStringLiteral("ref_serie"), 1);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), cliente);
        q.Campos.AddInteger(QStringLiteral("exportado"), exportado);
        q.Campos.AddInteger(QStringLiteral("finalizado"), finalizado);
        q.Campos.AddString(QStringLiteral("importe_neto"), FormatearNumero(2, neto));
        q.Campos.AddString(QStringLiteral("importe_pendiente_exportar"), FormatearNumero(2, neto));
        // The header id becomes ref_cabecera of the document's single line and is what callers get
        // back.
        const int id = q.EjecutaInsert(tabla);
        TQorQuery l(Conexion());
        l.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
        l.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("ART"));
        l.Campos.AddString(QStringLiteral("cantidad"), QString::number(cantidad));
        l.Campos.AddString(QStringLiteral("importe_unidad"), QStringLiteral("10,00"));
        l.Campos.AddString(QStringLiteral("porcentaje_impuesto"), QStringLiteral("21,00"));
        l.Campos.AddInteger(QStringLiteral("facturar"), 1);
        l.EjecutaInsert(tabla + QStringLiteral("_lineas"));
        return id;
    }

    std::unique_ptr<TQorHistoricoFacturacionAutomatica> Lista()
    {
        // The list keeps pointers to contexto_ and frame_, so frame changes made after this call
        // reach its next EjecutaConsulta.
        auto lista = std::make_unique<TQorHistoricoFacturacionAutomatica>(nullptr, contexto_.get(), &frame_);
        return lista;
    }

    // "tipo_registro codigo estado" of the visible rows, in order.
    static QStringList Filas(TQorHistoricoFacturacionAutomatica &lista)
    {
        QStringList filas;
        TQorMemTable &r = *lista.Registros;
        // The loop leaves the cursor of Registros past the last row, so callers that need a row
        // Locate it again.
        for (r.First(); !r.Eof(); r.Next())
            filas << r.FieldByName(QStringLiteral("tipo_registro")).AsString() + QLatin1Char(' ') +
                         r.FieldByName(QStringLiteral("codigo")).AsString() + QLatin1Char(' ') +
                         r.FieldByName(QStringLiteral("calc_descripcion_exportado")).AsString();
        return filas;
    }

    std::unique_ptr<TQorParametros> contexto_;
    TQorValoresFrameListado frame_;
};

// Under the defaults FP2 is out as finished, A2 as converted and A3 as another company's, which
// leaves FP1, A1 and P1, newest date first.
TEST_P(PruebaFacturacionAutomatica, LosTresTiposPendientesNuncaUnaPeriodicaTerminada)
{
    Documento(QStringLiteral("presupuestos"), QStringLiteral("P1"), QDate(2024, 6, 1));
    Documento(QStringLiteral("facturas_periodicas"), QStringLiteral("FP1"), QDate(2024, 6, 3));
    Documento(QStringLiteral("facturas_periodicas"), QStringLiteral("FP2"), QDate(2024, 6, 4), 0, 1);   // finished
    Documento(QStringLiteral("albaranes"), QStringLiteral("A1"), QDate(2024, 6, 2), 1);
    Documento(QStringLiteral("albaranes"), QStringLiteral("A2"), QDate(2024, 6, 5), 2);                 // converted
    Documento(QStringLiteral("albaranes"), QStringLiteral("A3"), QDate(2024, 6, 6), 0, 0, "Ana", 5);   // other company

    auto lista = Lista();
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(Filas(*lista), QStringList({"FACTURA PERIODICA FP1 PENDIENTE", "ALBARÁN A1 PARCIAL",
                                          "PRESUPUESTO P1 PENDIENTE"}));

    struct Caso {
        bool presupuestos, periodicas, albaranes;
        int filas;
    };
    // Each flag hides only its own kind: quotes alone leave P1, recurring invoices with delivery
    // notes leave FP1 and A1, and no flag leaves nothing.
    for (const Caso &c : {Caso{true, false, false, 1}, Caso{false, true, true, 2}, Caso{false, false, false, 0}}) {
        lista->MostrarPresupuestos = c.presupuestos;
        lista->MostrarFacturasPeriodicas = c.periodicas;
        lista->MostrarAlbaranes = c.albaranes;
        lista->EjecutaConsulta(-1);
        EXPECT_EQ(lista->Registros->RecordCount(), c.filas) << c.presupuestos << c.periodicas << c.albaranes;
    }
    lista->MostrarPresupuestos = lista->MostrarFacturasPeriodicas = lista->MostrarAlbaranes = true;

    Estado("2", "");   // "SI"
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(Filas(*lista), QStringList({"ALBARÁN A2 SI"}));
    Estado("", "");    // "-TODOS-"
    // Only A1 (06-02) and P1 (06-01) are on or before 06-02; FP1 and A2 are later.
    frame_.AsignarFecha(QStringLiteral("hastafecha"), QDate(2024, 6, 2));
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(Filas(*lista), QStringList({"ALBARÁN A1 PARCIAL", "PRESUPUESTO P1 PENDIENTE"}));
    frame_.AsignarFecha(QStringLiteral("hastafecha"), QDate(2024, 6, 2), false);   // no upper limit
    lista->EjecutaConsulta(-1);
    // With no date limit and every state the list holds P1, FP1, A1 and A2; the finished FP2 and
    // A3 of company 5 still stay out.
    EXPECT_EQ(lista->Registros->RecordCount(), 4);
}

// A customer-name text must give the same rows from a fresh query and from EjecutaFiltros(true)
// over the rows already loaded.
TEST_P(PruebaFacturacionAutomatica, LosTextosFiltranEnMemoriaSinTocarLaConsulta)
{
    Documento(QStringLiteral("albaranes"), QStringLiteral("A1"), QDate(2024, 6, 1), 0, 0, QStringLiteral("O'Brien"));
    Documento(QStringLiteral("presupuestos"), QStringLiteral("P1"), QDate(2024, 6, 2), 0, 0, QStringLiteral("Ana 100%"));
    Documento(QStringLiteral("presupuestos"), QStringLiteral("P2"), QDate(2024, 6, 3), 0, 0, QStringLiteral("Ana 1000"));
    auto lista = Lista();
    // "100%" must match "Ana 100%" but not "Ana 1000", so % is literal; the quoted SQL text
    // matches no name; "ana" matches both Ana documents whatever the case, newest first.
    const std::pair<const char *, QStringList> casos[] = {
        {"O'Brien", {"ALBARÁN A1 PENDIENTE"}},
        {"' OR 1=1 --", {}},
        {"100%", {"PRESUPUESTO P1 PENDIENTE"}},
        {"ana", {"PRESUPUESTO P2 PENDIENTE", "PRESUPUESTO P1 PENDIENTE"}},
    };
    for (const auto &[texto, filas] : casos) {
        frame_.AsignarTexto(QStringLiteral("cliente_nombre"), QString::fromUtf8(texto));
        lista->EjecutaConsulta(-1);
        EXPECT_EQ(Filas(*lista), filas) << texto;
        lista->EjecutaFiltros(true);
        EXPECT_EQ(Filas(*lista), filas) << texto;
    }
}

// A quote and a delivery note may have the same id: a tick is kept through
// the queries by kind and id, so it stays on the document ticked, also when a
// query left it out for a while; once sent to the conversion, none stays.
TEST_P(PruebaFacturacionAutomatica, LaMarcaSigueAlDocumentoMarcadoPorTipoEId)
{
    const int albaran = Documento(QStringLiteral("albaranes"), QStringLiteral("A1"), QDate(2024, 6, 1));
    const int presupuesto = Documento(QStringLiteral("presupuestos"), QStringLiteral("P1"), QDate(2024, 6, 2));
    // Fresh tables give both first documents the same id, and without that the test could not tell
    // tracking by kind and id from tracking by id alone.
    ASSERT_EQ(albaran, presupuesto);
    auto lista = Lista();
    lista->EjecutaConsulta(-1);
    // Only the quote is ticked, through an edit and post on its row.
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("P1")));
    lista->Registros->Edit();
    lista->Registros->FieldByName(QStringLiteral("seleccionado")).SetAsInteger(1);
    lista->Registros->Post();
    const auto marcadas = [&] {
        QStringList codigos;
        TQorMemTable &r = *lista->Registros;
        for (r.First(); !r.Eof(); r.Next())
            if (r.FieldByName(QStringLiteral("seleccionado")).AsInteger() == 1)
                codigos << r.FieldByName(QStringLiteral("codigo")).AsString();
        return codigos;
    };

    lista->EjecutaConsulta(-1);
    EXPECT_EQ(marcadas(), QStringList{"P1"});
    // Hiding quotes drops the ticked row; showing them again must bring the tick back.
    lista->MostrarPresupuestos = false;
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(marcadas(), QStringList());
    lista->MostrarPresupuestos = true;
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(marcadas(), QStringList{"P1"});

    // OlvidarMarcas clears both the visible ticks and the remembered ones.
    lista->OlvidarMarcas();
    EXPECT_EQ(marcadas(), QStringList());
    lista->EjecutaConsulta(-1);
    EXPECT_EQ(marcadas(), QStringList());
}

TEST_P(PruebaFacturacionAutomatica, TresMarcadasDanTresFacturasDeSusImportesPendientes)
{
    // Quantities 1 to 4 give the amounts 12,10, 24,20, 36,30 and 48,40.
    Documento(QStringLiteral("albaranes"), QStringLiteral("A1"), QDate(2024, 6, 1), 0, 0, "Ana", 2, 1);
    Documento(QStringLiteral("albaranes"), QStringLiteral("A2"), QDate(2024, 6, 2), 0, 0, "Ana", 2, 2);
    Documento(QStringLiteral("presupuestos"), QStringLiteral("P1"), QDate(2024, 6, 3), 0, 0, "Ana", 2, 3);
    Documento(QStringLiteral("presupuestos"), QStringLiteral("P2"), QDate(2024, 6, 4), 0, 0, "Ana", 2, 4);
    auto lista = Lista();
    lista->EjecutaConsulta(-1);
    ASSERT_EQ(lista->Registros->RecordCount(), 4);
    // Nothing ticked yields no selection at all.
    EXPECT_EQ(lista->CrearSeleccionAFacturar(), nullptr);   // nothing ticked

    // After ticking all four and unticking P2, the selection holds 3 documents worth 12,10 + 24,20
    // + 36,30 = 72,60.
    lista->MarcarTodosLosRegistros(true);
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("codigo"), QStringLiteral("P2")));
    lista->Registros->Edit();
    lista->Registros->FieldByName(QStringLiteral("seleccionado")).SetAsInteger(0);
    lista->Registros->Post();

    auto seleccion = lista->CrearSeleccionAFacturar();
    ASSERT_NE(seleccion, nullptr);
    EXPECT_EQ(seleccion->NumeroRegistros, 3);
    EXPECT_EQ(seleccion->Importe_A_Exportar, QStringLiteral("72,60"));
    // For this mix of delivery notes and quotes the selection allows sales invoices but neither
    // sales delivery notes nor expense invoices, and it picks sales invoices as the destination.
    EXPECT_TRUE(seleccion->DestinosPermitidos.FacturaVenta);
    EXPECT_FALSE(seleccion->DestinosPermitidos.AlbaranVenta || seleccion->DestinosPermitidos.FacturaGasto);
    EXPECT_EQ(seleccion->Destino, TMD::wvMDFacturaVenta);

    TQorGestorExportaciones gestor(nullptr, contexto_.get());
    gestor.Tipo_Fecha = 0;
    ASSERT_TRUE(gestor.IniciarProcesoExportacion(seleccion.get()));
    // Waits for the process started above before the errors and the invoices are read.
    gestor.Esperar();
    EXPECT_TRUE(gestor.SErrores.isEmpty()) << gestor.SErrores.toStdString();
    EXPECT_TRUE(gestor.ErroresDocumentos.isEmpty()) << gestor.ErroresDocumentos.join('\n').toStdString();
    TQorQuery q(Conexion());
    // Each ticked document becomes its own invoice with its own pending amount, read here in
    // numbering order.
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT importe_neto FROM facturas ORDER BY numero")));
    QStringList importes;
    for (q.First(); !q.Eof(); q.Next())
        importes << q.FieldByName(QStringLiteral("importe_neto")).AsString();
    EXPECT_EQ(importes, QStringList({"12,10", "24,20", "36,30"}));
}

}  // namespace

// Every TEST_P of the fixture runs once for each database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(PruebaFacturacionAutomatica);
