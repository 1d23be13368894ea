// Documents saved and deleted while other stations work on the same rows:
// one lock order for the stock rows, a transaction the database undid for
// crossing locks run again whole, another station's write lock waited for
// once and told plainly, and a deletion the stock refuses told as a refusal.

#include "ImportesDocumentoDePrueba.h"
#include "InterbloqueosDePrueba.h"
#include "QorExcepcion.h"
#include "QorFrameListado.h"
#include "QorGMaestroDetalle.h"
#include "QorHMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;

const QDate kFechaDocumentosEntrePuestos(2024, 6, 3);

// Four articles with stock control in the central warehouse, sold by
// invoices of series "Ventas" (21 % IVA).
class DocumentosEntrePuestos : public PruebaDocumentosEntrePuestos {
protected:
    // Another station's context, on its own connection.
    std::unique_ptr<TQorParametros> Contexto(TQorConnection *conexion) const
    {
        auto c = std::make_unique<TQorParametros>();
        c->Conexion = conexion;
        c->DatosDB.Driver = contexto_.DatosDB.Driver;
        c->idUsuario = contexto_.idUsuario;
        c->idEmpresa = contexto_.idEmpresa;
        c->Impuesto = contexto_.Impuesto;
        return c;
    }

    // A new invoice with one line per (article, quantity), all from the
    // central warehouse.
    static std::unique_ptr<TQorGMaestroDetalle> Factura(TQorParametros *ctx, const QVector<QPair<int, const char *>> &lineas)
    {
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, ctx, TMD::wvMDFacturaVenta);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, kFechaDocumentosEntrePuestos);
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &t = *doc->Datos().Lineas;
        for (const auto &[articulo, cantidad] : lineas) {
            t.Append();
            t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A%1").arg(articulo));
            t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::fromLatin1(cantidad));
            t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("1"));
            t.FieldByName(QStringLiteral("ref_articulo")).SetAsInteger(articulo);
            t.FieldByName(QStringLiteral("ref_almacen")).SetAsInteger(1);
            t.Post();
        }
        return doc;
    }
    std::unique_ptr<TQorGMaestroDetalle> Factura(const QVector<QPair<int, const char *>> &lineas)
    {
        return Factura(&contexto_, lineas);
    }

    QString Valor(const QString &sql)
    {
        TQorQuery q(Conexion());
        return q.EjecutaOpen(sql) ? q.Campo(0).AsString() : QStringLiteral("<ninguna>");
    }
    QStringList Filas(const QString &sql) { return FilasDeConsulta(sql); }
    // Each article's stock row, its total and what its stored lines moved:
    // "article|stock text|stock_dec|cantidad_stock|sum of movements".
    QStringList Libro()
    {
        return Filas(QStringLiteral(
            "SELECT a.id, s.stock, s.stock_dec, a.cantidad_stock,"
            " (SELECT COALESCE(SUM(l.movimiento_stock_dec), 0) FROM facturas_lineas l WHERE l.ref_articulo = a.id)"
            " FROM articulos a LEFT JOIN articulos_stock s ON s.ref_articulo = a.id ORDER BY a.id"));
    }
};

// ---- one lock order ------------------------------------------------------------------------

// Two tills sell the same articles at once; one ticket has a line voided
// (the article sold and taken back: its stock row moves by nothing). Every
// sale is stored, no station's transaction is undone for crossing locks,
// and each article's stock is what its stored lines moved.
TEST_P(DocumentosEntrePuestos, UnaLineaAnuladaNoCruzaLosBloqueosDeOtraCaja)
{
    const QVector<QVector<QPair<int, const char *>>> formas{{{1, "1"}, {4, "1"}, {1, "-1"}}, {{1, "1"}, {4, "1"}}};
    const int repetidasAntes = TQorReintentoTransaccion::Repetidas;
    std::atomic<int> guardados{0};
    const QStringList errores = EnVariosPuestos(4, [&](int caja, TQorConnection &conexion) {
        auto ctx = Contexto(&conexion);
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 3000) {
            auto doc = Factura(ctx.get(), formas.at(caja % 2));
            if (!doc->GuardarRegistro())
                throw EQorExcepcion(doc->Errores.join(QLatin1Char(' ')).trimmed());
            ++guardados;
        }
    });
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidasAntes, 0);
    EXPECT_GT(guardados.load(), 8);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas")), QString::number(guardados.load()));
    for (const QString &fila : Libro()) {
        const QStringList f = fila.split(QLatin1Char('|'));
        if (f.at(1).isEmpty())
            continue;   // never sold
        SCOPED_TRACE(fila.toStdString());
        EXPECT_DOUBLE_EQ(f.at(2).toDouble(), f.at(4).toDouble());
        EXPECT_DOUBLE_EQ(f.at(3).toDouble(), f.at(4).toDouble());
    }
}

// ---- a transaction the database undid, run again ------------------------------------------

class InterbloqueoForzado : public DocumentosEntrePuestos {
protected:
    // The day's cash row, the save's last write (after the number and the
    // stock), fails `veces` times as a deadlock would. The count lives in a
    // table the rollback does not undo.
    void CruzarCajaDiaria(int veces)
    {
        if (!creado_) {
            EjecutarSentencia(QStringLiteral("CREATE TABLE cruces_pendientes (n INT) ENGINE=MEMORY"));
            EjecutarSentencia(QStringLiteral("INSERT INTO cruces_pendientes VALUES (0)"));
            EjecutarSentencia(QStringLiteral(
                "CREATE TRIGGER cajas_cruce BEFORE UPDATE ON cajas_diarias FOR EACH ROW BEGIN"
                " IF (SELECT n FROM cruces_pendientes) > 0 THEN"
                "  UPDATE cruces_pendientes SET n = n - 1;"
                "  SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,"
                "   MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction';"
                " END IF;"
                " END"));
            creado_ = true;
        }
        EjecutarSentencia(QStringLiteral("UPDATE cruces_pendientes SET n = :n"), {{QStringLiteral("n"), veces}});
    }
    bool creado_ = false;
};

// A save undone twice is run again from the document as it was: stored
// once, with the next number, its lines and its stock moved exactly once.
TEST_P(InterbloqueoForzado, ElGuardadoSeRepiteYElDocumentoQuedaUnaVez)
{
    auto primera = Factura({{2, "1"}});
    ASSERT_TRUE(primera->GuardarRegistro()) << primera->Errores.join(QLatin1Char('\n')).toStdString();

    CruzarCajaDiaria(2);
    const int repetidasAntes = TQorReintentoTransaccion::Repetidas;
    auto doc = Factura({{1, "2"}, {4, "3"}});
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TQorReintentoTransaccion::Repetidas - repetidasAntes, 2);
    EXPECT_EQ(Valor(QStringLiteral("SELECT n FROM cruces_pendientes")), QStringLiteral("0"));

    EXPECT_EQ(Filas(QStringLiteral("SELECT numero, codigo FROM facturas ORDER BY id")),
              (QStringList{QStringLiteral("1|V24000001"), QStringLiteral("2|V24000002")}));
    EXPECT_EQ(doc->Datos().SCodigo.SValor, QStringLiteral("V24000002"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas_lineas WHERE ref_cabecera = %1").arg(doc->IId.IValor)),
              QStringLiteral("2"));
    EXPECT_EQ(Libro(), (QStringList{QStringLiteral("1|-2,00|-2|-2|-2"), QStringLiteral("2|-1,00|-1|-1|-1"),
                                    QStringLiteral("3|||0|0"), QStringLiteral("4|-3,00|-3|-3|-3")}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT importe_neto_ventas FROM cajas_diarias")), QStringLiteral("7,26"));
    // The change log has what one save writes, once.
    const auto log = [&](int id) {
        return Filas(QStringLiteral("SELECT accion FROM logs WHERE tabla = 'facturas' AND id_registro = %1 ORDER BY id").arg(id));
    };
    EXPECT_EQ(log(doc->IId.IValor), log(primera->IId.IValor));
    // The document in memory is the one stored: saved again, nothing moves.
    ASSERT_TRUE(doc->GuardarRegistro());
    EXPECT_EQ(Libro().at(0), QStringLiteral("1|-2,00|-2|-2|-2"));
}

// Undone every time, the save gives up with the plain sentence, stores
// nothing and leaves the document as it was; saved again later it is
// stored once, with the next number.
TEST_P(InterbloqueoForzado, SiSiempreSeCruzaSeDiceSinGuardarNadaYLuegoSeGuarda)
{
    CruzarCajaDiaria(1000);
    auto doc = Factura({{1, "2"}});
    EXPECT_FALSE(doc->GuardarRegistro());
    EXPECT_TRUE(doc->Errores.contains(TQorDialecto::TextoBaseOcupada())) << doc->Errores.join(QLatin1Char('|')).toStdString();
    for (const QString &e : std::as_const(doc->Errores))
        EXPECT_FALSE(e.contains(QLatin1String("Deadlock"))) << e.toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT n FROM cruces_pendientes")),
              QString::number(1000 - TQorReintentoTransaccion::kEjecuciones));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM articulos_stock")), QStringLiteral("0"));
    EXPECT_LE(doc->IId.IValor, 0);
    EXPECT_TRUE(doc->Datos().SCodigo.SValor.trimmed().isEmpty()) << doc->Datos().SCodigo.SValor.toStdString();
    doc->Datos().Lineas->First();
    EXPECT_EQ(doc->Datos().Lineas->FieldByName(QStringLiteral("calc_accion")).AsString(), QStringLiteral("I"));

    CruzarCajaDiaria(0);
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT numero, codigo FROM facturas")), QStringList{QStringLiteral("1|V24000001")});
    EXPECT_EQ(Libro().at(0), QStringLiteral("1|-2,00|-2|-2|-2"));
}

// A deletion undone once is run again and gives the stock back once.
TEST_P(InterbloqueoForzado, LaEliminacionSeRepiteYDevuelveElStockUnaVez)
{
    auto doc = Factura({{1, "2"}});
    ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
    CruzarCajaDiaria(1);
    TQorValoresFrameListado frame;
    auto *lista = new TQorHistoricoMaestroDetalle(nullptr, &contexto_, TMD::wvMDFacturaVenta, &frame);
    lista->SetDesactivaTimerTotales(true);
    lista->EjecutaConsulta(-1);
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("id"), doc->IId.IValor));
    EXPECT_EQ(lista->EliminarRegistro(true), QString());
    lista->Liberar();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas")), QStringLiteral("0"));
    EXPECT_EQ(Libro().at(0), QStringLiteral("1|0,00|0|0|0"));
}

// A real deadlock, which undoes the whole transaction on the server: another
// station holds article 4 and then asks for article 1 while the save holds 1
// and waits for 4. The server undoes the save (the other station has
// written far more), which is run again whole once the other is done: one
// document, the next number, its stock moved once.
TEST_P(InterbloqueoForzado, UnInterbloqueoRealSeRepiteYElDocumentoQuedaUnaVez)
{
    auto primera = Factura({{2, "1"}});
    ASSERT_TRUE(primera->GuardarRegistro()) << primera->Errores.join(QLatin1Char('\n')).toStdString();
    EjecutarSentencia(QStringLiteral("CREATE TABLE peso_del_otro (n INT) ENGINE=InnoDB"));
    QStringList valores;
    for (int i = 0; i < 2000; ++i)
        valores << QStringLiteral("(%1)").arg(i);
    const int repetidasAntes = TQorReintentoTransaccion::Repetidas;
    std::atomic<qint64> sesionGuardado{0};
    std::atomic<bool> retiene{false};
    bool guardado = false;
    QString codigo, motivo;
    const QStringList errores = EnVariosPuestos(2, [&](int puesto, TQorConnection &conexion) {
        TQorQuery q(&conexion);
        if (puesto == 0) {
            ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID()")));
            sesionGuardado = q.Campo(0).AsLargeInt();
            while (!retiene)
                QThread::msleep(2);
            auto ctx = Contexto(&conexion);
            auto doc = Factura(ctx.get(), {{1, "2"}, {4, "3"}});
            guardado = doc->GuardarRegistro();
            motivo = doc->Errores.join(QLatin1Char(' '));
            codigo = doc->Datos().SCodigo.SValor;
            return;
        }
        while (sesionGuardado == 0)
            QThread::msleep(2);
        // This station crosses the save on purpose.
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT CONNECTION_ID()")));
        InterbloqueoBuscado(q.Campo(0).AsLargeInt());
        TQorTransaccion transaccion(&conexion);
        q.EjecutarConsulta(QStringLiteral("INSERT INTO peso_del_otro VALUES ") + valores.join(QLatin1Char(',')));
        q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 4"));
        retiene = true;
        // Until the save holds article 1 and waits for 4. The server fills
        // that table again only when nobody has read it for 0,1 s.
        QElapsedTimer reloj;
        reloj.start();
        const auto esperando = [&] {
            q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx"
                                         " WHERE trx_mysql_thread_id = :sesion AND trx_state = 'LOCK WAIT'"),
                          {{QStringLiteral("sesion"), sesionGuardado.load()}});
            return q.Campo(0).AsInteger() == 1;
        };
        while (!esperando() && reloj.elapsed() < 10000)
            QThread::msleep(150);
        ASSERT_LT(reloj.elapsed(), 10000) << "el guardado no llegó a esperar por el artículo 4";
        // The crossing, against the one lock order, as a program that does
        // not keep it would (straight through the driver: the test build's
        // query layer refuses it): answered once the server has undone the save.
        QSqlQuery cruce(conexion.BaseDatos());
        EXPECT_TRUE(cruce.exec(QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = 1")))
            << cruce.lastError().text().toStdString();
    });   // the other station's transaction rolls back as it goes
    EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(guardado) << motivo.toStdString();
    EXPECT_GE(TQorReintentoTransaccion::Repetidas - repetidasAntes, 1);
    EXPECT_EQ(codigo, QStringLiteral("V24000002"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT numero, codigo FROM facturas ORDER BY id")),
              (QStringList{QStringLiteral("1|V24000001"), QStringLiteral("2|V24000002")}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas_lineas")), QStringLiteral("3"));
    EXPECT_EQ(Libro(), (QStringList{QStringLiteral("1|-2,00|-2|-2|-2"), QStringLiteral("2|-1,00|-1|-1|-1"),
                                    QStringLiteral("3|||0|0"), QStringLiteral("4|-3,00|-3|-3|-3")}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM peso_del_otro")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(MySQL, InterbloqueoForzado, ::testing::Values("MySQL"),
                         [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// ---- another station's write lock (one writer per file) ------------------------------------

// A save or a deletion that meets another station holding the file waits
// ten seconds in all, says the same sentence as every other write, keeps
// the document as it was and writes nothing; once the other station is
// done, the same operation goes through.
TEST_P(DocumentosEntrePuestos, ConOtroPuestoEscribiendoSeEsperaDiezSegundosYSeDice)
{
    if (!Conexion()->Dialecto().UnSoloEscritor())
        GTEST_SKIP() << "un servidor bloquea filas, no la base entera: lo prueban los demás casos de varios puestos";
    auto guardada = Factura({{1, "1"}});
    ASSERT_TRUE(guardada->GuardarRegistro());
    const int id = guardada->IId.IValor;
    guardada.reset();
    const QStringList antes = Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas"));

    const auto cronometrar = [](const std::function<QString()> &operacion) {
        QElapsedTimer reloj;
        reloj.start();
        const QString texto = operacion();
        return std::make_pair(reloj.elapsed(), texto);
    };
    const auto comprobarEspera = [&](const std::pair<qint64, QString> &r) {
        EXPECT_GE(r.first, TQorDialecto::kEsperaEscritorMs - 5);
        EXPECT_LT(r.first, TQorDialecto::kEsperaEscritorMs + 500);
        EXPECT_EQ(r.second, TQorDialecto::TextoBaseOcupada());
        EXPECT_EQ(Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas")), antes);
    };

    {
        SCOPED_TRACE("nuevo");
        auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
        auto doc = Factura({{2, "1"}});
        comprobarEspera(cronometrar([&] {
            EXPECT_FALSE(doc->GuardarRegistro());
            return doc->Errores.join(QLatin1Char('\n')).trimmed();
        }));
        EXPECT_LE(doc->IId.IValor, 0);
        otra->Rollback();
        ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(doc->Datos().SCodigo.SValor, QStringLiteral("V24000002"));
    }
    {
        SCOPED_TRACE("modificado");
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &contexto_, TMD::wvMDFacturaVenta);
        doc->CargarRegistro(id);
        doc->Datos().Lineas->First();
        doc->Datos().Lineas->Edit();
        doc->Datos().Lineas->FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("5"));
        doc->Datos().Lineas->Post();
        const QStringList ahora = Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas"));
        auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
        const auto r = cronometrar([&] {
            EXPECT_FALSE(doc->GuardarRegistro());
            return doc->Errores.join(QLatin1Char('\n')).trimmed();
        });
        EXPECT_GE(r.first, TQorDialecto::kEsperaEscritorMs - 5);
        EXPECT_LT(r.first, TQorDialecto::kEsperaEscritorMs + 500);
        EXPECT_EQ(r.second, TQorDialecto::TextoBaseOcupada());
        otra->Rollback();
        EXPECT_EQ(Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas")), ahora);
        ASSERT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Libro().at(0), QStringLiteral("1|-5,00|-5|-5|-5"));
    }
    {
        SCOPED_TRACE("eliminado");
        TQorValoresFrameListado frame;
        auto *lista = new TQorHistoricoMaestroDetalle(nullptr, &contexto_, TMD::wvMDFacturaVenta, &frame);
        lista->SetDesactivaTimerTotales(true);
        lista->EjecutaConsulta(-1);
        ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("id"), id));
        const QStringList ahora = Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas ORDER BY id"));
        auto otra = OtroPuestoEscribiendo(QStringLiteral("INSERT INTO almacenes (descripcion) VALUES ('a medias')"));
        const auto r = cronometrar([&] {
            try {
                return lista->EliminarRegistro(true);
            } catch (const std::exception &e) {
                return MensajeDeExcepcion(e);
            }
        });
        EXPECT_GE(r.first, TQorDialecto::kEsperaEscritorMs - 5);
        EXPECT_LT(r.first, TQorDialecto::kEsperaEscritorMs + 500);
        EXPECT_EQ(r.second, TQorDialecto::TextoBaseOcupada());
        otra->Rollback();
        EXPECT_EQ(Filas(QStringLiteral("SELECT id, codigo, importe_neto FROM facturas ORDER BY id")), ahora);
        EXPECT_EQ(lista->EliminarRegistro(true), QString());
        lista->Liberar();
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas WHERE id = %1").arg(id)), QStringLiteral("0"));
    }
}

// ---- a deletion the stock refuses -----------------------------------------------------------

// Deleting an invoice gives its stock back; one that would leave the stock
// past its text column keeps the whole document, and the list answers why,
// as it answers any other refusal.
TEST_P(DocumentosEntrePuestos, UnaEliminacionCuyoStockNoCabeSeRechazaComoNegativa)
{
    auto doc = Factura({{1, "5"}});
    ASSERT_TRUE(doc->GuardarRegistro());
    EjecutarSentencia(QStringLiteral("UPDATE articulos_stock SET stock = '9.999.999.999.999,00', stock_dec = 9999999999999"));
    const QStringList antes = Filas(QStringLiteral("SELECT stock, stock_dec FROM articulos_stock"));
    TQorValoresFrameListado frame;
    auto *lista = new TQorHistoricoMaestroDetalle(nullptr, &contexto_, TMD::wvMDFacturaVenta, &frame);
    lista->SetDesactivaTimerTotales(true);
    lista->EjecutaConsulta(-1);
    ASSERT_TRUE(lista->Registros->Locate(QStringLiteral("id"), doc->IId.IValor));
    EXPECT_EQ(lista->EliminarRegistro(true),
              QStringLiteral("No se puede eliminar el registro V24000001: el campo «stock» del artículo «A1 Café», almacén "
                             "«Central» admite como máximo 9.999.999.999.999,99 y valdría 10.000.000.000.004,00."));
    lista->Liberar();
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM facturas_lineas")), QStringLiteral("1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT stock, stock_dec FROM articulos_stock")), antes);
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM logs WHERE accion = 'Elimina'")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM bloqueos")), QStringLiteral("0"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(DocumentosEntrePuestos);

} // namespace
