// The recurring-invoice screens: the save's checks and the billing day on the
// edit page; the list's order, its "Activa" and due-date filters in the
// query, and a due recurring invoice turned into an invoice from the list,
// its next date moved on by its periodicity.

#include "EntradaFechaDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorHFacturacionAutomatica.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFGExportaciones.h"
#include "uFrHFacturacionAutomatica.h"
#include "uFrHFacturasPeriodicas.h"
#include "uGFacturasPeriodicas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>

namespace {

// Walks HFacturas->Registros from First to Eof and collects the column's text in row order; it
// leaves the table's cursor past the last row.
QStringList Columna(TFrHFacturasPeriodicas *lista, const char *columna)
{
    QStringList valores;
    TQorMemTable *t = lista->HFacturas->Registros;
    for (t->First(); !t->Eof(); t->Next())
        valores << t->FieldByName(QString::fromLatin1(columna)).AsString();
    return valores;
}

class FacturasPeriodicas : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The client's id is kept in Cliente for the pages' third-party choice and for the rows
        // that Periodica inserts.
        Cliente = InsertarCliente(QStringLiteral("Ana Pérez"));
        ComoSuperUsuario();
    }

    // Seeds id 1 "Mensual" (1, type 2) and id 2 "Semanal" (7, type 1). The tests treat 1 as
    // monthly: the billing day shows only for it, and conversion moves the date by one month.
    // Without this call the periodicity combo is empty.
    void Periodicidades()
    {
        Ejecutar("INSERT INTO periodicidades (id, descripcion, cantidad, tipo) VALUES (1, 'Mensual', 1, 2), "
                 "(2, 'Semanal', 7, 1)");
    }

    TFGFacturasPeriodicas *AbrirPagina() { return Abrir<TFGFacturasPeriodicas>("FGFacturasPeriodicas"); }

    // Uses EXPECT, so a frame that fails to open does not stop here; FrameVisible may then give
    // null, which callers check with ASSERT_NE.
    TFrHFacturasPeriodicas *AbrirLista()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturasPeriodicas")));
        return FrameVisible<TFrHFacturasPeriodicas>();
    }

    void ElegirCliente(TFGFacturasPeriodicas *pagina)
    {
        ElegirTercero(pagina, Cliente, QStringLiteral("Ana Pérez"));
    }

    // A whole date typed over the box's text (Ctrl+A), as a user does.
    static void TeclearFecha(TQorCajaFecha *caja, const char *texto)
    {
        // Ctrl+A selects the whole text, so the typed date replaces all of it; the ASSERT below
        // returns only from this helper, and the caller carries on.
        EntrarEnLaFecha(caja, TEntradaFecha::CtrlA);
        ASSERT_EQ(QApplication::focusWidget(), caja->lineEdit()) << caja->objectName().toStdString();
        TeclearEnElFoco(QString::fromLatin1(texto));
    }

    // Inserts a line with the panel's action and fills it through the grid's model as an edit
    // would. The row index is RecNo() − 1, since the new line is the current record and the code
    // treats RecNo as 1-based. The line comes to 1 × 10 at 21%.
    static void LineaTecleada(TFGFacturasPeriodicas *pagina)
    {
        pagina->PanelLineas->InsertarLinea->trigger();
        QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        const auto celda = [&](const char *columna) {
            return modelo->index(lineas->RecNo() - 1, lineas->IndiceColumna(QString::fromLatin1(columna)));
        };
        EXPECT_TRUE(modelo->setData(celda("descripcion"), QStringLiteral("Cuota"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("1"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("10"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("porcentaje_impuesto"), QStringLiteral("21"), Qt::EditRole));
    }

    // A new recurring invoice on the screen, monthly, for Ana Pérez, with one
    // line typed: ready to be accepted.
    TFGFacturasPeriodicas *PaginaConUnaLinea()
    {
        // Returns nullptr when the page does not open. Periodicidades() must have run first, or
        // positioning on periodicity 1 finds nothing.
        TFGFacturasPeriodicas *pagina = AbrirPagina();
        if (!pagina)
            return nullptr;
        pagina->periodicidad->PosicionaEnRegistro(1);
        ElegirCliente(pagina);
        LineaTecleada(pagina);
        EnPantalla();
        return pagina;
    }

    // Writes a recurring invoice straight to the tables, with periodicity 1, series 1 and company
    // 2. Here fecha is the next issue date the list orders and filters by. The net 12,10 is its
    // single line, 1 × 10,00 plus 21%. fecha_vencimiento is set only when a valid date is passed;
    // otherwise the column keeps its default. Returns the header id.
    int Periodica(const QString &codigo, QDate fecha, int finalizado, int vencimiento = 0, QDate fechaVencimiento = {})
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), Cliente);
        q.Campos.AddInteger(QStringLiteral("ref_serie"), 1);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), QStringLiteral("Ana Pérez"));
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddInteger(QStringLiteral("periodicidad"), 1);
        q.Campos.AddInteger(QStringLiteral("finalizado"), finalizado);
        q.Campos.AddInteger(QStringLiteral("vencimiento"), vencimiento);
        if (fechaVencimiento.isValid())
            q.Campos.AddDate(QStringLiteral("fecha_vencimiento"), fechaVencimiento);
        q.Campos.AddInteger(QStringLiteral("exportado"), 0);
        q.Campos.AddString(QStringLiteral("importe_neto"), QStringLiteral("12,10"));
        q.Campos.AddString(QStringLiteral("importe_pendiente_exportar"), QStringLiteral("12,10"));
        const int id = q.EjecutaInsert(QStringLiteral("facturas_periodicas"));
        TQorQuery l(Conexion());
        l.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
        l.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("CUOTA"));
        l.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Cuota"));
        l.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("1"));
        l.Campos.AddString(QStringLiteral("importe_unidad"), QStringLiteral("10,00"));
        l.Campos.AddString(QStringLiteral("porcentaje_impuesto"), QStringLiteral("21,00"));
        l.Campos.AddInteger(QStringLiteral("facturar"), 1);
        l.Campos.AddInteger(QStringLiteral("destino"), -1);
        l.EjecutaInsert(QStringLiteral("facturas_periodicas_lineas"));
        return id;
    }

    int Cliente = -1;
};

TEST_P(FacturasPeriodicas, ElGuardadoPideEmpresaClienteYPeriodicidad)
{
    TFGFacturasPeriodicas *pagina = AbrirPagina();
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Facturas Periódicas"));
    EXPECT_FALSE(pagina->pgcCabeceraMaestroDetalle->isTabVisible(
        pagina->pgcCabeceraMaestroDetalle->indexOf(pagina->PestanyaCobros)));
    EXPECT_TRUE(pagina->tbImprimir->isHidden());
    EXPECT_EQ(pagina->fecha_autorizacion->date(), Parametros.GetFechaHoraServer().date());

    // Position −1 clears the company. Each click is then refused for the first missing field, in
    // order company, client, periodicity, and each refusal is shown as the page's notice.
    pagina->PestanyaCabecera->ref_empresa->PosicionaEnRegistro(-1);
    pagina->tbAceptar->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar una empresa"));
    pagina->PestanyaCabecera->ref_empresa->PosicionaEnRegistro(2);
    pagina->tbAceptar->click();
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar un cliente"));
    ElegirCliente(pagina);
    pagina->tbAceptar->click();   // no periodicity in the table: the combo is empty
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe seleccionar una periodicidad"));
    // None of the three refused saves left a row.
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas_periodicas")), QStringLiteral("0"));
}

// Every date the recurring invoice stores is read as shown when it is saved:
// a text that is no date in "Fecha alta", "Finalizada" or "Vencimiento"
// refuses every save, naming that box and taking the focus to it; the dates
// typed are the ones stored.
TEST_P(FacturasPeriodicas, CadaFechaSeLeeAlGuardarYLaQueNoEsFechaLoRehusa)
{
    // Each pass breaks one box while the other two hold valid dates, so the refusal can only name
    // that box.
    Periodicidades();
    const struct {
        const char *nombre;
        const char *etiqueta;
        const char *valida;
    } cajas[] = {{"fecha_autorizacion", "Fecha alta", "1/2/26"},
                 {"fecha_fin", "Finalizada", "30/6/27"},
                 {"fecha_vencimiento", "Vencimiento", "31/12/26"}};
    for (const auto &c : cajas) {
        SCOPED_TRACE(c.nombre);
        QPointer<TFGFacturasPeriodicas> pagina = PaginaConUnaLinea();
        ASSERT_TRUE(pagina);
        // Ticking both checkboxes makes "Finalizada" and "Vencimiento" count, so their boxes are
        // read and checked on save.
        pagina->finalizado->click();
        pagina->vencimiento->click();
        for (const auto &otra : cajas)
            TeclearFecha(pagina->findChild<TQorCajaFecha *>(QLatin1String(otra.nombre)), otra.valida);
        auto *caja = pagina->findChild<TQorCajaFecha *>(QLatin1String(c.nombre));
        // 31/02/2026 is no date: February has no 31st.
        TeclearFecha(caja, "31/02/2026");
        // The focus leaves the box before the save, so the text is not read only because the box
        // still has the focus.
        pagina->PestanyaCabecera->descripcion_cabecera->setFocus();
        AceptarRechazaLaFecha(pagina.data(), caja, QLatin1String(c.etiqueta), QStringLiteral("facturas_periodicas"));
        // The QPointer becomes null if the page was deleted; after a refusal it must still exist.
        ASSERT_TRUE(pagina);
        TeclearFecha(caja, c.valida);
        QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletes are flushed first, so a page closed by a successful save has already
        // nulled the QPointer; if it is still open, its notice is printed.
        ASSERT_FALSE(pagina) << Notificacion(pagina).toStdString();
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(
            QStringLiteral("SELECT fecha_autorizacion, fecha_fin, fecha_vencimiento FROM facturas_periodicas")));
        // Two-digit years are read as 20xx: "1/2/26" is 1 Feb 2026, "30/6/27" is 30 Jun 2027, and
        // "31/12/26" is 31 Dec 2026.
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha_autorizacion")).AsDate(), QDate(2026, 2, 1));
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha_fin")).AsDate(), QDate(2027, 6, 30));
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha_vencimiento")).AsDate(), QDate(2026, 12, 31));
        // Emptying both tables lets the next pass's SELECT read only its own row.
        Ejecutar("DELETE FROM facturas_periodicas_lineas");
        Ejecutar("DELETE FROM facturas_periodicas");
    }
}

// A date whose box is off ("Finalizada", "Vencimiento" unticked, hidden) is
// not read: a text left in it that is no date stops nothing, and what it
// stores is the document's default, today; never ticked, the same.
TEST_P(FacturasPeriodicas, UnaFechaConSuCasillaQuitadaNoSeLeeYGuardaLaDeHoy)
{
    Periodicidades();
    // Two passes: boxes never ticked; and boxes ticked, given an impossible date, then unticked
    // again.
    for (const bool marcadasYQuitadas : {false, true}) {
        SCOPED_TRACE(marcadasYQuitadas);
        QPointer<TFGFacturasPeriodicas> pagina = PaginaConUnaLinea();
        ASSERT_TRUE(pagina);
        if (marcadasYQuitadas) {
            for (QCheckBox *casilla : {pagina->finalizado, pagina->vencimiento})
                casilla->click();
            for (TQorCajaFecha *caja : {pagina->fecha_fin, pagina->fecha_vencimiento})
                TeclearFecha(caja, "31/02/2026");
            for (QCheckBox *casilla : {pagina->finalizado, pagina->vencimiento})
                casilla->click();
        }
        // Unticked, both boxes are hidden, and the save must ignore the invalid text left in them.
        EXPECT_TRUE(pagina->fecha_fin->isHidden());
        EXPECT_TRUE(pagina->fecha_vencimiento->isHidden());
        QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
        Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(pagina) << Notificacion(pagina).toStdString();
        TQorQuery q(Conexion());
        ASSERT_TRUE(q.EjecutaOpen(QStringLiteral(
            "SELECT finalizado, fecha_fin, vencimiento, fecha_vencimiento FROM facturas_periodicas")));
        EXPECT_EQ(q.FieldByName(QStringLiteral("finalizado")).AsInteger(), 0);
        EXPECT_EQ(q.FieldByName(QStringLiteral("vencimiento")).AsInteger(), 0);
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha_fin")).AsDate(), QDate::currentDate());
        EXPECT_EQ(q.FieldByName(QStringLiteral("fecha_vencimiento")).AsDate(), QDate::currentDate());
        Ejecutar("DELETE FROM facturas_periodicas_lineas");
        Ejecutar("DELETE FROM facturas_periodicas");
    }
}

TEST_P(FacturasPeriodicas, ElDiaDeFacturacionSoloParaMesesYSeGuardaCeroOculto)
{
    Periodicidades();
    const struct {
        int periodicidad;
        bool visible;
        QString guardado;
    } casos[] = {{1, true, "15"}, {2, false, "0"}};
    for (const auto &c : casos) {
        TFGFacturasPeriodicas *pagina = AbrirPagina();
        ASSERT_NE(pagina, nullptr);
        // Each pass starts on periodicity 1 so the box is visible while 15 is typed into it.
        pagina->periodicidad->PosicionaEnRegistro(1);
        EXPECT_FALSE(pagina->dia_remesa->isHidden());
        pagina->dia_remesa->setText(QStringLiteral("15"));
        pagina->periodicidad->PosicionaEnRegistro(c.periodicidad);
        EXPECT_EQ(!pagina->dia_remesa->isHidden(), c.visible) << c.periodicidad;
        EXPECT_EQ(!pagina->lbDia_Remesa->isHidden(), c.visible) << c.periodicidad;
        ElegirCliente(pagina);
        LineaTecleada(pagina);
        pagina->tbAceptar->click();
        Procesar();
        // The rows are not deleted between passes; the periodicity in the WHERE picks the row
        // saved in this pass.
        EXPECT_EQ(Valor(QStringLiteral("dia_remesa AS v FROM facturas_periodicas WHERE periodicidad = :p"),
                        {{"p", c.periodicidad}}),
                  c.guardado)
            << Mensajes.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(FacturasPeriodicas, ListaPorProximaFechaYFiltrosEnLaConsulta)
{
    Periodicidades();
    const QDate hoy = QDate::currentDate();
    // Next dates are TARDE +20 (due +90), PRONTO −5 (no due flag), MEDIO +3 (due +10) and FIN +1,
    // already finished. The default view drops FIN and orders the rest by next date: PRONTO,
    // MEDIO, TARDE.
    Periodica(QStringLiteral("TARDE"), hoy.addDays(20), 0, 1, hoy.addDays(90));
    Periodica(QStringLiteral("PRONTO"), hoy.addDays(-5), 0);
    Periodica(QStringLiteral("MEDIO"), hoy.addDays(3), 0, 1, hoy.addDays(10));
    Periodica(QStringLiteral("FIN"), hoy.addDays(1), 1);
    TFrHFacturasPeriodicas *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Facturas Periodicas"));
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de facturas periódicas"));
    // This list has no "Desde" box; its date limit is the fecha checkbox with hastafecha.
    EXPECT_EQ(lista->desdefecha, nullptr);
    EXPECT_FALSE(lista->fecha->isChecked());
    EXPECT_FALSE(lista->hastafecha_vencimiento->isEnabled());
    EXPECT_EQ(lista->finalizado->currentText(), QStringLiteral("SI"));
    // Active ones only, the next to issue first.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"PRONTO", "MEDIO", "TARDE"}));
    EXPECT_EQ(Columna(lista, "calc_descripcion_situacion"), (QStringList{"Mensual", "Mensual", "Mensual"}));

    const struct {
        int activa;
        QStringList filas;
    } activas[] = {{1, {"FIN"}}, {-1, {"PRONTO", "FIN", "MEDIO", "TARDE"}}, {0, {"PRONTO", "MEDIO", "TARDE"}}};
    for (const auto &c : activas) {
        lista->finalizado->PosicionaEnRegistro(c.activa);
        // Changing the filter only flags EjecutaConsulta; calling tmrConsultaTimer directly runs
        // the query now instead of waiting for the timer.
        EXPECT_TRUE(lista->EjecutaConsulta) << c.activa;
        lista->tmrConsultaTimer();
        EXPECT_EQ(Columna(lista, "codigo"), c.filas) << c.activa;
    }

    // The due-date limit: only those due on or before it.
    lista->cbVencimiento->setChecked(true);
    // Ticking the checkbox writes "1" into vencimiento and enables the limit; unticking clears it
    // again.
    EXPECT_EQ(lista->vencimiento->text(), QStringLiteral("1"));
    EXPECT_TRUE(lista->hastafecha_vencimiento->isEnabled());
    lista->hastafecha_vencimiento->setDate(hoy.addDays(30));
    EXPECT_TRUE(lista->EjecutaConsulta);
    lista->tmrConsultaTimer();
    // With the limit at today + 30, MEDIO (due +10) stays, TARDE (due +90) falls out, and PRONTO,
    // which has no due flag, is not shown.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"MEDIO"}));
    lista->cbVencimiento->setChecked(false);
    EXPECT_TRUE(lista->vencimiento->text().isEmpty());

    // The next-invoice limit.
    lista->fecha->setChecked(true);
    lista->hastafecha->setDate(hoy);
    lista->tmrConsultaTimer();
    // The due filter is off and "Activa" is still 0, so only PRONTO, at −5, has its next date on
    // or before today.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"PRONTO"}));

    // "Quitar filtros" takes "Activa" back to "SI".
    lista->finalizado->PosicionaEnRegistro(-1);
    lista->tmrConsultaTimer();
    lista->tbQuitarFiltrosClick();
    EXPECT_EQ(lista->finalizado->currentText(), QStringLiteral("SI"));
}

TEST_P(FacturasPeriodicas, ConvertirUnaVencidaHaceLaFacturaYMueveLaProximaFecha)
{
    Periodicidades();
    // A next date two days back makes the recurring invoice due.
    const QDate fecha = QDate::currentDate().addDays(-2);
    const int id = Periodica(QStringLiteral("CUOTA-1"), fecha, 0);
    TFrHFacturasPeriodicas *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->HFacturas->Registros->RecordCount(), 1);
    // Clicking the mark column of row 0 selects the only row for the export.
    lista->dbgRegistrosCellClick(0, lista->dsRegistros->ColumnaMarca());
    QString destinos;
    // The export dialog runs while trigger() has not returned, so this 20 ms timer drives it. Once
    // the dialog's data panel is enabled, it records the offered destinations, picks FACTURA and
    // date type 0, and exports.
    QTimer conducir;
    conducir.setInterval(20);
    QObject::connect(&conducir, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFGExportaciones *>(w); d && d->isVisible() && d->pnlDatosExportacion->isEnabled()) {
                for (int i = 0; i < d->cbDestinoExportacion->count(); ++i)
                    destinos += d->cbDestinoExportacion->itemText(i) + QLatin1Char(',');
                d->cbDestinoExportacion->PosicionaEnRegistro(QStringLiteral("FACTURA"));
                d->tipo_fecha->PosicionaEnRegistro(0);
                d->tbExportarClick();
            }
    });
    conducir.start();
    lista->acExportar->trigger();
    conducir.stop();
    // Both destinations are offered, in this order.
    EXPECT_EQ(destinos, QStringLiteral("ALBARÁN,FACTURA,"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas")), QStringLiteral("1")) << Mensajes.join(QLatin1Char('|')).toStdString();
    // The next date moves on by exactly one month from the old one, e.g. 10 June to 10 July; Qt's
    // addMonths clamps a 31 January to the end of February.
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas_periodicas WHERE id = :id AND fecha = :f"),
                    {{"id", id}, {"f", fecha.addMonths(1)}}),
              QStringLiteral("1"));
}

// The automatic-invoicing page opens a recurring invoice's page on a double
// click; the loaded one shows its billing day and its end as stored.
TEST_P(FacturasPeriodicas, LaFacturacionAutomaticaAbreLaFacturaPeriodica)
{
    Periodicidades();
    // Due since yesterday, with the due flag set and a due date of 31/01/2031 to be shown on the
    // page.
    const int id = Periodica(QStringLiteral("CUOTA-A"), QDate::currentDate().addDays(-1), 0, 1, QDate(2031, 1, 31));
    // Periodica does not set dia_remesa, so it is written here; the table holds only this row.
    Ejecutar("UPDATE facturas_periodicas SET dia_remesa = 5");
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturacionAutomatica")));
    auto *automatica = FrameVisible<TFrHFacturacionAutomatica>();
    ASSERT_NE(automatica, nullptr);
    automatica->tmrConsultaTimer();
    TQorMemTable *filas = automatica->HFacturacionAutomatica->Registros;
    // Locate makes CUOTA-A the current row, which is the one the double click opens.
    ASSERT_TRUE(filas->Locate(QStringLiteral("codigo"), QStringLiteral("CUOTA-A")));
    automatica->dbgRegistrosDblClick();
    TFGFacturasPeriodicas *pagina = FrameVisible<TFGFacturasPeriodicas>();
    ASSERT_NE(pagina, nullptr) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pagina->GMaestroDetalle->IId.IValor, id);
    EXPECT_EQ(pagina->periodicidad->GetId(), 1);
    // The billing day shows because the recurring invoice is monthly (periodicity 1).
    EXPECT_FALSE(pagina->dia_remesa->isHidden());
    EXPECT_EQ(pagina->dia_remesa->text(), QStringLiteral("5"));
    EXPECT_TRUE(pagina->vencimiento->isChecked());
    EXPECT_FALSE(pagina->fecha_vencimiento->isHidden());
    EXPECT_EQ(pagina->fecha_vencimiento->date(), QDate(2031, 1, 31));
    // finalizado is 0, so the end-date box stays hidden.
    EXPECT_TRUE(pagina->fecha_fin->isHidden());
}

} // namespace

// Supplies the instantiation the TEST_P tests of FacturasPeriodicas need in order to run.
INSTANCIAR_CON_AMBOS_DRIVERS(FacturasPeriodicas);
