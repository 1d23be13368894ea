// A whole date typed with the keys over a selected date box, as a user does
// it (Ctrl+A, the date, Ctrl+S or Tab): on a sales invoice's "Fecha" the
// invoice is saved with the date typed, and an impossible or unfinished one
// is refused, never saved as another date; on the invoice list's date range
// the date typed is the one the list asks for.

#include "FacturasDePrueba.h"
#include "FilasDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uFrHFacturas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTest>

namespace {

const QDate kFechaDeLaCaja(2026, 12, 14);

QString Texto(const QDate &fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

// Ctrl+A on the box with the focus and the keys, one by one, where the focus
// is; "/" with Shift, as on a Spanish keyboard.
void TeclearSobreLaSeleccion(QDateEdit *caja, const QString &teclas)
{
    caja->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), caja);
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : teclas) {
        if (c == u'/')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash, Qt::ShiftModifier);
        else
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

class FechaTecleadaFactura : public PruebaPantallasDocumentos {
protected:
    TFGFacturas *Abrir(int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FGFacturas"), nullptr, apertura, AnotarDevuelto()));
        return FrameVisible<TFGFacturas>();
    }

    QDate FechaGuardada(int id)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT fecha FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}))
            return {};
        return q.FieldByName(QStringLiteral("fecha")).AsDate();
    }
};

struct CasoFactura {
    const char *teclas;
    QDate guardada; // not valid: the save is refused
};

TEST_P(FechaTecleadaFactura, LaFacturaSeGuardaConLaFechaTecleadaOSeRehusaSinCambiarla)
{
    const CasoFactura casos[] = {
        {"13/12/2026", QDate(2026, 12, 13)},
        {"01/01/2025", QDate(2025, 1, 1)},
        {"31/02/2026", {}},
        {"13/12/20", {}},
    };
    const int cliente = InsertarCliente(QStringLiteral("Casa Pepe"));
    for (const CasoFactura &caso : casos) {
        const QString teclas = QString::fromLatin1(caso.teclas);
        SCOPED_TRACE(caso.teclas);
        QPointer<TFGFacturas> pagina = Abrir();
        ASSERT_TRUE(pagina);
        TDialogosDePrueba::Estado().ClienteElegido = cliente;
        TDialogosDePrueba::Estado().NombreCliente = QStringLiteral("Casa Pepe");
        pagina->PestanyaCabecera->tbBuscarClientes->click();
        Procesar();
        ASSERT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Menú del día"), "2", "10,50", "10"));
        EnPantalla();
        QDateEdit *fecha = pagina->PestanyaCabecera->fecha;
        fecha->setDate(kFechaDeLaCaja);
        const int facturas = ContarFilas(QStringLiteral("facturas"));

        TeclearSobreLaSeleccion(fecha, teclas);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // The button's shortcut presses it and clicks it a moment later.
        ASSERT_TRUE(pagina->tbAceptar->isDown());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pagina || !pagina->tbAceptar->isDown(); }));
        Procesar();

        if (caso.guardada.isValid()) {
            ASSERT_FALSE(pagina) << Notificacion(pagina).toStdString();
            EXPECT_EQ(FechaGuardada(Devuelto.IdRegistro), caso.guardada);
            // Opened again, it shows what was typed.
            QPointer<TFGFacturas> otra = Abrir(Devuelto.IdRegistro);
            ASSERT_TRUE(otra);
            EXPECT_EQ(otra->PestanyaCabecera->fecha->text(), teclas);
            CerrarPaginas();
            continue;
        }
        // Refused, and left for correction: nothing saved, no other date taken.
        ASSERT_TRUE(pagina);
        EXPECT_EQ(Notificacion(pagina), QStringLiteral("La fecha introducida no es válida"));
        EXPECT_EQ(ContarFilas(QStringLiteral("facturas")), facturas);
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        EXPECT_EQ(fecha->text(), teclas);
        EXPECT_EQ(fecha->date(), kFechaDeLaCaja);
        EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, kFechaDeLaCaja);
        // Leaving the box refuses it with a word, and the box's date comes back.
        QTest::keyClick(fecha, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), fecha);
        EXPECT_EQ(Notificacion(pagina),
                  QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa): la fecha sigue siendo 14/12/2026").arg(teclas));
        EXPECT_EQ(fecha->text(), QStringLiteral("14/12/2026"));
        EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, kFechaDeLaCaja);
        CerrarPaginas();
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(FechaTecleadaFactura);

class FechaTecleadaListaFacturas : public PruebaFacturas {
protected:
    static QStringList Codigos(TFrHFacturas *lista)
    {
        return ValoresColumna(lista->HFacturas->Registros, QStringLiteral("codigo"));
    }
};

struct CasoFiltro {
    const char *caja;   // desdefecha or hastafecha
    int diasAtras;      // the date typed; -1: an impossible one
    QStringList codigos; // the invoices listed afterwards
};

TEST_P(FechaTecleadaListaFacturas, ElRangoDeFechasTomaLaFechaTecleada)
{
    Factura(QStringLiteral("F1"), QStringLiteral("Ana"), 10, 3);
    Factura(QStringLiteral("F2"), QStringLiteral("Bruno"), 10, 10);
    Factura(QStringLiteral("F3"), QStringLiteral("Carmen"), 10, 30);
    const CasoFiltro casos[] = {
        {"hastafecha", 5, {"F2", "F3"}},
        {"desdefecha", 15, {"F1", "F2"}},
        {"hastafecha", -1, {"F1", "F2", "F3"}},
    };
    Pestanyas.resize(1280, 760);
    Pestanyas.show();
    Pestanyas.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Pestanyas));
    for (const CasoFiltro &caso : casos) {
        SCOPED_TRACE(std::string(caso.caja) + " " + std::to_string(caso.diasAtras));
        ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
        QPointer<TFrHFacturas> lista = FrameVisible<TFrHFacturas>();
        ASSERT_TRUE(lista);
        QTRY_COMPARE(Codigos(lista), (QStringList{"F1", "F2", "F3"}));
        auto *caja = lista->findChild<QDateEdit *>(QString::fromLatin1(caso.caja));
        ASSERT_NE(caja, nullptr);
        const QDate antes = caja->date();
        const QDate tecleada = QDate::currentDate().addDays(-caso.diasAtras);
        const QString teclas =
            caso.diasAtras < 0 ? QStringLiteral("31/02/%1").arg(QDate::currentDate().year()) : Texto(tecleada);

        TeclearSobreLaSeleccion(caja, teclas);
        EXPECT_EQ(caja->text(), teclas);
        EXPECT_EQ(caja->date(), caso.diasAtras < 0 ? antes : tecleada);
        QTRY_VERIFY(!lista->tmrConsulta.isActive());
        Procesar();
        EXPECT_EQ(Codigos(lista), caso.codigos);
        if (caso.diasAtras < 0) {
            QTest::keyClick(caja, Qt::Key_Tab);
            EXPECT_EQ(Notificacion(lista),
                      QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa): la fecha sigue siendo %2").arg(teclas, Texto(antes)));
            EXPECT_EQ(caja->text(), Texto(antes));
        }
        lista->CerrarFrame();
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANCIAR_CON_AMBOS_DRIVERS(FechaTecleadaListaFacturas);

} // namespace
