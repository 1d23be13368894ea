// The point-of-sale catalogue dialogs, opened by name as the other screens
// open them, on both databases: titles, grid columns, the order of their
// checks with their messages, what they store, and the category tree.
#include "CatalogosDePrueba.h"
#include "FGCatalogosTPV.h"
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "PruebaBaseDatos.h"
#include "QorComboBox.h"
#include "QorImpresoraCups.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTiraNotificacion.h"
#include "QorTreeComboBox.h"
#include "uFSelCliente.h"
#include "uMuestraFrame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "QorEjecucionModal.h"

#include <functional>

namespace {

// The tables CrearEsquema builds before every test. Any table that Fila inserts into or Valor
// reads from must be in this list, such as usuarios_empresas for EmpresaDelUsuario and usuarios
// for the till delete check.
const QStringList kTablasFGCatalogosTPV = {"categorias",  "tpv_cajas", "locales",   "locales_mesas", "impresoras_tickets",
                             "impresoras_comandas", "empresas", "usuarios_empresas", "usuarios", "series",
                             "almacenes",  "clientes",  "articulos", "articulos_stock", "usuarios_permisos",
                             "logs",       "parametros", "tipo_pagos", "tarifas"};

// A parameterised fixture, run once per database driver by TEST_P and the instantiation at the
// end. Each test gets a fresh schema, parameters that point at it as user 7, a fixed list of two
// printers, and a responder that records each message box instead of blocking on it.
class CatalogosTPV : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        // Google Test does not run the test body after a skip or fatal failure in SetUp, so the
        // rest of the set-up would be wasted work.
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema(kTablasFGCatalogosTPV);
        parametros_.Conexion = Conexion();
        // The local path ends in a slash, so names joined onto it need no separator.
        parametros_.Rutas.Local = Carpeta() + QLatin1Char('/');
        // User 7 is the ref_usuario that EmpresaDelUsuario links to its company.
        parametros_.idUsuario = 7;
        RegistrarPantallasRegistros();
        // The printer combos list these names after their placeholder entry. In
        // ImpresorasDeTickets, id 0 is "Barra" and id 1 is "Cocina".
        AsignarFuenteImpresoras([] { return QStringList{QStringLiteral("Barra"), QStringLiteral("Cocina")}; });
        // A box offering Yes counts as a question: it is logged in preguntas_ and answered Yes.
        // Any other box is logged in errores_ and closed with Ok. A dialog that is not a
        // QMessageBox fails the assertion.
        AsignarRespondedorDialogos([this](QDialog &d) {
            auto *caja = qobject_cast<QMessageBox *>(&d);
            ASSERT_NE(caja, nullptr);
            if (caja->standardButtons() & QMessageBox::Yes) {
                preguntas_ << caja->text();
                d.done(QMessageBox::Yes);
            } else {
                errores_ << caja->text();
                d.done(QMessageBox::Ok);
            }
        });
    }
    void TearDown() override
    {
        // Both lambdas are cleared before the fixture goes away. The responder captures this, and
        // the next test must not reach a destroyed fixture through it.
        AsignarRespondedorDialogos({});
        AsignarFuenteImpresoras({});
        PruebaBaseDatos::TearDown();
    }

    // MuestraForm shows the dialog modally and returns only after it closes, so the script is
    // queued on a zero-delay timer first. The timer then fires inside the dialog's own event loop.
    // If the active modal widget is a D, the script runs and done(0) ends the loop. Any other
    // modal widget is closed instead, which leaves ejecutado false and fails the check after
    // MuestraForm.
    template <class D> void Abrir(const QString &nombre, const std::function<void(D &)> &guion)
    {
        bool ejecutado = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialogo = qobject_cast<D *>(modal)) {
                EXPECT_TRUE(EsperarEnPantalla(dialogo));   // keys act on a dialog on the screen
                guion(*dialogo);
                ejecutado = true;
                dialogo->done(0);
            } else if (modal) {
                modal->close();
            }
        });
        // The name is one registered by RegistrarPantallasRegistros in SetUp.
        EXPECT_TRUE(MuestraForm(&parametros_, nombre));
        EXPECT_TRUE(ejecutado) << nombre.toStdString();
    }

    // lbErrores is cleared before the click, so the returned text comes only from this insert. An
    // empty string means the insert passed every check. Aplicar works the same way for changes.
    static QString Insertar(TFGCatalogo &d)
    {
        d.lbErrores->clear();
        d.tbInsertarRegistro->click();
        return d.lbErrores->text();
    }
    static QString Aplicar(TFGCatalogo &d)
    {
        d.lbErrores->clear();
        d.tbAplicarCambios->click();
        return d.lbErrores->text();
    }
    // setText fills the field without keystrokes. The keyboard path goes through Teclear in the
    // last test.
    static void Escribir(TFGCatalogo &d, const QString &nombre, const QString &texto)
    {
        auto *edit = qobject_cast<QLineEdit *>(d.Control(nombre));
        ASSERT_NE(edit, nullptr) << nombre.toStdString();
        edit->setText(texto);
    }
    // Positions by record id, not by row. For example, -1 picks the placeholder, 80 on ancho_papel
    // shows "80 mm", and 3 on tipo_ticket shows "ALBARÁN".
    static void Elegir(TFGCatalogo &d, const QString &nombre, int id)
    {
        auto *combo = qobject_cast<TQorComboBox *>(d.Control(nombre));
        ASSERT_NE(combo, nullptr) << nombre.toStdString();
        ASSERT_TRUE(combo->PosicionaEnRegistro(id)) << nombre.toStdString() << " " << id;
    }
    // A control that is not a combo box gives an empty list, so a wrong name shows up as a list
    // mismatch rather than a crash.
    static QStringList Textos(TFGCatalogo &d, const QString &nombre)
    {
        QStringList t;
        auto *combo = qobject_cast<QComboBox *>(d.Control(nombre));
        for (int i = 0; combo && i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }
    // Walks visual positions and maps each one to its logical column. The titles come back in
    // screen order, with hidden columns left out.
    static QStringList Titulos(TFGCatalogo &d)
    {
        QStringList t;
        const auto *cabecera = d.dbgRegistros->horizontalHeader();
        for (int v = 0; v < cabecera->count(); ++v) {
            const int logica = cabecera->logicalIndex(v);
            if (!d.dbgRegistros->isColumnHidden(logica))
                t << d.dbgRegistros->model()->headerData(logica, Qt::Horizontal).toString();
        }
        return t;
    }
    // A list with no menu gives an empty list.
    static QStringList Gestiones(TFGCatalogoTPV &d, const QString &lista)
    {
        QStringList t;
        if (QMenu *menu = d.MenuDe(lista))
            for (QAction *a : menu->actions())
                t << a->text();
        return t;
    }

    // Returns the first column of the first row. On a failed query or no rows it returns an
    // invalid QVariant, which reads as 0 through toInt and as an empty string through toString.
    QVariant Valor(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql, valores) || q.IsEmpty())
            return {};
        return q.Campo(0).Value();
    }
    // Int values are bound as integers and every other value as a string. For example,
    // {"ref_categoria", -1} is stored as an integer and "MI TIENDA" as text. The tests use the
    // result of EjecutaInsert as the new row's id.
    int Fila(const QString &tabla, const QVariantMap &columnas)
    {
        TQorQuery q(Conexion());
        for (auto it = columnas.cbegin(); it != columnas.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Int)
                q.Campos.AddInteger(it.key(), it.value().toInt());
            else
                q.Campos.AddString(it.key(), it.value().toString());
        }
        return q.EjecutaInsert(tabla);
    }

    // The company "MI TIENDA", the user's and the context's; its id.
    int EmpresaDelUsuario()
    {
        const int empresa = Fila("empresas", {{"nombre", "MI TIENDA"}});
        Fila("usuarios_empresas", {{"ref_usuario", 7}, {"ref_empresa", empresa}});
        // Setting idEmpresa is what makes the till dialog start on "MI TIENDA", as CajasTPV
        // checks.
        parametros_.idEmpresa = empresa;
        return empresa;
    }

    TQorParametros parametros_;
    // Holds the text of every box that was not a question. Tests that end by checking it is empty
    // expect no such box, while messages in lbErrores do not count.
    QStringList errores_;
    QStringList preguntas_;   // every question, answered "Sí"
};

TEST_P(CatalogosTPV, MesasDeLocales)
{
    const int terraza = Fila("locales", {{"descripcion", "TERRAZA"}});
    const int salon = Fila("locales", {{"descripcion", "SALON"}});
    Abrir<TFGMesasLocales>("FGMesasLocales", [&](TFGMesasLocales &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión de Mesas de Locales"));
        EXPECT_EQ(Titulos(d), (QStringList{"Local", "Mesa"}));
        // The placeholder comes first, then the venues in alphabetical order, although TERRAZA was
        // inserted first.
        EXPECT_EQ(Textos(d, "ref_local"), (QStringList{"--SELECCIONE--", "SALON", "TERRAZA"}));
        EXPECT_EQ(Gestiones(d, "ref_local"), QStringList{"Gestión de Locales"});
        // The venue is checked before the description.
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar un local"));
        Elegir(d, "ref_local", terraza);
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar una descripción"));
        Escribir(d, "descripcion", "MESA 1");
        EXPECT_EQ(Insertar(d), QString());
        EXPECT_EQ(d.Texto("ref_local"), QStringLiteral("--SELECCIONE--")); // back to the start values
        // The same name in another venue is another table; in the same venue it is refused.
        Elegir(d, "ref_local", salon);
        Escribir(d, "descripcion", "MESA 1");
        EXPECT_EQ(Insertar(d), QString());
        Elegir(d, "ref_local", terraza);
        Escribir(d, "descripcion", "MESA 1");
        // The refusal depends on the venue: MESA 1 was accepted for SALON just above but is
        // refused for TERRAZA a second time.
        EXPECT_EQ(Insertar(d), QStringLiteral("Ya existe un registro con la descripción indicada"));
        const QAbstractItemModel *m = d.dbgRegistros->model();
        // Only the two accepted tables appear. The grid keeps insertion order, TERRAZA then SALON,
        // unlike the combo.
        ASSERT_EQ(m->rowCount(), 2);
        const int local = d.dbgRegistros->horizontalHeader()->logicalIndex(0);
        EXPECT_EQ(m->data(m->index(0, local)).toString(), QStringLiteral("TERRAZA"));
        EXPECT_EQ(m->data(m->index(1, local)).toString(), QStringLiteral("SALON"));
    });
    // Both tables named MESA 1 reached the database, one per venue.
    EXPECT_EQ(Valor("SELECT count(*) FROM locales_mesas WHERE descripcion = 'MESA 1'").toInt(), 2);
}

TEST_P(CatalogosTPV, ImpresorasDeTickets)
{
    Abrir<TFGImpresorasTickets>("FGImpresorasTickets", [&](TFGImpresorasTickets &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión de Impresoras de Tickets"));
        EXPECT_EQ(Titulos(d), (QStringList{"Descripción", "Impresora", "Ancho Papel"}));
        // Paper widths are fixed entries, and the default is the first one, 58 mm.
        EXPECT_EQ(Textos(d, "ancho_papel"), (QStringList{"58 mm", "80 mm"}));
        EXPECT_EQ(d.Texto("ancho_papel"), QStringLiteral("58 mm"));
        EXPECT_EQ(Textos(d, "cbImpresora"), (QStringList{"-SELECCIONAR-", "Barra", "Cocina"}));
        // Messages are compared exactly, accents included, and each check has its own text.
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar una descripcion"));
        Escribir(d, "descripcion", "BARRA");
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de seleccionar una impresora"));
        Elegir(d, "cbImpresora", 1);
        Elegir(d, "ancho_papel", 80);
        // cortar_papel is stored as typed, and its value is read back after the dialog closes.
        Escribir(d, "cortar_papel", "27,105");
        EXPECT_EQ(Insertar(d), QString());
        // After a successful insert the printer combo returns to its placeholder.
        EXPECT_EQ(d.Texto("cbImpresora"), QStringLiteral("-SELECCIONAR-"));

        // Loads the current grid row into the edit controls, so the combos show the stored printer
        // and width.
        d.Visualizar();
        EXPECT_EQ(d.Texto("cbImpresora"), QStringLiteral("Cocina"));
        EXPECT_EQ(d.Texto("ancho_papel"), QStringLiteral("80 mm"));
        // On apply, a description of only a space is refused with this exact text.
        Escribir(d, "descripcion", " ");
        EXPECT_EQ(Aplicar(d), QStringLiteral("Debe de indicar un estado"));
        Escribir(d, "descripcion", "BARRA 2");
        // Id -1 selects the placeholder, which fails the printer check.
        Elegir(d, "cbImpresora", -1);
        EXPECT_EQ(Aplicar(d), QStringLiteral("Debe de seleccionar una impresora"));
        // Id 0 is "Barra", the value stored in the end.
        Elegir(d, "cbImpresora", 0);
        EXPECT_EQ(Aplicar(d), QString());
    });
    EXPECT_EQ(Valor("SELECT impresora FROM impresoras_tickets").toString(), QStringLiteral("Barra"));
    EXPECT_EQ(Valor("SELECT ancho_papel FROM impresoras_tickets").toInt(), 80);
    EXPECT_EQ(Valor("SELECT cortar_papel FROM impresoras_tickets").toString(), QStringLiteral("27,105"));
}

TEST_P(CatalogosTPV, ImpresorasDeComandas)
{
    const int terraza = Fila("locales", {{"descripcion", "TERRAZA"}});
    const int cocina = Fila("impresoras_tickets", {{"descripcion", "COCINA"}});
    // A ref_categoria of -1 makes POSTRES a top-level category.
    const int postres = Fila("categorias", {{"descripcion", "POSTRES"}, {"ref_categoria", -1}});
    Abrir<TFGImpresorasComandas>("FGImpresorasComandas", [&](TFGImpresorasComandas &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión de Impresoras de Comandas"));
        EXPECT_EQ(Titulos(d), (QStringList{"Descripción", "Local", "Categoría", "Ticketera"}));
        EXPECT_EQ(Gestiones(d, "ref_local"), QStringList{"Gestión de Locales"});
        EXPECT_EQ(Gestiones(d, "ref_impresora_tickets"), QStringList{"Gestión de Impresoras de Tickets"});
        EXPECT_EQ(Gestiones(d, "cbRef_Categoria"), QStringList{"Gestión de Categorias"});
        // The category combo starts on "-TODAS-" and is not required. The checks run in order:
        // description, then venue, then printer.
        EXPECT_EQ(d.cbRef_Categoria->GetTexto(), QStringLiteral("-TODAS-"));
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar una descripcion"));
        Escribir(d, "descripcion", "TODO TERRAZA");
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de seleccionar un local"));
        Elegir(d, "ref_local", terraza);
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de seleccionar una impresora"));
        Elegir(d, "ref_impresora_tickets", cocina);
        EXPECT_EQ(Insertar(d), QString());

        Escribir(d, "descripcion", "POSTRES TERRAZA");
        Elegir(d, "ref_local", terraza);
        Elegir(d, "ref_impresora_tickets", cocina);
        ASSERT_TRUE(d.cbRef_Categoria->PosicionaEnRegistro(postres));
        // The chosen category is mirrored into the hidden ref_categoria field, and that value is
        // the one stored.
        EXPECT_EQ(d.IdOculto("ref_categoria"), postres);
        EXPECT_EQ(Insertar(d), QString());

        // Locate moves the grid to the second row, so Visualizar loads POSTRES TERRAZA and not the
        // first record.
        ASSERT_TRUE(d.GRegistros()->Registros->Locate("descripcion", "POSTRES TERRAZA"));
        d.Visualizar();
        EXPECT_EQ(d.cbRef_Categoria->GetId(), postres);
        Escribir(d, "descripcion", "");
        // The blank-description message on apply carries an accent, unlike the one on insert.
        EXPECT_EQ(Aplicar(d), QStringLiteral("Debe de indicar una descripción"));
    });
    // "-TODAS-" is stored as -1: every category.
    EXPECT_EQ(Valor("SELECT ref_categoria FROM impresoras_comandas WHERE descripcion = 'TODO TERRAZA'").toInt(), -1);
    EXPECT_EQ(Valor("SELECT ref_categoria FROM impresoras_comandas WHERE descripcion = 'POSTRES TERRAZA'").toInt(), postres);
}

TEST_P(CatalogosTPV, CajasTPV)
{
    // Links the company to user 7 and puts it in the context.
    const int empresa = EmpresaDelUsuario();
    const int local = Fila("locales", {{"descripcion", "TIENDA"}});
    const int cliente = Fila("clientes", {{"nombre", "CLIENTE CONTADO"}});
    Abrir<TFGTPVCajas>("FGTPVCajas", [&](TFGTPVCajas &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión T.P.V. Cajas"));
        EXPECT_EQ(Titulos(d), (QStringList{"Descripcion", "Tipo Ticket", "Empresa", "Cliente", "Serie", "Almacén"}));
        EXPECT_EQ(Textos(d, "tipo_ticket"), (QStringList{"FACTURA", "ALBARÁN"}));
        EXPECT_EQ(Textos(d, "ref_empresa"), (QStringList{"--SELECCIONE--", "MI TIENDA"}));
        EXPECT_EQ(Textos(d, "cbImpresora"), (QStringList{"-SIN ASIGNAR-", "Barra", "Cocina"}));
        EXPECT_EQ(Gestiones(d, "ref_almacen"), QStringList{"Gestión de Almacenes"});
        EXPECT_EQ(Gestiones(d, "ref_local"), QStringList{"Gestión de Locales"});
        EXPECT_EQ(Gestiones(d, "ref_impresoras_tickets"), QStringList{"Gestión de Impresoras de Tickets"});
        // Start values: the context's company, the first ticket type, no customer.
        EXPECT_EQ(d.Texto("ref_empresa"), QStringLiteral("MI TIENDA"));
        EXPECT_EQ(d.Texto("tipo_ticket"), QStringLiteral("FACTURA"));
        // With no customer chosen, the hidden ref_cliente holds -1.
        EXPECT_EQ(d.IdOculto("ref_cliente"), -1);

        // The checks run in order: description (reported as "estado"), company, venue, then
        // customer.
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar un estado"));
        Escribir(d, "descripcion", "CAJA 1");
        Elegir(d, "ref_empresa", -1);
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar una empresa"));
        Elegir(d, "ref_empresa", empresa);
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar un local"));
        Elegir(d, "ref_local", local);
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar un cliente"));

        // "Buscar Clientes": the picker's answer becomes the till's customer.
        QTimer::singleShot(0, [&] {
            auto *selector = qobject_cast<TFSelCliente *>(QApplication::activeModalWidget());
            ASSERT_NE(selector, nullptr);
            emit selector->RegistroDevuelto(cliente, QStringLiteral("CLIENTE CONTADO"));
            selector->done(0);
        });
        d.tbBuscarClientes->click();
        EXPECT_EQ(d.IdOculto("ref_cliente"), cliente);
        EXPECT_EQ(d.Texto("descripcion_cliente"), QStringLiteral("CLIENTE CONTADO"));
        // Id 3 is "ALBARÁN", and 3 is the value stored.
        Elegir(d, "tipo_ticket", 3);
        // Id 0 is "Barra".
        Elegir(d, "cbImpresora", 0);
        EXPECT_EQ(Insertar(d), QString());

        const QAbstractItemModel *m = d.dbgRegistros->model();
        // Maps a visual column to its logical index on row 0, the only row.
        const auto celda = [&](int visual) { return m->data(m->index(0, d.dbgRegistros->horizontalHeader()->logicalIndex(visual))).toString(); };
        EXPECT_EQ(celda(1), QStringLiteral("ALBARÁN"));
        EXPECT_EQ(celda(2), QStringLiteral("MI TIENDA"));
        EXPECT_EQ(celda(3), QStringLiteral("CLIENTE CONTADO"));

        // A change is held to the company rule as a new till is.
        d.Visualizar();
        EXPECT_EQ(d.Texto("cbImpresora"), QStringLiteral("Barra"));
        Elegir(d, "ref_empresa", -1);
        EXPECT_EQ(Aplicar(d), QStringLiteral("Debe de indicar una empresa"));
        // AsignarOculto clears the customer without the picker, to show that apply checks the
        // customer as insert does.
        d.AsignarOculto("ref_cliente", -1);
        Elegir(d, "ref_empresa", empresa);
        EXPECT_EQ(Aplicar(d), QStringLiteral("Debe de indicar un cliente"));
        d.AsignarOculto("ref_cliente", cliente);
        EXPECT_EQ(Aplicar(d), QString());

        // A till a user works on stays.
        Fila("usuarios", {{"usuario", "ANA"}, {"ref_tpv_caja", d.GRegistros()->Registros->FieldByName("id").AsInteger()}});
        d.lbErrores->clear();
        d.acEliminar->trigger();
        EXPECT_EQ(d.lbErrores->text(), QStringLiteral("No es posible eliminar una caja con usuarios vinculados"));
    });
    EXPECT_EQ(Valor("SELECT impresora FROM tpv_cajas").toString(), QStringLiteral("Barra"));
    EXPECT_EQ(Valor("SELECT tipo_ticket FROM tpv_cajas").toInt(), 3);
    EXPECT_EQ(Valor("SELECT ref_cliente FROM tpv_cajas").toInt(), cliente);
    EXPECT_EQ(Valor("SELECT count(*) FROM tpv_cajas").toInt(), 1);
    // No message box appeared during the whole run.
    EXPECT_TRUE(errores_.isEmpty()) << errores_.join('|').toStdString();
}

TEST_P(CatalogosTPV, ArbolDeCategorias)
{
    Abrir<TFGArticulosCategorias>("FGArticulosCategorias", [&](TFGArticulosCategorias &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión de Categorías"));
        // This dialog shows the category tree in place of the grid.
        EXPECT_FALSE(d.dbgRegistros->isVisibleTo(&d));
        EXPECT_TRUE(d.trvArticulosCategorias->isVisibleTo(&d));
        // "-SIN ASIGNAR-" stores -1, a top-level category, as the query after the insert confirms.
        EXPECT_EQ(d.cbRef_articulo_categoria->GetTexto(), QStringLiteral("-SIN ASIGNAR-"));
        EXPECT_EQ(Insertar(d), QStringLiteral("Debe de indicar una categoria"));
        Escribir(d, "descripcion", "Bebidas");
        Escribir(d, "codigo", "B");
        EXPECT_EQ(Insertar(d), QString());
        const int bebidas = Valor("SELECT id FROM categorias WHERE descripcion = 'Bebidas'").toInt();
        // Guards against Valor's 0 for a missing row before the id is used.
        ASSERT_GT(bebidas, 0);
        EXPECT_EQ(Valor("SELECT ref_categoria FROM categorias WHERE id = :id", {{"id", bebidas}}).toInt(), -1);

        Escribir(d, "descripcion", "Refrescos");
        // Choosing a parent before inserting makes Refrescos a child of Bebidas.
        ASSERT_TRUE(d.cbRef_articulo_categoria->PosicionaEnRegistro(bebidas));
        EXPECT_EQ(Insertar(d), QString());
        const int refrescos = Valor("SELECT id FROM categorias WHERE descripcion = 'Refrescos'").toInt();
        EXPECT_EQ(Valor("SELECT ref_categoria FROM categorias WHERE id = :id", {{"id", refrescos}}).toInt(), bebidas);
        ASSERT_EQ(d.trvArticulosCategorias->topLevelItemCount(), 1);
        QTreeWidgetItem *raiz = d.trvArticulosCategorias->topLevelItem(0);
        // A node shows "code description". The child shows only its description because the code
        // field was left empty after the first insert reset the controls.
        EXPECT_EQ(raiz->text(0), QStringLiteral("B Bebidas"));
        ASSERT_EQ(raiz->childCount(), 1);
        QTreeWidgetItem *hijo = raiz->child(0);
        EXPECT_EQ(hijo->text(0), QStringLiteral("Refrescos"));

        // A taken description: the error is shown and the dialog is back in browse mode.
        Escribir(d, "descripcion", "Bebidas");
        EXPECT_EQ(Insertar(d), QStringLiteral("Ya existe un registro con la descripción indicada"));
        // A refused insert also clears the description.
        EXPECT_EQ(d.Texto("descripcion"), QString());

        // Changing a category keeps its parent; its node shows the code and the description.
        d.trvArticulosCategorias->setCurrentItem(hijo);
        d.Visualizar();
        ASSERT_TRUE(d.EnEdicion());
        EXPECT_FALSE(d.trvArticulosCategorias->isEnabled());
        EXPECT_FALSE(d.cbRef_articulo_categoria->isEnabled());
        EXPECT_EQ(d.cbRef_articulo_categoria->GetId(), bebidas);
        EXPECT_EQ(d.Texto("descripcion"), QStringLiteral("Refrescos"));
        Escribir(d, "descripcion", "Zumos");
        Escribir(d, "codigo", "Z");
        EXPECT_EQ(Aplicar(d), QString());
        EXPECT_FALSE(d.EnEdicion());
        // The same item object is updated in place with the new code and description.
        EXPECT_EQ(hijo->text(0), QStringLiteral("Z Zumos"));
        EXPECT_EQ(Valor("SELECT ref_categoria FROM categorias WHERE id = :id", {{"id", refrescos}}).toInt(), bebidas);
        EXPECT_EQ(Valor("SELECT descripcion FROM categorias WHERE id = :id", {{"id", refrescos}}).toString(), QStringLiteral("Zumos"));

        // A category with sub-categories stays; a leaf goes.
        d.trvArticulosCategorias->setCurrentItem(raiz);
        d.lbErrores->clear();
        d.acEliminar->trigger();
        // The root still has a child, so it is kept and the count stays at 2.
        EXPECT_EQ(d.lbErrores->text(), QStringLiteral("No es posible eliminar una categoria con subcategorias asignadas"));
        EXPECT_EQ(Valor("SELECT count(*) FROM categorias").toInt(), 2);
        // Finds the leaf by its position under the first root.
        d.trvArticulosCategorias->setCurrentItem(d.trvArticulosCategorias->topLevelItem(0)->child(0));
        d.acEliminar->trigger();
        EXPECT_EQ(Valor("SELECT count(*) FROM categorias").toInt(), 1);
        // The leaf is gone from both the table and the tree.
        EXPECT_EQ(d.trvArticulosCategorias->topLevelItem(0)->childCount(), 0);
    });
    EXPECT_TRUE(errores_.isEmpty()) << errores_.join('|').toStdString();
}

// From the keyboard in the point-of-sale dialogs, whose lists are filled
// after the common set-up: opened and left at once asks nothing; a new
// record begun (only a customer picked for a till) asks before it is
// dropped; Enter stores the table and the category typed, Enter on a
// category's node shows it and Enter applies the change.
TEST_P(CatalogosTPV, IntroGuardaLoTecleadoYEscapePreguntaAntesDeDejarlo)
{
    // The till dialog needs a company linked to the user.
    EmpresaDelUsuario();
    const int terraza = Fila("locales", {{"descripcion", "TERRAZA"}});
    const int cliente = Fila("clientes", {{"nombre", "CLIENTE CONTADO"}});

    // First pass: each dialog is opened and left at once with Escape. It must close and ask
    // nothing.
    for (const char *nombre : {"FGTPVCajas", "FGMesasLocales", "FGImpresorasTickets", "FGImpresorasComandas",
                               "FGArticulosCategorias"}) {
        SCOPED_TRACE(nombre);
        preguntas_.clear();
        bool cerrado = false;
        // Each of these dialogs is a TFGCatalogo, so the cast in Abrir matches all five.
        Abrir<TFGCatalogo>(QString::fromLatin1(nombre), [&](TFGCatalogo &d) {
            PulsarTecla(&d, Qt::Key_Escape);
            // Read inside the script, before Abrir's done(0) runs.
            cerrado = !d.isVisible();
        });
        EXPECT_TRUE(cerrado);
        EXPECT_EQ(preguntas_, QStringList());
    }

    preguntas_.clear();
    bool cerrado = false;
    Abrir<TFGTPVCajas>("FGTPVCajas", [&](TFGTPVCajas &d) {
        QTimer::singleShot(0, [&] {
            auto *selector = qobject_cast<TFSelCliente *>(QApplication::activeModalWidget());
            ASSERT_NE(selector, nullptr);
            emit selector->RegistroDevuelto(cliente, QStringLiteral("CLIENTE CONTADO"));
            selector->done(0);
        });
        // Picking only a customer already counts as a new record begun. Escape then asks
        // kPreguntaCancelar, the responder answers Yes, and nothing is stored.
        d.tbBuscarClientes->click();
        PulsarTecla(&d, Qt::Key_Escape);
        cerrado = !d.isVisible();
    });
    EXPECT_EQ(preguntas_, QStringList{TFGCatalogo::kPreguntaCancelar});
    EXPECT_TRUE(cerrado);
    EXPECT_EQ(Valor("SELECT count(*) FROM tpv_cajas").toInt(), 0);

    Abrir<TFGMesasLocales>("FGMesasLocales", [&](TFGMesasLocales &d) {
        Elegir(d, "ref_local", terraza);
        // Teclear types real keys into the field, and Return stores the record and clears the
        // description.
        Teclear(d, "descripcion", "MESA 7");
        PulsarTecla(&d, Qt::Key_Return);
        EXPECT_EQ(d.Texto("descripcion"), QString());
    });
    EXPECT_EQ(Valor("SELECT ref_local FROM locales_mesas WHERE descripcion = :d", {{"d", "MESA 7"}}).toInt(), terraza);

    Abrir<TFGArticulosCategorias>("FGArticulosCategorias", [&](TFGArticulosCategorias &d) {
        Teclear(d, "descripcion", "Bebidas");
        PulsarTecla(&d, Qt::Key_Return);
        ASSERT_EQ(d.trvArticulosCategorias->topLevelItemCount(), 1);
        d.trvArticulosCategorias->setCurrentItem(d.trvArticulosCategorias->topLevelItem(0));
        d.trvArticulosCategorias->setFocus();
        // Return on the focused tree node opens that category for editing, as Visualizar does.
        PulsarTecla(&d, Qt::Key_Return);
        ASSERT_TRUE(d.EnEdicion());
        EXPECT_EQ(d.Texto("descripcion"), QStringLiteral("Bebidas"));
        Teclear(d, "descripcion", "Vinos");
        PulsarTecla(&d, Qt::Key_Return);
        EXPECT_FALSE(d.EnEdicion());
    });
    EXPECT_EQ(Valor("SELECT descripcion FROM categorias").toString(), QStringLiteral("Vinos"));
    // The edit replaced the description without adding a row.
    EXPECT_EQ(Valor("SELECT count(*) FROM categorias").toInt(), 1);
    EXPECT_TRUE(errores_.isEmpty()) << errores_.join('|').toStdString();
}

// Runs every test in this fixture on both database drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(CatalogosTPV);

} // namespace
