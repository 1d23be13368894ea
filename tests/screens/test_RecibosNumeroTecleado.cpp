// A receipt of a document numbered by hand (an expense invoice, a sales
// invoice with "Numeración manual"), taken through the page and the real
// receipt dialog: the dialog proposes the code typed so far, and the save
// gives the typed code to a receipt taken before it was typed; a concept the
// user changed stays as typed. Read back after the save and on reopening.

#include "PantallasDocumentosDePrueba.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFGRecibos.h"
#include "uGFacturas.h"
#include "uGFacturasGastos.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace {

struct Documento {
    const char *pagina;   // its edit page
    const char *tablaRecibos;
    bool gasto;           // a supplier's, always numbered by hand; else a sale switched to manual numbering
};
const Documento kFacturaGasto{"FGFacturasGastos", "facturas_gastos_recibos", true};
const Documento kFacturaVentaManual{"FGFacturas", "facturas_recibos", false};

// When the receipt is taken, against the number typed in the header.
enum class Momento { AntesDelNumero, DespuesDelNumero };

class RecibosNumeroTecleado : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarFormulario<TFGRecibos>(QStringLiteral("FGRecibos"));   // the real dialog, not the stand-in
        RegistrarFormulario<TFSelClienteDePrueba>(QStringLiteral("FSelProveedor"));
        Ejecutar("INSERT INTO proveedores (id, nombre, tipo_proveedor) VALUES (20, 'Harinera del Sur', 0)");
        Cliente = InsertarCliente(QStringLiteral("Hostal Ebro"));
    }

    // A new document on its page with its party and one line of 50,00 + 21 %.
    TFGMaestroDetalle *Nuevo(const Documento &doc)
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(doc.pagina), nullptr, {}, AnotarDevuelto()));
        TFGMaestroDetalle *pagina = FrameVisible<TFGMaestroDetalle>();
        if (!pagina)
            return nullptr;
        if (!doc.gasto)
            pagina->PestanyaCabecera->NumeracionManual->trigger();
        EXPECT_EQ(pagina->GMaestroDetalle->Datos().INumeracion_Manual.IValor, 1);
        TDialogosDePrueba::Estado().ClienteElegido = doc.gasto ? 20 : Cliente;
        TDialogosDePrueba::Estado().NombreCliente = doc.gasto ? QStringLiteral("Harinera del Sur") : QStringLiteral("Hostal Ebro");
        pagina->PestanyaCabecera->tbBuscarClientes->click();
        Procesar();

        EXPECT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Harina de trigo"), "1", "50", "21"));
        return pagina;
    }

    // "Nuevo Recibo" through the real dialog: what it proposed (code and
    // concept), accepted with the concept given ("" keeps the proposal).
    struct Propuesta {
        QString Codigo, Concepto;
    };
    Propuesta TomarRecibo(TFGMaestroDetalle *pagina, const QString &concepto)
    {
        Propuesta vista;
        bool abierto = false;
        AlAbrirse<TFGRecibos>([&](TFGRecibos &d) {
            abierto = true;
            vista = {d.edCodigo->text(), d.Concepto->toPlainText()};
            if (!concepto.isEmpty())
                d.Concepto->setPlainText(concepto);
            d.tbAceptarClick();
        });
        pagina->PestanyaCobros->tbNuevoRecibo->click();
        Procesar();
        EXPECT_TRUE(abierto);
        EXPECT_EQ(pagina->GMaestroDetalle->Datos().Recibos->RecordCount(), 1) << Mensajes.join('|').toStdString();
        return vista;
    }

    // The receipt concepts of the document as its page shows them on reopening.
    QStringList ConceptosAlReabrir(const Documento &doc, int id)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(doc.pagina), nullptr, apertura));
        QStringList conceptos;
        if (TFGMaestroDetalle *pagina = FrameVisible<TFGMaestroDetalle>()) {
            TQorMemTable *recibos = pagina->GMaestroDetalle->Datos().Recibos;
            for (recibos->First(); !recibos->Eof(); recibos->Next())
                conceptos << recibos->FieldByName(QStringLiteral("concepto")).AsString();
        }
        CerrarPaginas();
        return conceptos;
    }

    QString ConceptoGuardado(const Documento &doc, int id)
    {
        return Valor(QStringLiteral("concepto AS v FROM %1 WHERE ref_cabecera = :id").arg(QLatin1String(doc.tablaRecibos)),
                     {{QStringLiteral("id"), id}});
    }

    int Cliente = -1;
};

TEST_P(RecibosNumeroTecleado, ElReciboLlevaElNumeroTecleadoAntesODespuesYElConceptoCambiadoSeQueda)
{
    struct Caso {
        const Documento *doc;
        const char *numero;
        Momento momento;
        const char *conceptoTecleado;   // "" keeps the proposal
        const char *codigoPropuesto;    // in the dialog's "Código"
        const char *conceptoPropuesto;
        const char *conceptoFinal;      // after the save and on reopening
    };
    const Caso casos[] = {
        {&kFacturaGasto, "FP-2024/31", Momento::AntesDelNumero, "", "", "Pago de Factura Gasto Nº ",
         "Pago de Factura Gasto Nº FP-2024/31"},
        {&kFacturaGasto, "FP-2024/32", Momento::DespuesDelNumero, "", "FP-2024/32", "Pago de Factura Gasto Nº FP-2024/32",
         "Pago de Factura Gasto Nº FP-2024/32"},
        {&kFacturaGasto, "FP-2024/33", Momento::AntesDelNumero, "Entrega a cuenta", "", "Pago de Factura Gasto Nº ",
         "Entrega a cuenta"},
        {&kFacturaVentaManual, "M-7", Momento::AntesDelNumero, "", "", "Cobro de Factura Nº ", "Cobro de Factura Nº M-7"},
        {&kFacturaVentaManual, "M-8", Momento::DespuesDelNumero, "", "M-8", "Cobro de Factura Nº M-8",
         "Cobro de Factura Nº M-8"},
        {&kFacturaVentaManual, "M-9", Momento::DespuesDelNumero, "Cobro en efectivo", "M-9", "Cobro de Factura Nº M-9",
         "Cobro en efectivo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.doc->pagina) + " " + c.numero);
        Mensajes.clear();
        Devuelto = {};
        QPointer<TFGMaestroDetalle> pagina = Nuevo(*c.doc);
        ASSERT_TRUE(pagina);
        const QString numero = QString::fromUtf8(c.numero);
        if (c.momento == Momento::DespuesDelNumero)
            pagina->PestanyaCabecera->codigo->setText(numero);
        const Propuesta vista = TomarRecibo(pagina, QString::fromUtf8(c.conceptoTecleado));
        if (c.momento == Momento::AntesDelNumero)
            pagina->PestanyaCabecera->codigo->setText(numero);
        EXPECT_EQ(vista.Codigo, QString::fromUtf8(c.codigoPropuesto));
        EXPECT_EQ(vista.Concepto, QString::fromUtf8(c.conceptoPropuesto));

        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina) << Mensajes.join('|').toStdString();
        ASSERT_GT(Devuelto.IdRegistro, 0);
        const QString esperado = QString::fromUtf8(c.conceptoFinal);
        EXPECT_EQ(ConceptoGuardado(*c.doc, Devuelto.IdRegistro), esperado);
        EXPECT_EQ(ConceptosAlReabrir(*c.doc, Devuelto.IdRegistro), QStringList{esperado});
        EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('|').toStdString();
    }
}

// A later save keeps a concept that already has a number, even when the
// number typed in the header has changed since.
TEST_P(RecibosNumeroTecleado, UnConceptoConNumeroNoCambiaAlCambiarElNumero)
{
    QPointer<TFGMaestroDetalle> pagina = Nuevo(kFacturaGasto);
    ASSERT_TRUE(pagina);
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-1"));
    TomarRecibo(pagina, QString());
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FP-2"));
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join('|').toStdString();
    EXPECT_EQ(ConceptoGuardado(kFacturaGasto, Devuelto.IdRegistro), QStringLiteral("Pago de Factura Gasto Nº FP-1"));
    EXPECT_EQ(Valor(QStringLiteral("codigo AS v FROM facturas_gastos WHERE id = :id"), {{QStringLiteral("id"), Devuelto.IdRegistro}}),
              QStringLiteral("FP-2"));
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(RecibosNumeroTecleado);
