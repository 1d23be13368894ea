// Stations invoicing one delivery note at the same time, as the picker's
// "Albaranes" tab takes its lines: they queue on the note and all go
// through, every line of the note marked once and the stock what the stored
// lines say; an invoice of the note deleted while another is saved goes
// through too. Only a station that really has the note open is waited for,
// up to ten seconds, and then named.

#include "ImportesDocumentoDePrueba.h"
#include "QorDatosExportacion.h"
#include "QorEliminacionMaestroDetalle.h"
#include "QorFrameListado.h"
#include "QorGMaestroDetalle.h"
#include "QorHLineasMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;

const QDate kFecha(2024, 6, 3);
constexpr int kLineas = 60;   // of the note: two stations take 30 each

// A delivery note of 60 lines of one unit each (articles 1 to 4 in turn,
// central warehouse), stored by the engine, and its lines as the picker's
// list hands them over. User LUIS may have it open on another station.
class AlbaranEntrePuestos : public PruebaDocumentosEntrePuestos {
protected:
    void SetUp() override
    {
        PruebaDocumentosEntrePuestos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EjecutarSentencia(QStringLiteral("INSERT INTO usuarios (id, usuario) VALUES (4, 'LUIS')"));
        EjecutarSentencia(QStringLiteral("INSERT INTO clientes (id, nombre) VALUES (10, 'Ana Pérez')"));
        auto albaran = Nuevo(&contexto_, TMD::wvMDAlbaranVenta);
        TQorMemTable &t = *albaran->Datos().Lineas;
        for (int i = 0; i < kLineas; ++i) {
            t.Append();
            t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A%1").arg(i % 4 + 1));
            t.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Línea %1").arg(i + 1));
            t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
            t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("2,00"));
            t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(i % 4 + 1);
            t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
            t.FieldByName(QStringLiteral("facturar")).SetAsInteger(1);
            t.Post();
        }
        ASSERT_TRUE(albaran->GuardarRegistro()) << albaran->Errores.join(QLatin1Char('\n')).toStdString();
        idAlbaran_ = albaran->IId.IValor;
        codigoAlbaran_ = albaran->Datos().SCodigo.SValor.trimmed();

        // The picker's "Albaranes" tab: the note's free lines, each handed over as its row.
        TQorValoresFrameListado frame;
        TQorHistoricoLineasMaestroDetalle lista(nullptr, &contexto_, TMD::wvMDAlbaranVenta, &frame);
        lista.SQLExterna = QStringLiteral(" AND destino <= 0 ");
        lista.EjecutaConsulta(-1);
        ASSERT_TRUE(lista.Errores.isEmpty()) << lista.Errores.join('\n').toStdString();
        for (const int id : IdsLineasAlbaran()) {
            ASSERT_TRUE(lista.Registros->Locate(QStringLiteral("id_linea"), id));
            lineas_ << lista.LineaActual();
        }
        ASSERT_EQ(lineas_.size(), kLineas);
    }

    // Another station's context, on its own connection.
    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion, int usuario = 3) const
    {
        auto c = std::make_unique<TQorParametros>();
        c->Conexion = conexion;
        c->DatosDB.Driver = contexto_.DatosDB.Driver;
        c->idUsuario = usuario;
        c->idEmpresa = contexto_.idEmpresa;
        c->Impuesto = contexto_.Impuesto;
        c->SuperUsuario = true;
        return c;
    }
    static std::unique_ptr<TQorGMaestroDetalle> Nuevo(TQorParametros *ctx, TMD tipo)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, ctx, tipo);
        doc->AsignarEmpresaYDecimales(2);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFecha);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 10);
        return doc;
    }
    // A new invoice of these lines of the note (0 to 59).
    std::unique_ptr<TQorGMaestroDetalle> Factura(TQorParametros *ctx, std::initializer_list<int> lineas) const
    {
        auto doc = Nuevo(ctx, TMD::wvMDFacturaVenta);
        for (int i : lineas) {
            doc->Datos().Lineas->Append();
            doc->AsignarLineaDeOrigen(lineas_.at(i));
            doc->Datos().Lineas->Post();
        }
        return doc;
    }
    // Saved, or the reason it was not, thrown (a refusal ends the station's work).
    static void Guardar(TQorGMaestroDetalle &doc)
    {
        if (!doc.GuardarRegistro())
            throw EQorExcepcion(doc.Errores.join(QLatin1Char(' ')).trimmed());
    }

    QList<int> IdsLineasAlbaran()
    {
        QList<int> ids;
        for (const QString &id : FilasDeConsulta(QStringLiteral("SELECT id FROM albaranes_lineas ORDER BY id")))
            ids << id.toInt();
        return ids;
    }
    QString Valor(const QString &sql)
    {
        const QStringList filas = FilasDeConsulta(sql);
        return filas.isEmpty() ? QStringLiteral("<ninguna>") : filas.first();
    }

    // Every line of the note given to one invoice line at most, and that
    // line pointing back at it: "taken|free|broken".
    QString Marcas()
    {
        return Valor(QStringLiteral(
            "SELECT SUM(CASE WHEN a.destino > 0 THEN 1 ELSE 0 END),"
            " SUM(CASE WHEN a.destino <= 0 THEN 1 ELSE 0 END),"
            " SUM(CASE WHEN a.destino > 0 AND (SELECT COUNT(*) FROM facturas_lineas f WHERE f.id = a.ref_linea_destino"
            "  AND f.ref_linea_origen = a.id AND f.ref_cabecera = a.ref_cabecera_destino) <> 1 THEN 1"
            "  WHEN a.destino <= 0 AND (SELECT COUNT(*) FROM facturas_lineas f WHERE f.ref_linea_origen = a.id) <> 0 THEN 1"
            "  ELSE 0 END)"
            " FROM albaranes_lineas a"));
    }
    // Each article's stock against what its stored lines moved:
    // "article|stock_dec|cantidad_stock|moved".
    void ComprobarStock()
    {
        for (const QString &fila : FilasDeConsulta(QStringLiteral(
                 "SELECT a.id, s.stock_dec, a.cantidad_stock,"
                 " (SELECT COALESCE(SUM(l.movimiento_stock_dec), 0) FROM albaranes_lineas l WHERE l.ref_articulo = a.id) +"
                 " (SELECT COALESCE(SUM(l.movimiento_stock_dec), 0) FROM facturas_lineas l WHERE l.ref_articulo = a.id)"
                 " FROM articulos a LEFT JOIN articulos_stock s ON s.ref_articulo = a.id ORDER BY a.id"))) {
            SCOPED_TRACE(fila.toStdString());
            const QStringList f = fila.split(QLatin1Char('|'));
            EXPECT_DOUBLE_EQ(f.at(1).toDouble(), f.at(3).toDouble());
            EXPECT_DOUBLE_EQ(f.at(2).toDouble(), f.at(3).toDouble());
            EXPECT_DOUBLE_EQ(f.at(3).toDouble(), -kLineas / 4);   // the note moved it; its invoices nothing more
        }
    }

    // LUIS opens the note on a station of his own: its edit lock is his.
    std::unique_ptr<TQorGMaestroDetalle> AbiertoPorLuis(TQorConnection *conexion, std::unique_ptr<TQorParametros> &ctx)
    {
        ctx = Contexto(conexion, 4);
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, ctx.get(), TMD::wvMDAlbaranVenta);
        doc->CargarRegistro(idAlbaran_);
        EXPECT_FALSE(doc->Datos().BloqueadoPorOtro);
        return doc;
    }
    QString RechazoDeLuis() const
    {
        return QStringLiteral("No es posible actualizar el documento de origen %1: lo está modificando el usuario LUIS en "
                              "otro puesto. No se ha guardado nada.")
            .arg(codigoAlbaran_);
    }

    int idAlbaran_ = -1;
    QString codigoAlbaran_;
    QList<TQorDatosLineasExportacion> lineas_;
};

// Two stations, 30 invoices each from different lines of the note, at once:
// nothing refused, every line marked once, the note converted, the stock
// what the stored lines moved.
TEST_P(AlbaranEntrePuestos, DosPuestosFacturanLineasDistintasALaVezYTodoSeGuarda)
{
    const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
        auto ctx = Contexto(&conexion);
        for (int i = 0; i < kLineas / 2; ++i)
            Guardar(*Factura(ctx.get(), {puesto * kLineas / 2 + i}));
    });
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas")), QString::number(kLineas));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(DISTINCT numero) FROM facturas")), QString::number(kLineas));
    EXPECT_EQ(Marcas(), QStringLiteral("%1|0|0").arg(kLineas));
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM albaranes")), QStringLiteral("2"));
    ComprobarStock();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), QStringLiteral("0"));
}

// Invoices of the note deleted from one station while the other invoices
// the note's other lines: nothing refused; the deleted ones free their
// lines, the new ones take theirs.
TEST_P(AlbaranEntrePuestos, UnaEliminacionYUnGuardadoDelMismoAlbaranPasanAmbos)
{
    constexpr int kVueltas = 20;   // each station's; the new invoices take lines 30 on
    QList<int> aEliminar;
    for (int i = 0; i < kVueltas; ++i) {
        auto doc = Factura(&contexto_, {i});
        Guardar(*doc);
        aEliminar << doc->IId.IValor;
    }
    const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
        auto ctx = Contexto(&conexion);
        for (int i = 0; i < kVueltas; ++i) {
            if (puesto == 1) {
                Guardar(*Factura(ctx.get(), {kLineas / 2 + i}));
                continue;
            }
            // What the list's EliminarRegistro runs for the row chosen.
            const QString rechazo = TQorEliminacionMaestroDetalle(&conexion, ctx.get(), TMD::wvMDFacturaVenta)
                                        .Eliminar(aEliminar.at(i), 2);
            if (!rechazo.isEmpty())
                throw EQorExcepcion(rechazo);
        }
    });
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas")), QString::number(kVueltas));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas_lineas")), QString::number(kVueltas));
    EXPECT_EQ(Marcas(), QStringLiteral("%1|%2|0").arg(kVueltas).arg(kLineas - kVueltas));
    EXPECT_EQ(Valor(QStringLiteral("SELECT MIN(id) FROM albaranes_lineas WHERE destino > 0")),
              QString::number(IdsLineasAlbaran().at(kLineas / 2)));
    EXPECT_EQ(Valor(QStringLiteral("SELECT exportado FROM albaranes")), QStringLiteral("1"));
    ComprobarStock();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), QStringLiteral("0"));
}

// LUIS has the note open: a save from it waits ten seconds, as for a
// locked row, and is refused naming him, storing nothing; a deletion of an
// invoice of the note waits as long and answers why as its refusal, which
// the list shows as a notice. Once he closes it both go through.
TEST_P(AlbaranEntrePuestos, ConElAlbaranAbiertoEnOtroPuestoSeEsperaDiezSegundosYSeLeNombra)
{
    auto guardada = Factura(&contexto_, {0});
    Guardar(*guardada);
    const int idGuardada = guardada->IId.IValor;
    guardada.reset();

    std::unique_ptr<TQorConnection> conexionLuis(NuevaConexion());
    std::unique_ptr<TQorParametros> ctxLuis;
    auto deLuis = AbiertoPorLuis(conexionLuis.get(), ctxLuis);

    std::atomic<qint64> esperas[2] = {0, 0};
    QString textos[2];
    const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
        auto ctx = Contexto(&conexion);
        QElapsedTimer reloj;
        reloj.start();
        if (puesto == 0) {
            auto doc = Factura(ctx.get(), {1});
            EXPECT_FALSE(doc->GuardarRegistro());
            textos[0] = doc->Errores.join(QLatin1Char(' ')).trimmed();
            EXPECT_FALSE(doc->FalloAlGuardar);   // a refusal, not a fault
            EXPECT_LE(doc->IId.IValor, 0);
        } else {
            TQorValoresFrameListado frame;
            TQorHistoricoMaestroDetalle lista(nullptr, ctx.get(), TMD::wvMDFacturaVenta, &frame);
            lista.SetDesactivaTimerTotales(true);
            lista.EjecutaConsulta(-1);
            EXPECT_TRUE(lista.Registros->Locate(QStringLiteral("id"), idGuardada));
            textos[1] = lista.EliminarRegistro(true);   // a refusal comes back as its text
        }
        esperas[puesto] = reloj.elapsed();
    });
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    for (int puesto : {0, 1}) {
        SCOPED_TRACE(puesto);
        EXPECT_GE(esperas[puesto], TQorReintentoTransaccion::kPlazoMs - 5);
        EXPECT_LT(esperas[puesto], TQorReintentoTransaccion::kPlazoMs + 1500);
    }
    EXPECT_EQ(textos[0], RechazoDeLuis());
    EXPECT_EQ(textos[1], QStringLiteral("No puede eliminar el registro V24000001: su documento de origen %1 lo está "
                                        "modificando el usuario LUIS en otro puesto")
                             .arg(codigoAlbaran_));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas")), QStringLiteral("1"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|%1|0").arg(kLineas - 1));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM bloqueos WHERE ref_usuario <> 4")), QStringLiteral("0"));

    deLuis.reset();   // he closes it
    auto doc = Factura(&contexto_, {1});
    Guardar(*doc);
    EXPECT_EQ(TQorEliminacionMaestroDetalle(Conexion(), &contexto_, TMD::wvMDFacturaVenta).Eliminar(idGuardada, 2), QString());
    EXPECT_EQ(Marcas(), QStringLiteral("1|%1|0").arg(kLineas - 1));
    ComprobarStock();
}

// LUIS closes the note a moment after the save began: the save waited for
// him and then went through, as it would for a row.
TEST_P(AlbaranEntrePuestos, SiElOtroPuestoLoSueltaDuranteLaEsperaSeGuarda)
{
    std::atomic<bool> abierto{false};
    qint64 espera = 0;
    const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
        if (puesto == 0) {
            std::unique_ptr<TQorParametros> ctxLuis;
            auto deLuis = AbiertoPorLuis(&conexion, ctxLuis);
            abierto = true;
            QThread::msleep(1500);
            return;   // closed
        }
        while (!abierto)
            QThread::msleep(5);
        auto ctx = Contexto(&conexion);
        auto doc = Factura(ctx.get(), {5, 6});
        QElapsedTimer reloj;
        reloj.start();
        Guardar(*doc);
        espera = reloj.elapsed();
    });
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(espera, 1000);
    EXPECT_LT(espera, TQorReintentoTransaccion::kPlazoMs);
    EXPECT_EQ(Marcas(), QStringLiteral("2|%1|0").arg(kLineas - 2));
    ComprobarStock();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), QStringLiteral("0"));
}

// An operation on the note that waits for two things one after the other
// waits ten seconds in all, not ten for each. SQLite: another station holds
// the file for four seconds (the operation's own lock row waits for it), and
// LUIS keeps the note open: he is named after ten seconds. MariaDB: LUIS
// closes the note after four seconds, and another station holds the note's
// row all along: the busy sentence after ten seconds. Nothing changes.
class EsperasSeguidasDelAlbaran : public AlbaranEntrePuestos {
protected:
    // `operacion` (its refusal's text) on a station of its own, and how long it took.
    std::pair<qint64, QString> Cronometrar(const std::function<QString(TQorConnection &, TQorParametros *)> &operacion)
    {
        std::atomic<bool> listo{false}, terminado{false};
        std::pair<qint64, QString> r{0, QString()};
        const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
            if (puesto == 0) {
                std::unique_ptr<TQorParametros> ctxLuis;
                auto deLuis = AbiertoPorLuis(&conexion, ctxLuis);
                auto otro = OtroPuestoEscribiendo(
                    EsMySQL() ? QStringLiteral("UPDATE albaranes SET codigo = codigo WHERE id = %1").arg(idAlbaran_)
                              : QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
                listo = true;
                QThread::msleep(4000);
                if (EsMySQL())
                    deLuis.reset();   // he closes it; the row stays held
                else
                    otro->Rollback();   // the file is free; he keeps the note
                for (int i = 0; i < 400 && !terminado; ++i)
                    QThread::msleep(50);
                return;
            }
            while (!listo)
                QThread::msleep(5);
            auto ctx = Contexto(&conexion);
            QElapsedTimer reloj;
            reloj.start();
            try {
                r.second = operacion(conexion, ctx.get());
            } catch (const std::exception &e) {
                r.second = MensajeDeExcepcion(e);   // as the list shows a deletion's failure
            }
            r.first = reloj.elapsed();
            terminado = true;
        });
        EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(r.first, TQorReintentoTransaccion::kPlazoMs - 5);
        EXPECT_LT(r.first, TQorReintentoTransaccion::kPlazoMs + 1500);
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM bloqueos")), QStringLiteral("0"));
        return r;
    }
};

TEST_P(EsperasSeguidasDelAlbaran, UnGuardadoEsperaDiezSegundosEnTotal)
{
    const auto r = Cronometrar([&](TQorConnection &, TQorParametros *ctx) {
        auto doc = Factura(ctx, {1});
        EXPECT_FALSE(doc->GuardarRegistro());
        EXPECT_FALSE(doc->FalloAlGuardar);   // a refusal, not a fault
        return doc->Errores.join(QLatin1Char(' ')).trimmed();
    });
    EXPECT_EQ(r.second, EsMySQL() ? TQorDialecto::TextoBaseOcupada() : RechazoDeLuis());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas")), QStringLiteral("0"));
    EXPECT_EQ(Marcas(), QStringLiteral("0|%1|0").arg(kLineas));
}

TEST_P(EsperasSeguidasDelAlbaran, UnaEliminacionEsperaDiezSegundosEnTotal)
{
    auto guardada = Factura(&contexto_, {0});
    Guardar(*guardada);
    const int idGuardada = guardada->IId.IValor;
    guardada.reset();
    const auto r = Cronometrar([&](TQorConnection &conexion, TQorParametros *ctx) {
        return TQorEliminacionMaestroDetalle(&conexion, ctx, TMD::wvMDFacturaVenta).Eliminar(idGuardada, 2);
    });
    EXPECT_EQ(r.second, EsMySQL() ? TQorDialecto::TextoBaseOcupada()
                                  : QStringLiteral("No puede eliminar el registro V24000001: su documento de origen %1 lo "
                                                   "está modificando el usuario LUIS en otro puesto")
                                        .arg(codigoAlbaran_));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM facturas")), QStringLiteral("1"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|%1|0").arg(kLineas - 1));
}

INSTANCIAR_CON_AMBOS_DRIVERS(EsperasSeguidasDelAlbaran);

INSTANCIAR_CON_AMBOS_DRIVERS(AlbaranEntrePuestos);

} // namespace
