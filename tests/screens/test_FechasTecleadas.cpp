// A date typed or pasted into a date box, however the user got into it (a
// click in the day, the month or the year, a double click on one of them, a
// drag over the month, a triple click, Ctrl+A, Tab, Shift+Tab, a click right
// of the text or on a separator, a drag over a separator): on a sales
// invoice's "Fecha", digits alone replace the part picked (the whole date when
// all of it was selected or no part was picked: a day), a date with
// separators or a paste is the whole date; "Aceptar" stores it as read and it is shown so when the invoice is
// opened again. A text that is no date stays shown as typed and every save
// refuses it, naming the box, never storing another date. On the invoice
// list's "Desde" the date read is the one the list asks for.

#include "EntradaFechaDePrueba.h"
#include "EsperasDePrueba.h"
#include "FacturasDePrueba.h"
#include "FilasDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uFrHFacturas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

const QDate kFechaDeLaCaja = kFechaDeLaCajaDePrueba;
const QString kRechazoFecha = QStringLiteral("La fecha introducida no es válida (Fecha)");

class FechaTecleadaFactura : public PruebaPantallasDocumentos {
protected:
    TFGFacturas *Abrir(int id = -1) { return PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas", id); }

    QDate FechaGuardada(int id)
    {
        TQorQuery q(Conexion());
        if (!q.EjecutaOpen(QStringLiteral("SELECT fecha FROM facturas WHERE id = :id"), {{QStringLiteral("id"), id}}))
            return {};
        return q.FieldByName(QStringLiteral("fecha")).AsDate();
    }

    // A new invoice ready to save but for its date, 14/12/2026, on screen.
    QPointer<TFGFacturas> FacturaNueva()
    {
        QPointer<TFGFacturas> pagina = Abrir();
        if (!pagina)
            return pagina;
        ElegirTercero(pagina, cliente_, QStringLiteral("Casa Pepe"));
        EXPECT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Menú del día"), "2", "10,50", "10"));
        EnPantalla();
        pagina->PestanyaCabecera->fecha->setDate(kFechaDeLaCaja);
        return pagina;
    }

    void PulsarAceptar(QPointer<TFGFacturas> &pagina)
    {
        QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every text after one entry, each on a new invoice.
    void ProbarEntrada(TEntradaFecha entrada)
    {
        cliente_ = InsertarCliente(QStringLiteral("Casa Pepe"));
        const TParteFecha parte = ParteQueElige(entrada);
        for (const TTextoFecha &caso : kTextosFecha) {
            SCOPED_TRACE(caso.nombre);
            QPointer<TFGFacturas> pagina = FacturaNueva();
            ASSERT_TRUE(pagina);
            TQorCajaFecha *fecha = pagina->PestanyaCabecera->fecha;
            const int facturas = ContarFilas(QStringLiteral("facturas"));

            EntrarEnLaFecha(fecha, entrada);
            ASSERT_EQ(Foco(), fecha->lineEdit());
            if (caso.pegado)
                PegarEnElFoco(QString::fromLatin1(caso.texto));
            else
                TeclearEnElFoco(QString::fromLatin1(caso.texto));
            const QString tecleado = fecha->text();
            EXPECT_EQ(tecleado, caso.Mostrado(parte));
            PulsarAceptar(pagina);

            const QDate leida = caso.Leida(parte);
            if (leida.isValid()) {
                // Stored as read, and shown so when opened again.
                ASSERT_FALSE(pagina) << Notificacion(pagina).toStdString();
                EXPECT_EQ(FechaGuardada(Devuelto.IdRegistro), leida);
                QPointer<TFGFacturas> otra = Abrir(Devuelto.IdRegistro);
                ASSERT_TRUE(otra);
                EXPECT_EQ(otra->PestanyaCabecera->fecha->text(), leida.toString(QStringLiteral("dd/MM/yyyy")));
                CerrarPaginas();
                continue;
            }
            // Refused, shown as typed, nothing stored; and again on the next click.
            ASSERT_TRUE(pagina);
            for (int vez = 1; vez <= 2; ++vez) {
                SCOPED_TRACE(vez);
                EXPECT_EQ(Notificacion(pagina), kRechazoFecha);
                EXPECT_EQ(fecha->text(), tecleado);
                EXPECT_EQ(fecha->date(), kFechaDeLaCaja);
                EXPECT_EQ(ContarFilas(QStringLiteral("facturas")), facturas);
                EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, kFechaDeLaCaja);
                EXPECT_EQ(Foco(), fecha->lineEdit());
                if (vez == 1)
                    PulsarAceptar(pagina);
            }
            // Leaving the box says why, and keeps the text for correction;
            // back in, Esc gives the box's date back and the notice goes.
            QTest::keyClick(Foco(), Qt::Key_Tab);
            Procesar();
            EXPECT_NE(Foco(), fecha->lineEdit());
            EXPECT_EQ(Notificacion(pagina), AvisoNoFecha(tecleado, kFechaDeLaCaja));
            EXPECT_EQ(fecha->text(), tecleado);
            QTest::keyClick(Foco(), Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(Foco(), fecha->lineEdit());
            QTest::keyClick(Foco(), Qt::Key_Escape);
            Procesar();
            EXPECT_EQ(fecha->text(), QStringLiteral("14/12/2026"));
            EXPECT_EQ(Notificacion(pagina), QString());
            CerrarPaginas();
        }
    }

    int cliente_ = 0;
};

TEST_P(FechaTecleadaFactura, ClicEnElDia) { ProbarEntrada(TEntradaFecha::ClicDia); }
TEST_P(FechaTecleadaFactura, ClicEnElMes) { ProbarEntrada(TEntradaFecha::ClicMes); }
TEST_P(FechaTecleadaFactura, ClicEnElAnyo) { ProbarEntrada(TEntradaFecha::ClicAnyo); }
TEST_P(FechaTecleadaFactura, DobleClicEnElDia) { ProbarEntrada(TEntradaFecha::DobleClicDia); }
TEST_P(FechaTecleadaFactura, DobleClicEnElMes) { ProbarEntrada(TEntradaFecha::DobleClicMes); }
TEST_P(FechaTecleadaFactura, DobleClicEnElAnyo) { ProbarEntrada(TEntradaFecha::DobleClicAnyo); }
TEST_P(FechaTecleadaFactura, ArrastreSobreElMes) { ProbarEntrada(TEntradaFecha::ArrastreMes); }
TEST_P(FechaTecleadaFactura, TripleClic) { ProbarEntrada(TEntradaFecha::TripleClic); }
TEST_P(FechaTecleadaFactura, CtrlA) { ProbarEntrada(TEntradaFecha::CtrlA); }
TEST_P(FechaTecleadaFactura, Tab) { ProbarEntrada(TEntradaFecha::Tab); }
TEST_P(FechaTecleadaFactura, ShiftTab) { ProbarEntrada(TEntradaFecha::ShiftTab); }
// On no part's digits: no part picked, digits alone are a day, as after Tab.
TEST_P(FechaTecleadaFactura, ClicTrasElTexto) { ProbarEntrada(TEntradaFecha::ClicTrasElTexto); }
TEST_P(FechaTecleadaFactura, ClicEnSeparador) { ProbarEntrada(TEntradaFecha::ClicEnSeparador); }
TEST_P(FechaTecleadaFactura, ArrastreSobreSeparador) { ProbarEntrada(TEntradaFecha::ArrastreSeparador); }

// Saved from the keyboard, the focus still in the box: the save reads what
// is typed (the date, or the refusal), as leaving the box would.
TEST_P(FechaTecleadaFactura, ConCtrlSLaFechaTecleadaSeLeeAlGuardar)
{
    cliente_ = InsertarCliente(QStringLiteral("Casa Pepe"));
    for (const char *texto : {"31/02/2026", "10/10/2026"}) {
        SCOPED_TRACE(texto);
        QPointer<TFGFacturas> pagina = FacturaNueva();
        ASSERT_TRUE(pagina);
        TQorCajaFecha *fecha = pagina->PestanyaCabecera->fecha;
        EntrarEnLaFecha(fecha, TEntradaFecha::ClicDia);
        TeclearEnElFoco(QString::fromLatin1(texto));
        QTest::keyClick(Foco(), Qt::Key_S, Qt::ControlModifier);
        // The button's shortcut presses it and clicks it a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pagina || !pagina->tbAceptar->isDown(); }));
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QByteArray(texto) == "31/02/2026") {
            ASSERT_TRUE(pagina);
            EXPECT_EQ(Notificacion(pagina), kRechazoFecha);
            EXPECT_EQ(fecha->text(), QStringLiteral("31/02/2026"));
            CerrarPaginas();
            continue;
        }
        ASSERT_FALSE(pagina);
        EXPECT_EQ(FechaGuardada(Devuelto.IdRegistro), QDate(2026, 10, 10));
    }
    EXPECT_EQ(ContarFilas(QStringLiteral("facturas")), 1);
}

// Printing goes with the header as shown, so a text that is no date stops it
// there, as it stops the save: nothing is printed with the box's old date.
TEST_P(FechaTecleadaFactura, ImprimirConUnaFechaQueNoEsFechaSeRehusa)
{
    cliente_ = InsertarCliente(QStringLiteral("Casa Pepe"));
    QPointer<TFGFacturas> pagina = FacturaNueva();
    ASSERT_TRUE(pagina);
    TQorCajaFecha *fecha = pagina->PestanyaCabecera->fecha;
    pagina->GMaestroDetalle->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2026, 12, 14));
    EntrarEnLaFecha(fecha, TEntradaFecha::ClicDia);
    TeclearEnElFoco(QStringLiteral("31/02/2026"));
    QTest::mouseClick(pagina->tbImprimir, Qt::LeftButton);
    Procesar();
    EXPECT_EQ(Notificacion(pagina), kRechazoFecha);
    EXPECT_EQ(fecha->text(), QStringLiteral("31/02/2026"));
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, QDate(2026, 12, 14));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

INSTANCIAR_CON_AMBOS_DRIVERS(FechaTecleadaFactura);

class FechaTecleadaListaFacturas : public PruebaFacturas {
protected:
    static QStringList Codigos(TFrHFacturas *lista)
    {
        return ValoresColumna(lista->HFacturas->Registros, QStringLiteral("codigo"));
    }
};

// The list's "Desde", read on Enter: the rows from the date read; a text
// that is no date leaves the rows of the box's date, with the notice.
TEST_P(FechaTecleadaListaFacturas, DesdeTomaLaFechaLeida)
{
    const QDate desde(2026, 6, 1);
    const QList<std::pair<QString, QDate>> facturas{{"F1", {2026, 6, 20}}, {"F2", {2026, 6, 12}},
                                                    {"F3", {2026, 6, 5}},  {"F4", {2026, 5, 20}}};
    for (const auto &[codigo, fecha] : facturas)
        Factura(codigo, QStringLiteral("Ana"), 10, fecha.daysTo(QDate::currentDate()));
    const struct {
        const char *texto;
        QStringList codigos;
        const char *mostrada; // once read; null: refused
    } textos[] = {
        {"10/06/2026", {"F1", "F2"}, "10/06/2026"},
        {"10/6/26", {"F1", "F2"}, "10/06/2026"},
        {"31/02/2026", {"F1", "F2", "F3"}, nullptr},
    };
    // Digits alone: the part picked (the day when all of it was selected).
    const struct {
        TEntradaFecha entrada;
        const char *texto;
        QStringList codigos;
        const char *mostrada;
    } cifras[] = {
        {TEntradaFecha::ClicDia, "10", {"F1", "F2"}, "10/06/2026"},
        {TEntradaFecha::DobleClicMes, "5", {"F1", "F2", "F3", "F4"}, "01/05/2026"},
        {TEntradaFecha::Tab, "10", {"F1", "F2"}, "10/06/2026"},
    };
    Pestanyas.resize(1280, 760);
    Pestanyas.show();
    Pestanyas.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Pestanyas));
    const auto probar = [&](TEntradaFecha entrada, const char *texto, const QStringList &codigos, const char *mostrada) {
        SCOPED_TRACE(std::string(NombreEntrada(entrada)) + " " + texto);
        ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
        QPointer<TFrHFacturas> lista = FrameVisible<TFrHFacturas>();
        ASSERT_TRUE(lista);
        lista->desdefecha->setDate(desde);
        ASSERT_EQ_TRAS_ESPERA(Codigos(lista), (QStringList{"F1", "F2", "F3"}));

        EntrarEnLaFecha(lista->desdefecha, entrada);
        TeclearEnElFoco(QString::fromLatin1(texto));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE_TRAS_ESPERA(!lista->tmrConsulta.isActive());
        Procesar();
        EXPECT_EQ(Codigos(lista), codigos);
        if (mostrada) {
            EXPECT_EQ(lista->desdefecha->text(), QString::fromLatin1(mostrada));
            EXPECT_EQ(Notificacion(lista), QString());
        } else {
            EXPECT_EQ(lista->desdefecha->text(), QString::fromLatin1(texto));
            EXPECT_EQ(lista->desdefecha->date(), desde);
            EXPECT_EQ(Notificacion(lista), AvisoNoFecha(QString::fromLatin1(texto), desde));
        }
        lista->CerrarFrame();
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (TEntradaFecha entrada : {TEntradaFecha::ClicDia, TEntradaFecha::DobleClicMes, TEntradaFecha::Tab})
        for (const auto &caso : textos)
            probar(entrada, caso.texto, caso.codigos, caso.mostrada);
    for (const auto &caso : cifras)
        probar(caso.entrada, caso.texto, caso.codigos, caso.mostrada);
}

INSTANCIAR_CON_AMBOS_DRIVERS(FechaTecleadaListaFacturas);

} // namespace
