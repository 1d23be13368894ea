// A receipt of a document numbered by hand (an expense invoice, a sales
// invoice with "Numeración manual"), taken through the page and the real
// receipt dialog: the dialog proposes the code typed so far, and a concept
// still proposed follows the document's code wherever it ends (typed later,
// corrected, cleared, numbered by the series, renumbered after the save); a
// concept the user changed stays as typed. Read back in a preview before
// the save, after the save and on reopening.

#include "PantallasDocumentosDePrueba.h"
#include "PantallasSalida.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFGRecibos.h"
#include "uGMenuImpresos.h"
#include "uGFacturas.h"
#include "uGFacturasGastos.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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
        TFGMaestroDetalle *pagina = Abrir<TFGMaestroDetalle>(doc.pagina);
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
    // concept), accepted with the concept given ("" keeps the proposal) and
    // the amount given ("" keeps the whole pending amount).
    struct Propuesta {
        QString Codigo, Concepto;
    };
    Propuesta TomarRecibo(TFGMaestroDetalle *pagina, const QString &concepto, const QString &importe = QString())
    {
        Propuesta vista;
        bool abierto = false;
        const int antes = pagina->GMaestroDetalle->Datos().Recibos->RecordCount();
        AlAbrirse<TFGRecibos>([&](TFGRecibos &d) {
            abierto = true;
            vista = {d.edCodigo->text(), d.Concepto->toPlainText()};
            if (!concepto.isEmpty())
                d.Concepto->setPlainText(concepto);
            if (!importe.isEmpty())
                d.Importe_recibo->setText(importe);
            d.tbAceptarClick();
        });
        pagina->PestanyaCobros->tbNuevoRecibo->click();
        Procesar();
        EXPECT_TRUE(abierto);
        EXPECT_EQ(pagina->GMaestroDetalle->Datos().Recibos->RecordCount(), antes + 1) << Mensajes.join('|').toStdString();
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
        return ConceptosGuardados(doc, id).join(QLatin1Char('|'));
    }
    QStringList ConceptosGuardados(const Documento &doc, int id)
    {
        TQorQuery q(Conexion());
        q.EjecutaOpen(QStringLiteral("SELECT concepto FROM %1 WHERE ref_cabecera = :id ORDER BY id").arg(QLatin1String(doc.tablaRecibos)),
                      {{QStringLiteral("id"), id}});
        QStringList conceptos;
        for (q.First(); !q.Eof(); q.Next())
            conceptos << q.FieldByName(QStringLiteral("concepto")).AsString();
        return conceptos;
    }

    // The invoice on the page as its print would show it now, before any
    // save: the print menu's "Guardar" as PDF, read back as text.
    QString Previsualizar(TFGMaestroDetalle *pagina)
    {
        const QString carpeta = Carpeta() + QStringLiteral("/vista");
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        bool menu = false;
        QStringList avisos;
        // The print menu runs as a modal dialog the fixture would close
        // unanswered: this one is answered, any other as before.
        AsignarRespondedorDialogos([&](QDialog &d) {
            auto *m = qobject_cast<TFMenuImpresos *>(&d);
            if (!m) {
                avisos << TextoDe(d);
                d.done(QMessageBox::Ok);
                return;
            }
            menu = true;
            m->tbGuardar->click();
            m->formato_fichero->PosicionaEnRegistro(1);   // PDF
            m->ElegirCarpeta = [carpeta] { return carpeta; };
            m->btnGuardarEnFichero->click();
        });
        pagina->tbImprimirClick(false);
        Procesar();
        ResponderDialogos([](const QString &texto) { return texto.contains(QStringLiteral("¿")); });
        EXPECT_TRUE(menu);
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
        const QStringList pdfs = QDir(carpeta).entryList({QStringLiteral("*.PDF")}, QDir::Files);
        if (pdfs.size() != 1)
            return QStringLiteral("<sin PDF>");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), carpeta + QLatin1Char('/') + pdfs.first(), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The text holds `concepto` whole: "Nº X-1" is not read inside "Nº X-10".
    static bool NombraElCodigo(const QString &texto, const QString &concepto)
    {
        return texto.contains(QRegularExpression(QRegularExpression::escape(concepto) + QStringLiteral("(?![\\w/-])")));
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

// Each document takes two receipts once a first number is typed: one whose
// concept is kept as proposed, one whose concept the user writes. Then its
// code changes: (a) corrected before the first save, (b) manual numbering
// switched off (the sale is numbered by its series; an expense invoice,
// always numbered by hand, has its number cleared and is saved without one),
// (c) corrected after the document was saved and reopened. The proposed
// concept names the code the document has at that moment: in a preview
// before the save, after the save and on reopening; the user's stays.
TEST_P(RecibosNumeroTecleado, ElConceptoPropuestoSigueAlNumeroDelDocumento)
{
    enum class Cambio { Corregido, SinNumeracionManual, RenumeradoGuardado };
    struct Caso {
        const Documento *doc;
        Cambio cambio;
        const char *primero;   // typed before the receipts
        const char *despues;   // typed afterwards ("" the box is cleared)
    };
    const Caso casos[] = {
        {&kFacturaGasto, Cambio::Corregido, "FP-2026/12", "FP-2026/120"},
        {&kFacturaVentaManual, Cambio::Corregido, "X-1", "X-10"},
        {&kFacturaGasto, Cambio::SinNumeracionManual, "FP-2026/13", ""},
        {&kFacturaVentaManual, Cambio::SinNumeracionManual, "X-2", ""},
        {&kFacturaGasto, Cambio::RenumeradoGuardado, "FP-2026/117", "FP-2026/118"},
        {&kFacturaVentaManual, Cambio::RenumeradoGuardado, "X-3", "X-30"},
    };
    RegistrarPantallasSalida();
    const QString listados = Carpeta() + QStringLiteral("/listados/");
    QDir().mkpath(listados);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVENA_CARPETA_PLANTILLAS "/factura_venta.xml"),
                            listados + QStringLiteral("factura_venta.xml")));
    Parametros.Rutas.Listados = listados;
    const QString propia = QStringLiteral("Entrega a cuenta");

    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.doc->pagina) + " " + c.primero + " -> " + c.despues);
        Mensajes.clear();
        Devuelto = {};
        QPointer<TFGMaestroDetalle> pagina = Nuevo(*c.doc);
        ASSERT_TRUE(pagina);
        const QString primero = QString::fromUtf8(c.primero), despues = QString::fromUtf8(c.despues);
        const QString tipo = c.doc->gasto ? QStringLiteral("Pago de Factura Gasto Nº ") : QStringLiteral("Cobro de Factura Nº ");
        pagina->PestanyaCabecera->codigo->setText(primero);
        EXPECT_EQ(TomarRecibo(pagina, QString(), QStringLiteral("20,00")).Concepto, tipo + primero);
        TomarRecibo(pagina, propia, QStringLiteral("10,00"));

        if (c.cambio == Cambio::RenumeradoGuardado) {
            pagina->tbAceptar->click();
            Procesar();
            ASSERT_FALSE(pagina) << Mensajes.join('|').toStdString();
            ASSERT_EQ(ConceptosGuardados(*c.doc, Devuelto.IdRegistro), (QStringList{tipo + primero, propia}));
            TQorApertura apertura;
            apertura.IdRegistro = Devuelto.IdRegistro;
            ASSERT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(c.doc->pagina), nullptr, apertura, AnotarDevuelto()));
            pagina = FrameVisible<TFGMaestroDetalle>();
            ASSERT_TRUE(pagina);
        }
        if (c.cambio == Cambio::SinNumeracionManual && !c.doc->gasto)
            pagina->PestanyaCabecera->NumeracionManual->trigger();   // the box clears
        else
            pagina->PestanyaCabecera->codigo->setText(despues);
        EXPECT_EQ(pagina->PestanyaCabecera->codigo->text(), despues);

        if (!c.doc->gasto) {   // expense invoices are not printed from their page
            const QString vista = Previsualizar(pagina);
            EXPECT_TRUE(vista.contains(QStringLiteral("COBROS"))) << vista.toStdString();
            EXPECT_TRUE(vista.contains(propia)) << vista.toStdString();
            EXPECT_FALSE(NombraElCodigo(vista, tipo + primero)) << vista.toStdString();
            if (!despues.isEmpty())
                EXPECT_TRUE(NombraElCodigo(vista, tipo + despues)) << vista.toStdString();
            else
                EXPECT_TRUE(vista.contains(tipo.trimmed())) << vista.toStdString();
        }

        pagina->tbAceptar->click();
        Procesar();
        ASSERT_FALSE(pagina) << Mensajes.join('|').toStdString();
        ASSERT_GT(Devuelto.IdRegistro, 0);
        const QString codigo = Valor(QStringLiteral("codigo AS v FROM %1 WHERE id = :id")
                                         .arg(QLatin1String(c.doc->gasto ? "facturas_gastos" : "facturas")),
                                     {{QStringLiteral("id"), Devuelto.IdRegistro}});
        if (c.cambio == Cambio::SinNumeracionManual && !c.doc->gasto)
            EXPECT_FALSE(codigo.isEmpty() || codigo == primero) << codigo.toStdString();   // the series' number
        else
            EXPECT_EQ(codigo, despues);
        const QStringList esperados{(tipo + codigo).trimmed(), propia};
        EXPECT_EQ(ConceptosGuardados(*c.doc, Devuelto.IdRegistro), esperados);
        EXPECT_EQ(ConceptosAlReabrir(*c.doc, Devuelto.IdRegistro), esperados);
        EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join('|').toStdString();
    }
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(RecibosNumeroTecleado);
