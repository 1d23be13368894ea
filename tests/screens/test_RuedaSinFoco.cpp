// The mouse wheel on a sales invoice's page, with the program's rule in
// place: over the date, "Serie", "Forma de Pago", the company or a number box
// without the focus it scrolls the page and changes nothing (nor takes the
// focus); in the date box with the focus it steps the date.

#include "EntradaFechaDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorComboBox.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorPanelLineasDocumento.h"
#include "QorRuedaConFoco.h"
#include "uGFacturas.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

namespace {

class RuedaEnLaFactura : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Something to change to in each combo box.
        Ejecutar("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (2, 'Rectificativas', 'R')");
        Ejecutar("INSERT INTO tipo_pagos (id, descripcion) VALUES (1, 'Contado')");
        Ejecutar("INSERT INTO tipo_pagos (id, descripcion) VALUES (2, 'Transferencia')");
        // As the program's application installs it, before any page is made.
        qApp->installEventFilter(&regla_);
    }

    QPointer<TFGFacturas> Pagina()
    {
        QPointer<TFGFacturas> pagina = Abrir<TFGFacturas>("FGFacturas");
        if (!pagina)
            return pagina;
        // With a customer: the payments tab opens.
        ElegirTercero(pagina, InsertarCliente(QStringLiteral("Casa Pepe")), QStringLiteral("Casa Pepe"));
        // A window smaller than the page: the page scrolls.
        EnPantalla(QSize(760, 420));
        return pagina;
    }

    TQorRuedaConFoco regla_;
};

// What a control holds, as text, to see that the wheel left it alone.
QString ValorMostrado(QWidget *control)
{
    if (auto *fecha = qobject_cast<TQorCajaFecha *>(control))
        return fecha->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *edicion = qobject_cast<QLineEdit *>(control))
        return edicion->text();
    return {};
}

TEST_P(RuedaEnLaFactura, SinElFocoDesplazaLaPaginaYNoCambiaNada)
{
    QPointer<TFGFacturas> pagina = Pagina();
    ASSERT_TRUE(pagina);
    TQorPestanyaCabeceraDocumento &cabecera = *pagina->PestanyaCabecera;
    cabecera.fecha->setDate(QDate(2026, 12, 14));
    QScrollBar *desplazamiento = pagina->verticalScrollBar();
    ASSERT_GT(desplazamiento->maximum(), 0);
    const struct {
        const char *nombre;
        QWidget *control;
        QWidget *pestanya; // the tab it is on
    } casos[] = {
        {"Fecha", cabecera.fecha, &cabecera},
        {"Serie", cabecera.ref_serie, &cabecera},
        {"Empresa", cabecera.ref_empresa, &cabecera},
        {"Comensales", cabecera.comensales, &cabecera},
        {"Forma de Pago", pagina->PestanyaCobros->ref_forma_pago, pagina->PestanyaCobros},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        pagina->pgcCabeceraMaestroDetalle->setCurrentWidget(caso.pestanya);
        ASSERT_TRUE(caso.control->isVisible());
        pagina->PanelLineas->dbgLineas->setFocus(Qt::TabFocusReason);
        QWidget *foco = Foco();
        desplazamiento->setValue(0);
        Procesar();
        const QString antes = ValorMostrado(caso.control);
        for (int muescas : {-1, 1, -1}) {
            Rueda(caso.control, muescas);
            Procesar();
            EXPECT_EQ(ValorMostrado(caso.control), antes);
        }
        EXPECT_EQ(Foco(), foco);
        EXPECT_GT(desplazamiento->value(), 0) << "the page did not scroll";
    }
}

TEST_P(RuedaEnLaFactura, ConElFocoLaFechaAvanzaYRetrocede)
{
    QPointer<TFGFacturas> pagina = Pagina();
    ASSERT_TRUE(pagina);
    TQorCajaFecha *fecha = pagina->PestanyaCabecera->fecha;
    fecha->setDate(QDate(2026, 12, 14));
    pagina->verticalScrollBar()->setValue(0);
    EntrarEnLaFecha(fecha, TEntradaFecha::ClicDia);
    Rueda(fecha, 1);
    EXPECT_EQ(fecha->date(), QDate(2026, 12, 15));
    Rueda(fecha, -3);
    EXPECT_EQ(fecha->date(), QDate(2026, 12, 12));
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, QDate(2026, 12, 12));
    // What is typed is read before the step, which goes in the part the
    // cursor is in: the year, at the end of "1/2/26".
    TeclearEnElFoco(QStringLiteral("1/2/26"));
    Rueda(fecha, 1);
    EXPECT_EQ(fecha->date(), QDate(2027, 2, 1));
    EXPECT_EQ(fecha->text(), QStringLiteral("01/02/2027"));
}

INSTANCIAR_CON_AMBOS_DRIVERS(RuedaEnLaFactura);

} // namespace
