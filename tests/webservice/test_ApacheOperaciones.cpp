// The till's operations for its settings, catalogues and customers, called
// through Apache on SQLite and on MariaDB.
#include "ApachePrueba.h"
#include "CruceDeBloqueos.h"
#include "QorQuery.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

// Fixture that seeds tables through its own connection and builds the SOAP parameter fragments the
// till sends. It calls the service through Apache logged in with Login().
class OperacionesTPV : public PruebaApache {
protected:
    // Picks a typed field from the variant. An int becomes an integer and a QDate a date. Anything
    // else, text literals included, is stored as a string, so a rate like "21,00" goes in as text.
    // The result of EjecutaInsert is what the tests use as the new row's id.
    int Insertar(const QString &tabla, const QList<QPair<QString, QVariant>> &valores)
    {
        TQorQuery q(Conexion());
        for (const auto &[columna, valor] : valores) {
            if (valor.typeId() == QMetaType::Int)
                q.Campos.AddInteger(columna, valor.toInt());
            else if (valor.typeId() == QMetaType::QDate)
                q.Campos.AddDate(columna, valor.toDate());
            else
                q.Campos.AddString(columna, valor.toString());
        }
        return q.EjecutaInsert(tabla);
    }
    // Runs a statement with named parameters, for deletes, updates and drops the tests need
    // between calls.
    void Ejecutar(const QString &sql, const QVariantMap &valores = {})
    {
        TQorQuery q(Conexion());
        q.EjecutarConsulta(sql, valores);
    }
    // The status is checked with a non-fatal expectation, so the body is still decoded after a
    // wrong status. The failure message shows the first 400 characters of that body.
    template <class R>
    R Llamar(const QString &operacion, const QString &parametros = QString())
    {
        const TRespuestaHttp r = LlamarApache(operacion, Login(), parametros);
        EXPECT_EQ(r.Estado, 200) << operacion.toStdString() << ": " << r.Cuerpo.left(400).toStdString();
        return LeerRetorno<R>(r.Cuerpo);
    }
    // Wraps filter fields in the GFiltros element, typed as TQorFiltroRegistroBase from the
    // urn:utipos namespace.
    static QString Filtro(const QString &contenido)
    {
        return QStringLiteral("<GFiltros xsi:type=\"NS3:TQorFiltroRegistroBase\" xmlns:NS3=\"urn:utipos\">%1</GFiltros>")
            .arg(contenido);
    }
    // toHtmlEscaped turns &, <, > and " into entities, so a value like "a<b" arrives as text and
    // does not break the envelope. Single quotes pass through unchanged.
    static QString Texto(const char *campo, const QString &valor)
    {
        return QStringLiteral("<%1 xsi:type=\"xsd:string\">%2</%1>").arg(QLatin1String(campo), valor.toHtmlEscaped());
    }
    // The first arg fills both %1 with the element name and the second fills %2. Entero("ID", 5)
    // gives <ID xsi:type="xsd:int">5</ID>.
    static QString Entero(const char *campo, int valor)
    {
        return QStringLiteral("<%1 xsi:type=\"xsd:int\">%2</%1>").arg(QLatin1String(campo)).arg(valor);
    }
    // xsd:boolean is written as lowercase true or false.
    static QString SoloTPV(bool solo)
    {
        return QStringLiteral("<SoloArticulosTPV xsi:type=\"xsd:boolean\">%1</SoloArticulosTPV>")
            .arg(solo ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Asks GetDatosTPVCaja for a till by user name and till id. The tests vary both to see which
    // one the service obeys.
    TQorResultadoTPVCaja Caja(const QString &usuario, int caja)
    {
        return Llamar<TQorResultadoTPVCaja>(QStringLiteral("GetDatosTPVCaja"),
                                            Texto("GNombreUsuario", usuario) + Entero("GidTPVCaja", caja));
    }
};

// Only rows with movil = 1 come back, in insertion order. solo_escritorio, with movil 0, drops out
// of the middle.
TEST_P(OperacionesTPV, GetParametrosDaSoloLosInterruptoresDelMovil)
{
    Insertar(QStringLiteral("parametros"), {{"parametro", "tarifas_en_articulos"}, {"movil", 1}});
    Insertar(QStringLiteral("parametros"), {{"parametro", "solo_escritorio"}, {"movil", 0}});
    Insertar(QStringLiteral("parametros"), {{"parametro", "mesas_en_tpv"}, {"movil", 1}});
    const auto r = Llamar<TQorResultadoParametros>(QStringLiteral("GetParametros"));
    EXPECT_TRUE(r.Procesado);
    QStringList nombres;
    for (const auto &p : r.ListaParametros)
        nombres << p.Parametro;
    EXPECT_EQ(nombres, (QStringList{"tarifas_en_articulos", "mesas_en_tpv"}));
}

// Four articles: two in category 4, one in 9 not shown on the till, and one with ref -1 and no
// name.
TEST_P(OperacionesTPV, CategoriasEnUsoYFormasDePagoConYSinElFiltroDelTPV)
{
    const auto articulo = [&](int categoria, const char *nombre, int tpv) {
        Insertar(QStringLiteral("articulos"),
                 {{"ref_categoria", categoria}, {"descripcion_categoria", nombre}, {"mostrar_en_tpv", tpv}});
    };
    articulo(4, "Bebidas", 1);
    articulo(4, "Bebidas", 0);
    articulo(9, "Postres", 0);
    articulo(-1, "", 1);
    const auto categorias = [&](bool solo) {
        QStringList filas;
        const auto r = Llamar<TQorResultadoListadoRegistroBase>(QStringLiteral("GetCategoriasArticulos"), Filtro(SoloTPV(solo)));
        EXPECT_TRUE(r.Procesado);
        for (const auto &f : r.ListadoDatosRegistroBase)
            filas << QStringLiteral("%1 %2").arg(f.ID).arg(f.Descripcion);
        return filas;
    };
    // Categories come out once each: 4 once despite two articles. The -1 entry is absent even
    // without the filter.
    EXPECT_EQ(categorias(false), (QStringList{"4 Bebidas", "9 Postres"}));
    // With the filter only categories with a till-visible article remain. 9 has none, and -1 stays
    // out even though its article is visible.
    EXPECT_EQ(categorias(true), (QStringList{"4 Bebidas"}));

    // On an empty table these inserts get ids 1, 2 and 3, which the expected lists rely on.
    Insertar(QStringLiteral("tipo_pagos"), {{"descripcion", "Efectivo"}, {"metalico", 1}, {"mostrar_en_tpv", 1}});
    Insertar(QStringLiteral("tipo_pagos"), {{"descripcion", "Transferencia"}, {"metalico", 0}, {"mostrar_en_tpv", 0}});
    Insertar(QStringLiteral("tipo_pagos"), {{"descripcion", "Tarjeta"}, {"metalico", 0}, {"mostrar_en_tpv", 1}});
    const auto formas = [&](bool solo) {
        QStringList filas;
        const auto r = Llamar<TQorResultadoListadoRegistroBase>(QStringLiteral("GetFormasDePago"), Filtro(SoloTPV(solo)));
        EXPECT_TRUE(r.Procesado);
        for (const auto &f : r.ListadoDatosRegistroBase)
            filas << QStringLiteral("%1 %2 %3").arg(f.ID).arg(f.Descripcion).arg(f.Metalico ? "si" : "no");
        return filas;
    };
    EXPECT_EQ(formas(false), (QStringList{"1 Efectivo si", "2 Transferencia no", "3 Tarjeta no"}));
    // The filter keeps only payment forms shown on the till, so 2, Transferencia, drops out.
    EXPECT_EQ(formas(true), (QStringList{"1 Efectivo si", "3 Tarjeta no"}));
}

TEST_P(OperacionesTPV, ListadoDeClientesConSusFiltrosTelefonoYTarifa)
{
    // Only Ana López carries a tariff and an empty second phone. The other two cover a full phone
    // pair and no phones.
    const int ana = Insertar(QStringLiteral("clientes"), {{"nombre", "Ana López"}, {"nif", "11111111H"}, {"poblacion", "Soria"},
                                                          {"cp", "42001"}, {"tel1", "975 000 001"}, {"tel2", ""},
                                                          {"ref_tarifa", 2}});
    Insertar(QStringLiteral("clientes"), {{"nombre", "Ana Ruiz"}, {"nif", "22222222J"}, {"tel1", "1"}, {"tel2", "2"}});
    Insertar(QStringLiteral("clientes"), {{"nombre", "Bar Pepe"}, {"nif", "11111112L"}});
    const auto listado = [&](const QString &filtros) {
        const auto r = Llamar<TQorResultadoListadoRegistroBase>(QStringLiteral("GetListadoClientes"), Filtro(filtros));
        EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
        return r.ListadoDatosRegistroBase;
    };

    // An empty filter lists all three customers.
    const auto todos = listado({});
    ASSERT_EQ(todos.size(), 3);
    const TQorDatosRegistroBase &primera = todos.at(0);
    EXPECT_EQ(primera.ID, ana);
    EXPECT_EQ(primera.NIF, QStringLiteral("11111111H"));
    EXPECT_EQ(primera.Descripcion, QStringLiteral("Ana López"));
    EXPECT_EQ(primera.Poblacion, QStringLiteral("Soria"));
    EXPECT_EQ(primera.CP, QStringLiteral("42001"));
    // The separator is always there, even without a second phone.
    EXPECT_EQ(primera.Telefono, QStringLiteral("975 000 001 - "));
    EXPECT_EQ(todos.at(1).Telefono, QStringLiteral("1 - 2"));
    EXPECT_EQ(primera.Ref_Tarifa, -1); // without the tariff switch

    // NIF and name together apply both filters; the id alone, its customer.
    const auto ambos = listado(Texto("NIF", QStringLiteral("1111111")) + Texto("Descripcion", QStringLiteral(" ana ")));
    ASSERT_EQ(ambos.size(), 1);
    EXPECT_EQ(ambos.at(0).ID, ana);
    EXPECT_EQ(listado(Texto("ID", QString::number(ana))).size(), 1);
    // Quote-laden text is taken as a literal name to search for and matches nobody.
    EXPECT_TRUE(listado(Texto("Descripcion", QStringLiteral("x' OR '1'='1"))).isEmpty());

    // Adding the tarifas_en_articulos row switches tariffs on. The same customer now reports
    // ref_tarifa 2 instead of -1.
    Insertar(QStringLiteral("parametros"), {{"parametro", "tarifas_en_articulos"}});
    EXPECT_EQ(listado(Texto("ID", QString::number(ana))).at(0).Ref_Tarifa, 2);
}

// Every column set on insert must come back in its own field, accented text included.
TEST_P(OperacionesTPV, GetClienteDevuelveTodosSusCamposYUnoQueNoExisteNoSeProcesaSinMensaje)
{
    const int id = Insertar(QStringLiteral("clientes"),
                            {{"nombre", "Panadería Núñez"}, {"nif", "B12345678"}, {"direccion", "C/ Mayor 1"},
                             {"poblacion", "Alcalá"}, {"provincia", "Madrid"}, {"cp", "28801"}, {"tel1", "918"},
                             {"tel2", "600"}, {"observaciones", "Reparto martes"}, {"email", "p@n.es"}, {"ref_tarifa", 3}});
    const auto r = Llamar<TQorResultadoCliente>(QStringLiteral("GetCliente"), Entero("GidCliente", id));
    EXPECT_TRUE(r.Procesado);
    ASSERT_TRUE(r.DatosCliente);
    const TQorDatosCliente &c = *r.DatosCliente;
    EXPECT_EQ(c.ID, id);
    EXPECT_EQ(QStringList({c.NIF, c.Nombre, c.Direccion, c.Poblacion, c.Provincia, c.CP, c.Telefono1, c.Telefono2,
                           c.Observaciones, c.EMail}),
              QStringList({"B12345678", "Panadería Núñez", "C/ Mayor 1", "Alcalá", "Madrid", "28801", "918", "600",
                           "Reparto martes", "p@n.es"}));
    EXPECT_EQ(c.Ref_Tarifa, 3);

    // A missing customer is not processed and has no message. DatosCliente is still present, with
    // ID -1.
    Ejecutar(QStringLiteral("DELETE FROM clientes WHERE id = :id"), {{QStringLiteral("id"), id}});
    const auto borrado = Llamar<TQorResultadoCliente>(QStringLiteral("GetCliente"), Entero("GidCliente", id));
    EXPECT_FALSE(borrado.Procesado);
    EXPECT_EQ(borrado.Mensaje, QString());
    ASSERT_TRUE(borrado.DatosCliente);
    EXPECT_EQ(borrado.DatosCliente->ID, -1);
}

TEST_P(OperacionesTPV, SetClienteCreaYModificaYCuentaPorQueRechaza)
{
    // Builds a full customer with fixed tariff 2, town, phone and email. ID -1 asks for a new
    // customer, an existing id for a change.
    const auto guardar = [&](int id, const QString &nombre, const QString &nif) {
        const QString cliente = QStringLiteral("<GCliente xsi:type=\"NS3:TQorDatosCliente\" xmlns:NS3=\"urn:utipos\">%1</GCliente>")
                                    .arg(Entero("ID", id) + Entero("Ref_Tarifa", 2) + Texto("NIF", nif) +
                                         Texto("Nombre", nombre) + Texto("Poblacion", QStringLiteral("Soria")) +
                                         Texto("Telefono1", QStringLiteral("975")) + Texto("EMail", QStringLiteral("a@b.es")));
        return Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), cliente);
    };
    // The NIF holds quotes and SQL text and must be stored byte for byte, as the read-back checks.
    const QString nif = QStringLiteral("x'); DROP x;--");
    const auto nuevo = guardar(-1, QStringLiteral("Nuevo"), nif);
    EXPECT_TRUE(nuevo.Procesado) << nuevo.Mensaje.toStdString();
    ASSERT_TRUE(nuevo.DatosCliente);
    const int id = nuevo.DatosCliente->ID;
    ASSERT_GT(id, 0);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT * FROM clientes WHERE id = :id"), {{QStringLiteral("id"), id}}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("nif")).AsString(), nif);
    EXPECT_EQ(q.FieldByName(QStringLiteral("poblacion")).AsString(), QStringLiteral("Soria"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ref_tarifa")).AsInteger(), 2);

    // Saving with the id just returned updates in place. The table still holds one row.
    const auto cambiado = guardar(id, QStringLiteral("Cambiado"), QStringLiteral("B1"));
    EXPECT_TRUE(cambiado.Procesado);
    EXPECT_EQ(cambiado.DatosCliente->ID, id);
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM clientes")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1);

    // A blank name is saved trimmed, as the till sends it.
    const auto sinNombre = guardar(id, QStringLiteral("  "), QStringLiteral("B1"));
    EXPECT_TRUE(sinNombre.Procesado) << sinNombre.Mensaje.toStdString();
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT nombre FROM clientes")));
    // Two spaces are stored as an empty name.
    EXPECT_EQ(q.FieldByName(QStringLiteral("nombre")).AsString(), QString());
    // A customer deleted meanwhile is not written again as a new one.
    Ejecutar(QStringLiteral("DELETE FROM clientes"));
    // Updating an id that no longer exists is refused with a non-blank message and does not insert
    // a row.
    const auto borrado = guardar(id, QStringLiteral("Otra vez"), QStringLiteral("B1"));
    EXPECT_FALSE(borrado.Procesado);
    EXPECT_FALSE(borrado.Mensaje.trimmed().isEmpty());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM clientes")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
}

// Another station holds what the till's save needs (MariaDB: the
// customer's row; SQLite: the file): the module waits the program's ten
// seconds, not the server's own fifty, and answers with the plain sentence;
// once the other station is done the same call stores it.
TEST_P(OperacionesTPV, SetClienteConOtroPuestoReteniendoSeDiceALosDiezSegundos)
{
    const int id = Insertar(QStringLiteral("clientes"), {{"nombre", "Bar Centro"}});
    const QString cliente = QStringLiteral("<GCliente xsi:type=\"NS3:TQorDatosCliente\" xmlns:NS3=\"urn:utipos\">%1</GCliente>")
                                .arg(Entero("ID", id) + Texto("Nombre", QStringLiteral("Bar Centro")) +
                                     Texto("Telefono1", QStringLiteral("975")));
    // Keeps the other station's write open until Rollback. On MariaDB the no-op update holds the
    // customer's row; on SQLite an insert into another table is enough to hold the file's write
    // lock.
    auto otra = OtroPuestoEscribiendo(EsMySQL() ? QStringLiteral("UPDATE clientes SET nombre = nombre WHERE id = %1").arg(id)
                                                : QStringLiteral("INSERT INTO tarifas (descripcion) VALUES ('a medias')"));
    QElapsedTimer reloj;
    reloj.start();
    const auto ocupado = Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), cliente);
    const qint64 esperado = reloj.elapsed();
    // The wait must last the program's own limit, less 5 ms of timer tolerance, and end within 2.5
    // s after it.
    EXPECT_GE(esperado, TQorDialecto::kEsperaEscritorMs - 5);
    EXPECT_LT(esperado, TQorDialecto::kEsperaEscritorMs + 2500);
    EXPECT_FALSE(ocupado.Procesado);
    EXPECT_EQ(ocupado.Mensaje.trimmed(), TQorDialecto::TextoBaseOcupada());
    // Releases the other station. The retry below must then go through.
    otra->Rollback();
    const auto telefono = [&] {
        return FilasDeConsulta(QStringLiteral("SELECT tel1 FROM clientes WHERE id = :id"), {{QStringLiteral("id"), id}});
    };
    // One row with an empty phone: the refused save left the customer untouched.
    EXPECT_EQ(telefono(), QStringList{QString()});

    // The identical call, once the hold is gone, stores the phone.
    const auto guardado = Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), cliente);
    EXPECT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
    EXPECT_EQ(telefono(), QStringList{QStringLiteral("975")});
}

// Another session crosses the till's save of a customer, as one locking in
// the other order would: it holds the end of the change log, where the
// save's log row goes once the customer's row is held, then asks for that
// customer. The server undoes the save, which the service runs again
// whole: the till is answered "saved" and the customer is stored once.
TEST_P(OperacionesTPV, SetClienteCruzadoConOtroPuestoSeRepiteYQuedaUnaVez)
{
    // SQLite lets only one writer in, so the crossing cannot happen there.
    if (!EsMySQL())
        GTEST_SKIP() << "una base de un solo escritor no cruza bloqueos: el guardado tiene el fichero entero";
    const int id = Insertar(QStringLiteral("clientes"), {{"nombre", "Bar Centro"}});
    const QString cliente = QStringLiteral("<GCliente xsi:type=\"NS3:TQorDatosCliente\" xmlns:NS3=\"urn:utipos\">%1</GCliente>")
                                .arg(Entero("ID", id) + Texto("Nombre", QStringLiteral("Bar Centro")) +
                                     Texto("Telefono1", QStringLiteral("975")));
    // The first statement is what the other session holds: every log row, with FOR UPDATE. The
    // second is what it asks for next: the same customer's row.
    TCruceDeBloqueos cruce(Parametros(), QStringLiteral("SELECT id FROM logs WHERE id > 0 FOR UPDATE"),
                           QStringLiteral("UPDATE clientes SET nombre = nombre WHERE id = %1").arg(id));
    const auto guardado = Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), cliente);
    // An empty string from Terminar is what the test requires of the crossing session.
    EXPECT_EQ(cruce.Terminar(), QString());
    EXPECT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
    ASSERT_TRUE(guardado.DatosCliente);
    EXPECT_EQ(guardado.DatosCliente->ID, id);
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT tel1 FROM clientes WHERE id = :id"), {{QStringLiteral("id"), id}}),
              QStringList{QStringLiteral("975")});
    // Exactly one "Modifica" log row for the customer. The undone first attempt left none behind.
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT accion FROM logs WHERE tabla = 'clientes' AND id_registro = %1").arg(id)),
              QStringList{QStringLiteral("Modifica")});
}

// A value longer than its column is refused, naming the field, instead of
// being stored cut.
TEST_P(OperacionesTPV, SetClienteRechazaUnTextoMasLargoQueSuColumna)
{
    // "28801-12345" is 11 characters for the cp column; the expected message gives 5 as its limit.
    const QString cliente = QStringLiteral("<GCliente xsi:type=\"NS3:TQorDatosCliente\" xmlns:NS3=\"urn:utipos\">%1</GCliente>")
                                .arg(Entero("ID", -1) + Entero("Ref_Tarifa", 2) + Texto("Nombre", QStringLiteral("Largo")) +
                                     Texto("CP", QStringLiteral("28801-12345")));
    const auto r = Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), cliente);
    EXPECT_FALSE(r.Procesado);
    // The message must name the column and its limit.
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("«cp» admite como máximo 5 caracteres"))) << r.Mensaje.toStdString();
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS n FROM clientes")));
    // The refused new customer leaves the table empty.
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 0);
}

TEST_P(OperacionesTPV, DatosDeLaCajaDelUsuarioConSusImpuestosYTarifas)
{
    const int empresa = Insertar(QStringLiteral("empresas"), {{"decimales_cantidad", 3}, {"decimales_precio", 4}});
    const int cliente = Insertar(QStringLiteral("clientes"), {{"nombre", "Contado"}, {"ref_tarifa", 2}});
    // Two filler tills make the real one id 3, asserted below. This matches the hard-coded
    // ref_tpv_caja = 3 given to pepe.
    for (int i = 0; i < 2; ++i)
        Insertar(QStringLiteral("tpv_cajas"), {{"descripcion", "Otra"}});
    const int caja = Insertar(QStringLiteral("tpv_cajas"),
                              {{"descripcion", "Barra"}, {"ref_empresa", empresa}, {"ref_serie", 5}, {"ref_local", 6},
                               {"ref_cliente", cliente}, {"tipo_ticket", 1}, {"ref_almacen", 8},
                               {"ref_impresoras_tickets", 2}, {"descripcion_cliente", "Contado"},
                               {"descripcion_serie", "T"}, {"descripcion_tipo_ticket", "Simplificado"},
                               {"descripcion_empresa", "Bar"}, {"descripcion_almacen", "Central"}, {"impresora", "cocina"}});
    ASSERT_EQ(caja, 3);
    Ejecutar(QStringLiteral("UPDATE usuarios SET ref_tpv_caja = 3 WHERE usuario = 'pepe'"));
    const QDate hoy = QDate::currentDate();
    // Tax rows carry a class, a rate as comma-decimal text, a default flag and a validity window
    // from desde to hasta.
    const auto tipo = [&](int clase, const char *cantidad, int predeterminado, QDate desde, QDate hasta) {
        Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", clase}, {"cantidad", cantidad},
                                                    {"predeterminado", predeterminado}, {"desdefecha", desde},
                                                    {"hastafecha", hasta}});
    };
    // Expected per class: 0 gives "0,00", 1 gives "4,00", and 2 gives "" since its only rate
    // starts tomorrow. Class 3 gives "21,00": 18,00 ended yesterday and 21,00 is valid for today
    // alone, so both dates count as in force. The default rate is also 21,00.
    tipo(0, "0,00", 0, hoy.addYears(-1), hoy.addYears(1));
    tipo(1, "4,00", 0, hoy.addYears(-1), hoy.addYears(1));
    tipo(3, "18,00", 0, hoy.addYears(-5), hoy.addDays(-1)); // no longer in force
    tipo(3, "21,00", 1, hoy, hoy);
    tipo(2, "10,00", 0, hoy.addDays(1), hoy.addYears(1));   // not yet in force

    // The user's own till, whatever id comes with the name.
    const auto r = Caja(QStringLiteral("pepe"), 7);
    EXPECT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    ASSERT_TRUE(r.TPVCaja);
    const TQorDatosTPVCaja &d = *r.TPVCaja;
    EXPECT_EQ(QList<int>({d.ID, d.Ref_Empresa, d.Ref_Serie, d.Ref_Local, d.Ref_Cliente, d.Tipo_Ticket, d.Ref_Almacen,
                          d.Decimales_Cantidad, d.Decimales_Precio, d.Ref_Tarifa}),
              QList<int>({3, empresa, 5, 6, cliente, 1, 8, 3, 4, -1}));
    EXPECT_EQ(QStringList({d.Descripcion, d.Nombre_Cliente, d.Descripcion_Serie, d.Descripcion_Tipo_Ticket,
                           d.Nombre_Empresa, d.Descripcion_Almacen, d.Impresora}),
              QStringList({"Barra", "Contado", "T", "Simplificado", "Bar", "Central", "cocina"}));
    EXPECT_TRUE(d.ImpresoraTickets);
    // With the impuestos table still empty the tax is named IVA.
    EXPECT_EQ(d.Descripcion_Impuesto, QStringLiteral("IVA"));
    EXPECT_EQ(QStringList({d.Impuesto0, d.Impuesto1, d.Impuesto2, d.Impuesto3, d.Impuesto_Predeterminado}),
              QStringList({"0,00", "4,00", "", "21,00", "21,00"}));
    EXPECT_TRUE(d.Tarifas.isEmpty());

    // By its id, with the tax's own name and the tariffs switched on.
    Insertar(QStringLiteral("impuestos"), {{"descripcion", "IGIC"}});
    Insertar(QStringLiteral("parametros"), {{"parametro", "tarifas_en_articulos"}});
    Insertar(QStringLiteral("tarifas"), {{"descripcion", "Socios"}});
    Insertar(QStringLiteral("tarifas"), {{"descripcion", "Terraza"}});
    // An empty name with id 3 looks the till up by its id. The new IGIC row then names the tax.
    const auto porId = Caja(QString(), 3);
    EXPECT_TRUE(porId.Procesado) << porId.Mensaje.toStdString();
    ASSERT_TRUE(porId.TPVCaja);
    EXPECT_EQ(porId.TPVCaja->Descripcion_Impuesto, QStringLiteral("IGIC"));
    EXPECT_EQ(porId.TPVCaja->Ref_Tarifa, 2);
    // Both tariffs come back in insertion order, Terraza second.
    ASSERT_EQ(porId.TPVCaja->Tarifas.size(), 2);
    EXPECT_EQ(porId.TPVCaja->Tarifas.at(1).Descripcion, QStringLiteral("Terraza"));
}

TEST_P(OperacionesTPV, LaCajaSoloSeDaAlUsuarioQueLaTieneAsignada)
{
    Insertar(QStringLiteral("tpv_cajas"), {{"descripcion", "Barra"}});
    Insertar(QStringLiteral("tpv_cajas"), {{"descripcion", "Terraza"}});
    // ana is assigned till 2, but the session stays pepe's. Naming her does not give her till to
    // him.
    Insertar(QStringLiteral("usuarios"), {{"usuario", "ana"}, {"ref_tpv_caja", 2}});
    const QString ajena =
        QStringLiteral("Solo se pueden obtener los datos de la caja asignada al usuario que ha iniciado la sesión");
    struct Caso {
        const char *Preparar;
        QString Usuario;
        int Caja;
        QString Mensaje;
    };
    // Cases run in order and their updates persist. Cases 3 to 5 all run with pepe on till 1, and
    // the last moves him to the missing till 9 with id 0 sent, so the assigned id is the one
    // looked up.
    const QVector<Caso> casos = {
        {"", QString(), 0, QStringLiteral("No se ha pasado ningun identificador de caja")},
        {"", QStringLiteral("pepe"), 1, QStringLiteral("Debe asiganar una caja al usuario configurado en la aplicación")},
        {"UPDATE usuarios SET ref_tpv_caja = 1 WHERE usuario = 'pepe'", QStringLiteral("ana"), 2, ajena},
        {"", QStringLiteral("nadie' OR '1'='1"), 2, ajena},
        {"", QString(), 2, ajena},
        {"UPDATE usuarios SET ref_tpv_caja = 9 WHERE usuario = 'pepe'", QStringLiteral("pepe"), 0,
         QStringLiteral("No se ha podido obtener los datos de la caja con identificador: 9")},
    };
    for (const Caso &caso : casos) {
        // A case with an empty statement runs nothing before its call.
        if (*caso.Preparar)
            Ejecutar(QString::fromLatin1(caso.Preparar));
        const auto r = Caja(caso.Usuario, caso.Caja);
        EXPECT_FALSE(r.Procesado) << caso.Usuario.toStdString() << " " << caso.Caja;
        EXPECT_EQ(r.Mensaje, caso.Mensaje) << caso.Usuario.toStdString() << " " << caso.Caja;
    }
}

TEST_P(OperacionesTPV, UnErrorDeLaBaseDeDatosDaLaRespuestaGenericaYLaLlamadaSiguienteFunciona)
{
    // Dropping the table makes the next query fail inside the module.
    Ejecutar(QStringLiteral("DROP TABLE tipo_pagos"));
    const TRespuestaHttp r = LlamarApache(QStringLiteral("GetFormasDePago"), Login(), Filtro(SoloTPV(false)));
    // The failure reaches the till as a fault with status 500. The fault only points to the
    // server's log and must not repeat the table name.
    EXPECT_EQ(r.Estado, 500);
    const QString falta = TextoFalta(r.Cuerpo);
    EXPECT_TRUE(falta.contains(QStringLiteral("registro del servidor"))) << falta.toStdString();
    EXPECT_FALSE(falta.contains(QStringLiteral("tipo_pagos"))) << falta.toStdString();
    // The database's own words are in Apache's log only.
    EXPECT_TRUE(apache_.TextoRegistro().contains(QStringLiteral("tipo_pagos")));
    // The same child keeps serving: a plain login right after the failure is processed.
    EXPECT_TRUE(Llamar<TQorResultado>(QStringLiteral("GetLogin")).Procesado);
}

// Runs each OperacionesTPV test once on SQLite and once on MariaDB.
INSTANCIAR_CON_AMBOS_DRIVERS(OperacionesTPV);

} // namespace
