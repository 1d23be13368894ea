// The till's documents through Apache, on SQLite and on MariaDB: saving a
// ticket with lines, tables and a payment, reading and listing documents,
// the tables of a venue, the cash days, and two tills saving at once.
#include "CifrasTPVDePrueba.h"
#include "CorteAlConfirmarDePrueba.h"
#include "OperacionesApache.h"
#include "QorClasesBase.h"

#include <QDate>
#include <QProcess>
#include <QThread>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kCuarentaCifras = QStringLiteral("1234567890123456789012345678901234567890");
const QString kCuarentaCifrasConMiles = QStringLiteral("1.234.567.890.123.456.789.012.345.678.901.234.567.890");

class DocumentosTPV : public PruebaOperaciones {
protected:
    void SetUp() override
    {
        PruebaOperaciones::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QDate hoy = QDate::currentDate();
        Insertar(QStringLiteral("tipo_impuestos"), {{"ref_tipoporcen", 3}, {"cantidad", "21,00"}, {"predeterminado", 1},
                                                    {"desdefecha", hoy.addYears(-5)}, {"hastafecha", hoy.addYears(5)}});
        Sql(QStringLiteral("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) VALUES (7, 'Bar', 2, 2), (8, 'Ajena', 2, 2)"));
        Sql(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Tickets', 'T')"));
        Sql(QStringLiteral("INSERT INTO clientes (id, nombre) VALUES (1, 'Contado')"));
        Sql(QStringLiteral("INSERT INTO tipo_pagos (id, descripcion, metalico) VALUES (1, 'Efectivo', 1)"));
        Sql(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Barra')"));
        Sql(QStringLiteral("INSERT INTO locales (id, descripcion) VALUES (1, 'Terraza')"));
        Sql(QStringLiteral("INSERT INTO locales_mesas (id, descripcion, ref_local) VALUES (1, 'Mesa 1', 1), (2, 'Mesa 2', 1)"));
        articulo_ = Insertar(QStringLiteral("articulos"), {{"codigo", "CAF"}, {"descripcion", "Café"}, {"control_stock", 1}});
        Insertar(QStringLiteral("articulos_stock"), {{"ref_articulo", articulo_}, {"ref_almacen", 1}, {"ref_talla", -1},
                                                     {"ref_color", -1}, {"stock", "100,00"}, {"stock_dec", 100}});
    }

    static TQorLineaMaestroDetalle Linea(int id, const char *descripcion, const char *cantidad, const char *precio,
                                         int articulo = 0)
    {
        TQorLineaMaestroDetalle l;
        l.Id = id;
        l.Ref_Articulo = articulo;
        l.Ref_Almacen = articulo > 0 ? 1 : 0;
        l.Descripcion = QString::fromUtf8(descripcion);
        l.Cantidad = QString::fromLatin1(cantidad);
        l.Importe_Base_Unidad = QString::fromLatin1(precio);
        l.Porcentaje_Impuesto = QStringLiteral("21,00");
        l.Porcentaje_Descuento = QStringLiteral("0,00");
        return l;
    }
    TQorDatosDocumentoServicio Ticket(int id = 0) const
    {
        TQorDatosDocumentoServicio d;
        d.Id = id;
        d.Tipo_Registro = 3;
        d.Ref_Empresa = 7;
        d.Ref_Serie = 1;
        d.Ref_Cliente = 1;
        d.Ref_Tipo_Pago = 1;
        d.Ref_Local = 1;
        d.Ref_Usuario = 99; // whatever the till says, the user is the one logged in
        d.Fecha = QDateTime(QDate::currentDate(), QTime(12, 0));
        d.Importe_Pagado = QStringLiteral("0,00");
        d.PorcentajeDescuento = d.PorcentajeRetencion = QStringLiteral("0,00");
        return d;
    }
    TQorResultadoMaestroDetalle Guardar(const TQorDatosDocumentoServicio &d)
    {
        return Llamar<TQorResultadoMaestroDetalle>(QStringLiteral("SetMaestroDetalle"), ParteSoap("GMaestroDetale", d));
    }
    TQorResultadoMaestroDetalle Leer(int tipo, int id)
    {
        return Llamar<TQorResultadoMaestroDetalle>(QStringLiteral("GetMaestroDetalle"), ParteSoap("GTipo", tipo),
                                                   ParteSoap("GidMaestroDetalle", id));
    }

    int articulo_ = 0;
};

TEST_P(DocumentosTPV, UnAlbaranNuevoSeNumeraYLaLineaQueNoSeReenviaSeBorra)
{
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas = {};
    d.Lineas.append(Linea(0, "Café", "2", "1,50", articulo_));
    d.Lineas.append(Linea(0, "Tostada", "1", "2,00"));
    d.Mesas.append({0, 0, 1, QStringLiteral("Mesa 1")});
    const auto nuevo = Guardar(d);
    ASSERT_TRUE(nuevo.Procesado) << nuevo.Mensaje.toStdString();
    ASSERT_TRUE(nuevo.DatosMaestroDetalle);
    const int id = nuevo.DatosMaestroDetalle->Id;
    ASSERT_GT(id, 0);
    const QVariantMap porId{{QStringLiteral("id"), id}};
    EXPECT_FALSE(Valor(QStringLiteral("SELECT codigo FROM albaranes WHERE id = :id"), "codigo", porId).isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT ref_usuario FROM albaranes WHERE id = :id"), "ref_usuario", porId), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT importe_neto FROM albaranes WHERE id = :id"), "importe_neto", porId),
              QStringLiteral("6,05"));
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_lineas")), 2);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_mesas")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("98,00"));

    // Read back, then sent again with the coffee only: the toast goes.
    const auto leido = Leer(3, id);
    ASSERT_TRUE(leido.Procesado) << leido.Mensaje.toStdString();
    ASSERT_TRUE(leido.DatosMaestroDetalle);
    ASSERT_EQ(leido.DatosMaestroDetalle->Lineas.size(), 2);
    ASSERT_EQ(leido.DatosMaestroDetalle->Mesas.size(), 1);
    EXPECT_EQ(leido.DatosMaestroDetalle->Mesas.at(0).Mesa_Descripcion, QStringLiteral("Mesa 1"));
    EXPECT_EQ(leido.DatosMaestroDetalle->Tipo_Registro, 3);
    EXPECT_EQ(leido.DatosMaestroDetalle->PorcentajeDescuento, QStringLiteral("0,00"));
    TQorLineaMaestroDetalle cafe = leido.DatosMaestroDetalle->Lineas.at(0);
    EXPECT_EQ(cafe.Descripcion, QStringLiteral("Café"));
    cafe.Cantidad = QStringLiteral("3");
    TQorDatosDocumentoServicio otra = Ticket(id);
    otra.Lineas.append(cafe);
    otra.Mesas.append({0, 0, 2, QString()});
    const auto cambiado = Guardar(otra);
    ASSERT_TRUE(cambiado.Procesado) << cambiado.Mensaje.toStdString();
    EXPECT_EQ(cambiado.DatosMaestroDetalle->Id, id);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_lineas")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT descripcion FROM albaranes_lineas"), "descripcion"), QStringLiteral("Café"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT ref_mesa FROM albaranes_mesas"), "ref_mesa"), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("97,00"));
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes")), 1);
}

TEST_P(DocumentosTPV, ElPagoDelTPVAnyadeUnReciboSoloCuandoNoEsCero)
{
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas.append(Linea(0, "Menú", "1", "10,00"));
    const auto sinPago = Guardar(d);
    ASSERT_TRUE(sinPago.Procesado) << sinPago.Mensaje.toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_recibos")), 0);

    d.Id = sinPago.DatosMaestroDetalle->Id;
    d.Lineas = Leer(3, d.Id).DatosMaestroDetalle->Lineas;
    d.Importe_Pagado = QStringLiteral("10,00");
    const auto conPago = Guardar(d);
    ASSERT_TRUE(conPago.Procesado) << conPago.Mensaje.toStdString();
    ASSERT_EQ(ContarFilas(QStringLiteral("albaranes_recibos")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT importe FROM albaranes_recibos"), "importe"), QStringLiteral("10,00"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT concepto FROM albaranes_recibos"), "concepto"), QStringLiteral("PAGO DESDE EL TPV"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT ref_usuario FROM albaranes_recibos"), "ref_usuario"), QStringLiteral("1"));
    EXPECT_EQ(Leer(3, d.Id).DatosMaestroDetalle->Importe_Pagado, QStringLiteral("10,00"));
}

TEST_P(DocumentosTPV, LoQueNoSePuedeGuardarSeRechazaSinEscribirNada)
{
    const TQorDatosDocumentoServicio base = [&] {
        TQorDatosDocumentoServicio d = Ticket();
        d.Lineas.append(Linea(0, "Agua", "1", "1,00"));
        return d;
    }();
    const auto guardado = Guardar(base);
    ASSERT_TRUE(guardado.Procesado) << guardado.Mensaje.toStdString();
    const int id = guardado.DatosMaestroDetalle->Id;

    struct Caso {
        const char *Nombre;
        std::function<void(TQorDatosDocumentoServicio &)> Cambiar;
        QString Mensaje;
    };
    const QVector<Caso> casos = {
        {"tipo desconocido", [](TQorDatosDocumentoServicio &d) { d.Tipo_Registro = 11; },
         QStringLiteral("No se ha pasado un tipo valido")},
        {"tipo cero", [](TQorDatosDocumentoServicio &d) { d.Tipo_Registro = 0; },
         QStringLiteral("No se ha pasado un tipo valido")},
        {"empresa ajena", [](TQorDatosDocumentoServicio &d) { d.Ref_Empresa = 8; },
         QStringLiteral(" La empresa indicada no es una de las empresas del usuario")},
        {"línea de otro documento", [&](TQorDatosDocumentoServicio &d) {
             d.Id = id;
             d.Lineas[0].Id = 999;
         },
         QStringLiteral(" La línea con identificador 999 no pertenece al documento")},
        {"documento que no existe", [](TQorDatosDocumentoServicio &d) { d.Id = 555; },
         QStringLiteral("No se ha encontrado el registro con identificador: 555")},
        // A figure that is no number is named as one past its column is.
        {"cantidad que no es un número", [](TQorDatosDocumentoServicio &d) { d.Lineas[0].Cantidad = QStringLiteral("dos"); },
         cifras_tpv::NoEsNumero("No se puede aceptar la línea", "cantidad", QStringLiteral("dos"))},
        {"precio 1e5", [](TQorDatosDocumentoServicio &d) { d.Lineas[0].Importe_Base_Unidad = QStringLiteral("1e5"); },
         cifras_tpv::NoEsNumero("No se puede aceptar la línea", "precio", QStringLiteral("1e5"))},
        {"pago 0x10", [](TQorDatosDocumentoServicio &d) { d.Importe_Pagado = QStringLiteral("0x10"); },
         cifras_tpv::NoEsNumero("No se puede aceptar el pago", "importe", QStringLiteral("0x10"))},
        // A series or a warehouse nobody keeps: numbered in it, the ticket
        // would take another series' codes; the line would move no stock.
        {"serie que no existe", [](TQorDatosDocumentoServicio &d) { d.Ref_Serie = 99; },
         QStringLiteral(" No existe la serie con identificador 99")},
        {"serie negativa", [](TQorDatosDocumentoServicio &d) { d.Ref_Serie = -3; },
         QStringLiteral(" No existe la serie con identificador -3")},
        {"almacén que no existe",
         [&](TQorDatosDocumentoServicio &d) {
             d.Lineas.append(Linea(0, "Café", "1", "1,50", articulo_));
             d.Lineas[1].Ref_Almacen = 99;
         },
         QStringLiteral(" No existe el almacén con identificador 99 (línea 2)")},
        {"almacén negativo", [](TQorDatosDocumentoServicio &d) { d.Lineas[0].Ref_Almacen = -3; },
         QStringLiteral(" No existe el almacén con identificador -3 (línea 1)")},
        // Refused as on the desktop, naming the figure sent (it was cut to its column).
        {"precio más largo que su columna",
         [](TQorDatosDocumentoServicio &d) { d.Lineas[0].Importe_Base_Unidad = QStringLiteral("12345678901234,56"); },
         QStringLiteral(" No se puede aceptar la línea: el campo «precio» admite como máximo 9.999.999.999.999,99 "
                        "y se ha escrito 12.345.678.901.234,56.")},
        {"cantidad de 40 cifras", [&](TQorDatosDocumentoServicio &d) { d.Lineas[0].Cantidad = kCuarentaCifras; },
         QStringLiteral(" No se puede aceptar la línea: el campo «cantidad» admite como máximo 9.999.999.999.999,99 "
                        "y se ha escrito %1.").arg(kCuarentaCifrasConMiles)},
        // A quantity that fits its column, but not the stock it moves.
        {"cantidad cuyo stock no cabe",
         [&](TQorDatosDocumentoServicio &d) { d.Lineas[0] = Linea(0, "Café", "9999999999999,99", "1,00", articulo_); },
         QStringLiteral(" No se puede aceptar la línea: el campo «cantidad» admite como máximo 999.999.999.999,99 "
                        "y se ha escrito 9.999.999.999.999,99.")},
        // The header's figures: a refusal the till can show, never a fault.
        {"porcentaje de descuento de 40 cifras", [&](TQorDatosDocumentoServicio &d) { d.PorcentajeDescuento = kCuarentaCifras; },
         QStringLiteral(" No se puede aceptar el documento: el campo «porcentaje_descuento» admite como máximo "
                        "9.999.999.999.999,99 y se ha escrito %1.").arg(kCuarentaCifrasConMiles)},
        {"importe de descuento de 40 cifras",
         [&](TQorDatosDocumentoServicio &d) {
             d.TipoDescuento = 1;
             d.PorcentajeDescuento = QStringLiteral("1,00");
             d.ImporteDescuento = kCuarentaCifras;
         },
         QStringLiteral(" No se puede aceptar el documento: el campo «importe_descuento» admite como máximo "
                        "9.999.999.999.999,99 y se ha escrito %1.").arg(kCuarentaCifrasConMiles)},
        {"porcentaje de retención de 40 cifras", [&](TQorDatosDocumentoServicio &d) { d.PorcentajeRetencion = QLatin1Char('-') + kCuarentaCifras; },
         QStringLiteral(" No se puede aceptar el documento: el campo «porcentaje_retencion» admite como mínimo "
                        "-999.999.999.999,99 y se ha escrito -%1.").arg(kCuarentaCifrasConMiles)},
    };
    for (const Caso &caso : casos) {
        TQorDatosDocumentoServicio d = base;
        caso.Cambiar(d);
        const auto r = Guardar(d);
        EXPECT_FALSE(r.Procesado) << caso.Nombre;
        EXPECT_EQ(r.Mensaje, caso.Mensaje) << caso.Nombre;
        EXPECT_FALSE(r.DatosMaestroDetalle) << caso.Nombre;
    }
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes")), 1);
    EXPECT_EQ(ContarFilas(QStringLiteral("presupuestos")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_lineas")), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT cantidad FROM albaranes_lineas"), "cantidad"), QStringLiteral("1,00"));

    // A document another station holds open is not changed.
    Sql(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (2, 'OTRO')"));
    Sql(QStringLiteral("INSERT INTO bloqueos (ref_empresa, ref_usuario, ref_registro, fecha_hora, tabla) "
                       "VALUES (7, 2, :id, :ahora, 'albaranes')"),
        {{QStringLiteral("id"), id}, {QStringLiteral("ahora"), QDateTime::currentDateTime()}});
    TQorDatosDocumentoServicio bloqueado = base;
    bloqueado.Id = id;
    bloqueado.Lineas = Leer(3, id).DatosMaestroDetalle->Lineas;
    bloqueado.Lineas[0].Cantidad = QStringLiteral("5");
    const auto r = Guardar(bloqueado);
    EXPECT_FALSE(r.Procesado);
    EXPECT_FALSE(r.Mensaje.trimmed().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT cantidad FROM albaranes_lineas"), "cantidad"), QStringLiteral("1,00"));
}

// A new ticket naming no series (0, which a blank sends too, or -1, the
// program's none) is numbered in the default series, after the tickets
// already there: no two tickets share a code (a series with no prefix and
// the "series" 0 both wrote 26000001). With no default series it has none
// (-1), as the desktop stores a document left without one. A line naming no
// warehouse is stored with none (-1): with stock control it takes the only
// warehouse there is; with several it moves no stock, the ticket is stored
// and the till is told which lines, as the desktop tells its user.
TEST_P(DocumentosTPV, SinSerieNiAlmacenSeGuardaComoEnElEscritorioSinRepetirCodigos)
{
    Sql(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo, predeterminada) VALUES (2, 'GENERAL', '', 1)"));
    const auto guardar = [&](int serie) {
        TQorDatosDocumentoServicio d = Ticket();
        d.Ref_Serie = serie;
        d.Lineas.append(Linea(0, "Agua", "1", "1,00"));
        const auto r = Guardar(d);
        EXPECT_TRUE(r.Procesado) << serie << ": " << r.Mensaje.toStdString();
        EXPECT_EQ(r.Mensaje, QString()) << serie;
        return r.DatosMaestroDetalle ? r.DatosMaestroDetalle->Id : 0;
    };
    const auto serieDe = [&](int id) {
        return Valor(QStringLiteral("SELECT ref_serie FROM albaranes WHERE id = :id"), "ref_serie",
                     {{QStringLiteral("id"), id}});
    };
    for (const int serie : {2, 0, -1, 1})
        EXPECT_EQ(serieDe(guardar(serie)), QString::number(serie <= 0 ? 2 : serie)) << serie;
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT codigo FROM albaranes ORDER BY id")));
    QStringList codigos;
    for (q.First(); !q.Eof(); q.Next())
        codigos << q.FieldByName(QStringLiteral("codigo")).AsString();
    const QString anyo = QString::number(QDate::currentDate().year()).right(2);
    EXPECT_EQ(codigos, (QStringList{anyo + QStringLiteral("000001"), anyo + QStringLiteral("000002"),
                                    anyo + QStringLiteral("000003"), QStringLiteral("T") + anyo + QStringLiteral("000001")}));

    Sql(QStringLiteral("UPDATE series SET predeterminada = 0"));
    EXPECT_EQ(serieDe(guardar(0)), QStringLiteral("-1"));

    // Lines of an article with no warehouse, under stock control.
    Sql(QStringLiteral("INSERT INTO parametros (parametro) VALUES ('control_de_stock_en_articulos')"));
    const auto vender = [&](int almacen) {
        TQorDatosDocumentoServicio d = Ticket();
        d.Lineas.append(Linea(0, "Café", "1", "1,50", articulo_));
        d.Lineas[0].Ref_Almacen = almacen;
        return Guardar(d);
    };
    const auto almacenDe = [&](const TQorResultadoMaestroDetalle &r) {
        return Valor(QStringLiteral("SELECT ref_almacen FROM albaranes_lineas WHERE ref_cabecera = :id"), "ref_almacen",
                     {{QStringLiteral("id"), r.DatosMaestroDetalle ? r.DatosMaestroDetalle->Id : 0}});
    };
    const auto unico = vender(0);
    ASSERT_TRUE(unico.Procesado) << unico.Mensaje.toStdString();
    EXPECT_EQ(unico.Mensaje, QString());
    EXPECT_EQ(almacenDe(unico), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("99,00"));

    Sql(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (2, 'Cocina')"));
    for (const int almacen : {0, -1}) {
        SCOPED_TRACE(almacen);
        const auto sinAlmacen = vender(almacen);
        ASSERT_TRUE(sinAlmacen.Procesado) << sinAlmacen.Mensaje.toStdString();
        EXPECT_EQ(sinAlmacen.Mensaje, QStringLiteral("Estas líneas no tienen almacén y no han movido stock:\nLínea 1: Café"));
        EXPECT_EQ(almacenDe(sinAlmacen), QStringLiteral("-1"));
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("99,00"));
    const auto cocina = vender(2);
    ASSERT_TRUE(cocina.Procesado) << cocina.Mensaje.toStdString();
    EXPECT_EQ(cocina.Mensaje, QString());
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock WHERE ref_almacen = 2"), "stock"),
              QStringLiteral("-1,00"));
}

// An instalment or a payment past its column is named as the till shows it,
// every figure (a double has 15: the instalment would read
// -12.099.999.999.998,80, the payment -10.000.000.000.000.000,00); nothing
// is saved. The payment is refused as soon as it is read, the instalment
// when the document is saved.
TEST_P(DocumentosTPV, UnPlazoYUnPagoQueNoCabenSeNombranConTodasSusCifras)
{
    TQorDatosDocumentoServicio d = Ticket();
    // Lines that fit each; their base -9.999.999.999.998,99, their net
    // -12.099.999.999.998,78 in one instalment.
    for (int i = 0; i < 12; ++i)
        d.Lineas.append(Linea(0, "Lote", "-1", "826446280991"));
    d.Lineas.append(Linea(0, "Resto", "-1", "82644628106,99"));
    const auto plazo = Guardar(d);
    EXPECT_FALSE(plazo.Procesado);
    EXPECT_TRUE(plazo.Mensaje.contains(QStringLiteral(" No se ha podido guardar: el campo «importe» del plazo 1 admite "
                                                      "como mínimo -999.999.999.999,99 y vale -12.099.999.999.998,78.")))
        << plazo.Mensaje.toStdString();

    d.Importe_Pagado = QStringLiteral("-9999999999999999,99");
    const auto pago = Guardar(d);
    EXPECT_FALSE(pago.Procesado);
    EXPECT_EQ(pago.Mensaje, QStringLiteral(" No se puede aceptar el pago: el campo «importe» admite como mínimo "
                                           "-999.999.999.999,99 y se ha escrito -9.999.999.999.999.999,99."));
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_provisiones")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_recibos")), 0);
}

// Through Apache as the till sends them: a payment, discount or retention of
// any length past its column answers a refusal naming its field (never a
// fault, never dropped as zero) and stores nothing; one that fits goes
// through.
TEST_P(DocumentosTPV, UnaCifraDeCabeceraDeCualquierLargoSeRechazaNombrandoSuCampo)
{
    using namespace cifras_tpv;
    const TQorDatosDocumentoServicio base = [&] {
        TQorDatosDocumentoServicio d = Ticket();
        d.Lineas.append(Linea(0, "Café", "2", "1,50", articulo_));
        return d;
    }();
    const qsizetype fallosAntes = apache_.TextoRegistro().count(QStringLiteral("demasiado grande"));
    for (const TCaso &caso : CifrasQueNoCaben()) {
        SCOPED_TRACE(std::string(NombreCampo(caso.Campo)) + ", " + caso.Nombre);
        TQorDatosDocumentoServicio d = base;
        PonerCifra(d, caso.Campo, caso.Cifra);
        const auto r = Guardar(d);
        EXPECT_FALSE(r.Procesado);
        EXPECT_EQ(r.Mensaje, Rechazo(caso.Campo, caso.Cifra));
        EXPECT_FALSE(r.DatosMaestroDetalle);
    }
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_lineas")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_recibos")), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("100,00"));
    EXPECT_EQ(apache_.TextoRegistro().count(QStringLiteral("demasiado grande")), fallosAntes);

    TQorDatosDocumentoServicio d = base;
    d.Importe_Pagado = QStringLiteral("2,00");
    d.PorcentajeDescuento = QStringLiteral("10,00");
    d.PorcentajeRetencion = QStringLiteral("15,00");
    const auto r = Guardar(d);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    const QVariantMap porId{{QStringLiteral("id"), r.DatosMaestroDetalle->Id}};
    EXPECT_EQ(Valor(QStringLiteral("SELECT porcentaje_descuento FROM albaranes WHERE id = :id"), "porcentaje_descuento",
                    porId),
              QStringLiteral("10,00"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT porcentaje_retencion FROM albaranes WHERE id = :id"), "porcentaje_retencion",
                    porId),
              QStringLiteral("15,00"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT importe FROM albaranes_recibos"), "importe"), QStringLiteral("2,00"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("98,00"));
}

// The price and the quantity the till sends are written with the company's
// decimals, as typed ones are: a quantity of 0,125 kg with three decimals
// (both were rounded to two first).
TEST_P(DocumentosTPV, PrecioYCantidadConLosDecimalesDeLaEmpresa)
{
    Sql(QStringLiteral("UPDATE empresas SET decimales_precio = 4, decimales_cantidad = 3 WHERE id = 7"));
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas.append(Linea(0, "Queso", "0,125", "12,3456"));
    const auto r = Guardar(d);
    ASSERT_TRUE(r.Procesado) << r.Mensaje.toStdString();
    const QVariantMap porId{{QStringLiteral("id"), r.DatosMaestroDetalle->Id}};
    const QString linea = QStringLiteral("SELECT cantidad, importe_unidad, importe_base FROM albaranes_lineas WHERE ref_cabecera = :id");
    EXPECT_EQ(Valor(linea, "cantidad", porId), QStringLiteral("0,125"));
    EXPECT_EQ(Valor(linea, "importe_unidad", porId), QStringLiteral("12,3456"));
    EXPECT_EQ(Valor(linea, "importe_base", porId), QStringLiteral("1,54"));   // 1,5432
}

// A stored line with a unit cost of 10,00 sent again by the till with a
// quantity of 0,125: the quantity is stored with the company's decimals and
// the line's base, cost and profit, and the header's, all come from it (with
// two decimals, what the service stored before it took the company's).
TEST_P(DocumentosTPV, ElCosteYElBeneficioSalenDeLaCantidadGuardada)
{
    const struct {
        int decimalesCantidad, decimalesPrecio;
        const char *cantidad, *precio, *base, *coste, *beneficio;
    } casos[] = {
        {2, 2, "0,13", "4,00", "0,52", "1,30", "-0,78"},
        {3, 4, "0,125", "4,0000", "0,50", "1,25", "-0,75"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.decimalesCantidad);
        Sql(QStringLiteral("UPDATE empresas SET decimales_cantidad = :c, decimales_precio = :p WHERE id = 7"),
            {{QStringLiteral("c"), c.decimalesCantidad}, {QStringLiteral("p"), c.decimalesPrecio}});
        TQorDatosDocumentoServicio d = Ticket();
        d.Lineas.append(Linea(0, "Queso", "1", "4"));
        const auto nuevo = Guardar(d);
        ASSERT_TRUE(nuevo.Procesado) << nuevo.Mensaje.toStdString();
        const QVariantMap porId{{QStringLiteral("id"), nuevo.DatosMaestroDetalle->Id}};
        Sql(QStringLiteral("UPDATE albaranes_lineas SET coste = '10,00' WHERE ref_cabecera = :id"), porId);

        d = Ticket(nuevo.DatosMaestroDetalle->Id);
        d.Lineas = Leer(3, d.Id).DatosMaestroDetalle->Lineas;
        ASSERT_EQ(d.Lineas.size(), 1);
        d.Lineas[0].Cantidad = QStringLiteral("0,125");
        const auto reenviado = Guardar(d);
        ASSERT_TRUE(reenviado.Procesado) << reenviado.Mensaje.toStdString();

        const QString linea = QStringLiteral("SELECT * FROM albaranes_lineas WHERE ref_cabecera = :id");
        EXPECT_EQ(Valor(linea, "cantidad", porId), QString::fromLatin1(c.cantidad));
        EXPECT_EQ(Valor(linea, "importe_unidad", porId), QString::fromLatin1(c.precio));
        EXPECT_EQ(Valor(linea, "importe_base", porId), QString::fromLatin1(c.base));
        // 10,00 x the quantity stored, and the base less that.
        const double cantidad = TextoANumero(Valor(linea, "cantidad", porId));
        EXPECT_EQ(FormatearNumero(2, 10 * cantidad), QString::fromLatin1(c.coste));
        const QString cabecera = QStringLiteral("SELECT * FROM albaranes WHERE id = :id");
        for (const QString &consulta : {linea, cabecera}) {
            EXPECT_EQ(Valor(consulta, "importe_coste", porId), QString::fromLatin1(c.coste)) << consulta.toStdString();
            EXPECT_EQ(Valor(consulta, "importe_beneficio", porId), QString::fromLatin1(c.beneficio)) << consulta.toStdString();
        }
    }
}

// A sale whose quantity fits its column but would leave the article's stock
// past its own (-5,00 less 999.999.999.999,99) is refused naming that stock,
// on both databases, and nothing of it is stored.
TEST_P(DocumentosTPV, UnaVentaQueDejariaElStockFueraDeSuColumnaSeRechaza)
{
    Sql(QStringLiteral("UPDATE articulos_stock SET stock = '-5,00', stock_dec = -5"));
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas.append(Linea(0, "Café", "999999999999,99", "1,00", articulo_));
    const auto r = Guardar(d);
    EXPECT_FALSE(r.Procesado);
    EXPECT_EQ(r.Mensaje, QStringLiteral(" No se ha podido guardar: el campo «stock» del artículo «CAF Café», almacén «Barra» "
                                        "admite como mínimo -999.999.999.999,99 y valdría -1.000.000.000.004,99."));
    EXPECT_FALSE(r.DatosMaestroDetalle);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes")), 0);
    EXPECT_EQ(ContarFilas(QStringLiteral("albaranes_lineas")), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("-5,00"));
}

TEST_P(DocumentosTPV, ListadoDeDocumentosConSusFiltrosYElTipoQueNoEsNumero)
{
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas.append(Linea(0, "Agua", "1", "1,00"));
    d.Mesas.append({0, 0, 1, QString()});
    const int id = Guardar(d).DatosMaestroDetalle->Id;
    ASSERT_GT(id, 0);
    const auto listado = [&](const QString &tipo, const QString &descripcion, int empresa) {
        TQorFiltroRegistroBase f;
        f.Tipo = tipo;
        f.Descripcion = descripcion;
        f.Ref_Empresa = QString::number(empresa);
        f.Estado = QStringLiteral("-1");
        return Llamar<TQorResultadoListadoMaestroDetalle>(QStringLiteral("GetListadoMaestroDetalle"), ParteSoap("GFiltros", f));
    };
    const auto todos = listado(QStringLiteral("3"), QString(), 7);
    ASSERT_TRUE(todos.Procesado) << todos.Mensaje.toStdString();
    ASSERT_EQ(todos.ListadoMaestroDetalle.size(), 1);
    const auto &fila = todos.ListadoMaestroDetalle.at(0);
    EXPECT_EQ(fila.Id, id);
    EXPECT_EQ(fila.Tipo_Registro, 3);
    EXPECT_EQ(fila.Cliente_Nombre, QStringLiteral("Contado"));
    EXPECT_EQ(fila.Descripion_Mesas, QStringLiteral("Mesa 1"));
    EXPECT_EQ(fila.Importe, QStringLiteral("1,21"));
    EXPECT_TRUE(fila.Lineas.isEmpty());

    EXPECT_EQ(listado(QStringLiteral("3"), QStringLiteral("conta"), 7).ListadoMaestroDetalle.size(), 1);
    EXPECT_TRUE(listado(QStringLiteral("3"), QStringLiteral("x' OR '1'='1"), 7).ListadoMaestroDetalle.isEmpty());
    // Another company's documents are neither listed nor read.
    const auto ajena = listado(QStringLiteral("3"), QString(), 8);
    EXPECT_FALSE(ajena.Procesado);
    EXPECT_EQ(ajena.Mensaje, QStringLiteral(" La empresa indicada no es una de las empresas del usuario"));
    EXPECT_TRUE(ajena.ListadoMaestroDetalle.isEmpty());
    const int otra = Insertar(QStringLiteral("albaranes"), {{"ref_empresa", 8}, {"codigo", "OTRA-1"}, {"ref_serie", 1}});
    const auto leidaAjena = Leer(3, otra);
    EXPECT_FALSE(leidaAjena.Procesado);
    EXPECT_EQ(leidaAjena.Mensaje, QStringLiteral(" La empresa indicada no es una de las empresas del usuario"));
    TQorDatosDocumentoServicio cambio = Ticket(otra);
    const auto cambioAjeno = Guardar(cambio);
    EXPECT_FALSE(cambioAjeno.Procesado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT codigo FROM albaranes WHERE id = :id"), "codigo", {{QStringLiteral("id"), otra}}),
              QStringLiteral("OTRA-1"));
    EXPECT_TRUE(listado(QStringLiteral("5"), QString(), 7).ListadoMaestroDetalle.isEmpty());

    const auto malo = listado(QStringLiteral("x3"), QString(), 7);
    EXPECT_FALSE(malo.Procesado);
    EXPECT_EQ(malo.Mensaje, QStringLiteral("No existe el tipo de registro con identificador x3"));
    EXPECT_TRUE(malo.ListadoMaestroDetalle.isEmpty());

    const auto noEsta = Leer(3, id + 100);
    EXPECT_FALSE(noEsta.Procesado);
    EXPECT_EQ(noEsta.Mensaje, QStringLiteral("No se ha encontrado el registro con identificador: %1").arg(id + 100));
    const auto tipoMalo = Leer(11, id);
    EXPECT_FALSE(tipoMalo.Procesado);
    EXPECT_EQ(tipoMalo.Mensaje, QStringLiteral("No se ha pasado un tipo valido"));
}

TEST_P(DocumentosTPV, MesasDelLocalConElDocumentoAbiertoYCajasDiarias)
{
    TQorDatosDocumentoServicio d = Ticket();
    d.Lineas.append(Linea(0, "Agua", "1", "1,00"));
    d.Mesas.append({0, 0, 2, QString()});
    const int id = Guardar(d).DatosMaestroDetalle->Id;
    ASSERT_GT(id, 0);
    const auto mesas = Llamar<TQorResultadoListadoMesasLocal>(QStringLiteral("GetListadoMesasLocal"), ParteSoap("GTipoMD", 3),
                                                              ParteSoap("GidLocal", 1),
                                                              ParteSoap("GNombreUsuario", QStringLiteral("pepe")));
    ASSERT_TRUE(mesas.Procesado) << mesas.Mensaje.toStdString();
    ASSERT_EQ(mesas.ListadoMesasLocal.size(), 2);
    EXPECT_EQ(mesas.ListadoMesasLocal.at(0).Ref_Cabecera, -1);
    EXPECT_EQ(mesas.ListadoMesasLocal.at(1).Descripcion_Mesa, QStringLiteral("Mesa 2"));
    EXPECT_EQ(mesas.ListadoMesasLocal.at(1).Ref_Cabecera, id);
    EXPECT_EQ(mesas.ListadoMesasLocal.at(1).Tipo_Cabecera, 3);
    EXPECT_EQ(mesas.ListadoMesasLocal.at(1).Importe, QStringLiteral("1,21"));
    const auto tipoMalo = Llamar<TQorResultadoListadoMesasLocal>(QStringLiteral("GetListadoMesasLocal"), ParteSoap("GTipoMD", 0),
                                                                 ParteSoap("GidLocal", 1), ParteSoap("GNombreUsuario", QString()));
    EXPECT_FALSE(tipoMalo.Procesado);
    EXPECT_EQ(tipoMalo.Mensaje, QStringLiteral("No se ha pasado un tipo valido"));

    Sql(QStringLiteral("DELETE FROM cajas_diarias"));
    const QDate dia(2026, 3, 2);
    Insertar(QStringLiteral("cajas_diarias"),
             {{"ref_empresa", 7}, {"ref_local", 1}, {"ref_tpv", 4}, {"fecha", dia}, {"importe_neto_ventas", "120,00"},
              {"ventas_en_efectivo", "100,00"}, {"ventas_en_otros", "1.005,50"}, {"compras_en_efectivo", "30,00"},
              {"importe_cobro_ventas", "90,00"}, {"importe_cobro_atrasado_ventas", "5,00"},
              {"importe_pendiente_cobro_ventas", "25,00"}});
    Insertar(QStringLiteral("cajas_diarias"), {{"ref_empresa", 7}, {"ref_local", 1}, {"fecha", dia.addDays(-10)},
                                               {"ventas_en_efectivo", "1,00"}, {"compras_en_efectivo", "0,00"}});
    TQorFiltroRegistroBase f;
    f.Ref_Empresa = QStringLiteral("7");
    f.FiltrarPorFecha = true;
    f.Fecha = dia.toString(QStringLiteral("dd/MM/yyyy"));
    f.FechaHasta = dia.toString(QStringLiteral("dd/MM/yyyy"));
    const auto cajas = Llamar<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), ParteSoap("GFiltros", f));
    ASSERT_TRUE(cajas.Procesado) << cajas.Mensaje.toStdString();
    ASSERT_EQ(cajas.ListadoCajaDiaria.size(), 1);
    const TQorDatosCajaDiaria &c = cajas.ListadoCajaDiaria.at(0);
    EXPECT_EQ(c.Fecha.date(), dia);
    EXPECT_EQ(c.Ref_TPV_Caja, 4);
    EXPECT_EQ(QStringList({c.Total_Ventas, c.Cobros_Efectivo, c.Otros_Cobros, c.Total_Cobros, c.Cobros_Del_Dia,
                           c.Cobros_Anteriores, c.Pendientes_Del_Dia, c.Gastos_Caja, c.Total_Caja}),
              QStringList({"120,00", "100,00", "1.005,50", "1.105,50", "90,00", "5,00", "25,00", "30,00", "70,00"}));
    // Two amounts of 13 whole digits add up past a double's cent.
    Sql(QStringLiteral("UPDATE cajas_diarias SET ventas_en_efectivo = '9.999.999.999.999,99', "
                       "ventas_en_otros = '9.999.999.999.999,99', compras_en_efectivo = '-999.999.999.999,99' "
                       "WHERE ref_tpv = 4"));
    const auto grandes = Llamar<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), ParteSoap("GFiltros", f));
    ASSERT_EQ(grandes.ListadoCajaDiaria.size(), 1);
    EXPECT_EQ(grandes.ListadoCajaDiaria.at(0).Total_Cobros, QStringLiteral("19.999.999.999.999,98"));
    EXPECT_EQ(grandes.ListadoCajaDiaria.at(0).Total_Caja, QStringLiteral("10.999.999.999.999,98"));
    f.Ref_Empresa = QStringLiteral("8");
    const auto ajenas = Llamar<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), ParteSoap("GFiltros", f));
    EXPECT_FALSE(ajenas.Procesado);
    EXPECT_TRUE(ajenas.ListadoCajaDiaria.isEmpty());
    f.Ref_Empresa = QStringLiteral("7");
    f.FiltrarPorFecha = false;
    EXPECT_EQ(Llamar<TQorResultadoListadoCajaDiaria>(QStringLiteral("GetListadoCajaDiaria"), ParteSoap("GFiltros", f))
                  .ListadoCajaDiaria.size(),
              2);
}

// Two tills, each a process of its own with the gSOAP peer, save new
// tickets on one series at the same time.
TEST_P(DocumentosTPV, DosCajasGuardandoALaVezNumeranSinRepetirYElStockCuadra)
{
    constexpr int kTickets = 6;
    const QString url = QString::fromLatin1(apache_.Url) + QStringLiteral("/soap/Iws_corvena");
    std::vector<std::unique_ptr<QProcess>> cajas;
    for (int caja = 0; caja < 2; ++caja) {
        auto proceso = std::make_unique<QProcess>();
        proceso->start(QStringLiteral(CORVENA_CAJA_GSOAP),
                       {url, QStringLiteral("tickets"), QString::number(kTickets), QStringLiteral("7"), QStringLiteral("1"),
                        QStringLiteral("1"), QString::number(articulo_)});
        ASSERT_TRUE(proceso->waitForStarted()) << proceso->errorString().toStdString();
        cajas.push_back(std::move(proceso));
    }
    for (const auto &proceso : cajas) {
        ASSERT_TRUE(proceso->waitForFinished(120000));
        EXPECT_EQ(proceso->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
    }
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT codigo FROM albaranes")));
    QSet<QString> codigos;
    int filas = 0;
    for (q.First(); !q.Eof(); q.Next(), ++filas)
        codigos.insert(q.FieldByName(QStringLiteral("codigo")).AsString());
    EXPECT_EQ(filas, 2 * kTickets);
    EXPECT_EQ(codigos.size(), 2 * kTickets);
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"),
              QStringLiteral("%1,00").arg(100 - 2 * kTickets));

    // The gSOAP peer reads the article list too.
    QProcess lista;
    lista.start(QStringLiteral(CORVENA_CAJA_GSOAP), {url, QStringLiteral("articulos"), QStringLiteral("caf")});
    ASSERT_TRUE(lista.waitForFinished(60000));
    EXPECT_EQ(lista.exitCode(), 0) << lista.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(lista.readAllStandardOutput()), QStringLiteral("Café\n"));
}

// Tills selling the same two articles at once, one of them voiding an
// item on each ticket (the article sold and taken back: its stock moves by
// nothing): every ticket is stored, and each article's stock is what the
// stored lines moved.
TEST_P(DocumentosTPV, UnaLineaAnuladaEnUnaCajaNoHaceFallarLasVentasDeOtra)
{
    const int zumo = Insertar(QStringLiteral("articulos"), {{"codigo", "ZUM"}, {"descripcion", "Zumo"}, {"control_stock", 1}});
    Insertar(QStringLiteral("articulos_stock"), {{"ref_articulo", zumo}, {"ref_almacen", 1}, {"ref_talla", -1},
                                                 {"ref_color", -1}, {"stock", "100,00"}, {"stock_dec", 100}});
    const QString url = QString::fromLatin1(apache_.Url) + QStringLiteral("/soap/Iws_corvena");
    const auto linea = [](int articulo, const char *cantidad) {
        return QStringLiteral("%1:%2").arg(articulo).arg(QString::fromLatin1(cantidad));
    };
    const QList<QStringList> formas{{linea(articulo_, "1"), linea(zumo, "1"), linea(articulo_, "-1")},
                                    {linea(articulo_, "1"), linea(zumo, "1")}};
    std::vector<std::unique_ptr<QProcess>> cajas;
    for (int caja = 0; caja < 4; ++caja) {
        auto proceso = std::make_unique<QProcess>();
        proceso->start(QStringLiteral(CORVENA_CAJA_GSOAP),
                       QStringList{url, QStringLiteral("ventas"), QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("1"),
                                   QStringLiteral("1")} +
                           formas.at(caja % 2));
        ASSERT_TRUE(proceso->waitForStarted()) << proceso->errorString().toStdString();
        cajas.push_back(std::move(proceso));
    }
    int guardados = 0;
    for (const auto &proceso : cajas) {
        ASSERT_TRUE(proceso->waitForFinished(120000));
        EXPECT_EQ(proceso->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
        guardados += QString::fromLatin1(proceso->readAllStandardOutput()).trimmed().toInt();
    }
    EXPECT_GT(guardados, 4);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) AS n FROM albaranes"), "n").toInt(), guardados);
    for (const int articulo : {articulo_, zumo}) {
        SCOPED_TRACE(articulo);
        const QString movido = Valor(QStringLiteral("SELECT SUM(movimiento_stock_dec) AS m FROM albaranes_lineas"
                                                    " WHERE ref_articulo = %1").arg(articulo), "m");
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = %1").arg(articulo),
                               "stock_dec").toDouble(),
                         100 + movido.toDouble());
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT cantidad_stock FROM articulos WHERE id = %1").arg(articulo),
                               "cantidad_stock").toDouble(),
                         100 + movido.toDouble());
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(DocumentosTPV);

// The till saving a stored ticket while the module's reply to COMMIT is lost
// (MariaDB; the module reaches it through a proxy that cuts it).
class DocumentosTPVSinRespuesta : public DocumentosTPV {
protected:
    // A stored delivery note selling 2 coffees, and the ticket the till
    // sends next: that line, one more coffee and a payment of 5,00 (or none).
    TQorDatosDocumentoServicio TicketGuardadoConOtraLinea(bool conPago = true)
    {
        EscribirConfigDb();
        ApuntarServicio();
        TQorDatosDocumentoServicio d = Ticket();
        d.Lineas.append(Linea(0, "Café", "2", "1,50", articulo_));
        const auto nuevo = Guardar(d);
        EXPECT_TRUE(nuevo.Procesado) << nuevo.Mensaje.toStdString();
        const int id = nuevo.DatosMaestroDetalle ? nuevo.DatosMaestroDetalle->Id : 0;
        EXPECT_GT(id, 0);
        TQorDatosDocumentoServicio otra = Ticket(id);
        const auto leido = Leer(3, id);
        if (leido.DatosMaestroDetalle)
            otra.Lineas = leido.DatosMaestroDetalle->Lineas;
        otra.Lineas.append(Linea(0, "Café", "1", "1,50", articulo_));
        if (conPago)
            otra.Importe_Pagado = QStringLiteral("5,00");
        // From here on the module reaches the server through the proxy.
        EscribirConfigDb(QStringLiteral("WEBSERVICE"), proxy_.Puerto());
        ApuntarServicio();
        return otra;
    }
    // The ticket stored once: its two lines, its payment (if any), the
    // stock moved once and the header's total its lines'.
    void ComprobarGuardadoUnaVez(int id, bool conPago = true)
    {
        const QVariantMap porId{{QStringLiteral("id"), id}};
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes_lineas WHERE ref_cabecera = :id"), "n", porId),
                  QStringLiteral("2"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes_recibos WHERE ref_cabecera = :id"), "n", porId),
                  QString::number(conPago ? 1 : 0));
        EXPECT_EQ(Valor(QStringLiteral("SELECT importe_cobrado FROM albaranes WHERE id = :id"), "importe_cobrado", porId),
                  QString::fromLatin1(conPago ? "5,00" : "0,00"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("97,00"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT round(importe_neto_dec * 100) n FROM albaranes WHERE id = :id"), "n", porId),
                  Valor(QStringLiteral("SELECT round(sum(importe_neto_dec) * 100) n FROM albaranes_lineas WHERE ref_cabecera = :id"),
                        "n", porId));
    }

    ProxyCorte proxy_{ParametroPuerto()};

private:
    static int ParametroPuerto() { return qEnvironmentVariableIntValue("CORVENA_PRUEBAS_MYSQL_PUERTO"); }
};

// However the reply is lost, the module finds out whether the ticket was
// stored before it answers, and the till sending the same ticket again (it
// had no answer, or no answer in time) never stores its line or its payment
// twice.
TEST_P(DocumentosTPVSinRespuesta, ElMismoTicketReenviadoSeGuardaUnaVez)
{
    // Without a payment, and with one (once paid, the engine refuses to
    // change the lines: the same ticket again must still be answered so).
    for (const bool conPago : {false, true}) {
        for (const TModoCorte &modo : kModosCorte) {
            if (modo.ApagonMs > 0)
                continue;   // an outage: the till's own test, with several children
            SCOPED_TRACE(std::string(modo.Nombre) + (conPago ? ", con pago" : ", sin pago"));
            Sql(QStringLiteral("UPDATE articulos_stock SET stock = '100,00', stock_dec = 100"));
            const TQorDatosDocumentoServicio ticket = TicketGuardadoConOtraLinea(conPago);
            ASSERT_GT(ticket.Id, 0);
            const int cortes = proxy_.Aplicadas();
            ArmarCorte(proxy_, modo);
            const auto primero = Guardar(ticket);
            EXPECT_EQ(proxy_.Aplicadas(), cortes + 1);
            EXPECT_EQ(primero.Procesado, modo.PrimeraGuardada()) << primero.Mensaje.toStdString();
            if (!primero.Procesado) {
                EXPECT_TRUE(primero.Mensaje.contains(modo.TextoPrimera())) << primero.Mensaje.toStdString();
            }
            proxy_.RechazarConexiones(false);

            // Sent again, and once more when the first save had lost its reply
            // (an answer that came too late for the till).
            for (int envio = 0; envio < (modo.Accion == ProxyCorte::Accion::Cortar ? 2 : 1); ++envio) {
                const auto otra = Guardar(ticket);
                EXPECT_TRUE(otra.Procesado) << envio << ": " << otra.Mensaje.toStdString();
                ASSERT_TRUE(otra.DatosMaestroDetalle);
                EXPECT_EQ(otra.DatosMaestroDetalle->Id, ticket.Id);
            }
            ComprobarGuardadoUnaVez(ticket.Id, conPago);
        }
    }
}

// A different ticket sent while the module could not tell whether the last
// one was stored: once it finds out that it was, the new one is refused (it
// would repeat that one's line and payment); reopened, the ticket goes on.
TEST_P(DocumentosTPVSinRespuesta, OtroTicketAntesDeSaberloSeRechazaYReabiertoSigue)
{
    const TQorDatosDocumentoServicio ticket = TicketGuardadoConOtraLinea(false);
    ASSERT_GT(ticket.Id, 0);
    ArmarCorte(proxy_, kModosCorte[1]);   // stored, and the database out of reach
    EXPECT_FALSE(Guardar(ticket).Procesado);
    proxy_.RechazarConexiones(false);

    TQorDatosDocumentoServicio otro = ticket;
    otro.Lineas.append(Linea(0, "Tostada", "1", "2,00"));
    const auto rechazado = Guardar(otro);
    EXPECT_FALSE(rechazado.Procesado);
    EXPECT_TRUE(rechazado.Mensaje.contains(QStringLiteral("ya se había guardado con el envío anterior")))
        << rechazado.Mensaje.toStdString();
    ComprobarGuardadoUnaVez(ticket.Id, false);

    // Reopened: the lines as stored, and the toast added.
    TQorDatosDocumentoServicio reabierto = Ticket(ticket.Id);
    reabierto.Lineas = Leer(3, ticket.Id).DatosMaestroDetalle->Lineas;
    ASSERT_EQ(reabierto.Lineas.size(), 2);
    reabierto.Lineas.append(Linea(0, "Tostada", "1", "2,00"));
    const auto sigue = Guardar(reabierto);
    EXPECT_TRUE(sigue.Procesado) << sigue.Mensaje.toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes_lineas"), "n"), QStringLiteral("3"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"), QStringLiteral("97,00"));
}

INSTANTIATE_TEST_SUITE_P(MySQL, DocumentosTPVSinRespuesta, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// The same through an Apache whose every request is served by a process of
// the module that served none before (four children, each gone after one
// connection): what one process learnt of a ticket whose reply to COMMIT was
// lost, the next one knows, also across an outage of the database.
class DocumentosTPVVariosProcesos : public DocumentosTPVSinRespuesta {
public:
    DocumentosTPVVariosProcesos() { entornoApache_ = "CORVENA_PRUEBAS_APACHE_VARIOS"; }

protected:
    // The till: the same ticket again, 1 s after every answer that is not
    // "stored", until one is (at most a minute). The answers.
    QList<TQorResultadoMaestroDetalle> ReenviarHastaGuardado(const TQorDatosDocumentoServicio &ticket)
    {
        QList<TQorResultadoMaestroDetalle> respuestas{Guardar(ticket)};
        for (int i = 0; i < 60 && !respuestas.last().Procesado; ++i) {
            QThread::msleep(1000);
            respuestas << Guardar(ticket);
        }
        return respuestas;
    }
};

// A new ticket (a line and its payment) whose reply to COMMIT is lost, the
// database out of reach for longer than the module waits within one call:
// the till sends it again and again, each time to another process, and it is
// stored once, answered with its id once known.
TEST_P(DocumentosTPVVariosProcesos, UnTicketNuevoReenviadoSinCambiosSeGuardaUnaVez)
{
    const TModoCorte modos[] = {
        {"sin poder comprobarlo", ProxyCorte::Accion::Cortar, true, 0},
        {"guardado y un apagón de 5 s", ProxyCorte::Accion::Cortar, false, 5000},
        {"no guardado y un apagón de 5 s", ProxyCorte::Accion::Descartar, false, 5000},
    };
    EscribirConfigDb(QStringLiteral("WEBSERVICE"), proxy_.Puerto());
    ApuntarServicio();
    int guardados = 0;
    for (const TModoCorte &modo : modos) {
        SCOPED_TRACE(modo.Nombre);
        TQorDatosDocumentoServicio ticket = Ticket();
        ticket.Lineas.append(Linea(0, "Café", "1", "1,50", articulo_));
        ticket.Importe_Pagado = QStringLiteral("1,82");
        ArmarCorte(proxy_, modo);
        const auto primera = Guardar(ticket);
        EXPECT_FALSE(primera.Procesado) << primera.Mensaje.toStdString();
        EXPECT_TRUE(primera.Mensaje.contains(QStringLiteral("no se guardará dos veces"))) << primera.Mensaje.toStdString();
        proxy_.RechazarConexiones(false);
        const QList<TQorResultadoMaestroDetalle> respuestas = ReenviarHastaGuardado(ticket);
        ASSERT_TRUE(respuestas.last().Procesado) << respuestas.last().Mensaje.toStdString();
        ASSERT_TRUE(respuestas.last().DatosMaestroDetalle);
        ++guardados;
        const int id = respuestas.last().DatosMaestroDetalle->Id;
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes"), "n"), QString::number(guardados));
        const QVariantMap porId{{QStringLiteral("id"), id}};
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes_lineas WHERE ref_cabecera = :id"), "n", porId),
                  QStringLiteral("1"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) n FROM albaranes_recibos WHERE ref_cabecera = :id"), "n", porId),
                  QStringLiteral("1"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT stock FROM articulos_stock"), "stock"),
                  QStringLiteral("%1,00").arg(100 - guardados));
    }
}

// A stored ticket sent with a new line and a payment: stored, but the till
// did not hear the answer, or the reply to COMMIT was lost and the module
// could not find out; sent again (to another process) it is answered as
// stored with its id, and nothing is stored twice. Once paid, the document
// refuses a change of its lines: the same ticket again is not one.
TEST_P(DocumentosTPVVariosProcesos, UnTicketGuardadoReenviadoAOtroProcesoSeContestaGuardado)
{
    for (const TModoCorte &modo : {kModosCorte[0], kModosCorte[1]}) {
        SCOPED_TRACE(modo.Nombre);
        Sql(QStringLiteral("UPDATE articulos_stock SET stock = '100,00', stock_dec = 100"));
        const TQorDatosDocumentoServicio ticket = TicketGuardadoConOtraLinea(true);
        ASSERT_GT(ticket.Id, 0);
        ArmarCorte(proxy_, modo);
        const auto primera = Guardar(ticket);
        EXPECT_EQ(primera.Procesado, modo.PrimeraGuardada()) << primera.Mensaje.toStdString();
        proxy_.RechazarConexiones(false);
        for (int envio = 0; envio < 2; ++envio) {
            const auto otra = Guardar(ticket);
            EXPECT_TRUE(otra.Procesado) << envio << ": " << otra.Mensaje.toStdString();
            ASSERT_TRUE(otra.DatosMaestroDetalle);
            EXPECT_EQ(otra.DatosMaestroDetalle->Id, ticket.Id);
        }
        ComprobarGuardadoUnaVez(ticket.Id, true);
    }
}

// A new customer and a new article the till sends, the reply to their
// COMMIT lost and the database out of reach past the module's own retries:
// sent again (to another process) once it is back, each is stored once and
// answered with its id.
TEST_P(DocumentosTPVVariosProcesos, UnClienteYUnArticuloNuevosReenviadosSeGuardanUnaVez)
{
    EscribirConfigDb(QStringLiteral("WEBSERVICE"), proxy_.Puerto());
    ApuntarServicio();
    TQorDatosCliente cliente;
    cliente.ID = -1;
    cliente.Nombre = QStringLiteral("Bar Reenviado");
    TQorDatosArticulo articulo;
    articulo.ID = -1;
    articulo.Descripcion = QStringLiteral("Tostada reenviada");
    articulo.ImporteBase = articulo.ImporteCoste = articulo.ImporteIVA = articulo.ImporteNeto = QStringLiteral("1,00");
    articulo.PorcentajeIVA = QStringLiteral("0,00");
    const struct {
        const char *Nombre;
        std::function<std::pair<bool, QString>()> Enviar;
        QString Cuenta;
    } casos[] = {
        {"cliente",
         [&] {
             const auto r = Llamar<TQorResultadoCliente>(QStringLiteral("SetCliente"), ParteSoap("GCliente", cliente));
             return std::pair{r.Procesado, r.Mensaje};
         },
         QStringLiteral("SELECT count(*) n FROM clientes WHERE nombre = 'Bar Reenviado'")},
        {"artículo",
         [&] {
             const auto r = Llamar<TQorResultadoArticulo>(QStringLiteral("SetArticulo"), ParteSoap("GArticulo", articulo));
             return std::pair{r.Procesado, r.Mensaje};
         },
         QStringLiteral("SELECT count(*) n FROM articulos WHERE descripcion = 'Tostada reenviada'")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        ArmarCorte(proxy_, kModosCorte[1]);   // stored, and the database out of reach
        const auto [primero, mensaje] = caso.Enviar();
        EXPECT_FALSE(primero) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("no se guardará dos veces"))) << mensaje.toStdString();
        proxy_.RechazarConexiones(false);
        const auto [otro, mensajeOtro] = caso.Enviar();
        EXPECT_TRUE(otro) << mensajeOtro.toStdString();
        EXPECT_EQ(Valor(caso.Cuenta, "n"), QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(MySQL, DocumentosTPVVariosProcesos, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
