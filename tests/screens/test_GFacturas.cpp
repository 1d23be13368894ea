// The sales invoice page: a whole invoice made on screen and saved as the
// document engine computes it, the save checks in their order, a new
// invoice's defaults, the invoice and discount types, the receipt proposal
// of a refund instalment and the refusals without a customer.

#include "PantallasDocumentosDePrueba.h"
#include "QorCajaFecha.h"
#include "QorCobrosDocumento.h"
#include "QorComboBox.h"
#include "QorGImpuestos.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "QorSelectorLineas.h"
#include "QorHArticulos.h"
#include "QorPestanyaArticulos.h"
#include "uFInsertarLineas.h"
#include "uGFacturas.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace {

// Price and tax rate are comma-decimal texts, written into the articles table as strings.
struct ArticuloDePrueba {
    const char *codigo, *descripcion, *precio, *iva;
};
// Three articles at 10 % and 21 %. The first test inserts each one through the picker and rebuilds
// the same lines in a standalone document to compare totals.
const ArticuloDePrueba kArticulos[] = {
    {"CAF01", "Café molido natural 1 kg", "12,40", "10,00"},
    {"TAZ06", "Juego de 6 tazas de porcelana", "23,75", "21,00"},
    {"AZU50", "Azúcar blanquilla en sobres (caja 500)", "8,10", "10,00"},
};

class PaginaFactura : public PruebaPantallasDocumentos {
protected:
    // The inserts run only when the base SetUp neither skipped nor failed fatally, so they never
    // use a connection from a failed setup.
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TQorQuery q(Conexion());
        for (const ArticuloDePrueba &a : kArticulos) {
            // Campos is cleared on each pass so one article's fields do not carry into the next
            // insert.
            q.Campos.Vaciar();
            q.Campos.AddString(QStringLiteral("codigo"), QString::fromUtf8(a.codigo));
            q.Campos.AddString(QStringLiteral("descripcion"), QString::fromUtf8(a.descripcion));
            q.Campos.AddString(QStringLiteral("impbruto"), QString::fromUtf8(a.precio));
            q.Campos.AddString(QStringLiteral("impuesto"), QString::fromUtf8(a.iva));
            q.EjecutaInsert(QStringLiteral("articulos"));
        }
    }
    // Restores the program's picker factory, which SinBuscadorDeLineas… replaces with an empty
    // one, before the base tear-down.
    void TearDown() override
    {
        RegistrarPantallasDocumentos();   // the program's picker again
        PruebaPantallasDocumentos::TearDown();
    }

    // Opens the "FGFacturas" screen. The default -1 gives a new invoice.
    TFGFacturas *Abrir(int id = -1) { return PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas", id); }

    // QLineEdit::setText does not emit editingFinished. The signal is emitted by hand so the page
    // reformats and recalculates as it would when a user leaves the box.
    static void Teclear(QLineEdit *edit, const QString &texto)
    {
        edit->setText(texto);
        emit edit->editingFinished();
    }

    // Gathers every item's text in order, so a combo's fixed list can be compared in one
    // expectation.
    static QStringList Textos(TQorComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }
};

TEST_P(PaginaFactura, UnaFacturaHechaEnPantallaSeGuardaComoLaCalculaElDocumentoYSeVuelveAVerIgual)
{
    const int cliente = InsertarCliente(QStringLiteral("Cafetería La Plaza"));
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Facturas"));

    // On screen, as a user sees it.
    Pestanyas.resize(1280, 760);
    Pestanyas.show();
    Procesar();

    ElegirTercero(pagina, cliente, QStringLiteral("Cafetería La Plaza"));
    EXPECT_EQ(pagina->PestanyaCabecera->cliente_nombre->text(), QStringLiteral("Cafetería La Plaza"));
    // The NIF reaches the document when the customer is chosen. It comes from the record
    // InsertarCliente stored.
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().SCliente_NIF.SValor, QStringLiteral("B50000001"));

    // The search button switches to the line-insertion tab and hides itself. The picker built
    // there is found as a child of the page.
    pagina->tbBuscar->click();
    auto *picker = pagina->findChild<TFInsertarLineas *>();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->tbsArticulos->HArticulos, nullptr);   // the article search ran on the switch
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsInsertarLineas);
    EXPECT_TRUE(pagina->tbBuscar->isHidden());
    for (const ArticuloDePrueba &a : kArticulos) {
        // Each article is located by code in the picker's article results and inserted, giving the
        // three rows counted after returning to the header tab.
        ASSERT_TRUE(picker->tbsArticulos->HArticulos->Registros->Locate(QStringLiteral("codigo"), QString::fromUtf8(a.codigo)));
        ASSERT_TRUE(picker->InsertarArticulo(false)) << a.codigo;
    }
    // Screenshots are written only when EsMySQL is false, so only one driver run produces the
    // files.
    if (!EsMySQL())
        EXPECT_TRUE(Pestanyas.grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FGFacturas_buscador.png"))));
    pagina->tbDatosMaestroDetalle->click();
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsCabeceraMaestroDetalle);
    EXPECT_EQ(pagina->PanelLineas->dbgLineas->model()->rowCount(), 3);

    // Ticking the discount shows the panel with the percentage box editable and the amount box
    // read-only, as the default type 0 (percentage) requires.
    pagina->PestanyaCabecera->descuento->click();
    EXPECT_FALSE(pagina->PestanyaCabecera->pnlDescuento->isHidden());
    EXPECT_FALSE(pagina->PestanyaCabecera->porcentaje_descuento->isReadOnly());
    EXPECT_TRUE(pagina->PestanyaCabecera->importe_descuento->isReadOnly());
    // The typed "10" comes back as "10,00" once editing finishes.
    Teclear(pagina->PestanyaCabecera->porcentaje_descuento, QStringLiteral("10"));
    EXPECT_EQ(pagina->PestanyaCabecera->porcentaje_descuento->text(), QStringLiteral("10,00"));
    pagina->PestanyaCabecera->retencion->click();
    EXPECT_FALSE(pagina->PestanyaCabecera->porcentaje_retencion->isHidden());
    Teclear(pagina->PestanyaCabecera->porcentaje_retencion, QStringLiteral("15"));
    // The net shown on screen is kept here for comparison with the standalone document's result.
    const QString netoEnPantalla = pagina->PanelLineas->EdImporte_Neto->text();

    // The same invoice worked out by the document engine alone.
    TQorGMaestroDetalle esperado(nullptr, &Parametros, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    // The date is copied because the tax rates offered follow the document date.
    esperado.AsignarValor(&TQorDatosMaestroDetalle::DFecha, pagina->PestanyaCabecera->fecha->date());
    for (const ArticuloDePrueba &a : kArticulos) {
        TQorMemTable &t = *esperado.Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QString::fromUtf8(a.codigo));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1,00"));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QString::fromUtf8(a.precio));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QString::fromUtf8(a.iva));
        t.Post();
    }
    // Discount flag 1 with type 0 is a fixed percentage, matching what the page built. The amount
    // is "0,00" because only the percentage was typed.
    esperado.AsignarValor(&TQorDatosMaestroDetalle::IDescuento, 1);
    esperado.AsignarValor(&TQorDatosMaestroDetalle::ITipo_Descuento, 0);
    esperado.AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Descuento, QStringLiteral("10,00"));
    esperado.AsignarValor(&TQorDatosMaestroDetalle::SImporte_Descuento, QStringLiteral("0,00"));
    esperado.AsignarValor(&TQorDatosMaestroDetalle::IRetencion, 1);
    esperado.AsignarValor(&TQorDatosMaestroDetalle::SPorcentaje_Retencion, QStringLiteral("15,00"));
    // CalcularTotales fills the S… total strings that this test compares with the screen and the
    // saved row.
    esperado.CalcularTotales();
    EXPECT_EQ(netoEnPantalla, esperado.Datos().SImporte_Neto.SValor);
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), esperado.Datos().SImporte_Bruto.SValor);
    EXPECT_EQ(pagina->PestanyaCabecera->EdImporte_Retencion->text(), esperado.Datos().SImporte_Retencion.SValor);

    if (!EsMySQL()) {
        // The filled page, for people to look at.
        Procesar();
        const QDir carpeta(QCoreApplication::applicationDirPath());
        EXPECT_TRUE(Pestanyas.grab().save(carpeta.filePath(QStringLiteral("FGFacturas.png"))));
        // Index 1 is the receipts tab. The page is set back to index 0 before saving.
        pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
        Procesar();
        EXPECT_TRUE(Pestanyas.grab().save(carpeta.filePath(QStringLiteral("FGFacturas_cobros.png"))));
        pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(0);
    }

    // Accept saves and closes the page. Devuelto holds the id the page handed back, which must be
    // positive.
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    // The saved id is bound as :id in every query below.
    const QVariantMap fila{{QStringLiteral("id"), id}};
    // columna builds a one-column query for this invoice and returns its value as text.
    const auto columna = [&](const char *c) {
        return Valor(QLatin1String(c) + QStringLiteral(" AS v FROM facturas WHERE id = :id"), fila);
    };
    // The first invoice saved gets number 1 and a non-empty automatic code. ref_tipo_registro 1 is
    // the type id a new invoice starts with in the defaults test.
    EXPECT_EQ(columna("numero"), QStringLiteral("1"));
    EXPECT_FALSE(columna("codigo").trimmed().isEmpty());
    EXPECT_EQ(columna("finalizado"), QStringLiteral("1"));
    EXPECT_EQ(columna("ref_cliente"), QString::number(cliente));
    EXPECT_EQ(columna("ref_tipo_registro"), QStringLiteral("1"));
    EXPECT_EQ(columna("importe_bruto"), esperado.Datos().SImporte_Bruto.SValor);
    EXPECT_EQ(columna("importe_iva"), esperado.Datos().SImporte_Iva.SValor);
    EXPECT_EQ(columna("importe_retencion"), esperado.Datos().SImporte_Retencion.SValor);
    EXPECT_EQ(columna("importe_neto"), esperado.Datos().SImporte_Neto.SValor);
    EXPECT_EQ(columna("porcentaje_descuento"), QStringLiteral("10,00"));
    EXPECT_EQ(columna("porcentaje_retencion"), QStringLiteral("15,00"));
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_lineas WHERE ref_cabecera = :id"), fila),
              QStringLiteral("3"));
    const QString codigo = columna("codigo");

    // Reopened: the same invoice, its number fixed.
    QPointer<TFGFacturas> otra = Abrir(id);
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->PestanyaCabecera->codigo->text(), codigo);
    EXPECT_EQ(otra->PestanyaCabecera->cliente_nombre->text(), columna("cliente_nombre"));
    EXPECT_EQ(otra->PanelLineas->dbgLineas->model()->rowCount(), 3);
    EXPECT_TRUE(otra->PestanyaCabecera->descuento->isChecked());
    EXPECT_FALSE(otra->PestanyaCabecera->pnlDescuento->isHidden());
    EXPECT_EQ(otra->PestanyaCabecera->porcentaje_descuento->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(otra->PestanyaCabecera->retencion->isChecked());
    EXPECT_EQ(otra->PestanyaCabecera->porcentaje_retencion->text(), QStringLiteral("15,00"));
    EXPECT_EQ(otra->PanelLineas->EdImporte_Neto->text(), esperado.Datos().SImporte_Neto.SValor);
    EXPECT_FALSE(otra->PestanyaCabecera->ref_empresa->isEnabled());
    EXPECT_FALSE(otra->PestanyaCabecera->fecha->isEnabled());
    EXPECT_FALSE(otra->PestanyaCabecera->ref_serie->isEnabled());
    EXPECT_TRUE(otra->PestanyaCabecera->codigo->isReadOnly());
}

// The page hands its header to the document once, before the save, through
// the document's setters: the customer id lives in the document (the hidden
// box only shows it), and the saved id leaves the page by its signal.
TEST_P(PaginaFactura, LaCabeceraLlegaAlDocumentoSinPasarPorTextosYElIdGuardadoSaleEnLaSenyal)
{
    const int cliente = InsertarCliente(QStringLiteral("Bodegas Moncayo"));
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, cliente, QStringLiteral("Bodegas Moncayo"));
    // ElegirTercero puts the customer id into the document at once. The hidden ref_cliente box
    // only displays it.
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().IRef_Cliente.IValor, cliente);
    pagina->PestanyaCabecera->ref_cliente->setText(QStringLiteral("999999"));   // never read back
    pagina->PestanyaCabecera->descripcion_cabecera->setPlainText(QStringLiteral("Pedido de vendimia"));
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("4"));
    QList<int> guardados;
    // Every RegistroDevuelto emission is recorded. Exactly one is expected, carrying the same id
    // as Devuelto.
    QObject::connect(pagina.data(), &TFGMaestroDetalle::RegistroDevuelto, [&](int id) { guardados << id; });

    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const int id = Devuelto.IdRegistro;
    ASSERT_GT(id, 0);
    EXPECT_EQ(guardados, QList<int>{id});
    const QVariantMap fila{{QStringLiteral("id"), id}};
    // The saved customer is the chosen one, not the 999999 typed into the hidden box.
    EXPECT_EQ(Valor(QStringLiteral("ref_cliente AS v FROM facturas WHERE id = :id"), fila), QString::number(cliente));
    EXPECT_EQ(Valor(QStringLiteral("descripcion_cabecera AS v FROM facturas WHERE id = :id"), fila),
              QStringLiteral("Pedido de vendimia"));
    EXPECT_EQ(Valor(QStringLiteral("comensales AS v FROM facturas WHERE id = :id"), fila), QStringLiteral("4"));
}

TEST_P(PaginaFactura, UnaFacturaNuevaEmpiezaConSusValoresYLasListasFijas)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(pagina->lbTitulo->text(), QStringLiteral("Gestión de facturas"));
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(0), QStringLiteral("Datos Facturación  "));
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(1), QStringLiteral("Datos Cobro  "));
    EXPECT_EQ(pagina->PanelLineas->lbTotalIVA->text(), QStringLiteral("Total IVA"));
    EXPECT_EQ(pagina->PanelLineas->dbgLineas->model()->headerData(
                  pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QStringLiteral("porcentaje_impuesto")), Qt::Horizontal),
              QStringLiteral("% IVA"));
    // The company combo offers the placeholder and "Tienda", and starts on id 2 rather than on the
    // placeholder.
    EXPECT_EQ(Textos(pagina->PestanyaCabecera->ref_empresa), (QStringList{"--SELECCIONE--", "Tienda"}));
    EXPECT_EQ(pagina->PestanyaCabecera->ref_empresa->GetId(), 2);
    EXPECT_EQ(Textos(pagina->ref_tipo_registro), (QStringList{"VENTA", "DEVOLUCIÓN", "ANULADA"}));
    EXPECT_EQ(pagina->ref_tipo_registro->GetId(), 1);
    EXPECT_EQ(Textos(pagina->PestanyaCabecera->tipo_descuento), (QStringList{"Porcentaje Fijo", "Importe Fijo"}));
    EXPECT_EQ(pagina->PestanyaCabecera->tipo_descuento->GetId(), 0);
    EXPECT_EQ(pagina->PestanyaCobros->ref_forma_pago->itemText(0), QStringLiteral("-SIN ASIGNAR-"));
    // A new invoice's date is the server date taken from Parametros.
    EXPECT_EQ(pagina->PestanyaCabecera->fecha->date(), Parametros.GetFechaHoraServer().date());
    // "-1" in the hidden customer box means no customer has been chosen yet.
    EXPECT_EQ(pagina->PestanyaCabecera->ref_cliente->text(), QStringLiteral("-1"));
    EXPECT_TRUE(pagina->PestanyaCabecera->codigo->isReadOnly());
    EXPECT_TRUE(pagina->PestanyaCabecera->pnlDescuento->isHidden());
    EXPECT_TRUE(pagina->PestanyaCabecera->porcentaje_retencion->isHidden());
    EXPECT_TRUE(pagina->PestanyaCabecera->pnlMesas->isHidden());          // tables switched off
    EXPECT_TRUE(pagina->tbImprimirTicket->isHidden());  // no ticket printer
    EXPECT_FALSE(pagina->PestanyaCobros->ImprimirTicketRecibos->isVisible());
    // The tax list holds only the rates valid on the invoice date. Moving the date back adds
    // 16,00, which the rate table has valid on that day.
    EXPECT_EQ(pagina->ListaImpuestos, (QStringList{"4,00", "10,00", "21,00"}));
    // The rates offered follow the date.
    pagina->PestanyaCabecera->fecha->setDate(QDate(2009, 5, 4));
    EXPECT_EQ(pagina->ListaImpuestos, (QStringList{"4,00", "10,00", "16,00", "21,00"}));
    // The date change reaches the document as well as the list.
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().DFecha.DValor, QDate(2009, 5, 4));

    // The discount type decides which of the two boxes is typed into.
    pagina->PestanyaCabecera->tipo_descuento->PosicionaEnRegistro(1);
    // Type 1 (fixed amount) swaps the boxes: the percentage becomes read-only and the amount
    // editable.
    EXPECT_TRUE(pagina->PestanyaCabecera->porcentaje_descuento->isReadOnly());
    EXPECT_FALSE(pagina->PestanyaCabecera->importe_descuento->isReadOnly());
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().ITipo_Descuento.IValor, 1);

    // Manual numbering makes the code typeable, and back.
    pagina->PestanyaCabecera->NumeracionManual->trigger();
    EXPECT_FALSE(pagina->PestanyaCabecera->codigo->isReadOnly());
    EXPECT_EQ(pagina->GMaestroDetalle->Datos().INumeracion_Manual.IValor, 1);
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("X-1"));
    pagina->PestanyaCabecera->NumeracionManual->trigger();
    EXPECT_TRUE(pagina->PestanyaCabecera->codigo->isReadOnly());
    EXPECT_TRUE(pagina->PestanyaCabecera->codigo->text().isEmpty());
}

TEST_P(PaginaFactura, LasComprobacionesAlGuardarVanEnSuOrdenYNoCierranLaPagina)
{
    const int cliente = InsertarCliente(QStringLiteral("Bar Central"));
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // Manual numbering with an empty code, plus no company, sets up all three failures together.
    // Each save attempt then shows only the first check still failing.
    pagina->PestanyaCabecera->NumeracionManual->trigger();
    pagina->PestanyaCabecera->ref_empresa->PosicionaEnRegistro(-1);

    // Each step applies one correction, then saves and expects the next check's message.
    struct Paso {
        std::function<void()> Corregir;
        QString Texto;
        QWidget *Foco;
    };
    const std::vector<Paso> pasos{
        {[] {}, QStringLiteral("Debe seleccionar una Empresa"), pagina->PestanyaCabecera->ref_empresa},
        {[&] { pagina->PestanyaCabecera->ref_empresa->PosicionaEnRegistro(2); },
         QStringLiteral("Debe seleccionar un Cliente"), pagina->PestanyaCabecera->cliente_nombre},
        {[&] { ElegirTercero(pagina, cliente, QStringLiteral("Bar Central")); },
         QStringLiteral("Debe indicar un número de factura"), pagina->PestanyaCabecera->codigo},
    };
    // The receipts tab (1) is selected before every save. Each refused save must bring back the
    // header tab (0) and leave the page open.
    for (const Paso &paso : pasos) {
        paso.Corregir();
        pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_TRUE(pagina);
        EXPECT_EQ(Notificacion(pagina), paso.Texto);
        EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->currentIndex(), 0) << paso.Texto.toStdString();
    }
    // No refused attempt may have written an invoice.
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas")), QStringLiteral("0"));

    // A typed number is kept as it is.
    pagina->PestanyaCabecera->codigo->setText(QStringLiteral("FM-2024/7"));
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    // Once every check passes, the typed code is stored unchanged and the manual-numbering flag is
    // saved as 1.
    EXPECT_EQ(Valor(QStringLiteral("codigo AS v FROM facturas")), QStringLiteral("FM-2024/7"));
    EXPECT_EQ(Valor(QStringLiteral("numeracion_manual AS v FROM facturas")), QStringLiteral("1"));
}

TEST_P(PaginaFactura, SinClienteNoSeGestionanCobrosYUnaDevolucionProponeLoQueQuedaPorDevolver)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // With no customer, the switch to the receipts tab is undone, so the page stays on tab 0 and
    // says why.
    pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->currentIndex(), 0);
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Antes de gestionar los cobros debe tener un cliente seleccionado"));
    // With no customer, the new-receipt button refuses. GenerarRecibo refuses too, because no
    // instalment is selected, and the receipt dialog is never opened (VecesRecibos stays 0).
    pagina->PestanyaCobros->tbNuevoRecibo->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Para generar un recibo debe tener un cliente seleccionado"));
    pagina->PestanyaCobros->GenerarRecibo->trigger();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar una provisión a cobrar"));
    EXPECT_EQ(TDialogosDePrueba::Estado().VecesRecibos, 0);

    // Once a customer is chosen, the receipts tab can be entered.
    ElegirTercero(pagina, InsertarCliente(QStringLiteral("Hostal Ebro")), QStringLiteral("Hostal Ebro"));
    pagina->pgcCabeceraMaestroDetalle->setCurrentIndex(1);
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->currentIndex(), 1);

    struct Caso {
        double Importe, Cobrado;
        QString Propuesta;   // "" when the instalment counts as collected
    };
    // -50 minus -20 leaves -30,00 still to pay back, and 120,5 minus 20 leaves 100,50. A fully
    // paid refund, a fully collected charge and a zero instalment are refused as already
    // collected.
    const Caso casos[] = {
        {-50, -20, QStringLiteral("-30,00")},   // a refund still partly to pay back
        {120.5, 20, QStringLiteral("100,50")},
        {-50, -50, QString()},
        {80, 80, QString()},
        {0, 0, QString()},
    };
    TQorMemTable &provisiones = *pagina->GMaestroDetalle->Datos().Provisiones;
    for (const Caso &c : casos) {
        provisiones.EmptyDataSet();
        provisiones.Append();
        provisiones.FieldByName(QStringLiteral("fecha")).SetAsDate(QDate(2024, 6, 3));
        // The display texts are deliberately stale: the numbers decide.
        provisiones.FieldByName(QStringLiteral("importe")).SetAsString(QStringLiteral("0,00"));
        provisiones.FieldByName(QStringLiteral("importe_cobrado")).SetAsString(QStringLiteral("0,00"));
        // Only these numeric fields carry the real amounts. The "0,00" texts above would mark
        // every case as collected if the page read them.
        provisiones.FieldByName(QStringLiteral("importe_dec")).SetAsFloat(c.Importe);
        provisiones.FieldByName(QStringLiteral("importe_cobrado_dec")).SetAsFloat(c.Cobrado);
        provisiones.Post();
        TDialogosDePrueba::Estado().ProvisionPropuesta = QStringLiteral("<ninguna>");
        pagina->OcultarNotificacion();
        pagina->PestanyaCobros->GenerarRecibo->trigger();
        Procesar();
        if (c.Propuesta.isEmpty()) {
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("La provisión seleccionada ya ha sido cobrada")) << c.Importe;
            EXPECT_EQ(TDialogosDePrueba::Estado().ProvisionPropuesta, QStringLiteral("<ninguna>"));
        } else {
            EXPECT_EQ(TDialogosDePrueba::Estado().ProvisionPropuesta, c.Propuesta) << c.Importe;
            // The receipt dialog is given this page's own document.
            EXPECT_EQ(TDialogosDePrueba::Estado().DocumentoRecibos, pagina->GMaestroDetalle);
        }
    }
}

TEST_P(PaginaFactura, EliminarReciboQuitaElCobroDelDocumentoYNoLlegaAGuardarse)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, InsertarCliente(QStringLiteral("Hostal Ebro")), QStringLiteral("Hostal Ebro"));
    // One line of 1 x 100 at 21 % gives a total of 121,00.
    ASSERT_TRUE(TeclearPrimeraLinea(pagina, QStringLiteral("Menú del día"), "1", "100", "21"));

    TQorGMaestroDetalle *doc = pagina->GMaestroDetalle;
    // A 50,00 receipt inserted straight through the document leaves 121,00 - 50,00 = 71,00
    // pending.
    TQorDatosRecibo recibo;
    recibo.Fecha = doc->Datos().DFecha.DValor.startOfDay();
    recibo.Ref_Usuario = 3;
    recibo.Importe = QStringLiteral("50,00");
    ASSERT_TRUE(doc->InsertaModificaRecibo(recibo)) << doc->Mensajes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(doc->Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("71,00"));

    // Answering No to the confirmation keeps the receipt.
    Respuesta = QMessageBox::No;
    pagina->PestanyaCobros->EliminarRecibo->trigger();
    Procesar();
    EXPECT_EQ(doc->Datos().Recibos->RecordCount(), 1);

    Respuesta = QMessageBox::Yes;
    pagina->OcultarNotificacion();
    // Answering Yes removes it with no notification. The pending amount returns to 121,00 and the
    // payment-method box is enabled again.
    pagina->PestanyaCobros->EliminarRecibo->trigger();
    Procesar();
    EXPECT_TRUE(Notificacion(pagina).isEmpty()) << Notificacion(pagina).toStdString();
    EXPECT_TRUE(doc->Datos().Recibos->IsEmpty());
    EXPECT_EQ(doc->Datos().SImporte_Pendiente_Cobrar.SValor, QStringLiteral("121,00"));
    EXPECT_TRUE(pagina->PestanyaCobros->ref_forma_pago->isEnabled());

    // The invoice is saved with no receipt rows.
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas_recibos")), QStringLiteral("0"));
}

TEST_P(PaginaFactura, LasLineasSeTecleanEnLaRejillaYLaBaseNoSeEscribe)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // InsertarLinea adds one empty row, which the model shows as row 0.
    pagina->PanelLineas->InsertarLinea->trigger();
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    ASSERT_EQ(modelo->rowCount(), 1);
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    const auto celda = [&](const char *columna) {
        return modelo->index(0, lineas->IndiceColumna(QString::fromLatin1(columna)));
    };
    // importe_base is computed, so its cell is not editable, while cantidad is.
    EXPECT_FALSE(modelo->flags(celda("importe_base")) & Qt::ItemIsEditable);
    EXPECT_TRUE(modelo->flags(celda("cantidad")) & Qt::ItemIsEditable);
    EXPECT_EQ(modelo->data(celda("importe_unidad"), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);

    // setData with EditRole stands for typing into the cell. "10,5" is shown as 10,50, the base is
    // 2 x 10,50 = 21,00, and 10 % tax brings the net to 23,10.
    EXPECT_TRUE(modelo->setData(celda("descripcion"), QStringLiteral("Servicio de catering"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("2"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("10,5"), Qt::EditRole));
    EXPECT_TRUE(modelo->setData(celda("porcentaje_impuesto"), QStringLiteral("10"), Qt::EditRole));
    EXPECT_EQ(modelo->data(celda("cantidad")).toString(), QStringLiteral("2,00"));
    EXPECT_EQ(modelo->data(celda("importe_unidad")).toString(), QStringLiteral("10,50"));
    EXPECT_EQ(modelo->data(celda("importe_base")).toString(), QStringLiteral("21,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("21,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("23,10"));

    // The row is made current so the delete action targets it.
    pagina->PanelLineas->dbgLineas->setCurrentIndex(celda("codigo"));
    // With No, the row stays and the question is the first recorded message. With Yes, the row
    // goes and the net returns to 0,00.
    Respuesta = QMessageBox::No;
    pagina->PanelLineas->EliminarLinea->trigger();
    EXPECT_EQ(Mensajes.value(0), QStringLiteral("¿Desea eliminar la linea seleccionada?"));
    EXPECT_EQ(modelo->rowCount(), 1);
    Respuesta = QMessageBox::Yes;
    pagina->PanelLineas->EliminarLinea->trigger();
    EXPECT_EQ(modelo->rowCount(), 0);
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("0,00"));
}

TEST_P(PaginaFactura, UnCambioDeTipoEntradoPorAdelantadoSigueLaFechaDeLaFactura)
{
    // Entered today as the shop does: 21 % (from where 16 % ended) ends on
    // 31/12/2026 and 22 % starts the next day.
    Ejecutar("INSERT INTO impuestos (descripcion, simbolo_moneda) VALUES ('IVA', '€')");
    {
        TQorGImpuestos impuestos(nullptr, &Parametros);
        impuestos.CargarRegistro();
        TQorMemTable &t = *impuestos.Tipo_Impuestos;
        // Moves the rate table to the 21,00 row. The ASSERT stops the test if there is none.
        for (t.First(); !t.Eof() && t.FieldByName(QStringLiteral("cantidad")).AsString() != QLatin1String("21,00");)
            t.Next();
        ASSERT_FALSE(t.Eof());
        // The 21 % rate is given an end date, and a 22 % rate is inserted to start the next day.
        // GuardarRegistro writes both before the page opens.
        ASSERT_TRUE(impuestos.ModificaTipoImpuesto(QStringLiteral("21"), QDate(2026, 12, 31), QDate(2010, 7, 1)))
            << impuestos.Errores.join(' ').toStdString();
        ASSERT_TRUE(impuestos.InsertarTipoImpuesto(3, QStringLiteral("22"), QDate(2040, 12, 31), QDate(2027, 1, 1)))
            << impuestos.Errores.join(' ').toStdString();
        ASSERT_TRUE(impuestos.GuardarRegistro()) << impuestos.Errores.join(' ').toStdString();
    }
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    // lineaNueva appends a row of 1 x 100 and returns the tax rate the new line was given by
    // default.
    const auto lineaNueva = [&] {
        pagina->PanelLineas->InsertarLinea->trigger();
        const int fila = modelo->rowCount() - 1;
        const auto celda = [&](const char *columna) {
            return modelo->index(fila, lineas->IndiceColumna(QString::fromLatin1(columna)));
        };
        EXPECT_TRUE(modelo->setData(celda("descripcion"), QStringLiteral("Servicio"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("1"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("100"), Qt::EditRole));
        return modelo->data(celda("porcentaje_impuesto")).toString();
    };

    // On the last day of the 21 % rate, a new line takes 21,00: 100 + 21 = 121,00.
    pagina->PestanyaCabecera->fecha->setDate(QDate(2026, 12, 31));
    EXPECT_EQ(pagina->ListaImpuestos, (QStringList{"4,00", "10,00", "21,00"}));
    EXPECT_EQ(lineaNueva(), QStringLiteral("21,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("121,00"));

    // The line is removed before the date moves, so the next net holds only the new line. From the
    // following day the list offers 22,00 and the net becomes 122,00.
    Respuesta = QMessageBox::Yes;
    pagina->PanelLineas->EliminarLinea->trigger();
    pagina->PestanyaCabecera->fecha->setDate(QDate(2027, 1, 1));
    EXPECT_EQ(pagina->ListaImpuestos, (QStringList{"4,00", "10,00", "22,00"}));
    EXPECT_EQ(lineaNueva(), QStringLiteral("22,00"));
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Neto->text(), QStringLiteral("122,00"));
}

TEST_P(PaginaFactura, SinBuscadorDeLineasLaPestanyaDiceQueNoEstaDisponible)
{
    // An empty factory builds no picker, so the insertion tab shows a label with the standard
    // not-available text.
    AsignarFabricaSelectorLineas({});
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    pagina->tbBuscar->click();
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsInsertarLineas);
    ASSERT_NE(pagina->lbSelectorNoDisponible, nullptr);
    EXPECT_EQ(pagina->lbSelectorNoDisponible->text(), TextoSelectorLineasNoDisponible());
    // No company: the picker is not entered.
    pagina->tbDatosMaestroDetalle->click();
    // With the company cleared, the search button refuses and the page stays on the header tab.
    pagina->PestanyaCabecera->ref_empresa->PosicionaEnRegistro(-1);
    pagina->tbBuscar->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe de seleccionar una Empresa"));
    EXPECT_EQ(pagina->pgcMaestroDetalle->currentWidget(), pagina->tbsCabeceraMaestroDetalle);
}

TEST_P(PaginaFactura, UnIdQueNoExisteLoDiceYLaPaginaSigueAbierta)
{
    // Opening id 987, which no invoice has, gives exactly one message and leaves the page open.
    QPointer<TFGFacturas> pagina = Abrir(987);
    ASSERT_TRUE(pagina);
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_EQ(Mensajes.first(), QStringLiteral("No se ha encontrado el registro con el identificador: 987"));
}

TEST_P(PaginaFactura, SalirPreguntaAntesDePerderLosCambios)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    // No keeps the page and its changes. Yes closes it, and the QPointer goes null.
    Respuesta = QMessageBox::No;
    pagina->tbSalir->click();
    Procesar();
    ASSERT_TRUE(pagina);
    EXPECT_EQ(Mensajes.value(0), QStringLiteral("¿Desea cancelar los cambios realizados?"));
    Respuesta = QMessageBox::Yes;
    pagina->tbSalir->click();
    Procesar();
    EXPECT_FALSE(pagina);
}

// Stands in for the customer page: it records what it was opened with; the
// test saves (hands back) a customer on it or leaves it.
int gClienteAbierto = 0;
class FichaClienteDePrueba : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;

protected:
    // Records the id it was opened with, so the test can see which customer the invoice page asked
    // for.
    void InicializaFrame() override
    {
        gClienteAbierto = Apertura.IdRegistro;
        SCaptionPagina = QStringLiteral("Cliente");
    }
    // Activation and destruction need no work in this test page.
    void OnActivateFrame() override {}
    void DestruyeFrame() override {}
};

// The customer page opened from the invoice: the customer saved there
// becomes the invoice's; leaving it unsaved changes nothing, whatever
// another page saved before.
TEST_P(PaginaFactura, ElClienteGuardadoEnSuFichaPasaALaFacturaYSalirSinGuardarNoLaToca)
{
    // The program's customer frame is saved here, and the scope guard registers it again when the
    // test ends, including after an ASSERT returns early.
    const auto fichaDelPrograma = TQorRegistroPantallas::Instancia().Frame(QStringLiteral("FGClientes"));
    const auto restaurar = qScopeGuard(
        [&] { TQorRegistroPantallas::Instancia().RegistrarFrame(QStringLiteral("FGClientes"), fichaDelPrograma); });
    RegistrarFrame<FichaClienteDePrueba>(QStringLiteral("FGClientes"));
    const int plaza = InsertarCliente(QStringLiteral("La Plaza"));
    const int ebro = InsertarCliente(QStringLiteral("Hostal Ebro"));
    // abrirFicha runs the opening action, processes events and returns the visible
    // FichaClienteDePrueba, or null when none is shown.
    const auto abrirFicha = [this](const std::function<void()> &abrir) -> FichaClienteDePrueba * {
        abrir();
        Procesar();
        for (TFrFrmBase *frame : Pestanyas.findChildren<TFrFrmBase *>())   // the class has no meta-object of its own
            if (auto *ficha = dynamic_cast<FichaClienteDePrueba *>(frame); ficha && !ficha->isHidden())
                return ficha;
        return nullptr;
    };

    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, plaza, QStringLiteral("La Plaza"));

    // Meanwhile a customer is saved on a page opened from the menu.
    QPointer<FichaClienteDePrueba> otra =
        abrirFicha([this] { MuestraFrame(&Parametros, QStringLiteral("FGClientes")); });
    ASSERT_TRUE(otra);
    emit otra->RegistroDevuelto(ebro, QStringLiteral("Hostal Ebro"));
    otra->CerrarFrame();
    Procesar();

    // VisualizarClienteClick opens the page on the invoice's current customer. Closing it without
    // handing anything back keeps La Plaza.
    QPointer<FichaClienteDePrueba> ficha = abrirFicha([&] { pagina->VisualizarClienteClick(); });
    ASSERT_TRUE(ficha);
    EXPECT_EQ(gClienteAbierto, plaza);
    ficha->CerrarFrame();
    Procesar();
    ASSERT_FALSE(pagina->isHidden());
    EXPECT_EQ(pagina->IdParte(), plaza);
    EXPECT_EQ(pagina->PestanyaCabecera->cliente_nombre->text(), QStringLiteral("La Plaza"));

    // NuevoClienteClick opens the page with no existing id. The customer it hands back becomes the
    // invoice's, with its name.
    ficha = abrirFicha([&] { pagina->NuevoClienteClick(); });
    ASSERT_TRUE(ficha);
    EXPECT_LE(gClienteAbierto, 0);
    emit ficha->RegistroDevuelto(ebro, QStringLiteral("Hostal Ebro"));
    ficha->CerrarFrame();
    Procesar();
    EXPECT_EQ(pagina->IdParte(), ebro);
    EXPECT_EQ(pagina->PestanyaCabecera->cliente_nombre->text(), QStringLiteral("Hostal Ebro"));
}

} // namespace

// Instantiates the parameterised fixture for each database driver, so every TEST_P above runs
// against each.
INSTANCIAR_CON_AMBOS_DRIVERS(PaginaFactura);
