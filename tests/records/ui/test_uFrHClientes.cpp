// The customer list page: columns, filters as the user types, the
// validation state, marks, deletion, printing and mailing through their
// services (and the notice while they are missing), opening the customer page.
#include "PantallasClientesDePrueba.h"
#include "FilasDePrueba.h"
#include "EsperasDePrueba.h"
#include "QorComboBox.h"
#include "QorHClientes.h"
#include "QorImpresoListado.h"
#include "QorMemTable.h"
#include "QorServicioMailing.h"
#include "uFGClientes.h"
#include "uFrHClientes.h"
#include "uMuestraFrame.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// What the print service was handed.
struct ImpresoRecibido {
    // Bumped once per Ejecutar call, so 1 shows that a single print ran.
    int Llamadas = 0;
    QString Titulo;
    // Only the aliases of columns with BImprimir set, in the order the print data lists them.
    QStringList Columnas;
    QStringList Filas;
    // Count of footer totals received, compared against the list's own Totales.
    int Totales = 0;
    QString Cuenta;   // the footer's record count
};
// Shared between the service and the test bodies and outlives each test, so SetUp resets it.
ImpresoRecibido gImpreso;
// When set, Ejecutar reports failure, so the page shows Mensajes as a notification and Errores as
// a dialog.
bool gImpresoFalla = false;

// Print service that records what it is handed into gImpreso instead of printing anything.
class ImpresoDePrueba : public IQorImpresoListado {
public:
    // Moves the record set's cursor from First to Eof, so it reads the whole dataset it was given,
    // not just the current row.
    bool Ejecutar(const TQorDatosImpresoListado &datos) override
    {
        ++gImpreso.Llamadas;
        gImpreso.Titulo = datos.Titulo;
        for (const TQorCampo *c : datos.Columnas)
            if (c->BImprimir)
                gImpreso.Columnas << c->SAlias;
        // Filas keeps the dataset's row order; with a filter applied, only the rows that pass it
        // arrive here.
        for (datos.Registros->First(); !datos.Registros->Eof(); datos.Registros->Next())
            gImpreso.Filas << datos.Registros->FieldByName(QStringLiteral("nombre")).AsString();
        gImpreso.Totales = datos.Pie.size();
        // Only the total whose alias is "id" is kept as Cuenta; if several carry that alias, the
        // last one wins.
        for (const TQorCampoTotal &t : datos.Pie)
            if (t.SAlias == QLatin1String("id"))
                gImpreso.Cuenta = t.SValor;
        return !gImpresoFalla;
    }
    // Fixed texts; the failing case expects this one as the page's notification and the Errores
    // text as the message dialog.
    QStringList Mensajes() const override { return {QStringLiteral("Impresión cancelada")}; }
    QStringList Errores() const override { return {QStringLiteral("La impresora no responde")}; }
};

// The four field names the page passed, and the addresses of the rows it saw as marked.
struct MailingRecibido {
    QStringList Argumentos;
    QStringList Marcados;
};
MailingRecibido gMailing;
// Makes the load report failure and gives SErrores a text.
bool gMailingFalla = false;

class MailingDePrueba : public IQorGestorMailing {
public:
    // Records the field names in call order, then walks the table from First to Eof and keeps the
    // address field of each row whose selection field is exactly 1.
    bool CargarListaDestinosDesdeDataSet(TQorMemTable *tabla, const QString &campoId, const QString &campoSeleccion,
                                         const QString &campoNombre, const QString &campoDireccion) override
    {
        gMailing.Argumentos = {campoId, campoSeleccion, campoNombre, campoDireccion};
        for (tabla->First(); !tabla->Eof(); tabla->Next())
            if (tabla->FieldByName(campoSeleccion).AsInteger() == 1)
                gMailing.Marcados << tabla->FieldByName(campoDireccion).AsString();
        return !gMailingFalla;
    }
    QStringList SAvisos() const override { return {QStringLiteral("No ha seleccionado ningún destino")}; }
    // Empty unless gMailingFalla is set, and then it holds the text the failing case expects as a
    // dialog.
    QStringList SErrores() const override { return gMailingFalla ? QStringList{QStringLiteral("Fallo de prueba")} : QStringList{}; }
};

// Each test starts with no print or mailing service: both are unregistered in SetUp and again in
// TearDown, so a factory registered in one test cannot reach the next.
class ListaClientesPantalla : public PruebaPantallasClientes {
protected:
    void SetUp() override
    {
        PruebaPantallasClientes::SetUp();
        gImpreso = {};
        gMailing = {};
        gImpresoFalla = gMailingFalla = false;
        // An empty factory leaves the page with no service, which the "sin servicio" cases rely
        // on.
        RegistrarImpresoListado({});
        RegistrarGestorMailing({});
    }
    void TearDown() override
    {
        RegistrarImpresoListado({});
        RegistrarGestorMailing({});
        PruebaPantallasClientes::TearDown();
    }

    // Launches "FHClientes" and returns the visible TFrHClientes. The EXPECT only records a
    // failure, so this can return null, and each caller therefore ASSERTs on the result.
    TFrHClientes *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHClientes")));
        return FrameVisible<TFrHClientes>();
    }

    // The "nombre" values of the list's dataset in its current order. This is the order the tests
    // compare against.
    static QStringList Nombres(TFrHClientes *lista)
    {
        return ValoresColumna(lista->GHistorico->Registros, QStringLiteral("nombre"));
    }

    // Maps a field name to its dataset column index. The same index is used for grid cell clicks
    // and for sorting.
    static int ColumnaDe(TFrHClientes *lista, const char *columna)
    {
        return lista->GHistorico->Registros->IndiceColumna(QString::fromLatin1(columna));
    }
};

} // namespace

// Beta is inserted first but the list shows Alfa first, so the page opens ordered by name rather
// than by insertion.
TEST_P(ListaClientesPantalla, MuestraLasColumnasYCuentaLosClientes)
{
    InsertarCliente(QStringLiteral("Beta"), QStringLiteral("B2"));
    InsertarCliente(QStringLiteral("Alfa"), QStringLiteral("A1"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Pestanyas.tabText(0), QStringLiteral("H. Clientes "));
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de clientes"));
    EXPECT_TRUE(lista->pnlValidado->isHidden());
    EXPECT_EQ(TitulosVisibles(lista->dbgRegistros),
              (QStringList{"Sel.", "N.I.F.", "Nombre", "Teléfono", "Movil", "Fax", "E-Mail"}));
    EXPECT_EQ(Nombres(lista), (QStringList{"Alfa", "Beta"}));
    EXPECT_EQ(lista->dbgRegistros->model()->rowCount(), 2);
    // The record count is filled in later than the rows, so the check waits for it.
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("2"));

    // A click on a column title sorts by it; the same title again reverses the order.
    lista->OrdenarPorColumna(ColumnaDe(lista, "nif"));
    // Sorted by nif, "A1" < "B2" keeps Alfa, Beta; the second call on the same column reverses it
    // to Beta, Alfa.
    EXPECT_EQ(Nombres(lista), (QStringList{"Alfa", "Beta"}));
    lista->OrdenarPorColumna(ColumnaDe(lista, "nif"));
    EXPECT_EQ(Nombres(lista), (QStringList{"Beta", "Alfa"}));
}

TEST_P(ListaClientesPantalla, LosFiltrosDeTextoSeAplicanAlParadoElTecladoYQuitarFiltrosLosVacia)
{
    // Only Ana has an e-mail, so the later "@correo" filter narrows the list to her.
    InsertarCliente(QStringLiteral("Ana"), QStringLiteral("1A"), -1, QString(), QStringLiteral("ana@correo.es"));
    InsertarCliente(QStringLiteral("Mariana"), QStringLiteral("2B"));
    InsertarCliente(QStringLiteral("Pedro"), QStringLiteral("3C"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);

    // Typing does not query at once: it starts tmrConsulta with a 500 ms interval.
    lista->nombre->setText(QStringLiteral("ana"));
    EXPECT_TRUE(lista->tmrConsulta.isActive());
    EXPECT_EQ(lista->tmrConsulta.interval(), 500);
    // Still all three rows right after typing, before the pause has elapsed.
    EXPECT_EQ(Nombres(lista).size(), 3);   // nothing before the pause
    // "ana" must match both "Ana" and "Mariana" but not "Pedro": a contains match regardless of
    // case.
    EXPECT_EQ_TRAS_ESPERA(Nombres(lista), (QStringList{"Ana", "Mariana"}));
    EXPECT_FALSE(lista->BEjecutaConsulta);

    lista->email->setText(QStringLiteral("@correo"));
    // Calling the timer handler directly runs the pending query without waiting the 500 ms.
    lista->tmrConsultaTimer();
    // The filters combine: "ana" on the name and "@correo" on the e-mail leave only Ana.
    EXPECT_EQ(Nombres(lista), QStringList{"Ana"});

    // Empties every text filter and reads the list again at once, back to 3 rows.
    lista->QuitarFiltrosClick();
    EXPECT_TRUE(lista->nombre->text().isEmpty());
    EXPECT_TRUE(lista->email->text().isEmpty());
    EXPECT_EQ(Nombres(lista).size(), 3);
}

TEST_P(ListaClientesPantalla, ConValidacionAbreEnLosValidadosYElEstadoVuelveAConsultar)
{
    // With validar_clientes on, the validation panel shows and the list opens on "SI".
    ActivarInterruptor(QStringLiteral("validar_clientes"));
    // The three customers cover validado 1, 0 and -1; only the one with 1 shows at first.
    InsertarCliente(QStringLiteral("Validado"), QString(), 1);
    InsertarCliente(QStringLiteral("Pendiente"), QString(), 0);
    InsertarCliente(QStringLiteral("Del servicio web"), QString(), -1);
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_FALSE(lista->pnlValidado->isHidden());
    EXPECT_EQ(lista->validado->currentText(), QStringLiteral("SI"));
    EXPECT_EQ(Nombres(lista), QStringList{"Validado"});

    // Choosing a state only sets BEjecutaConsulta; the rows change when the timer handler runs.
    lista->validado->PosicionaEnRegistro(-1);   // "-TODOS-"
    EXPECT_TRUE(lista->BEjecutaConsulta);
    lista->tmrConsultaTimer();
    EXPECT_FALSE(lista->BEjecutaConsulta);
    // With every state shown, all three customers appear in name order.
    EXPECT_EQ(Nombres(lista), (QStringList{"Del servicio web", "Pendiente", "Validado"}));

    // Record 0 of the combo limits the list to validado = 0, leaving "Pendiente".
    lista->validado->PosicionaEnRegistro(0);
    lista->tmrConsultaTimer();
    EXPECT_EQ(Nombres(lista), QStringList{"Pendiente"});

    // Clearing the filters leaves the validation state alone.
    lista->QuitarFiltrosClick();
    EXPECT_EQ(Nombres(lista), QStringList{"Pendiente"});
}

TEST_P(ListaClientesPantalla, UnClicEnSelMarcaYDesmarcaLaFila)
{
    InsertarCliente(QStringLiteral("Ana"));
    InsertarCliente(QStringLiteral("Pedro"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    // Index of the "Sel." column, used for the clicks and for reading check states.
    const int marca = ColumnaDe(lista, "seleccionado");
    QAbstractItemModel *modelo = lista->dbgRegistros->model();
    EXPECT_EQ(modelo->data(modelo->index(1, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Grid rows are 0-based; clicking row 1 marks Pedro only.
    lista->dbgRegistrosCellClick(1, marca);
    EXPECT_EQ(modelo->data(modelo->index(1, marca), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(modelo->data(modelo->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A click in any column other than "seleccionado" leaves the mark unchanged.
    lista->dbgRegistrosCellClick(0, ColumnaDe(lista, "nombre"));   // another column: nothing
    EXPECT_EQ(modelo->data(modelo->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    lista->dbgRegistrosCellClick(1, marca);
    EXPECT_EQ(modelo->data(modelo->index(1, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    lista->MarcarTodosClick();
    EXPECT_EQ(modelo->data(modelo->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(modelo->data(modelo->index(1, marca), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    lista->DesmarcarTodosClick();
    EXPECT_EQ(modelo->data(modelo->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // After unmarking all, no clientes row has a non-zero seleccionado.
    EXPECT_EQ(Contar(QStringLiteral("clientes WHERE seleccionado <> 0")), 0);
}

TEST_P(ListaClientesPantalla, EliminarPreguntaYNoBorraUnClienteConDocumentos)
{
    const int conAlbaran = InsertarCliente(QStringLiteral("Con albarán"));
    const int libre = InsertarCliente(QStringLiteral("Libre"));
    {
        // Adds an albaranes row that points at conAlbaran. The query lives in its own scope so it
        // is gone before the page opens.
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), conAlbaran);
        ASSERT_GT(q.EjecutaInsert(QStringLiteral("albaranes")), 0);
    }
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);

    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), libre));
    // Answering No leaves both customers: the question is asked and nothing is deleted.
    Respuesta = QMessageBox::No;
    lista->EliminarClick();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar el registro seleccionado?")});
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);

    Mensajes.clear();
    Respuesta = QMessageBox::Yes;
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), conAlbaran));
    lista->EliminarClick();
    // The question plus a refusal that names the blocking table with its count, "albaranes (1)".
    ASSERT_EQ(Mensajes.size(), 2);
    EXPECT_TRUE(Mensajes.at(1).contains(QStringLiteral("albaranes (1)"))) << Mensajes.at(1).toStdString();
    // The refusal goes to the message list; no error dialog is raised.
    EXPECT_EQ(DialogosError, QStringList());   // a refusal, not a fault
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 2);

    Mensajes.clear();
    Respuesta = QMessageBox::Yes;
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), libre));
    lista->EliminarClick();
    // A customer with no documents is deleted after the question alone, and the list is read again
    // without it.
    EXPECT_EQ(Mensajes.size(), 1);   // only the question
    EXPECT_EQ(Contar(QStringLiteral("clientes")), 1);
    EXPECT_EQ(Nombres(lista), QStringList{"Con albarán"});
}

TEST_P(ListaClientesPantalla, ImprimirSinServicioLoDiceYConServicioLeDaLaLista)
{
    InsertarCliente(QStringLiteral("Ana"));
    InsertarCliente(QStringLiteral("Pedro"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    Respuesta = QMessageBox::Ok;
    // With no factory registered, the page shows the notice from TextoImpresoListadoNoDisponible.
    lista->ImprimirListadoClick();
    EXPECT_EQ(Mensajes, QStringList{TextoImpresoListadoNoDisponible()});
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("no está disponible")));

    // Registered after the page was opened, yet the next print uses it: the print service is
    // looked up at click time.
    RegistrarImpresoListado([](TQorParametros *) { return std::make_unique<ImpresoDePrueba>(); });
    Mensajes.clear();
    // Filters to "ped" and runs the query at once, so only Pedro reaches the print.
    lista->nombre->setText(QStringLiteral("ped"));
    lista->tmrConsultaTimer();
    lista->ImprimirListadoClick();
    EXPECT_TRUE(Mensajes.isEmpty());
    EXPECT_EQ(gImpreso.Llamadas, 1);
    EXPECT_EQ(gImpreso.Titulo, QStringLiteral("Histórico de clientes"));
    // The printed columns come from the BImprimir flags, not from the visible grid titles.
    EXPECT_EQ(gImpreso.Columnas, (QStringList{"nombre", "nif", "direccion", "poblacion", "provincia", "cp"}));
    EXPECT_EQ(gImpreso.Filas, QStringList{"Pedro"});   // the rows as the list shows them
    EXPECT_EQ(gImpreso.Totales, lista->GHistorico->Totales.size());
    // Printed right after the query: the count is that of the rows printed,
    // though the page's own totals timer has not fired yet.
    EXPECT_EQ(gImpreso.Cuenta, QStringLiteral("1"));

    // Failure path: Mensajes becomes the notification and Errores the dialog.
    gImpresoFalla = true;
    lista->ImprimirListadoClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("Impresión cancelada"));
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("La impresora no responde")});
}

TEST_P(ListaClientesPantalla, MailingSinServicioLoDiceYConServicioLlevaLosMarcados)
{
    InsertarCliente(QStringLiteral("Ana"), QString(), -1, QString(), QStringLiteral("ana@correo.es"));
    const int pedro = InsertarCliente(QStringLiteral("Pedro"), QString(), -1, QString(), QStringLiteral("pedro@correo.es"));
    // Ok answers the "no está disponible" notice.
    Respuesta = QMessageBox::Ok;
    {
        QPointer<TFrHClientes> lista = Abrir();
        ASSERT_TRUE(lista);
        // No mailing factory when the page opened, so GMailing stays null; the mailing service is
        // taken when the page opens.
        EXPECT_FALSE(lista->GMailing);
        lista->MailingClick();
        EXPECT_EQ(Mensajes, QStringList{TextoMailingNoDisponible()});
        EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("no está disponible")));
        // The page is closed and events processed so the next Abrir builds a new frame that picks
        // up the service.
        lista->CerrarFrame();
        Procesar();
    }

    RegistrarGestorMailing([](TQorParametros *) { return std::make_unique<MailingDePrueba>(); });
    Mensajes.clear();
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    // Opened after registration, so this frame holds a mailing service.
    ASSERT_TRUE(lista->GMailing);
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), pedro));
    // RecNo is 1-based and grid rows are 0-based, hence the -1 to click the "Sel." cell on Pedro's
    // row.
    lista->dbgRegistrosCellClick(lista->GHistorico->Registros->RecNo() - 1, ColumnaDe(lista, "seleccionado"));
    lista->MailingClick();
    // The page passes its own field names for id, mark, name and address, in that order.
    EXPECT_EQ(gMailing.Argumentos, (QStringList{"id", "seleccionado", "nombre", "email"}));
    EXPECT_EQ(gMailing.Marcados, QStringList{"pedro@correo.es"});
    // The send page comes later: the launcher says it is missing.
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("No se ha encontrado el frame: FEnvioEmails")});

    Mensajes.clear();
    gMailingFalla = true;
    // Failing load: SAvisos becomes the notification and SErrores the dialog.
    lista->MailingClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No ha seleccionado ningún destino"));
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("Fallo de prueba")});
}

TEST_P(ListaClientesPantalla, ModificarAbreLaFichaYAlVolverSeConsultaDeNuevo)
{
    const int ana = InsertarCliente(QStringLiteral("Ana"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), ana));
    // Opens TFGClientes for the current row and hides the list until that page closes.
    lista->ModificarClick();
    EXPECT_TRUE(lista->isHidden());
    QPointer<TFGClientes> ficha = FrameVisible<TFGClientes>();
    ASSERT_TRUE(ficha);
    EXPECT_EQ(ficha->nombre->text(), QStringLiteral("Ana"));
    ficha->nombre->setText(QStringLiteral("Ana María"));
    ficha->tbAceptar->click();
    // Lets the closed page be deleted, so the QPointer to it becomes null.
    Procesar();
    EXPECT_FALSE(ficha);
    EXPECT_FALSE(lista->isHidden());
    EXPECT_EQ(Pestanyas.tabText(0), QStringLiteral("H. Clientes "));
    // On return the list is queried again and shows the new name.
    EXPECT_EQ(Nombres(lista), QStringList{"Ana María"});

    // A new customer from the list, then back to it.
    lista->InsertarClick();
    // InsertarClick opens the same page empty.
    ficha = FrameVisible<TFGClientes>();
    ASSERT_TRUE(ficha);
    EXPECT_TRUE(ficha->nombre->text().isEmpty());
    ficha->nombre->setText(QStringLiteral("Bruno"));
    ficha->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Nombres(lista), (QStringList{"Ana María", "Bruno"}));
    // The page hands its saved customer back: the list stands on that row,
    // also when it is not the last one.
    EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("Bruno"));
    // "Alba" sorts before every other name, so the current row must follow the saved id rather
    // than the last row.
    lista->InsertarClick();
    ficha = FrameVisible<TFGClientes>();
    ASSERT_TRUE(ficha);
    ficha->nombre->setText(QStringLiteral("Alba"));
    ficha->tbAceptar->click();
    Procesar();
    // In its place by name, not after the others.
    EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("nombre")).AsString(), QStringLiteral("Alba"));
    EXPECT_EQ(Nombres(lista), (QStringList{"Alba", "Ana María", "Bruno"}));
}

// The marks of "Sel." are the list's: a marked customer changed and saved
// from the list is read again still marked (renamed, which reads the list
// again); an unmarked one saved stays unmarked.
TEST_P(ListaClientesPantalla, ElClienteMarcadoGuardadoSigueMarcado)
{
    const int ana = InsertarCliente(QStringLiteral("Ana"));
    const int bruno = InsertarCliente(QStringLiteral("Bruno"));
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    const int marca = ColumnaDe(lista, "seleccionado");
    QAbstractItemModel *modelo = lista->dbgRegistros->model();
    // Row 0 is Ana; she is marked before the loop and must stay marked through both saves.
    lista->dbgRegistrosCellClick(0, marca);   // Ana
    // Ana is renamed, which reads the list again; Bruno is saved unchanged. After each save row 0
    // stays checked and row 1 unchecked.
    for (const auto &[id, nombre] : {std::pair{ana, "Ana María"}, std::pair{bruno, "Bruno"}}) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(lista->GHistorico->Registros->Locate(QStringLiteral("id"), id));
        lista->ModificarClick();
        QPointer<TFGClientes> ficha = FrameVisible<TFGClientes>();
        ASSERT_TRUE(ficha);
        // The names are char literals, read as UTF-8.
        ficha->nombre->setText(QString::fromUtf8(nombre));
        ficha->tbAceptar->click();
        Procesar();
        EXPECT_EQ(Nombres(lista), (QStringList{"Ana María", "Bruno"}));
        EXPECT_EQ(modelo->data(modelo->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_EQ(modelo->data(modelo->index(1, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
}

// After a save the saved customer's row is read again alone while it keeps
// its place (another station's change to another row waits for the next
// query); one that no longer passes the SQL filters leaves. A new customer,
// or one whose name moves it, runs the query: the rows stand by name and
// the count is the query's.
TEST_P(ListaClientesPantalla, ElClienteGuardadoSeReleeSoloSiConservaSuSitio)
{
    // Validation on: Carla, with validado 0, starts outside the list.
    ActivarInterruptor(QStringLiteral("validar_clientes"));
    const int ana = InsertarCliente(QStringLiteral("Ana"), QString(), 1);
    const int bruno = InsertarCliente(QStringLiteral("Bruno"), QString(), 1);
    const int carla = InsertarCliente(QStringLiteral("Carla"), QString(), 0);
    QPointer<TFrHClientes> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_EQ(Nombres(lista), (QStringList{"Ana", "Bruno"}));   // validated only
    // Changes one column directly in the database without going through the page. The column is
    // spliced into the SQL; the value and id are bound.
    const auto cambiar = [this](int id, const QString &columna, const QVariant &valor) {
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE clientes SET %1 = :v WHERE id = :id").arg(columna),
                                               {{QStringLiteral("v"), valor}, {QStringLiteral("id"), id}});
    };
    // Bruno's new name only shows once a full query runs; re-reading Ana's row alone leaves it
    // hidden.
    cambiar(bruno, QStringLiteral("nombre"), QStringLiteral("Bruno (otro puesto)"));

    int dora = 0;
    // The cases run in order, and each starts from the state the previous one left.
    const struct {
        const char *caso;
        std::function<int()> guardar;   // the save; gives the saved id
        QStringList filas;              // in the list's order
        QString actual, correo;         // the current row's name and e-mail
    } casos[] = {
        {"cambiado en su sitio", [&] { cambiar(ana, QStringLiteral("email"), QStringLiteral("ana@correo.es")); return ana; },
         {"Ana", "Bruno"}, "Ana", "ana@correo.es"},
        {"renombrado", [&] { cambiar(ana, QStringLiteral("nombre"), QStringLiteral("Zoe")); return ana; },
         {"Bruno (otro puesto)", "Zoe"}, "Zoe", "ana@correo.es"},
        {"nuevo", [&] { return dora = InsertarCliente(QStringLiteral("Dora"), QString(), 1); },
         {"Bruno (otro puesto)", "Dora", "Zoe"}, "Dora", ""},
        {"ya no pasa el filtro", [&] { cambiar(ana, QStringLiteral("validado"), 0); return ana; },
         {"Bruno (otro puesto)", "Dora"}, "Bruno (otro puesto)", ""},
        {"ahora lo pasa", [&] { cambiar(carla, QStringLiteral("validado"), 1); return carla; },
         {"Bruno (otro puesto)", "Carla", "Dora"}, "Carla", ""},
    };
    for (const auto &c : casos) {
        // Given the saved id, the page decides between re-reading that single row and running the
        // query.
        lista->MostrarRegistroGuardado(c.guardar());
        EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("nombre")).AsString(), c.actual) << c.caso;
        EXPECT_EQ(lista->GHistorico->Registros->FieldByName(QStringLiteral("email")).AsString(), c.correo) << c.caso;
        // The grid's current row must match the dataset's 1-based RecNo.
        EXPECT_EQ(lista->dbgRegistros->currentIndex().row(), lista->GHistorico->Registros->RecNo() - 1) << c.caso;
        EXPECT_EQ(Nombres(lista), c.filas) << c.caso;
        // The count follows the rows shown, and it is checked after waiting.
        EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QString::number(c.filas.size())) << c.caso;
    }
    EXPECT_GT(dora, 0);
    // The next query finds the list as it was left.
    lista->ActualizarClick();
    lista->tmrConsultaTimer();
    EXPECT_EQ(Nombres(lista), (QStringList{"Bruno (otro puesto)", "Carla", "Dora"}));
}

// Runs every test of the fixture once per driver this macro instantiates.
INSTANCIAR_CON_AMBOS_DRIVERS(ListaClientesPantalla);
