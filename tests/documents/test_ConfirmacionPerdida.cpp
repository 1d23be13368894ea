// A change to a stored document, or its deletion, whose reply to COMMIT is
// lost (MariaDB, through a proxy that cuts it): the program finds out whether
// it was stored and says so, and pressing "Aceptar" again never applies it a
// second time: the lines and receipts are there once, the header's totals
// are its lines' and the stock moved once.

#include "CorteAlConfirmarDePrueba.h"
#include "ImportesDocumentoDePrueba.h"
#include "QorCobrosDocumento.h"
#include "QorEliminacionMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <functional>
#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;
using D = TQorDatosMaestroDetalle;

const QDate kFechaConfirmacionPerdida(2024, 6, 3);

// What one press of "Aceptar" (or of delete) gave: done, and what the user reads.
struct TPulsacion {
    bool Hecho = false;
    QString Texto;
};

class GuardadoConToken : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"facturas", "facturas_lineas", "facturas_recibos", "facturas_provisiones", "facturas_mesas",
                      "facturas_gastos", "facturas_gastos_recibos", "empresas", "series", "parametros", "bloqueos", "logs", "tipo_impuestos", "clientes",
                      "almacenes", "usuarios", "tipo_pagos", "cajas_diarias", "articulos", "articulos_stock"});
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

    // Two articles of their own with 100 units each, and a stored invoice
    // selling 2 of the first and 3 of the second (stock then 98 and 97).
    int FacturaGuardada()
    {
        articulo_ += 2;
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos (id, descripcion) VALUES (:a, 'Uno'), (:b, 'Dos')"),
                          {{QStringLiteral("a"), articulo_ - 1}, {QStringLiteral("b"), articulo_}});
        EjecutarSentencia(QStringLiteral("INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color, stock, stock_dec)"
                                         " VALUES (:a, 1, -1, -1, '100,00', 100), (:b, 1, -1, -1, '100,00', 100)"),
                          {{QStringLiteral("a"), articulo_ - 1}, {QStringLiteral("b"), articulo_}});
        TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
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

    int articulo_ = 0;
    std::unique_ptr<TQorParametros> contexto_;
};

// The cut needs a server: the tests of a lost reply run on MariaDB only.
class ConfirmacionPerdida : public GuardadoConToken {};

// A change made on the station that goes through the proxy; the stock each
// of the case's two articles ends with, and the lines and receipts the
// invoice ends with (none: deleted).
struct TCaso {
    const char *Nombre;
    std::function<void(TQorGMaestroDetalle &)> Cambio;   // null: the invoice is deleted
    double Stock1, Stock2;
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
     }, 93, 97, 3, 0},
    {"línea cambiada", [](TQorGMaestroDetalle &doc) {
         TQorMemTable &l = *doc.Datos().Lineas;
         l.Last();
         l.Edit();
         l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("7"));
         l.Post();
     }, 98, 93, 2, 0},
    {"línea eliminada", [](TQorGMaestroDetalle &doc) {
         doc.Datos().Lineas->Last();
         ASSERT_TRUE(doc.EliminarLinea());
     }, 98, 100, 1, 0},
    {"campo de la cabecera", [](TQorGMaestroDetalle &doc) {
         doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Cambiada"));
     }, 98, 97, 2, 0},
    {"recibo añadido", [](TQorGMaestroDetalle &doc) {
         TQorDatosRecibo r;
         r.Fecha = QDateTime(kFechaConfirmacionPerdida, QTime(0, 0));
         r.Ref_Usuario = 3;
         r.Ref_Tipo_Pago = 1;
         r.Importe = QStringLiteral("10,00");
         r.Concepto = QStringLiteral("Cobro");
         r.Cobrado = 1;
         ASSERT_TRUE(doc.InsertaModificaRecibo(r)) << doc.Mensajes.join(QLatin1Char(' ')).toStdString();
     }, 98, 97, 2, 1},
    {"eliminación", nullptr, 100, 100, 0, 0},
};

TEST_P(ConfirmacionPerdida, CadaCambioQuedaGuardadoUnaVezPulseComoPulseAceptar)
{
    ProxyCorte proxy(Conexion()->Param(QStringLiteral("Port")).toInt());
    for (const TModoCorte &modo : kModosCorte) {
        for (const TCaso &caso : kCasosConfirmacionPerdida) {
            SCOPED_TRACE(std::string(caso.Nombre) + ", " + modo.Nombre);
            const int id = FacturaGuardada();
            ASSERT_GT(id, 0);
            auto conexion = ConexionPorElProxy(Parametros(), proxy);
            auto contexto = Contexto(conexion.get());
            TQorGMaestroDetalle doc(nullptr, contexto.get(), TMD::wvMDFacturaVenta);
            TQorEliminacionMaestroDetalle eliminacion(conexion.get(), contexto.get(), TMD::wvMDFacturaVenta);
            const auto pulsar = [&]() -> TPulsacion {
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

            const int cortes = proxy.Aplicadas();
            ArmarCorte(proxy, modo);
            const TPulsacion primera = pulsar();
            EXPECT_EQ(proxy.Aplicadas(), cortes + 1);
            EXPECT_EQ(primera.Hecho, modo.PrimeraGuardada) << primera.Texto.toStdString();
            if (caso.Cambio || !primera.Hecho) {   // a deletion that went through has nothing to tell
                EXPECT_TRUE(primera.Texto.contains(QString::fromUtf8(modo.Texto))) << primera.Texto.toStdString();
            }
            proxy.RechazarConexiones(false);

            // "Aceptar" again, as a user who is not sure does.
            const TPulsacion segunda = pulsar();
            EXPECT_TRUE(segunda.Hecho) << segunda.Texto.toStdString();
            if (caso.Cambio && *modo.TextoSegunda) {
                EXPECT_TRUE(segunda.Texto.contains(QString::fromUtf8(modo.TextoSegunda))) << segunda.Texto.toStdString();
            }
            if (caso.Cambio) {
                EXPECT_EQ(doc.IId.IValor, id);
            }

            EXPECT_EQ(Stock(articulo_ - 1), caso.Stock1);
            EXPECT_EQ(Stock(articulo_), caso.Stock2);
            EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM facturas WHERE id = :id"), id), caso.Cambio ? 1 : 0);
            EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM facturas_lineas WHERE ref_cabecera = :id"), id), caso.Lineas);
            EXPECT_EQ(Contar(QStringLiteral("SELECT count(*) FROM facturas_recibos WHERE ref_cabecera = :id"), id), caso.Recibos);
            // The header's totals are its lines', and what it has collected its receipts'.
            EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT round(f.importe_neto_dec * 100) FROM facturas f WHERE f.id = :id"),
                                      {{QStringLiteral("id"), id}}),
                      FilasDeConsulta(QStringLiteral("SELECT round(sum(importe_neto_dec) * 100) FROM facturas_lineas"
                                                     " WHERE ref_cabecera = :id HAVING count(*) > 0"),
                                      {{QStringLiteral("id"), id}}));
            EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT round(importe_cobrado_dec * 100) FROM facturas WHERE id = :id"),
                                      {{QStringLiteral("id"), id}}),
                      FilasDeConsulta(QStringLiteral("SELECT round(IFNULL(sum(r.importe_dec), 0) * 100) FROM facturas f"
                                                     " LEFT JOIN facturas_recibos r ON r.ref_cabecera = f.id WHERE f.id = :id"
                                                     " GROUP BY f.id"),
                                      {{QStringLiteral("id"), id}}));
            if (caso.Cambio && std::string(caso.Nombre) == "campo de la cabecera") {
                EXPECT_EQ(FilasDeConsulta(QStringLiteral("SELECT descripcion_cabecera FROM facturas WHERE id = :id"),
                                          {{QStringLiteral("id"), id}}),
                          QStringList{QStringLiteral("Cambiada")});
            }
            doc.Liberar();
        }
    }
}

// Every save of a stored document leaves a fresh token in its header, the
// one a lost reply to its COMMIT is looked up by (on SQLite too, where a
// COMMIT returns or fails for sure and the token is never read back).
TEST_P(GuardadoConToken, CadaGuardadoDejaSuPropioTokenEnLaCabecera)
{
    const int id = FacturaGuardada();
    const auto token = [&] {
        return FilasDeConsulta(QStringLiteral("SELECT token_guardado FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}})
            .value(0);
    };
    const QString alCrearla = token();
    TQorGMaestroDetalle doc(nullptr, contexto_.get(), TMD::wvMDFacturaVenta);
    doc.CargarRegistro(id);
    doc.AsignarValor(&D::SDescripcion_Cabecera, QStringLiteral("Cambiada"));
    ASSERT_TRUE(doc.GuardarRegistro()) << doc.Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc.TokenGuardadoPendiente(), QString());
    const QString alCambiarla = token();
    EXPECT_EQ(alCrearla.size(), 36);
    EXPECT_EQ(alCambiarla.size(), 36);
    EXPECT_NE(alCrearla, alCambiarla);
    doc.Liberar();
}

INSTANCIAR_CON_AMBOS_DRIVERS(GuardadoConToken);
INSTANTIATE_TEST_SUITE_P(MySQL, ConfirmacionPerdida, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
