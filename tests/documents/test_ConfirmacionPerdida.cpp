// A change to a stored document, or its deletion, whose reply to COMMIT is
// lost (MariaDB, through a proxy that cuts it, and the server away for a few
// seconds after it: every connection closed, the edit lock's included): the
// program finds out whether it was stored and says so, and pressing
// "Aceptar" until it says saved never applies it a second time: the lines
// and receipts are there once, the header's totals are its lines' and the
// stock moved once.

#include "CorteAlConfirmarDePrueba.h"
#include "ImportesDocumentoDePrueba.h"
#include "QorCobrosDocumento.h"
#include "QorDatosMaestroDetalle.h"
#include "QorEliminacionMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QThread>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;
using D = TQorDatosMaestroDetalle;

const QDate kFechaConfirmacionPerdida(2024, 6, 3);

// The kinds the table runs on: what each is called, and which way its lines
// move the stock.
struct TTipoDocumento {
    TMD Tipo;
    const char *Tabla;
    int Sentido;   // -1: its lines take stock out; +1: they bring it in
};
const TTipoDocumento kFacturas{TMD::wvMDFacturaVenta, "facturas", -1};
const TTipoDocumento kAlbaranes{TMD::wvMDAlbaranVenta, "albaranes", -1};
const TTipoDocumento kFacturasGastos{TMD::wvMDFacturaCompra, "facturas_gastos", +1};

class GuardadoConToken : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList tablas{"empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
                           "proveedores", "almacenes", "usuarios", "tipo_pagos", "cajas_diarias", "articulos",
                           "articulos_stock"};
        for (const char *t : {"facturas", "albaranes", "facturas_gastos"})
            for (const char *sufijo : {"", "_lineas", "_recibos", "_provisiones", "_mesas"})
                tablas << QString::fromLatin1(t) + QString::fromLatin1(sufijo);
        CrearEsquema(tablas);
        InsertarTipoImpuesto(3, "21,00", true);
        EjecutarSentencia(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (3, 'ANA')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO empresas (id, nombre) VALUES (2, 'Tienda')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Facturas', 'F')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO almacenes (id, descripcion) VALUES (1, 'Central')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO tipo_pagos (id, descripcion, metalico) VALUES (1, 'Efectivo', 1)"));
        contexto_ = Contexto(Conexion());
    }

    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion) const
    {
        return ContextoDeDocumentos(conexion, EsMySQL());
    }

    static void Linea(TQorGMaestroDetalle &doc, int articulo, const char *cantidad, const char *precio)
    {
        TQorMemTable &t = *doc.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
        t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A%1").arg(articulo));
        t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo %1").arg(articulo));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromLatin1(precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21"));
        t.Post();
    }

    // Two articles of their own with 100 units each, and a stored document
    // of the kind with 2 of the first and 3 of the second.
    int DocumentoGuardado(const TTipoDocumento &tipo)
    {
        articulo_ += 2;
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, descripcion) VALUES (:a, 'Uno'), (:b, 'Dos')"),
                          {{QStringLiteral("a"), articulo_ - 1}, {QStringLiteral("b"), articulo_}});
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, stock, stock_dec)"
                                         " VALUES (:a, 1, -1, -1, '100,00', 100), (:b, 1, -1, -1, '100,00', 100)"),
                          {{QStringLiteral("a"), articulo_ - 1}, {QStringLiteral("b"), articulo_}});
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), tipo.Tipo);
        doc.AsignarValor(&D::DFecha, kFechaConfirmacionPerdida);
        doc.AsignarValor(&D::IRef_Serie, 1);
        Linea(doc, articulo_ - 1, "2", "10");
        Linea(doc, articulo_, "3", "5");
        EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
        const int id = doc.IId.IValor;
        doc.Liberar();
        return id;
    }

    double Stock(int articulo)
    {
        const QStringList filas = FilasDeConsulta(QStringLiteral("SELECT stock_dec FROM articulos_stock WHERE ref_articulo = :a"),
                                                  {{QStringLiteral("a"), articulo}});
        return filas.size() == 1 ? filas.at(0).toDouble() : -1;
    }
    int Contar(const QString &sql, int id)
    {
        return FilasDeConsulta(sql, {{QStringLiteral("id"), id}}).value(0).toInt();
    }

    // What a stored document holds: its lines and receipts once, its
    // header's totals its lines', what it collected its receipts', and each
    // article's stock 100 moved by its stored lines.
    void ComprobarGuardadoUnaVez(const TTipoDocumento &tipo, int id, int lineas, int recibos)
    {
        const QString t = QString::fromLatin1(tipo.Tabla);
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = :id").arg(t), id), lineas >= 0 ? 1 : 0);
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM %1_lineas WHERE ref_cabecera = :id").arg(t), id), qMax(lineas, 0));
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM %1_recibos WHERE ref_cabecera = :id").arg(t), id), recibos);
        EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT round(importe_neto_dec * 100) FROM %1 WHERE id = :id").arg(t),
                                  {{QStringLiteral("id"), id}}),
                  FilasDeConsulta(QStringLiteral("SELECT round(sum(importe_neto_dec) * 100) FROM %1_lineas"
                                                 " WHERE ref_cabecera = :id HAVING count(*) > 0").arg(t),
                                  {{QStringLiteral("id"), id}}));
        EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT round(importe_cobrado_dec * 100) FROM %1 WHERE id = :id").arg(t),
                                  {{QStringLiteral("id"), id}}),
                  FilasDeConsulta(QStringLiteral("SELECT round(IFNULL(sum(r.importe_dec), 0) * 100) FROM %1 f"
                                                 " LEFT JOIN %1_recibos r ON r.ref_cabecera = f.id WHERE f.id = :id"
                                                 " GROUP BY f.id").arg(t),
                                  {{QStringLiteral("id"), id}}));
        for (int articulo : {articulo_ - 1, articulo_}) {
            const double movido =
                FilasDeConsulta(QStringLiteral("SELECT IFNULL(sum(comofloat(cantidad)), 0) FROM %1_lineas"
                                               " WHERE ref_cabecera = :id AND ref_articulo = :a").arg(t),
                                {{QStringLiteral("id"), id}, {QStringLiteral("a"), articulo}})
                    .value(0)
                    .toDouble();
            EXPECT_EQ(Stock(articulo), 100 + tipo.Sentido * movido) << "artículo " << articulo;
        }
    }

    // A station whose connection goes through the proxy, with a stored
    // invoice of its own loaded.
    struct TLiberarDocumento {
        void operator()(TQorGMaestroDetalle *doc) const
        {
            doc->Liberar();
            delete doc;
        }
    };
    struct TPuesto {
        std::unique_ptr<TQorConnection> Conexion;
        std::unique_ptr<TQorParametros> Contexto;
        std::unique_ptr<TQorGMaestroDetalle, TLiberarDocumento> Doc;   // goes first
        int Id = -1;
    };
    TPuesto PuestoPorElProxy(const ProxyCorte &proxy)
    {
        TPuesto puesto;
        puesto.Id = DocumentoGuardado(kFacturas);
        puesto.Conexion = ConexionPorElProxy(Parametros(), proxy);
        puesto.Contexto = Contexto(puesto.Conexion.get());
        puesto.Doc.reset(new TQorGMaestroDetalle(nullptr, puesto.Contexto.get(), TMD::wvMDFacturaVenta));
        puesto.Doc->CargarRegistro(puesto.Id);
        return puesto;
    }

    // Its invoice with a line added and "Aceptar" pressed as the reply to
    // the COMMIT is lost (stored) and the server goes away for a while; once
    // it is back.
    TPuesto PuestoConLineaGuardadaSinRespuesta(ProxyCorte &proxy);

    void TablaDeCasos(const TTipoDocumento &tipo);

    int articulo_ = 0;
    std::unique_ptr<TQorParametros> contexto_;
};

// The cut needs a server: the tests of a lost reply run on MariaDB only.
class ConfirmacionPerdida : public GuardadoConToken {};

// A change made on the station that goes through the proxy, and the lines
// and receipts the document ends with (-1 lines: deleted).
struct TCaso {
    const char *Nombre;
    std::function<void(TQorGMaestroDetalle &)> Cambio;   // null: the document is deleted
    int Lineas, Recibos;
};

const TCaso kCasosConfirmacionPerdida[] = {
    {"línea añadida", [](TQorGMaestroDetalle &doc) {
         TQorMemTable &l = *doc.Datos().Lineas;
         l.First();
         const int articulo = l.FieldByName(QStringLiteral("ref_articulo")).AsInteger();
         l.Append();
         l.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
         l.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
         l.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Otra"));
         l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("5"));
         l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10"));
         l.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21"));
         l.Post();
     }, 3, 0},
    {"línea cambiada", [](TQorGMaestroDetalle &doc) {
         TQorMemTable &l = *doc.Datos().Lineas;
         l.Last();
         l.Edit();
         l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("7"));
         l.Post();
     }, 2, 0},
    {"línea eliminada", [](TQorGMaestroDetalle &doc) {
         doc.Datos().Lineas->Last();
         ASSERT_TRUE(doc.EliminarLinea());
     }, 1, 0},
    {"campo de la cabecera", [](TQorGMaestroDetalle &doc) {
         doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Cambiada"));
     }, 2, 0},
    {"recibo añadido", [](TQorGMaestroDetalle &doc) {
         TQorDatosRecibo r;
         r.Fecha = QDateTime(kFechaConfirmacionPerdida, QTime(0, 0));
         r.Ref_Usuario = 3;
         r.Ref_Tipo_Pago = 1;
         r.Importe = QStringLiteral("10,00");
         r.Concepto = QStringLiteral("Cobro");
         r.Cobrado = 1;
         ASSERT_TRUE(doc.InsertaModificaRecibo(r)) << doc.Mensajes.join(QLatin1Char(' ')).toStdString();
     }, 2, 1},
    {"eliminación", nullptr, -1, 0},
};

GuardadoConToken::TPuesto GuardadoConToken::PuestoConLineaGuardadaSinRespuesta(ProxyCorte &proxy)
{
    TPuesto puesto = PuestoPorElProxy(proxy);
    kCasosConfirmacionPerdida[0].Cambio(*puesto.Doc);   // a line added
    ArmarCorte(proxy, kModosCorte[3]);                  // stored, and the server away
    EXPECT_FALSE(puesto.Doc->GuardarRegistro());
    proxy.EsperarFinApagon();
    return puesto;
}

void GuardadoConToken::TablaDeCasos(const TTipoDocumento &tipo)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    for (const TModoCorte &modo : kModosCorte) {
        for (const TCaso &caso : kCasosConfirmacionPerdida) {
            if (caso.Recibos > 0 && !DatosTipoMaestroDetalle(tipo.Tipo).ProvisionesYRecibos)
                continue;   // a kind without receipts
            SCOPED_TRACE(std::string(tipo.Tabla) + ": " + caso.Nombre + ", " + modo.Nombre);
            const int id = DocumentoGuardado(tipo);
            ASSERT_GT(id, 0);
            auto conexion = ConexionPorElProxy(Parametros(), proxy);
            auto contexto = Contexto(conexion.get());
            TQorGMaestroDetalle doc(nullptr, contexto.get(), tipo.Tipo);
            TQorEliminacionMaestroDetalle eliminacion(conexion.get(), contexto.get(), tipo.Tipo);
            const std::function<TPulsacion()> pulsar = [&]() -> TPulsacion {
                if (!caso.Cambio) {
                    try {
                        const QString rechazo = eliminacion.Eliminar(id, 2);
                        return {rechazo.isEmpty(), rechazo};
                    } catch (const std::exception &e) {
                        return {false, MensajeDeExcepcion(e)};
                    }
                }
                const bool hecho = doc.GuardarRegistro();
                return {hecho, (hecho ? doc.Mensajes : doc.Errores).join(QLatin1Char(' '))};
            };
            if (caso.Cambio) {
                doc.CargarRegistro(id);
                caso.Cambio(doc);
            }

            // A deletion's sentences are its own: only its end is checked.
            EXPECT_TRUE(PulsarHastaGuardado(proxy, modo, pulsar, caso.Cambio != nullptr));
            if (caso.Cambio) {
                EXPECT_EQ(doc.IId.IValor, id);
                EXPECT_FALSE(doc.Cambio.Pendiente());
            }
            ComprobarGuardadoUnaVez(tipo, id, caso.Lineas, caso.Recibos);
            if (caso.Cambio && std::string(caso.Nombre) == "campo de la cabecera") {
                EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT descripcion_cabecera FROM %1 WHERE id = :id").arg(QString::fromLatin1(tipo.Tabla)),
                                          {{QStringLiteral("id"), id}}),
                          QStringList{QStringLiteral("Cambiada")});
            }
            // The edit lock went with the page's save: another station may open it.
            if (caso.Cambio) {
                EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM bloqueos WHERE ref_registro = :id"), id), 0);
            }
            doc.Liberar();
        }
    }
}

TEST_P(ConfirmacionPerdida, FacturasCadaCambioQuedaGuardadoUnaVezPulseComoPulseAceptar) { TablaDeCasos(kFacturas); }
TEST_P(ConfirmacionPerdida, AlbaranesCadaCambioQuedaGuardadoUnaVezPulseComoPulseAceptar) { TablaDeCasos(kAlbaranes); }
TEST_P(ConfirmacionPerdida, FacturasDeGastosCadaCambioQuedaGuardadoUnaVezPulseComoPulseAceptar)
{
    TablaDeCasos(kFacturasGastos);
}

// A new invoice whose reply to COMMIT is lost, in every way: pressed until
// it says saved, it is stored once, with one number, its lines once and the
// stock moved once.
TEST_P(ConfirmacionPerdida, UnaFacturaNuevaSeGuardaUnaVezPulseComoPulseAceptar)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    for (const TModoCorte &modo : kModosCorte) {
        SCOPED_TRACE(modo.Nombre);
        DocumentoGuardado(kFacturas);   // two articles of its own with their stock (and a stored invoice)
        const int antes = ContarFilas(QStringLiteral("facturas"));
        auto conexion = ConexionPorElProxy(Parametros(), proxy);
        auto contexto = Contexto(conexion.get());
        TQorGMaestroDetalle doc(nullptr, contexto.get(), TMD::wvMDFacturaVenta);
        doc.AsignarValor(&D::DFecha, kFechaConfirmacionPerdida);
        doc.AsignarValor(&D::IRef_Serie, 1);
        Linea(doc, articulo_ - 1, "4", "10");
        Linea(doc, articulo_, "1", "5");
        const std::function<TPulsacion()> pulsar = [&]() -> TPulsacion {
            const bool hecho = doc.GuardarRegistro();
            return {hecho, (hecho ? doc.Mensajes : doc.Errores).join(QLatin1Char(' '))};
        };
        EXPECT_TRUE(PulsarHastaGuardado(proxy, modo, pulsar));
        EXPECT_EQ(ContarFilas(QStringLiteral("facturas")), antes + 1);
        ASSERT_GT(doc.IId.IValor, 0);
        EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT count(DISTINCT numero) FROM facturas WHERE numero > 0")),
                  QStringList{QString::number(antes + 1)});
        // The two articles: 100 less the stored invoice's 2 and 3, less this one's 4 and 1.
        EXPECT_EQ(Stock(articulo_ - 1), 94);
        EXPECT_EQ(Stock(articulo_), 96);
        EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM facturas_lineas WHERE ref_cabecera = :id"), doc.IId.IValor), 2);
        doc.Liberar();
    }
}

// Edits made after a press whose outcome was not known are not stored with
// it: when that press turns out stored, the document is shown as stored and
// the user is told that the later edits were not saved; they can be made and
// saved again, once.
TEST_P(ConfirmacionPerdida, LosCambiosHechosDespuesDeUnGuardadoInciertoSeDicenNoGuardados)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    const TPuesto puesto = PuestoConLineaGuardadaSinRespuesta(proxy);
    const int id = puesto.Id;
    TQorGMaestroDetalle &doc = *puesto.Doc;

    doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Después"));
    EXPECT_FALSE(doc.GuardarRegistro());
    const QString texto = doc.Errores.join(QLatin1Char(' '));
    EXPECT_TRUE(texto.contains(QStringLiteral("los cambios que hizo después no se han guardado"))) << texto.toStdString();
    EXPECT_FALSE(doc.FalloAlGuardar);
    EXPECT_LE(texto.trimmed().size(), 200);
    // Shown as stored: the added line, not the later description.
    EXPECT_EQ(doc.Datos().Lineas->RecordCount(), 3);
    EXPECT_EQ(doc.Datos().SDescripcion_Cabecera.SValor, QString());

    doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Después"));
    ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    ComprobarGuardadoUnaVez(kFacturas, id, 3, 0);
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT descripcion_cabecera FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}),
              QStringList{QStringLiteral("Después")});
}

// During the outage another station opens the document: its edit lock
// takes over the one of the station whose connections the outage closed.
// Pressed again, the first station is told that its change is stored (not
// to open the document again, which would make the user enter it twice),
// and the change is there once.
TEST_P(ConfirmacionPerdida, OtroPuestoAbreElDocumentoDuranteElApagonYElCambioSeDiceGuardado)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    const TPuesto puesto = PuestoConLineaGuardadaSinRespuesta(proxy);
    const int id = puesto.Id;
    TQorGMaestroDetalle &doc = *puesto.Doc;

    auto otroContexto = Contexto(Conexion());
    otroContexto->idUsuario = 3;
    TQorGMaestroDetalle otro(nullptr, otroContexto.get(), TMD::wvMDFacturaVenta);
    otro.CargarRegistro(id);
    ASSERT_FALSE(otro.Bloqueado()) << "el bloqueo de un puesto sin conexión se toma";

    EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char(' ')).toStdString();
    const QString texto = doc.Mensajes.join(QLatin1Char(' '));
    EXPECT_TRUE(texto.contains(kTextoYaGuardado)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Vuelva a abrirlo"))) << texto.toStdString();
    ComprobarGuardadoUnaVez(kFacturas, id, 3, 0);
    otro.Liberar();
}

// A longer run than the suite's, by hand (--gtest_also_run_disabled_tests):
// forty stored invoices amended, 35 % of the COMMIT replies lost and each
// loss followed by a 5 s outage, "Aceptar" pressed every second until it
// says saved. Every line stored once, every header's totals its lines'.
TEST_P(ConfirmacionPerdida, DISABLED_CuarentaFacturasConCortesYApagonesAlAzar)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    std::srand(20261216);
    int cortes = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const TPuesto puesto = PuestoPorElProxy(proxy);
        const int id = puesto.Id;
        TQorGMaestroDetalle &doc = *puesto.Doc;
        kCasosConfirmacionPerdida[0].Cambio(doc);
        if (std::rand() % 100 < 35) {
            proxy.ArmarApagon(ProxyCorte::Accion::Cortar, QByteArray("\x03" "COMMIT"), 5000);
            ++cortes;
        }
        bool hecho = doc.GuardarRegistro();
        for (int p = 0; p < 30 && !hecho; ++p) {
            QThread::msleep(1000);
            hecho = doc.GuardarRegistro();
        }
        EXPECT_TRUE(hecho) << doc.Errores.join(QLatin1Char(' ')).toStdString();
        proxy.EsperarFinApagon();
        ComprobarGuardadoUnaVez(kFacturas, id, 3, 0);
    }
    std::cout << "cortes con apagón: " << cortes << " de 40\n";
}

// What a user reads of a save whose outcome is not known fits what the
// error dialog shows, with what to do first.
TEST_P(ConfirmacionPerdida, LoQueNoSeSabeSeLeeEnteroYDiceQueHacer)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    const TPuesto puesto = PuestoPorElProxy(proxy);
    const int id = puesto.Id;
    TQorGMaestroDetalle &doc = *puesto.Doc;
    kCasosConfirmacionPerdida[1].Cambio(doc);
    ArmarCorte(proxy, kModosCorte[1]);   // stored, the server out of reach
    EXPECT_FALSE(doc.GuardarRegistro());
    for (const QString &texto : {doc.Errores.join(QLatin1Char(' ')).trimmed()}) {
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Vuelva a guardarlo cuando haya conexión"))) << texto.toStdString();
        EXPECT_LE(texto.size(), 200);
    }
    EXPECT_FALSE(doc.FalloAlGuardar);
    EXPECT_FALSE(doc.GuardarRegistro());   // still out of reach
    const QString segunda = doc.Errores.join(QLatin1Char(' ')).trimmed();
    EXPECT_TRUE(segunda.startsWith(QStringLiteral("No se ha guardado nada: vuelva a guardarlo cuando haya conexión")))
        << segunda.toStdString();
    EXPECT_LE(segunda.size(), 200);
    proxy.RechazarConexiones(false);
    EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    ComprobarGuardadoUnaVez(kFacturas, id, 2, 0);
}

// Every save writes its change's token once into cambios_guardados, a new one
// each time (on SQLite too, where a COMMIT returns or fails for sure and the
// token is never looked up), and a save with a token stored already cannot
// commit: the database refuses it, whatever the save wrote before.
TEST_P(GuardadoConToken, CadaGuardadoDejaSuPropioTokenYUnTokenGuardadoNoSeGuardaOtraVez)
{
    const int id = DocumentoGuardado(kFacturas);
    EXPECT_EQ(ContarFilas(QStringLiteral("cambios_guardados WHERE tabla = 'facturas'")), 1);
    TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
    doc.CargarRegistro(id);
    doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Cambiada"));
    ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(doc.Cambio.Pendiente());
    EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT count(DISTINCT token), min(length(token)) FROM cambios_guardados"
                                             " WHERE tabla = 'facturas' AND ref_registro = :id"),
                              {{QStringLiteral("id"), id}}),
              QStringList{QStringLiteral("2|36")});

    // The same change handed back as one whose outcome is unknown: looked up
    // first, found stored, the document read as stored.
    const QString token = FilasDeConsulta(QStringLiteral("SELECT token FROM cambios_guardados ORDER BY id DESC")).value(0);
    doc.CargarRegistro(id);
    kCasosConfirmacionPerdida[0].Cambio(doc);
    doc.RetomarCambio(token);
    EXPECT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(doc.HalladoGuardado());
    EXPECT_TRUE(doc.Mensajes.join(QLatin1Char(' ')).contains(kTextoYaGuardado)) << doc.Mensajes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(doc.Datos().Lineas->RecordCount(), 2);
    ComprobarGuardadoUnaVez(kFacturas, id, 2, 0);

    // Not looked up first (a lookup that missed a COMMIT still on its way):
    // the database's key refuses the repeat, the added line is not stored.
    doc.CargarRegistro(id);
    kCasosConfirmacionPerdida[0].Cambio(doc);
    doc.Cambio.Retomar(token);
    doc.Cambio.NoGuardado();
    EXPECT_FALSE(doc.GuardarRegistro());
    EXPECT_TRUE(doc.HalladoGuardado());
    EXPECT_TRUE(doc.Errores.join(QLatin1Char(' ')).contains(kTextoYaGuardado)) << doc.Errores.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(doc.Datos().Lineas->RecordCount(), 2);
    ComprobarGuardadoUnaVez(kFacturas, id, 2, 0);
    doc.Liberar();
}

INSTANCIAR_CON_AMBOS_DRIVERS(GuardadoConToken);
INSTANTIATE_TEST_SUITE_P(MySQL, ConfirmacionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
