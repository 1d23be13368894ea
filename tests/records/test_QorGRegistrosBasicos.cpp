// The catalogue manager on both databases: every kind inserts, refuses a
// taken description, changes and deletes; the reference checks; the marks;
// the computed columns; e-mail passwords; failures that must not pass as
// success.
#include "PruebaBaseDatos.h"
#include "FilasDePrueba.h"
#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorGRegistrosBasicos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QSqlDatabase>

namespace {

using T = TQorTipoRegistroBasico;

// The dialog's controls: what the user typed, by control name.
class FrameDePrueba : public IQorEnlaceControles {
public:
    // Values LeerValor hands back, by control name; a name missing from the map leaves the
    // caller's value untouched, as an absent control would.
    QVariantMap Tecleado;
    // Each value the manager pushed to the dialog, the last one per control name, for the display
    // checks.
    QVariantMap Mostrado;
    void MostrarValor(const QString &nombre, TQorTipoCampo, const QVariant &valor, TQorOrigenEnlace) override
    {
        Mostrado[nombre] = valor;
    }
    void LeerValor(const QString &nombre, TQorTipoCampo, QVariant &valor, TQorOrigenEnlace) override
    {
        if (Tecleado.contains(nombre))
            valor = Tecleado.value(nombre);
    }
};

// Every table the tests touch is created fresh: the catalogues plus articulos, articulos_stock,
// usuarios, empresas and clientes, which the reference checks and computed columns read.
const QStringList kTablas = {"series",         "articulos_estados", "categorias",     "almacenes",
                             "tallas",         "colores",           "tpv_cajas",      "tipo_pagos",
                             "periodicidades", "tipo_gastos",       "cuentas_correo", "rutas_sistema",
                             "locales",        "locales_mesas",     "impresoras_tickets", "formato_etiquetas",
                             "tarifas",        "impresoras_comandas", "articulos",    "articulos_stock",
                             "usuarios",       "empresas",          "clientes"};

class RegistrosBasicos : public PruebaBaseDatos {
protected:
    // The connection goes into parametros so that every manager built later reads the same
    // database; a skipped driver leaves both the connection and the schema undone.
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        parametros.Conexion = Conexion();
        CrearEsquema(kTablas);
    }

    // Each call builds a new manager that reads the table again, so a second one shows what the
    // first actually wrote, not its memory copy.
    std::unique_ptr<TQorGRegistrosBasicos> Gestor(T tipo)
    {
        auto g = std::make_unique<TQorGRegistrosBasicos>(nullptr, &parametros, tipo, &frame);
        g->CargarRegistros();
        return g;
    }
    // Inserts through the manager as the dialog does.
    int Insertar(TQorGRegistrosBasicos &g, const QString &descripcion, QVariantMap otros = {})
    {
        frame.Tecleado = otros;
        frame.Tecleado[QStringLiteral("descripcion")] = descripcion;
        g.InsertarRegistro(descripcion);
        return g.Registros->FieldByName(QStringLiteral("id")).AsInteger();
    }
    // The statement's own result is dropped; a failure shows up only in the checks that follow.
    void Ejecutar(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery(Conexion()).EjecutarConsulta(sql, valores);
    }
    // A failed or empty query gives a null QVariant, which reads as 0 or as an empty string in the
    // checks.
    QVariant Valor(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(sql, valores) || q.IsEmpty())
            return {};
        return q.Campo(0).Value();
    }
    // The argument follows FROM as it stands, so a WHERE clause can ride along with the table
    // name.
    int Contar(const QString &tabla) { return Valor(QStringLiteral("SELECT count(*) FROM ") + tabla).toInt(); }
    QStringList Descripciones(TQorMemTable *t, const QString &columna = QStringLiteral("descripcion"))
    {
        return ValoresColumna(t, columna);
    }

    TQorParametros parametros;
    FrameDePrueba frame;
};

TEST_P(RegistrosBasicos, CadaTipoInsertaRechazaDuplicadosModificaYElimina)
{
    // Single and double quotes together check that the text reaches both the table and the
    // duplicate check intact.
    const QString conComillas = QStringLiteral("O'NEIL \"EL BUENO\"");
    // Walks the kinds by value from 0 up to wvRB_Impresoras_Comandas inclusive, casting each int
    // to a kind.
    for (int i = 0; i <= static_cast<int>(T::wvRB_Impresoras_Comandas); ++i) {
        const T tipo = static_cast<T>(i);
        const QString tabla = TQorGRegistrosBasicos::TablaDeTipo(tipo);
        SCOPED_TRACE(tabla.toStdString());
        // An empty name would mean the kind has no table, and every statement below would fail.
        ASSERT_FALSE(tabla.isEmpty());
        auto g = Gestor(tipo);
        EXPECT_EQ(g->STabla, tabla);
        EXPECT_TRUE(g->Registros->IsEmpty());

        const int primero = Insertar(*g, QStringLiteral("PRIMERO"));
        ASSERT_TRUE(g->Errores.isEmpty()) << g->Errores.join('\n').toStdString();
        EXPECT_GT(primero, 0);
        const int segundo = Insertar(*g, conComillas);
        EXPECT_GT(segundo, primero);
        EXPECT_EQ(Valor("SELECT descripcion FROM " + tabla + " WHERE id = :id", {{"id", segundo}}).toString(), conComillas);

        // A taken description, quotes and blanks around it included, writes nothing.
        for (const QString &repetida : {QStringLiteral("PRIMERO"), conComillas, QStringLiteral(" PRIMERO ")}) {
            // Each refused insert puts the duplicate message first in Errores; the counts after
            // the loop show that nothing reached the table or the grid.
            Insertar(*g, repetida);
            EXPECT_EQ(g->Errores.value(0), kTextoDescripcionRepetida);
        }
        EXPECT_EQ(Contar(tabla), 2);
        EXPECT_EQ(g->Registros->RecordCount(), 2);

        // Changing a row to its own description is allowed, to another's is not.
        ASSERT_TRUE(g->Registros->Locate("id", segundo));
        // ModificarRegistro works on the current row, hence the Locate just before; the frame is
        // given the same text as the argument.
        frame.Tecleado = {{"descripcion", conComillas}};
        g->ModificarRegistro(conComillas);
        // Keeping its own description passes, so the check must leave out the row being changed.
        EXPECT_TRUE(g->Errores.isEmpty());
        frame.Tecleado = {{"descripcion", "PRIMERO"}};
        g->ModificarRegistro(QStringLiteral("PRIMERO"));
        EXPECT_EQ(g->Errores.value(0), kTextoDescripcionRepetida);
        frame.Tecleado = {{"descripcion", "SEGUNDO"}};
        g->ModificarRegistro(QStringLiteral("SEGUNDO"));
        EXPECT_TRUE(g->Errores.isEmpty());
        // The changed row stays current after the save.
        EXPECT_EQ(g->Registros->FieldByName("id").AsInteger(), segundo);
        EXPECT_EQ(Valor("SELECT descripcion FROM " + tabla + " WHERE id = :id", {{"id", segundo}}).toString(),
                  QStringLiteral("SEGUNDO"));

        // An empty description skips the check.
        Insertar(*g, QString());
        // Both empty descriptions go in, taking the table to 4 rows: two named and two blank.
        Insertar(*g, QString());
        EXPECT_TRUE(g->Errores.isEmpty());
        EXPECT_EQ(Contar(tabla), 4);

        // Mensajes carries the reason when a deletion is refused, so it is printed on failure.
        EXPECT_TRUE(g->EliminarRegistro(primero)) << g->Mensajes.join('\n').toStdString();
        EXPECT_EQ(Contar(tabla), 3);
        EXPECT_FALSE(g->Registros->Locate("id", primero)); // hidden at once
        EXPECT_EQ(g->Registros->RecordCount(), 3);
        // An unknown id writes nothing and is reported in Mensajes, not in Errores.
        EXPECT_FALSE(g->EliminarRegistro(999));
        EXPECT_EQ(g->Mensajes, QStringList{"No se ha encontrado el registro con id 999"});

        // A second manager reading the table sees the 3 rows left; saving with nothing pending
        // still returns true.
        auto otro = Gestor(tipo);
        EXPECT_EQ(otro->Registros->RecordCount(), 3);
        EXPECT_TRUE(otro->GuardarRegistros());
    }
}

TEST_P(RegistrosBasicos, LasComprobacionesDeReferenciasRechazanElBorrado)
{
    // Each case pairs a catalogue kind with a row elsewhere that points at it and the refusal text
    // expected.
    struct Caso {
        T tipo;
        QString referencia; // INSERT with :id standing for the catalogue row's id
        QString texto;
    };
    const QList<Caso> casos = {
        {T::wvRBArticulosEstados, "INSERT INTO articulos (ref_articulo_estado) VALUES (:id)",
         "No es posible eliminar un estado con artículos vinculados"},
        {T::wvRBArticulosCategorias, "INSERT INTO articulos (ref_categoria) VALUES (:id)",
         "No es posible eliminar una categoria con artículos vinculados"},
        {T::wvRB_Almacenes, "INSERT INTO articulos_stock (ref_almacen) VALUES (:id)",
         "No es posible eliminar un almacen con artículos vinculados"},
        {T::wvRB_Tallas, "INSERT INTO articulos_stock (ref_talla) VALUES (:id)",
         "No es posible eliminar una talla con artículos vinculados"},
        {T::wvRB_Colores, "INSERT INTO articulos_stock (ref_color) VALUES (:id)",
         "No es posible eliminar un color con artículos vinculados"},
        {T::wvRB_TPV_Cajas, "INSERT INTO usuarios (usuario, ref_tpv_caja) VALUES ('caja', :id)",
         "No es posible eliminar una caja con usuarios vinculados"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        auto g = Gestor(caso.tipo);
        const int usado = Insertar(*g, "USADO");
        const int libre = Insertar(*g, "LIBRE");
        // Only USADO is referenced, so LIBRE stays free to delete.
        Ejecutar(caso.referencia, {{"id", usado}});

        ASSERT_TRUE(g->Registros->Locate("id", usado));
        EXPECT_FALSE(g->EliminarRegistro(-1)); // the current row
        // A refusal is a message, not an error: Errores stays empty, and the row stays both in the
        // table and in Registros.
        EXPECT_EQ(g->Mensajes, QStringList{caso.texto});
        EXPECT_TRUE(g->Errores.isEmpty());
        EXPECT_EQ(Valor("SELECT count(*) FROM " + g->STabla + " WHERE id = :id", {{"id", usado}}).toInt(), 1);
        EXPECT_TRUE(g->Registros->Locate("id", usado));

        // Deleting the free row clears the earlier refusal from Mensajes.
        EXPECT_TRUE(g->EliminarRegistro(libre));
        EXPECT_TRUE(g->Mensajes.isEmpty());
    }

    // The record base's deletion, as a caller holding the base sees it: the
    // current row, with the same checks.
    {
        auto g = Gestor(T::wvRB_TPV_Cajas);
        const int usado = Insertar(*g, "USADO");
        const int libre = Insertar(*g, "LIBRE");
        Ejecutar("INSERT INTO usuarios (usuario, ref_tpv_caja) VALUES ('otra caja', :id)", {{"id", usado}});
        // Through TPSBaseRegistros, EliminarRegistro takes no id and acts on whichever row Locate
        // made current, with the same reference check as the manager's own call.
        TPSBaseRegistros &base = *g;
        ASSERT_TRUE(g->Registros->Locate("id", usado));
        EXPECT_FALSE(base.EliminarRegistro());
        EXPECT_EQ(g->Mensajes, QStringList{"No es posible eliminar una caja con usuarios vinculados"});
        ASSERT_TRUE(g->Registros->Locate("id", libre));
        EXPECT_TRUE(base.EliminarRegistro());
        EXPECT_EQ(Valor("SELECT count(*) FROM " + g->STabla + " WHERE id = :id", {{"id", libre}}).toInt(), 0);
        EXPECT_EQ(Valor("SELECT count(*) FROM " + g->STabla + " WHERE id = :id", {{"id", usado}}).toInt(), 1);
    }

    // A category with sub-categories and articles: only the sub-category text.
    auto g = Gestor(T::wvRBArticulosCategorias);
    const int padre = Insertar(*g, "PADRE");
    // HIJA points at PADRE through ref_categoria, typed as the dialog would send it.
    Insertar(*g, "HIJA", {{"ref_categoria", padre}});
    Ejecutar("INSERT INTO articulos (ref_categoria) VALUES (:id)", {{"id", padre}});
    // With both a sub-category and an article pointing at PADRE, Mensajes holds exactly one text.
    EXPECT_FALSE(g->EliminarRegistro(padre));
    EXPECT_EQ(g->Mensajes, QStringList{"No es posible eliminar una categoria con subcategorias asignadas"});
}

TEST_P(RegistrosBasicos, UnBorradoQueNoSeGuardaDevuelveFalsoYLaFilaVuelve)
{
    auto g = Gestor(T::wvRB_Tarifas);
    const int id = Insertar(*g, "PVP");
    // A trigger, written for each driver, makes the DELETE itself fail, so the manager's own
    // checks pass but the database refuses.
    Ejecutar(EsMySQL() ? "CREATE TRIGGER tarifas_protegidas BEFORE DELETE ON tarifas FOR EACH ROW "
                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tarifa protegida'"
                       : "CREATE TRIGGER tarifas_protegidas BEFORE DELETE ON tarifas "
                         "BEGIN SELECT RAISE(ABORT, 'tarifa protegida'); END");
    EXPECT_FALSE(g->EliminarRegistro(id));
    // The database's message reaches Errores, so the cause can be seen.
    EXPECT_TRUE(g->Errores.join('\n').contains("tarifa protegida")) << g->Errores.join('\n').toStdString();
    EXPECT_EQ(Contar("tarifas"), 1);
    ASSERT_TRUE(g->Registros->Locate("id", id));
    // The row is back in Registros with calc_accion "C", the value that loaded rows show.
    EXPECT_EQ(g->Registros->FieldByName("calc_accion").AsString(), QStringLiteral("C"));
}

TEST_P(RegistrosBasicos, UnaSolaSeriePredeterminadaYUnaSolaCuentaDeSoporte)
{
    auto g = Gestor(T::wvRBSeries);
    // A starts as the default, and B carries a prefix to show that marking keeps its other
    // columns.
    const int a = Insertar(*g, "A", {{"predeterminada", 1}});
    const int b = Insertar(*g, "B", {{"prefijo_codigo", "B-"}});
    const int c = Insertar(*g, "C");
    // Another station marked C meanwhile: every row is written again.
    Ejecutar("UPDATE series SET predeterminada = 1 WHERE id = :id", {{"id", c}});
    ASSERT_TRUE(g->Registros->Locate("id", b));
    // Marks the current row, B, as the default: both A's mark and the one set from outside on C
    // are cleared, as the count of 1 shows.
    g->MarcarRegistroComoPredeterminado();
    EXPECT_TRUE(g->Errores.isEmpty());
    EXPECT_EQ(Valor("SELECT count(*) FROM series WHERE predeterminada = 1").toInt(), 1);
    EXPECT_EQ(Valor("SELECT id FROM series WHERE predeterminada = 1").toInt(), b);
    EXPECT_EQ(Valor("SELECT prefijo_codigo FROM series WHERE id = :id", {{"id", b}}).toString(), QStringLiteral("B-"));
    EXPECT_EQ(g->Registros->FieldByName("id").AsInteger(), b);
    // After the rewrite, all three rows read "C" in calc_accion, as freshly loaded rows do.
    EXPECT_EQ(Descripciones(g->Registros, "calc_accion"), (QStringList{"C", "C", "C"}));
    // A is checked only through the count of defaults.
    Q_UNUSED(a);

    // A kind without the column reports it instead of raising.
    auto t = Gestor(T::wvRB_Tallas);
    Insertar(*t, "XL");
    // Tallas has no predeterminada column; the failure lands in Errores instead of an exception
    // escaping the test.
    t->MarcarRegistroComoPredeterminado();
    EXPECT_FALSE(t->Errores.isEmpty());

    auto cuentas = Gestor(T::wvRB_Cuentas_Correo);
    const int uno = Insertar(*cuentas, "UNO", {{"soporte", 1}});
    const int dos = Insertar(*cuentas, "DOS");
    // With true, marking DOS clears UNO: soporte goes from 1 to 0 on UNO and from 0 to 1 on DOS,
    // and DOS becomes current.
    cuentas->MarcarRegistro(dos, "soporte", true);
    EXPECT_EQ(Valor("SELECT soporte FROM cuentas_correo WHERE id = :id", {{"id", uno}}).toInt(), 0);
    EXPECT_EQ(Valor("SELECT soporte FROM cuentas_correo WHERE id = :id", {{"id", dos}}).toInt(), 1);
    EXPECT_EQ(cuentas->Registros->FieldByName("id").AsInteger(), dos);
    // With false, the other rows are left alone: UNO goes to 1 while DOS keeps its 1, so the sum
    // is 2.
    cuentas->MarcarRegistro(uno, "soporte", false);
    EXPECT_EQ(Valor("SELECT sum(soporte) FROM cuentas_correo").toInt(), 2);
}

TEST_P(RegistrosBasicos, ActualizarUnCampoLoGuardaYUnCampoDesconocidoEsUnError)
{
    auto g = Gestor(T::wvRB_Formas_Pago);
    const int id = Insertar(*g, "CONTADO");
    EXPECT_EQ(Valor("SELECT numero_recibos FROM tipo_pagos WHERE id = :id", {{"id", id}}).toInt(), 1); // default
    // Both calls write to the current row, CONTADO, straight away.
    g->ActualizarCampoRegistro("numero_recibos", 3);
    // An apostrophe in the value must be stored exactly as typed.
    g->ActualizarCampoRegistro("descripcion", QStringLiteral("CONTADO'S"));
    EXPECT_TRUE(g->Errores.isEmpty());
    EXPECT_EQ(Valor("SELECT numero_recibos FROM tipo_pagos WHERE id = :id", {{"id", id}}).toInt(), 3);
    EXPECT_EQ(Valor("SELECT descripcion FROM tipo_pagos WHERE id = :id", {{"id", id}}).toString(), "CONTADO'S");
    g->ActualizarCampoRegistro("no_existe", 1);
    ASSERT_FALSE(g->Errores.isEmpty());
    // An unknown column is reported with this prefix instead of being thrown.
    EXPECT_TRUE(g->Errores.first().startsWith("Se ha producido un error: "));
    // A blank field name ends with Errores empty, so the previous call's error does not carry
    // over.
    g->ActualizarCampoRegistro(" ", 1);
    EXPECT_TRUE(g->Errores.isEmpty());
}

TEST_P(RegistrosBasicos, LasColumnasCalculadas)
{
    // Periodicities: ordered by kind and amount, with the unit's name.
    Ejecutar("INSERT INTO periodicidades (descripcion, tipo, cantidad) VALUES "
             "('TRIMESTRAL', 2, 3), ('MENSUAL', 2, 1), ('SEMANAL', 1, 7), ('DIARIA', 1, 1)");
    auto p = Gestor(T::wvRB_Periodicidades);
    EXPECT_EQ(Descripciones(p->Registros), (QStringList{"DIARIA", "SEMANAL", "MENSUAL", "TRIMESTRAL"}));
    // calc_tipo is singular for an amount of 1 and plural otherwise: DIARIA, with 1, reads DIA,
    // while SEMANAL, with 7, reads DIAS.
    EXPECT_EQ(Descripciones(p->Registros, "calc_tipo"), (QStringList{"DIA", "DIAS", "MES", "MESES"}));

    // Label formats: both sizes as "width X height".
    auto e = Gestor(T::wvRB_Fornato_Etiquetas);
    // Whole millimetres lose their decimals and 37.5 is written with a comma, giving 210X297 and
    // 70X37,5.
    Insertar(*e, "A4", {{"ancho_papel", 210.0}, {"alto_papel", 297.0}, {"ancho_etiqueta", 70.0}, {"alto_etiqueta", 37.5}});
    EXPECT_EQ(e->Registros->FieldByName("calc_papel").AsString(), QStringLiteral("210X297"));
    EXPECT_EQ(e->Registros->FieldByName("calc_etiqueta").AsString(), QStringLiteral("70X37,5"));

    // Tills: the names of what they point at.
    Ejecutar("INSERT INTO empresas (id, nombre) VALUES (4, 'TIENDA')");
    Ejecutar("INSERT INTO clientes (id, nombre) VALUES (5, 'CONTADO')");
    Ejecutar("INSERT INTO series (id, descripcion) VALUES (6, 'TPV')");
    Ejecutar("INSERT INTO almacenes (id, descripcion) VALUES (7, 'CENTRAL')");
    // The stored descripcion_serie 'VIEJA' is replaced by the name of series 6, and tipo_ticket 3
    // reads ALBARÁN.
    Ejecutar("INSERT INTO tpv_cajas (descripcion, ref_empresa, ref_cliente, ref_serie, ref_almacen, tipo_ticket, "
             "descripcion_serie) VALUES ('CAJA 1', 4, 5, 6, 7, 3, 'VIEJA')");
    // Without a series reference the same column comes out empty, and tipo_ticket 5 reads FACTURA.
    Ejecutar("INSERT INTO tpv_cajas (descripcion, tipo_ticket, descripcion_serie) VALUES ('CAJA 2', 5, 'VIEJA')");
    auto c = Gestor(T::wvRB_TPV_Cajas);
    c->Registros->First();
    EXPECT_EQ(c->Registros->FieldByName("descripcion_empresa").AsString(), QStringLiteral("TIENDA"));
    EXPECT_EQ(c->Registros->FieldByName("descripcion_cliente").AsString(), QStringLiteral("CONTADO"));
    EXPECT_EQ(c->Registros->FieldByName("descripcion_serie").AsString(), QStringLiteral("TPV"));
    EXPECT_EQ(c->Registros->FieldByName("descripcion_almacen").AsString(), QStringLiteral("CENTRAL"));
    EXPECT_EQ(c->Registros->FieldByName("descripcion_tipo_ticket").AsString(), QStringLiteral("ALBARÁN"));
    c->Registros->Next();
    EXPECT_EQ(c->Registros->FieldByName("descripcion_serie").AsString(), QString());
    EXPECT_EQ(c->Registros->FieldByName("descripcion_tipo_ticket").AsString(), QStringLiteral("FACTURA"));
    // A new till without those controls keeps the -1 references.
    const int nueva = Insertar(*c, "CAJA 3");
    EXPECT_EQ(Valor("SELECT ref_empresa FROM tpv_cajas WHERE id = :id", {{"id", nueva}}).toInt(), -1);

    // Restaurant tables and kitchen printers: the names of their room, category and printer.
    Ejecutar("INSERT INTO locales (id, descripcion) VALUES (3, 'TERRAZA')");
    Ejecutar("INSERT INTO categorias (id, descripcion) VALUES (8, 'POSTRES')");
    Ejecutar("INSERT INTO impresoras_tickets (id, descripcion) VALUES (9, 'COCINA')");
    auto m = Gestor(T::wvRB_Mesas_Locales);
    // Venue 3 is TERRAZA, from the rows inserted just above.
    Insertar(*m, "MESA 1", {{"ref_local", 3}});
    EXPECT_EQ(m->Registros->FieldByName("calc_descripcion_local").AsString(), QStringLiteral("TERRAZA"));
    auto k = Gestor(T::wvRB_Impresoras_Comandas);
    Insertar(*k, "POSTRES TERRAZA", {{"ref_local", 3}, {"ref_categoria", 8}, {"ref_impresora_tickets", 9}});
    EXPECT_EQ(k->Registros->FieldByName("calc_local_descripcion").AsString(), QStringLiteral("TERRAZA"));
    EXPECT_EQ(k->Registros->FieldByName("calc_categoria_descripcion").AsString(), QStringLiteral("POSTRES"));
    EXPECT_EQ(k->Registros->FieldByName("calc_ticketera_descripcion").AsString(), QStringLiteral("COCINA"));

    // What the dialog shows of the current row.
    k->MostrarRegistroEnFrame();
    EXPECT_EQ(frame.Mostrado.value("descripcion").toString(), QStringLiteral("POSTRES TERRAZA"));
    EXPECT_EQ(frame.Mostrado.value("ref_categoria").toInt(), 8);
}

TEST_P(RegistrosBasicos, LaContrasenaSeGuardaCifradaYNuncaSeMuestra)
{
    // Stored enciphered with the same key the manager uses to read it back.
    const QString cifrada = CifrarTexto(QStringLiteral("s3creta"), kClaveCifradoPasswords);
    Ejecutar("INSERT INTO cuentas_correo (descripcion, password, activa) VALUES ('VENTAS', :p, 1)", {{"p", cifrada}});
    auto g = Gestor(T::wvRB_Cuentas_Correo);
    // The e-mail sender reads it in clear from the manager.
    EXPECT_EQ(g->Registros->FieldByName("calc_password").AsString(), QStringLiteral("s3creta"));
    // The grid never shows it, stored or in clear.
    const int colClara = g->Registros->IndiceColumna("calc_password");
    const int colCifrada = g->Registros->IndiceColumna("password");
    // The display and edit roles both return the mask, so an editor opened on the cell gets no
    // password text either.
    for (int rol : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
        EXPECT_EQ(g->dsRegistros->data(g->dsRegistros->index(0, colClara), rol).toString(),
                  TQorModeloRegistrosBasicos::kMascara);
        EXPECT_EQ(g->dsRegistros->data(g->dsRegistros->index(0, colCifrada), rol).toString(),
                  TQorModeloRegistrosBasicos::kMascara);
    }
    // Other columns of the same row come through the model as stored.
    EXPECT_EQ(g->dsRegistros->data(g->dsRegistros->index(0, g->Registros->IndiceColumna("descripcion"))).toString(),
              QStringLiteral("VENTAS"));

    // A new password typed in clear is stored enciphered...
    frame.Tecleado = {{"descripcion", "VENTAS"}, {"calc_password", "nueva"}};
    g->ModificarRegistro("VENTAS");
    EXPECT_EQ(Valor("SELECT password FROM cuentas_correo").toString(),
              CifrarTexto(QStringLiteral("nueva"), kClaveCifradoPasswords));
    // ...and an emptied box keeps the stored one.
    frame.Tecleado = {{"descripcion", "VENTAS"}, {"calc_password", ""}};
    g->ModificarRegistro("VENTAS");
    EXPECT_EQ(Valor("SELECT password FROM cuentas_correo").toString(),
              CifrarTexto(QStringLiteral("nueva"), kClaveCifradoPasswords));
    // The memory copy keeps the clear password for the sender after the save.
    EXPECT_EQ(g->Registros->FieldByName("calc_password").AsString(), QStringLiteral("nueva"));
    // Changing the password leaves soporte at 0.
    EXPECT_EQ(Valor("SELECT soporte FROM cuentas_correo").toInt(), 0);
}

// The enciphered text is a third longer than the password and holds one byte
// of the Windows code page per character: a password that would not come back
// from what is stored (cut to fit the column, or with characters the code page
// lacks) is refused, never stored.
TEST_P(RegistrosBasicos, UnaContrasenaQueNoSePuedeGuardarCifradaSeRechazaSinGuardarNada)
{
    const QString kLarga = QStringLiteral("La contraseña es demasiado larga: admite como máximo 75 caracteres");
    const QString kCaracteres = QStringLiteral("La contraseña contiene caracteres que no se pueden guardar");
    struct Caso {
        QString clara;
        QString error; // empty: stored
    };
    // 75 characters is the longest length accepted, while 76 and 100 get the length text; ñ, ú and
    // € are accepted, while ✓ is refused.
    const QList<Caso> casos = {
        {QString(75, QLatin1Char('k')), {}},
        {QString(76, QLatin1Char('k')), kLarga},
        {QString(100, QLatin1Char('k')), kLarga},
        {QStringLiteral("ñandú€"), {}},
        {QStringLiteral("clave✓"), kCaracteres},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.clara.toStdString());
        // Each case starts from an empty table and a new manager.
        Ejecutar("DELETE FROM cuentas_correo");
        auto g = Gestor(T::wvRB_Cuentas_Correo);

        Insertar(*g, "NUEVA", {{"calc_password", caso.clara}});
        if (caso.error.isEmpty()) {
            EXPECT_TRUE(g->Errores.isEmpty()) << g->Errores.join('\n').toStdString();
            // Deciphering what was stored must give back exactly what was typed.
            EXPECT_EQ(DescifrarTexto(Valor("SELECT password FROM cuentas_correo").toString(), kClaveCifradoPasswords),
                      caso.clara);
            continue;
        }
        EXPECT_EQ(g->Errores.value(0), caso.error);
        EXPECT_EQ(Contar("cuentas_correo"), 0);
        // A refused insert leaves no row, either in the database or in Registros.
        EXPECT_TRUE(g->Registros->IsEmpty());

        // Changing an account: the stored password stays as it was.
        Insertar(*g, "VENTAS", {{"calc_password", "corta"}});
        ASSERT_TRUE(g->Errores.isEmpty());
        frame.Tecleado = {{"descripcion", "VENTAS"}, {"calc_password", caso.clara}};
        g->ModificarRegistro("VENTAS");
        // Refused on a change too: the stored cipher and the clear copy both stay those of
        // "corta".
        EXPECT_EQ(g->Errores.value(0), caso.error);
        EXPECT_EQ(Valor("SELECT password FROM cuentas_correo").toString(),
                  CifrarTexto(QStringLiteral("corta"), kClaveCifradoPasswords));
        EXPECT_EQ(g->Registros->FieldByName("calc_password").AsString(), QStringLiteral("corta"));
    }
}

TEST_P(RegistrosBasicos, LasRutasSinIdSeReconstruyenEnSQLiteConservandoSusFilas)
{
    // Recreated as an old table: no id column and an extra otra column, with two rows that must be
    // kept.
    Ejecutar("DROP TABLE rutas_sistema");
    Ejecutar("CREATE TABLE rutas_sistema (descripcion VARCHAR(100), ruta VARCHAR(200), otra INTEGER)");
    Ejecutar("INSERT INTO rutas_sistema VALUES (:d1, :r1, 1), (:d2, :r2, 2)",
             {{"d1", "documentos"}, {"r1", "C:\\Docs\\"}, {"d2", "listados"}, {"r2", "/srv/l/"}});
    if (EsMySQL()) {
        // Only the old SQLite databases are mended; elsewhere the load says what is wrong.
        TQorGRegistrosBasicos g(nullptr, &parametros, T::wvRB_Rutas_Sistema, &frame);
        EXPECT_THROW(g.CargarRegistros(), EQorExcepcion);
        // The failed load leaves both rows in place.
        EXPECT_EQ(Contar("rutas_sistema"), 2);
        return;
    }
    auto g = Gestor(T::wvRB_Rutas_Sistema);
    EXPECT_EQ(Descripciones(g->Registros), (QStringList{"documentos", "listados"}));
    EXPECT_EQ(Descripciones(g->Registros, "ruta"), (QStringList{"C:\\Docs\\", "/srv/l/"}));
    // The rebuilt table numbers the kept rows 1 and 2, in their old order.
    EXPECT_EQ(Descripciones(g->Registros, "id"), (QStringList{"1", "2"}));
    TQorQuery q(Conexion());
    q.EjecutaOpen("PRAGMA table_info('rutas_sistema')");
    QStringList columnas;
    for (q.First(); !q.Eof(); q.Next())
        columnas << q.FieldByName("name").AsString();
    // id comes first and otra is gone.
    EXPECT_EQ(columnas, (QStringList{"id", "descripcion", "ruta"}));
    // Loading again leaves it as it is.
    auto otra = Gestor(T::wvRB_Rutas_Sistema);
    EXPECT_EQ(otra->Registros->RecordCount(), 2);
    // The rebuilt id keeps counting, so the next insert gets 3.
    EXPECT_EQ(Insertar(*otra, "backups"), 3);
}

INSTANCIAR_CON_AMBOS_DRIVERS(RegistrosBasicos);

} // namespace

// Descriptions are unique within one venue (ref_local), not across the whole table.
TEST_P(RegistrosBasicos, LasMesasSeRepitenEntreLocalesPeroNoEnElMismo)
{
    auto m = Gestor(T::wvRB_Mesas_Locales);
    const int terraza = Insertar(*m, "MESA 1", {{"ref_local", 3}});
    ASSERT_TRUE(m->Errores.isEmpty());
    // The same name in venue 4 is accepted as a separate row.
    const int salon = Insertar(*m, "MESA 1", {{"ref_local", 4}});
    EXPECT_TRUE(m->Errores.isEmpty()) << m->Errores.join('\n').toStdString();
    EXPECT_NE(salon, terraza);
    // Padded with blanks and in venue 3 again, it is refused as a repeat.
    Insertar(*m, " MESA 1 ", {{"ref_local", 3}});
    EXPECT_EQ(m->Errores.value(0), kTextoDescripcionRepetida);
    EXPECT_EQ(Contar("locales_mesas"), 2);

    // Moving a table into a venue that already has its name is refused; its own venue is fine.
    ASSERT_TRUE(m->Registros->Locate("id", salon));
    // Moving the venue-4 table to venue 3 clashes with the MESA 1 already there, so its ref_local
    // stays 4.
    frame.Tecleado = {{"descripcion", "MESA 1"}, {"ref_local", 3}};
    m->ModificarRegistro("MESA 1");
    EXPECT_EQ(m->Errores.value(0), kTextoDescripcionRepetida);
    EXPECT_EQ(Valor("SELECT ref_local FROM locales_mesas WHERE id = :id", {{"id", salon}}).toInt(), 4);
    frame.Tecleado = {{"descripcion", "MESA 1"}, {"ref_local", 4}};
    // Staying in venue 4 passes, since the only other MESA 1 is in venue 3.
    m->ModificarRegistro("MESA 1");
    EXPECT_TRUE(m->Errores.isEmpty());
}
