// The combo loader: every lookup source on both databases (its SQL, order and
// item texts), the fixed first entries, positioning and what a failing source
// leaves behind.
#include "PruebaBaseDatos.h"
#include "QorCargaComboBox.h"
#include "QorComboBox.h"
#include "QorExcepcion.h"
#include "QorListaPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <functional>

namespace {

// Every table read by the sources in the first test. All of them are created once, before its
// cases run.
const QStringList kTablas = {"empresas",       "usuarios_empresas", "series",         "articulos_estados",
                             "proveedores",    "almacenes",         "tallas",         "colores",
                             "tpv_cajas",      "tipo_pagos",        "periodicidades", "tipo_gastos",
                             "cuentas_correo", "locales",           "locales_mesas",  "impresoras_tickets",
                             "formato_etiquetas", "tarifas",        "impresoras_comandas"};

// One combo item as a caption and a record id, so whole lists compare with EXPECT_EQ. PrintTo lets
// gtest print a mismatch as caption#id.
struct Item {
    QString texto;
    int id;
    bool operator==(const Item &o) const { return texto == o.texto && id == o.id; }
};
void PrintTo(const Item &i, std::ostream *o) { *o << i.texto.toStdString() << "#" << i.id; }

// Reads, in combo order, each item's caption and the id held in its attached fields.
QList<Item> Items(const TQorComboBox &combo)
{
    QList<Item> items;
    for (int i = 0; i < combo.count(); ++i)
        items.append({combo.itemText(i), combo.Campos(i)->id});
    return items;
}

// A stand-in for the output layer's e-mail template list.
class ListaPlantillasDePrueba : public IQorListaPlantillasEMails {
public:
    // The counter belongs to the test and counts queries. The two columns are the fields the
    // loader reads, id and descripcion, and the table is opened so rows can be appended.
    explicit ListaPlantillasDePrueba(int *consultas) : consultas_(consultas)
    {
        filas_.AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
        filas_.AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 100);
        filas_.Open();
    }
    // The loader must ask for page -1. Each call appends the same two rows, so a second query
    // would duplicate them.
    void EjecutaConsulta(int GNumeroDePagina) override
    {
        EXPECT_EQ(GNumeroDePagina, -1);
        ++*consultas_;
        for (auto [id, texto] : {std::pair{4, "AVISO DE COBRO"}, std::pair{9, "ENVIO FACTURA"}}) {
            filas_.Append();
            filas_.FieldByName(QStringLiteral("id")).SetAsInteger(id);
            filas_.FieldByName(QStringLiteral("descripcion")).SetAsString(QString::fromLatin1(texto));
            filas_.Post();
        }
        filas_.Last(); // the loader walks from the first row whatever the list left current
    }
    TQorMemTable *Registros() override { return &filas_; }

private:
    int *consultas_;
    TQorMemTable filas_;
};

class CargaComboBox : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped())
            return;
        parametros.Conexion = Conexion();
        // User 5 is the one whose companies the empresas source returns.
        parametros.idUsuario = 5;
    }
    void TearDown() override
    {
        RegistrarListaPlantillasEMails({});
        PruebaBaseDatos::TearDown();
    }

    // Builds the INSERT from the map's keys and binds the values. QVariantMap iterates its keys in
    // sorted order, so names and markers stay aligned. For example, {id 1, descripcion MEDIO}
    // gives INSERT INTO t (descripcion,id) VALUES (:descripcion,:id).
    void Insertar(const QString &tabla, const QVariantMap &valores)
    {
        QStringList nombres, marcas;
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            nombres << it.key();
            marcas << QStringLiteral(":") + it.key();
        }
        TQorQuery q(Conexion());
        q.EjecutarConsulta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(tabla, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                           valores);
    }
    // Three rows whose id order differs from their alphabetical order.
    void TresFilas(const QString &tabla, const QString &campo = QStringLiteral("descripcion"))
    {
        // By id the order is MEDIO, ZETA, ALFA. By text ascending it is ALFA(3), MEDIO(1),
        // ZETA(2), and descending is the reverse, so a result shows which order the source used.
        Insertar(tabla, {{"id", 1}, {campo, "MEDIO"}});
        Insertar(tabla, {{"id", 2}, {campo, "ZETA"}});
        Insertar(tabla, {{"id", 3}, {campo, "ALFA"}});
    }

    TQorParametros parametros;
};

const QList<Item> kAscendente = {{"ALFA", 3}, {"MEDIO", 1}, {"ZETA", 2}};
const QList<Item> kDescendente = {{"ZETA", 2}, {"MEDIO", 1}, {"ALFA", 3}};

TEST_P(CargaComboBox, CadaFuenteDaSusFilasEnSuOrdenConSuSQL)
{
    // One schema serves all cases. Each case's rows stay for the later cases, so cases sharing a
    // table must use ids that do not collide.
    CrearEsquema(kTablas);
    int consultasPlantillas = 0;
    RegistrarListaPlantillasEMails([&](TQorParametros *p) {
        EXPECT_EQ(p, &parametros);
        return std::make_unique<ListaPlantillasDePrueba>(&consultasPlantillas);
    });

    struct Caso {
        const char *nombre;
        TQorTipoCargaCombo tipo;
        std::function<void()> datos;
        QString sql; // empty: the source runs no SQL of its own
        QList<Item> items;
    };
    // Each sql string is compared whole with Cadena, spacing included, so it must match the
    // loader's text exactly.
    const QList<Caso> casos = {
        {"usuarios", wvCCB_Usuarios, [] {}, {}, {}},
        {"empresas del usuario", wvCCB_EmpresasUsuario,
         [&] {
             // Only company 1 is linked to user 5; company 2 belongs to user 6 and must not
             // appear.
             Insertar("empresas", {{"id", 1}, {"nombre", "O'HARA SL"}});
             Insertar("empresas", {{"id", 2}, {"nombre", "OTRA"}});
             Insertar("usuarios_empresas", {{"ref_usuario", 5}, {"ref_empresa", 1}});
             Insertar("usuarios_empresas", {{"ref_usuario", 6}, {"ref_empresa", 2}});
         },
         " SELECT e.id id, e.nombre nombre     FROM empresas e                  INNER JOIN usuarios_empresas ue      ON "
         "ue.ref_empresa = e.id       WHERE ue.ref_usuario = :ref_usuario",
         {{"O'HARA SL", 1}}},
        {"series", wvCCB_Series, [&] { TresFilas("series"); }, " SELECT *         FROM series ",
         {{"MEDIO", 1}, {"ZETA", 2}, {"ALFA", 3}}},
        {"estados de articulo", wvCBB_ArticuloEstados, [&] { TresFilas("articulos_estados"); },
         " SELECT id, descripcion          FROM articulos_estados     ORDER BY descripcion DESC ", kDescendente},
        {"proveedores", wvCBB_Proveedores, [&] { TresFilas("proveedores", "nombre"); },
         " SELECT id, nombre        FROM proveedores      ORDER BY nombre DESC ", kDescendente},
        {"almacenes", wvCCB_Almacenes, [&] { TresFilas("almacenes"); },
         " SELECT id, descripcion    FROM almacenes         ORDER BY descripcion  ", kAscendente},
        {"tallas", wvCCB_Tallas, [&] { TresFilas("tallas"); },
         " SELECT id, descripcion    FROM tallas         ORDER BY descripcion  ", kAscendente},
        {"colores", wvCCB_Colores, [&] { TresFilas("colores"); },
         " SELECT id, descripcion    FROM colores           ORDER BY descripcion  ", kAscendente},
        {"cajas", wvCCB_TPV_Cajas, [&] { TresFilas("tpv_cajas"); },
         " SELECT id, descripcion    FROM tpv_cajas           ORDER BY descripcion  ", kAscendente},
        {"formas de pago", wvCCB_Tipo_Pagos, [&] { TresFilas("tipo_pagos"); },
         " SELECT id, descripcion    FROM tipo_pagos        ORDER BY descripcion  ", kAscendente},
        {"periodicidades", wvCCB_Periodicidades,
         [&] {
             // Ordered by tipo then cantidad: SEMANAL (1,7) comes first, then MENSUAL (2,1) and
             // TRIMESTRAL (2,3). Neither id order nor caption order gives this.
             Insertar("periodicidades", {{"id", 1}, {"descripcion", "TRIMESTRAL"}, {"tipo", 2}, {"cantidad", 3}});
             Insertar("periodicidades", {{"id", 2}, {"descripcion", "SEMANAL"}, {"tipo", 1}, {"cantidad", 7}});
             Insertar("periodicidades", {{"id", 3}, {"descripcion", "MENSUAL"}, {"tipo", 2}, {"cantidad", 1}});
         },
         " SELECT *                            FROM periodicidades              ORDER BY tipo ASC, cantidad ASC ",
         {{"SEMANAL", 2}, {"MENSUAL", 3}, {"TRIMESTRAL", 1}}},
        {"tipos de gasto", wvCCB_Tipo_Gastos, [&] { TresFilas("tipo_gastos"); },
         " SELECT id, descripcion    FROM tipo_gastos       ORDER BY descripcion  ", kAscendente},
        {"cuentas de correo", wvCBB_Cuentas_Correo,
         [&] {
             // Each caption is the description, a space and the address in angle brackets. Items
             // are ordered by description, so ADMIN comes before VENTAS.
             Insertar("cuentas_correo", {{"id", 1}, {"descripcion", "VENTAS"}, {"direccion", "ventas@tienda.es"}});
             Insertar("cuentas_correo", {{"id", 2}, {"descripcion", "ADMIN"}, {"direccion", "admin@tienda.es"}});
         },
         " SELECT id, descripcion, direccion    FROM cuentas_correo               WHERE 1 = 1                      "
         "  ORDER BY descripcion             ",
         {{"ADMIN <admin@tienda.es>", 2}, {"VENTAS <ventas@tienda.es>", 1}}},
        {"textos de plantilla", wvCBB_Textos_Parametizables_EMail, [] {}, {},
         {{"nombre_empresa", 1}, {"mes_actual", 1}, {"mes_registro", 1}, {"numero_registro", 1}, {"nombre_cliente", 1},
          {"direccion_cliente", 1}}},
        {"tipos de plantilla", wvCBB_Tipo_Plantillas_EMail, [] {}, {},
         {{"PRESUPUESTOS", 1}, {"ALBARANES", 2}, {"FACTURAS", 3}}},
        {"plantillas", wvCBB_Plantillas_EMail, [] {}, {}, {{"AVISO DE COBRO", 4}, {"ENVIO FACTURA", 9}}},
        {"locales", wvCBB_Locales, [&] { TresFilas("locales"); },
         " SELECT id, descripcion    FROM locales           ORDER BY descripcion  ", kAscendente},
        {"mesas", wvCBB_Mesas_Locales,
         [&] {
             // Ids 10 and 11 keep clear of rooms 1 to 3, which the locales case already inserted
             // into the same table.
             Insertar("locales", {{"id", 10}, {"descripcion", "TERRAZA"}});
             Insertar("locales", {{"id", 11}, {"descripcion", "COMEDOR"}});
             // Two tables share the caption MESA 1 in different rooms. Each item reads table, " -
             // ", room, and the list is in caption order, so COMEDOR's MESA 1 (id 3) comes before
             // TERRAZA's (id 2).
             Insertar("locales_mesas", {{"id", 1}, {"descripcion", "MESA 2"}, {"ref_local", 10}});
             Insertar("locales_mesas", {{"id", 2}, {"descripcion", "MESA 1"}, {"ref_local", 10}});
             Insertar("locales_mesas", {{"id", 3}, {"descripcion", "MESA 1"}, {"ref_local", 11}});
             // Not yet in a room: still a table the user must be able to pick.
             Insertar("locales_mesas", {{"id", 4}, {"descripcion", "BARRA"}, {"ref_local", -1}});
         },
         {},
         {{"BARRA - ", 4}, {"MESA 1 - COMEDOR", 3}, {"MESA 1 - TERRAZA", 2}, {"MESA 2 - TERRAZA", 1}}},
        {"impresoras de tickets", wvCBB_Impresoras_Tickets, [&] { TresFilas("impresoras_tickets"); },
         " SELECT id, descripcion       FROM impresoras_tickets   ORDER BY descripcion     ", kAscendente},
        {"formatos de etiqueta", wvCBB_Formato_Impreso_Etiquetas, [&] { TresFilas("formato_etiquetas"); },
         " SELECT id, descripcion      FROM formato_etiquetas   ORDER BY descripcion    ", kAscendente},
        {"tarifas", wvCCB_Tarifas, [&] { TresFilas("tarifas"); },
         " SELECT id, descripcion    FROM tarifas           ORDER BY descripcion  ", kAscendente},
        {"impresoras de comandas", wvCBB_Impresoras_Comandas, [&] { TresFilas("impresoras_comandas"); },
         " SELECT id, descripcion        FROM impresoras_comandas   ORDER BY descripcion      ", kAscendente},
    };
    // Fails if a case is added or dropped without updating the count.
    ASSERT_EQ(casos.size(), 22);

    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Rows are added before the combo and loader are built, so each load sees its own data
        // plus whatever earlier cases left.
        caso.datos();
        TQorComboBox combo;
        // RESTO never appears in the expected items, so each load empties what the combo held
        // before.
        combo.AddRegistro(QStringLiteral("RESTO"), 77, true);
        auto carga = std::make_unique<TQorCargaComboBox>(nullptr, &parametros);
        // kIdMantenerSeleccion asks the load not to move the selection.
        carga->CargarComboBox(caso.tipo, &combo, kIdMantenerSeleccion);
        EXPECT_EQ(Items(combo), caso.items);
        // Sources with an empty sql run no query of their own, so Cadena is not checked for them.
        if (!caso.sql.isEmpty()) {
            EXPECT_EQ(carga->Cadena, caso.sql);
        }
        // TTipoCarga records which source the last load used.
        EXPECT_EQ(carga->TTipoCarga, caso.tipo);
        for (int i = 0; i < combo.count(); ++i)
            EXPECT_TRUE(combo.Campos(i)->Filtrar);
        carga->Liberar();
    }
    // Of all 22 sources, only the template one asks the list for rows, and it does so once.
    EXPECT_EQ(consultasPlantillas, 1);
}

TEST_P(CargaComboBox, LasPeriodicidadesLlevanSuTipoYLasCuentasAceptanFiltrosDelPrograma)
{
    CrearEsquema({"periodicidades", "cuentas_correo"});
    Insertar("periodicidades", {{"id", 1}, {"descripcion", "QUINCENAL"}, {"tipo", 1}, {"cantidad", 15}});
    Insertar("periodicidades", {{"id", 2}, {"descripcion", "ANUAL"}, {"tipo", 2}, {"cantidad", 12}});
    Insertar("cuentas_correo", {{"id", 1}, {"descripcion", "VENTAS"}, {"direccion", "v@t.es"}, {"soporte", 0}});
    Insertar("cuentas_correo", {{"id", 2}, {"descripcion", "SOPORTE"}, {"direccion", "s@t.es"}, {"soporte", 1}});

    TQorComboBox combo;
    TQorCargaComboBox carga(nullptr, &parametros);
    // Ordered by tipo, QUINCENAL (tipo 1) is index 0 and ANUAL (tipo 2) is index 1, so id 2
    // selects ANUAL.
    carga.CargarComboBox(wvCCB_Periodicidades, &combo, 2);
    ASSERT_EQ(combo.count(), 2);
    // ref_tipoporcen carries each row's tipo.
    EXPECT_EQ(combo.Campos(0)->ref_tipoporcen, 1);
    EXPECT_EQ(combo.Campos(1)->ref_tipoporcen, 2);
    EXPECT_EQ(combo.Campos(1)->Texto, QStringLiteral("ANUAL"));
    EXPECT_EQ(combo.Campos(1)->parent(), &combo);
    // Reads ref_tipoporcen of the selected item, ANUAL.
    EXPECT_EQ(combo.GetRef_TipoPorcen(), 2);

    // The text is appended after WHERE 1 = 1, so it needs its own leading space and AND; only the
    // soporte row passes.
    carga.SFiltrosExternos = QStringLiteral(" AND soporte = 1");
    carga.CargarComboBox(wvCBB_Cuentas_Correo, &combo, kIdMantenerSeleccion);
    EXPECT_EQ(Items(combo), (QList<Item>{{"SOPORTE <s@t.es>", 2}}));
}

TEST_P(CargaComboBox, LasEntradasFijasVanPrimeroEnSuOrden)
{
    CrearEsquema({"almacenes"});
    TresFilas("almacenes");
    TQorComboBox combo;
    combo.AddRegistro(QStringLiteral("VIEJO"), 50, true);
    TQorCargaComboBox carga(nullptr, &parametros);
    // BPrimerRegistro adds STextoPrimero with IidPrimero. BFiltraPrimero false makes only that
    // entry non-filtering, while ASIGNADO and SIN ASIGNAR still filter.
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("TODOS");
    carga.IidPrimero = -2;
    carga.BFiltraPrimero = false;
    carga.BRegistroAsignado = true;
    carga.BRegistroSinAsignar = true;
    carga.CargarComboBox(wvCCB_Almacenes, &combo, kIdMantenerSeleccion);
    // The first entry comes first, then ASIGNADO (0) and SIN ASIGNAR (-1), then the rows by
    // description. VIEJO is gone.
    EXPECT_EQ(Items(combo), (QList<Item>{{"TODOS", -2}, {"ASIGNADO", 0}, {"SIN ASIGNAR", -1}, {"ALFA", 3},
                                         {"MEDIO", 1}, {"ZETA", 2}}));
    EXPECT_FALSE(combo.Campos(0)->Filtrar);
    EXPECT_TRUE(combo.Campos(1)->Filtrar);
    EXPECT_TRUE(combo.Campos(2)->Filtrar);
    // Keeping the selection on a freshly filled combo leaves nothing selected.
    EXPECT_EQ(combo.currentIndex(), -1);

    // Without emptying, a second load appends.
    carga.VaciarCombo = false;
    // Only SIN ASIGNAR stays switched on, and the usuarios source adds no rows here. The six items
    // therefore gain one, making 7, with SIN ASIGNAR last.
    carga.BPrimerRegistro = carga.BRegistroAsignado = false;
    carga.CargarComboBox(wvCCB_Usuarios, &combo, kIdMantenerSeleccion);
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(6), QStringLiteral("SIN ASIGNAR"));

    // An unknown source adds only the fixed entries.
    carga.VaciarCombo = true;
    // Emptying is back on, so the six earlier items go and only SIN ASIGNAR, still switched on,
    // remains.
    carga.CargarComboBox(static_cast<TQorTipoCargaCombo>(22), &combo, kIdMantenerSeleccion);
    EXPECT_EQ(Items(combo), (QList<Item>{{"SIN ASIGNAR", -1}}));
}

TEST_P(CargaComboBox, PosicionaEnElIdPedidoOEnElPrimero)
{
    CrearEsquema({"tallas"});
    TresFilas("tallas");
    TQorComboBox combo;
    TQorCargaComboBox carga(nullptr, &parametros);
    carga.BRegistroSinAsignar = true;
    // SIN ASIGNAR is at index 0 with the sizes after it, and id 1 selects MEDIO.
    carga.CargarComboBox(wvCCB_Tallas, &combo, 1);
    EXPECT_EQ(combo.GetId(), 1);
    // Id 99 matches nothing, so the first item, SIN ASIGNAR with id -1, is selected.
    carga.CargarComboBox(wvCCB_Tallas, &combo, 99);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.GetId(), -1);
}

TEST_P(CargaComboBox, LasSeriesQuedanEnLaPredeterminadaSalvoQueSePidaOtra)
{
    CrearEsquema({"series"});
    Insertar("series", {{"id", 3}, {"descripcion", "A"}, {"predeterminada", 0}});
    Insertar("series", {{"id", 7}, {"descripcion", "B"}, {"predeterminada", 1}});
    Insertar("series", {{"id", 9}, {"descripcion", "C"}, {"predeterminada", 0}});
    TQorComboBox combo;
    TQorCargaComboBox carga(nullptr, &parametros);

    // With no id requested, the load selects the series marked predeterminada, id 7.
    carga.CargarComboBox(wvCCB_Series, &combo, kIdMantenerSeleccion);
    EXPECT_EQ(combo.GetId(), 7);
    // An explicit id that exists wins over the default.
    carga.CargarComboBox(wvCCB_Series, &combo, 9);
    EXPECT_EQ(combo.GetId(), 9);
    // An unknown id falls back to the first item. With no ORDER BY the rows come in id order, so
    // that item is id 3.
    carga.CargarComboBox(wvCCB_Series, &combo, 42);
    EXPECT_EQ(combo.GetId(), 3);

    // Without a default series nothing is selected.
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE series SET predeterminada = 0"));
    // With no default and no id requested, the selection stays empty.
    carga.CargarComboBox(wvCCB_Series, &combo, kIdMantenerSeleccion);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_P(CargaComboBox, UnaFuenteQueFallaLanzaYDejaLasEntradasFijas)
{
    CrearEsquema({"almacenes"}); // no colores table
    TQorComboBox combo;
    TQorCargaComboBox carga(nullptr, &parametros);
    carga.BRegistroSinAsignar = true;
    // Reading the missing table throws, but SIN ASIGNAR was already added and stays.
    EXPECT_THROW(carga.CargarComboBox(wvCCB_Colores, &combo, 3), EQorExcepcion);
    EXPECT_EQ(Items(combo), (QList<Item>{{"SIN ASIGNAR", -1}}));

    // The template list lives in the output layer: without it the load says so.
    try {
        // No factory is registered in this test, so the template source throws with the message
        // checked below. Reaching the next line means it did not throw.
        carga.CargarComboBox(wvCBB_Plantillas_EMail, &combo, kIdMantenerSeleccion);
        ADD_FAILURE() << "sin lista de plantillas no debe cargar";
    } catch (const EQorExcepcion &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La lista de plantillas de correo electrónico no está disponible"));
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(CargaComboBox);

} // namespace
