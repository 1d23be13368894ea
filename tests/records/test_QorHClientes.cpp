// The customer list's own: its statement and the program's condition, the
// row kept after a new query, the filters bound to the query without a
// screen, the validation states, marks, the count with the validation and
// the timer, and a customer with documents kept. What it shares with the
// supplier list is in test_QorHTerceros.cpp.
#include "ClientesDePrueba.h"
#include "FilasDePrueba.h"
#include "QorFrameListado.h"
#include "QorHClientes.h"
#include "QorMemTable.h"

#include <QStringList>
#include <QTest>

namespace {

class ListaClientes : public PruebaClientes {
protected:
    void SetUp() override
    {
        PruebaClientes::SetUp();
        // When the base setup was skipped or failed fatally, the fixture stops before touching the
        // frame. Otherwise it adds an empty edTotalRegistros control, so the list has a control to
        // write its record count into and the tests can read it back with frame.Texto.
        if (IsSkipped() || HasFatalFailure())
            return;
        frame.AsignarTexto(QStringLiteral("edTotalRegistros"), QString());
    }

    // The names of the rows shown, in order.
    static QStringList Nombres(TQorHClientes &lista) { return ValoresColumna(lista.Registros, QStringLiteral("nombre")); }

    // Holds the listing controls by name: AsignarTexto and AsignarCombo set what the list reads as
    // filters, and Texto reads what the list writes back, such as the count.
    TQorValoresFrameListado frame;
};

} // namespace

TEST_P(ListaClientes, LaConsultaTomaLasColumnasDeLaListaYLaCondicionDelPrograma)
{
    // Two customers named Beta are inserted so that the id tie-breaker in the ORDER BY is visible
    // in the result.
    InsertarCliente(QStringLiteral("Beta"));
    InsertarCliente(QStringLiteral("Alfa"));
    const int b2 = InsertarCliente(QStringLiteral("Beta"));
    InsertarCliente(QStringLiteral("Gamma"));
    TQorHClientes lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);

    // The statement opens with WHERE 1 = 1 so that every later condition can be appended with a
    // leading AND. Ordering by nombre and then id keeps rows with equal names in insertion order.
    EXPECT_EQ(lista.SConsulta,
              QStringLiteral(" SELECT clientes.id as id, clientes.seleccionado as seleccionado, clientes.nombre as nombre, "
                             "clientes.nombre_fiscal as nombre_fiscal, clientes.nif as nif, clientes.direccion as direccion, "
                             "clientes.poblacion as poblacion, clientes.provincia as provincia, clientes.cp as cp, "
                             "clientes.web as web, clientes.email as email, clientes.tel1 as tel1, clientes.tel2 as tel2, "
                             "clientes.fax as fax, clientes.ref_tarifa as ref_tarifa  FROM clientes WHERE 1 = 1  "
                             " ORDER BY nombre ASC, id ASC"));
    // Both Betas appear, the first-inserted first, because id ascending breaks the tie on nombre.
    EXPECT_EQ(Nombres(lista), (QStringList{"Alfa", "Beta", "Beta", "Gamma"}));

    // The program's own condition goes into the WHERE, before the order.
    lista.BOrdenAscendente = false;
    // The condition starts with AND because it is appended after WHERE 1 = 1. Its :fuera
    // placeholder is filled from ValoresSQLExterna instead of being written into the text.
    lista.SQLExterna = QStringLiteral(" AND clientes.id <> :fuera ");
    lista.ValoresSQLExterna = {{QStringLiteral("fuera"), b2}};
    lista.EjecutaConsulta(-1);
    // Descending order with the second Beta excluded: Gamma, then the remaining Beta, then Alfa.
    EXPECT_EQ(Nombres(lista), (QStringList{"Gamma", "Beta", "Alfa"}));
}

TEST_P(ListaClientes, UnaNuevaConsultaVuelveAlClienteQueEstabaSeleccionado)
{
    InsertarCliente(QStringLiteral("Alfa"));
    const int beta = InsertarCliente(QStringLiteral("Beta"));
    TQorHClientes lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    // Locate moves the current row to Beta, which is the row the next query has to return to.
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), beta));
    // Aaron sorts before Beta, so Beta moves from row 2 to row 3. The list therefore has to find
    // it again by id, not by position.
    InsertarCliente(QStringLiteral("Aaron"));
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(lista.IdRegistroActual(), beta);
    // The column set follows the current row.
    EXPECT_EQ(lista.Campos->nombre.SValor, QStringLiteral("Beta"));

    // Deleting the selected customer leaves no row to return to, so the list must fall back to
    // another row.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM clientes WHERE id = :id"), {{QStringLiteral("id"), beta}});
    lista.EjecutaConsulta(-1);
    // With the previous row gone, RecNo counts from 1, so the current row becomes the first one,
    // Aaron.
    EXPECT_EQ(lista.Registros->RecNo(), 1);
    EXPECT_EQ(lista.Campos->nombre.SValor, QStringLiteral("Aaron"));
}

TEST_P(ListaClientes, SinPantallaLosFiltrosDeNombreYNIFVanEnlazadosALaConsulta)
{
    const int ana = InsertarCliente(QStringLiteral("Ana López"), QStringLiteral("11111111H"), 1, QStringLiteral("Soria"));
    InsertarCliente(QStringLiteral("Descuento 50%"), QStringLiteral("B_123"));
    InsertarCliente(QStringLiteral("Descuento 500"), QStringLiteral("B0123"));

    // As the web service asks for customers.
    const auto Buscar = [this](int id, const QString &nif, const QString &nombre) {
        // A null frame builds the list as a caller with no screen would. BCalcularTotales is set
        // off, so no count query runs after the search.
        TQorHClientes lista(nullptr, &Parametros, nullptr);
        lista.BCalcularTotales = false;
        // The id filter is used only for a positive id. The other calls pass -1, which leaves it
        // inactive.
        if (id > 0) {
            lista.Filtros->id.IValor = id;
            lista.Filtros->id.BActivo = true;
        }
        // Each text is trimmed before use, and its filter is active only when something remains. A
        // blank or all-space argument therefore never restricts the rows.
        lista.Filtros->nif.SValor = nif.trimmed();
        lista.Filtros->nif.BActivo = !nif.trimmed().isEmpty();
        lista.Filtros->nombre.SValor = nombre.trimmed();
        lista.Filtros->nombre.BActivo = !nombre.trimmed().isEmpty();
        // This puts the nif and nombre filters into the query itself instead of applying them to
        // the rows in memory, which is the path a screenless caller needs.
        lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nif"));
        lista.Filtros->AsignarComoFiltroInterno(false, QStringLiteral("nombre"));
        lista.EjecutaConsulta(-1);
        // The typed texts travel as bound values, never inside the statement.
        for (const QString &texto : {nif.trimmed(), nombre.trimmed()}) {
            if (!texto.isEmpty()) {
                EXPECT_FALSE(lista.SConsulta.contains(texto, Qt::CaseInsensitive)) << lista.SConsulta.toStdString();
            }
        }
        QStringList filas;
        // Each row becomes nombre/nif/poblacion. An empty poblacion still leaves a trailing slash,
        // as in the expected Descuento rows.
        for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
            filas << lista.Campos->nombre.SValor + QLatin1Char('/') + lista.Campos->nif.SValor + QLatin1Char('/') +
                         lista.Campos->poblacion.SValor;
        return filas;
    };
    // The id filter alone finds Ana, and her poblacion Soria comes back in the row.
    EXPECT_EQ(Buscar(ana, QString(), QString()), QStringList{"Ana López/11111111H/Soria"});
    // The text " 50% " is trimmed to 50%. The percent sign is matched literally, so Descuento 500
    // is not found.
    EXPECT_EQ(Buscar(-1, QString(), QStringLiteral(" 50% ")), QStringList{"Descuento 50%/B_123/"});
    // b_ matches B_123 without regard to case. The underscore is literal, so B0123 does not match.
    EXPECT_EQ(Buscar(-1, QStringLiteral("b_"), QString()), QStringList{"Descuento 50%/B_123/"});
    // Quote-laden texts are searched as plain characters and match no name or NIF. The count at
    // the end confirms that the table still holds all three rows.
    EXPECT_EQ(Buscar(-1, QString(), QStringLiteral("x' OR '1'='1")), QStringList{});
    EXPECT_EQ(Buscar(-1, QStringLiteral("'; DROP TABLE clientes; --"), QString()), QStringList{});
    // descuento matches both discount customers as a case-insensitive substring of the name.
    EXPECT_EQ(Buscar(-1, QString(), QStringLiteral("descuento")).size(), 2);
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 3);
}

TEST_P(ListaClientes, ElEstadoDeValidacionFiltraEnLaConsultaYTodosIncluyeLosNuncaValidados)
{
    InsertarCliente(QStringLiteral("Validado"), QString(), 1);
    InsertarCliente(QStringLiteral("Pendiente"), QString(), 0);
    // A validado of -1 is neither SI (1) nor PENDIENTE (0). Only the unfiltered case can show it.
    InsertarCliente(QStringLiteral("Del servicio web"), QString(), -1);
    TQorHClientes lista(nullptr, &Parametros, &frame);
    struct Caso {
        QString Texto;
        int Id;
        bool Filtra;
        QStringList Filas;
    };
    // Each case gives the combo text, its id, whether it filters, and the expected names in name
    // order.
    const QVector<Caso> casos = {
        {QStringLiteral("SI"), 1, true, {"Validado"}},
        {QStringLiteral("PENDIENTE"), 0, true, {"Pendiente"}},
        {QStringLiteral("-TODOS-"), -1, false, {"Del servicio web", "Pendiente", "Validado"}},
    };
    for (const Caso &caso : casos) {
        frame.AsignarCombo(QStringLiteral("validado"), caso.Texto, caso.Id, caso.Filtra);
        lista.EjecutaConsulta(-1);
        EXPECT_EQ(Nombres(lista), caso.Filas) << caso.Texto.toStdString();
        EXPECT_EQ(lista.SConsulta.contains(QStringLiteral("clientes.validado =")), caso.Filtra);
    }
}

TEST_P(ListaClientes, ElTotalCuentaLosClientesQueDejanPasarTodosLosFiltros)
{
    InsertarCliente(QStringLiteral("Ana"), QString(), 1);
    InsertarCliente(QStringLiteral("Mariana"), QString(), 0);
    InsertarCliente(QStringLiteral("Pedro"), QString(), 1);
    TQorHClientes lista(nullptr, &Parametros, &frame);
    // With the timer disabled, the count is written as soon as the query ends, so edTotalRegistros
    // can be checked right away.
    lista.BDesactivaTimerTotales = true;
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("3"));

    // ana is applied in memory by EjecutaFiltros and matches Ana and Mariana, so the count follows
    // it down to 2.
    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("ana"));
    lista.EjecutaFiltros(true);
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("2"));

    // SI on validado goes into the query. Only Ana passes both it and the name filter, because
    // Mariana has validado 0.
    frame.AsignarCombo(QStringLiteral("validado"), QStringLiteral("SI"), 1);
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(lista.Registros->RecordCount(), 1);
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("1"));

    // With the timer, the count arrives 300 ms later.
    lista.BDesactivaTimerTotales = false;
    frame.AsignarTexto(QStringLiteral("nombre"), QString());
    frame.AsignarCombo(QStringLiteral("validado"), QStringLiteral("-TODOS-"), -1, false);
    lista.EjecutaConsulta(-1);
    // With the timer enabled, the query arms a 300 ms single run that computes the count later.
    EXPECT_TRUE(lista.TimerCargaCamposLinea->isActive());
    EXPECT_EQ(lista.TimerCargaCamposLinea->interval(), 300);
    // qWaitFor keeps processing events for up to 10 s until no totals are pending. After that, the
    // count with both filters cleared is 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lista.TotalesPendientes(); }, 10000));
    EXPECT_EQ(frame.Texto(QStringLiteral("edTotalRegistros")), QStringLiteral("3"));
}

TEST_P(ListaClientes, MarcarTodosMarcaSoloLoQueElFiltroMuestraYSoloEnMemoria)
{
    InsertarCliente(QStringLiteral("Ana"));
    InsertarCliente(QStringLiteral("Mariana"));
    const int pedro = InsertarCliente(QStringLiteral("Pedro"));
    TQorHClientes lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), pedro));
    // Pedro is marked directly in the in-memory rows before any filter, so his mark comes from
    // outside MarcarTodosLosRegistros.
    lista.Registros->Edit();
    lista.Registros->FieldByName(QStringLiteral("seleccionado")).SetAsInteger(1);
    lista.Registros->Post();

    // The filter ana shows only Ana and Mariana.
    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("ana"));
    lista.EjecutaFiltros(true);
    lista.Registros->SetRecNo(2);
    // Marking walks the shown rows and then restores the current row, which is 2 here.
    lista.MarcarTodosLosRegistros(true);
    EXPECT_EQ(lista.Registros->RecNo(), 2);   // the row that was current
    // Clearing and marking again leaves the shown rows marked and Pedro's earlier mark untouched.
    lista.MarcarTodosLosRegistros(false);
    lista.MarcarTodosLosRegistros(true);

    frame.AsignarTexto(QStringLiteral("nombre"), QString());
    lista.EjecutaFiltros(true);
    QStringList marcas;
    for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
        marcas << lista.Registros->FieldByName(QStringLiteral("nombre")).AsString() + QLatin1Char('=') +
                      lista.Registros->FieldByName(QStringLiteral("seleccionado")).AsString();
    // All three rows are marked: Ana and Mariana by the call, and Pedro by the earlier edit.
    EXPECT_EQ(marcas, (QStringList{"Ana=1", "Mariana=1", "Pedro=1"}));

    // Hidden rows keep theirs when the shown ones are cleared; the table never sees a mark.
    frame.AsignarTexto(QStringLiteral("nombre"), QStringLiteral("pedro"));
    lista.EjecutaFiltros(true);
    // Only Pedro is shown, so only his mark is cleared. The database count is 0 because marks are
    // never written to the clientes table.
    lista.MarcarTodosLosRegistros(false);
    EXPECT_EQ(Contar(QStringLiteral("clientes WHERE seleccionado <> 0")), 0);
    // After the new query, the marks still in memory win over the table's seleccionado column: Ana
    // 1, Mariana 1, Pedro 0.
    lista.EjecutaConsulta(-1);
    frame.AsignarTexto(QStringLiteral("nombre"), QString());
    lista.EjecutaFiltros(true);
    marcas.clear();
    for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
        marcas << lista.Registros->FieldByName(QStringLiteral("seleccionado")).AsString();
    EXPECT_EQ(marcas, (QStringList{"1", "1", "0"}));   // a new query keeps the user's marks, not the table's
}

TEST_P(ListaClientes, MarcarTodosRecorreCadaFilaAunqueLaListaEsteOrdenadaPorLaMarca)
{
    for (const char *nombre : {"A", "B", "C", "D", "E"})
        InsertarCliente(QString::fromLatin1(nombre));
    TQorHClientes lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);
    // Sorting on seleccionado means each mark changes a row's place in the order. The sum of 5
    // shows that every one of the five rows still gets its mark.
    lista.OrdernarRegistros(QStringLiteral("seleccionado"), TQorOrdenRegistros::wvAscendente);
    lista.MarcarTodosLosRegistros(true);
    int marcadas = 0;
    for (lista.Registros->First(); !lista.Registros->Eof(); lista.Registros->Next())
        marcadas += lista.Registros->FieldByName(QStringLiteral("seleccionado")).AsInteger();
    EXPECT_EQ(marcadas, 5);
}

TEST_P(ListaClientes, UnClienteConDocumentosNoSeEliminaYElMensajeDicePorQue)
{
    const int conFactura = InsertarCliente(QStringLiteral("Con factura"));
    const int libre = InsertarCliente(QStringLiteral("Libre"));
    // The customer gets two invoices and one quote, giving the per-table counts the message must
    // show.
    for (const char *tabla : {"facturas", "facturas", "presupuestos"}) {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), conFactura);
        // EjecutaInsert returns the new row's id, so a value above 0 means the document was
        // inserted.
        ASSERT_GT(q.EjecutaInsert(QString::fromLatin1(tabla)), 0);
    }
    TQorHClientes lista(nullptr, &Parametros, &frame);
    lista.EjecutaConsulta(-1);

    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), conFactura));
    // EliminarRegistro returns an error text and an empty string on success. Here it must refuse
    // and explain why.
    const QString error = lista.EliminarRegistro();
    // The message quotes the customer's name and gives a count per table that holds documents:
    // facturas (2) and presupuestos (1).
    EXPECT_TRUE(error.contains(QStringLiteral("\"Con factura\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("facturas (2)"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("presupuestos (1)"))) << error.toStdString();
    // The refused deletion leaves the customer's row in the table.
    EXPECT_EQ(Columna(conFactura, QStringLiteral("nombre")), QStringLiteral("Con factura"));

    ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id"), libre));
    EXPECT_EQ(lista.EliminarRegistro(), QString());
    // The fixture's Columna gives <sin fila> when no row has that id, which shows that the free
    // customer was deleted.
    EXPECT_EQ(Columna(libre, QStringLiteral("nombre")), QStringLiteral("<sin fila>"));
    // The deleted row also leaves the in-memory list, and the linked invoices are untouched.
    EXPECT_EQ(Nombres(lista), QStringList{"Con factura"});
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 2);
}

TEST_P(ListaClientes, NadaSeConsultaMientrasLaListaEstaBloqueada)
{
    InsertarCliente(QStringLiteral("Ana"));
    TQorHClientes lista(nullptr, &Parametros, &frame);
    // While BBloquearConsulta is set, EjecutaConsulta builds no statement and loads no rows.
    // Clearing it lets the next call run normally.
    lista.BBloquearConsulta = true;
    lista.EjecutaConsulta(-1);
    EXPECT_TRUE(lista.SConsulta.isEmpty());
    EXPECT_EQ(lista.Registros->RecordCount(), 0);
    lista.BBloquearConsulta = false;
    lista.EjecutaConsulta(-1);
    EXPECT_EQ(lista.Registros->RecordCount(), 1);
}

// Each test above runs once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(ListaClientes);

