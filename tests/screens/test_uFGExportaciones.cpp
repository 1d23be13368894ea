// The conversion dialog and the automatic-invoicing page: their controls,
// defaults and messages, and a conversion run from each.

#include "EntradaFechaDePrueba.h"
#include "PantallasConversionDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorGestorExportaciones.h"
#include "QorGridListado.h"
#include "QorHFacturacionAutomatica.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "uFGExportaciones.h"
#include "uFrHAlbaranes.h"
#include "uFrHFacturacionAutomatica.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <utility>

namespace {

using TMD = TQorTipoMaestroDetalle;

QStringList Entradas(QComboBox *combo)
{
    QStringList r;
    for (int i = 0; i < combo->count(); ++i)
        r << combo->itemText(i);
    return r;
}

class PantallasExportacion : public PruebaPantallasConversion {
protected:
    // A delivery note with one line of `cantidad` units at 10,00 + 21 %.
    int Albaran(const QString &codigo, QDate fecha, int cantidad = 1)
    {
        // Each unit costs 10,00 plus 21 %, so it nets 12,10. One unit gives 12,10, two give 24,20
        // and three give 36,30.
        const double neto = cantidad * 12.10;
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), 10);
        q.Campos.AddInteger(QStringLiteral("ref_serie"), 1);
        q.Campos.AddDate(QStringLiteral("fecha"), fecha);
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), QStringLiteral("Ana Pérez"));
        // The pending amount is written equal to the net, so the whole note starts out with
        // everything still to convert.
        q.Campos.AddString(QStringLiteral("importe_neto"), FormatearNumero(2, neto));
        q.Campos.AddString(QStringLiteral("importe_pendiente_exportar"), FormatearNumero(2, neto));
        // The insert returns the header's id, which becomes the line's ref_cabecera. The header
        // must therefore be stored before its line.
        const int id = q.EjecutaInsert(QStringLiteral("albaranes"));
        TQorQuery l(Conexion());
        l.Campos.AddInteger(QStringLiteral("ref_cabecera"), id);
        l.Campos.AddString(QStringLiteral("codigo"), QStringLiteral("ART"));
        l.Campos.AddString(QStringLiteral("cantidad"), QString::number(cantidad));
        l.Campos.AddString(QStringLiteral("importe_unidad"), QStringLiteral("10,00"));
        l.Campos.AddString(QStringLiteral("porcentaje_impuesto"), QStringLiteral("21,00"));
        l.Campos.AddInteger(QStringLiteral("facturar"), 1);
        l.EjecutaInsert(QStringLiteral("albaranes_lineas"));
        return id;
    }

    // Company 2, customer 10 and series 1 match what Albaran writes, so this entry and the stored
    // row describe the same note. The id must be the one Albaran returned.
    static TQorRegistroAExportar Registro(int id, const QString &codigo, QDate fecha)
    {
        TQorRegistroAExportar r;
        r.ref_empresa = 2;
        r.tipo_registro = 3;
        r.desc_tipo_registro = QStringLiteral("ALBARÁN");
        r.id = id;
        r.ref_cliente = 10;
        r.ref_serie = 1;
        r.fecha = fecha;
        r.codigo = codigo;
        return r;
    }

    // Delivery notes A1, A2... of the 1st, 2nd... of June 2024, chosen to
    // become sales invoices.
    void AlbaranesAFacturas(TQorDatosRegistrosAExportar &sel, int cuantos)
    {
        // The loop counter is both the code suffix and the day of June. A count above 30 would
        // make the QDate invalid.
        for (int i = 1; i <= cuantos; ++i) {
            const QString codigo = QStringLiteral("A%1").arg(i);
            const QDate fecha(2024, 6, i);
            sel.Anyadir(Registro(Albaran(codigo, fecha), codigo, fecha));
        }
        // The dialog offers the destinations allowed here and preselects Destino. NumeroRegistros
        // is set explicitly to the number of entries added.
        sel.DestinosPermitidos.FacturaVenta = true;
        sel.Destino = TMD::wvMDFacturaVenta;
        sel.NumeroRegistros = cuantos;
    }

    // The selection goes in the opening's Objeto, and a null pointer is accepted. The dialog only
    // points at the selection and does not own it, so the caller must keep the selection alive
    // until the dialog is gone.
    std::unique_ptr<TFGExportaciones> Dialogo(TQorDatosRegistrosAExportar *seleccion)
    {
        TQorApertura apertura;
        apertura.Objeto = seleccion;
        return TFormularioBase::CrearFormulario<TFGExportaciones>(&Parametros, apertura);
    }
};

// Checks the dialog's texts and defaults for a selection that allows delivery notes and sales
// invoices. It then opens two edge selections: one with only expense invoices allowed, and one
// whose destination is not allowed.
TEST_P(PantallasExportacion, ControlesYValoresIniciales)
{
    TQorDatosRegistrosAExportar sel;
    // With two destinations allowed, the combo lists both in the order checked below, and FACTURA
    // is preselected from Destino.
    sel.DestinosPermitidos.AlbaranVenta = sel.DestinosPermitidos.FacturaVenta = true;
    sel.Destino = TMD::wvMDFacturaVenta;
    sel.NumeroRegistros = 2;
    sel.Importe_A_Exportar = QStringLiteral("30,00");
    auto d = Dialogo(&sel);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Gestión de Exportaciones"));
    EXPECT_EQ(d->edNumeroRegistros->text(), QStringLiteral("2"));
    EXPECT_EQ(d->edImporteAExportar->text(), QStringLiteral("30,00"));
    EXPECT_TRUE(d->edImporteAExportar->isReadOnly());
    EXPECT_EQ(Entradas(d->cbDestinoExportacion), QStringList({"ALBARÁN", "FACTURA"}));
    EXPECT_EQ(d->cbDestinoExportacion->currentText(), QStringLiteral("FACTURA"));
    EXPECT_EQ(d->cbDestinoExportacion->GetId(), 5);
    EXPECT_EQ(Entradas(d->tipo_fecha), QStringList({"Igual al registro de origen", "Otra fecha"}));
    // The date option starts on its second entry, "Otra fecha", which keeps the date box visible.
    // Positioning on 0 picks "Igual al registro de origen" and hides the box.
    EXPECT_EQ(d->tipo_fecha->GetId(), 1);
    EXPECT_FALSE(d->fecha_registro_destino->isHidden());
    d->tipo_fecha->PosicionaEnRegistro(0);
    EXPECT_TRUE(d->fecha_registro_destino->isHidden());
    // Before a run, the progress panel and the extra controls stay hidden, and the
    // origin-information line starts unticked.
    EXPECT_TRUE(d->pnlProgresoProceso->isHidden());
    EXPECT_TRUE(d->tbAceptar->isHidden());
    EXPECT_TRUE(d->cbAgruparPorCliente->isHidden());
    EXPECT_TRUE(d->cbUnaLineaPorRegistroDeOrigen->isHidden());
    EXPECT_FALSE(d->cbLineaInformacionOrigen->isChecked());
    EXPECT_EQ(d->cbLineaInformacionOrigen->text(), QStringLiteral("Insertar linea con información del origen"));
    EXPECT_EQ(d->tbExportar->toolTip(), QStringLiteral("Iniciar proceso"));

    // Only expense invoices allowed: the one entry.
    TQorDatosRegistrosAExportar gastos;
    gastos.DestinosPermitidos.FacturaGasto = true;
    auto g = Dialogo(&gastos);
    EXPECT_EQ(Entradas(g->cbDestinoExportacion), QStringList({"FACTURA GASTO"}));
    EXPECT_EQ(g->cbDestinoExportacion->GetId(), 8);

    // No kind chosen: nothing starts.
    TQorDatosRegistrosAExportar ninguno;
    // The destination is set to a kind that is not among the allowed ones, so no entry matches and
    // the combo stays at index -1. Export then only notifies, and the data panel stays enabled for
    // another try.
    ninguno.DestinosPermitidos.FacturaVenta = true;
    ninguno.Destino = TMD::wvMDMovimientoAlmacenes;
    auto n = Dialogo(&ninguno);
    EXPECT_EQ(n->cbDestinoExportacion->currentIndex(), -1);
    n->tbExportarClick();
    EXPECT_EQ(Notificacion(n.get()), QStringLiteral("Debe seleccionar el tipo de registro de destino"));
    EXPECT_TRUE(n->pnlDatosExportacion->isEnabled());
}

// With a null selection the dialog is still built. It reports the problem, offers no destinations
// and disables its data panel, so nothing can be started.
TEST_P(PantallasExportacion, SinSeleccionAvisaYNoOfreceDestinos)
{
    auto d = Dialogo(nullptr);
    EXPECT_TRUE(Mensajes.join('\n').contains(QStringLiteral("No se ha pasado un objeto valido en la variable Object")))
        << Mensajes.join('\n').toStdString();
    EXPECT_EQ(d->cbDestinoExportacion->count(), 0);
    EXPECT_FALSE(d->pnlDatosExportacion->isEnabled());
}

// Runs two notes to sales invoices dated by the "Otra fecha" box, waits for the dialog to accept
// itself, then checks the progress and the closing summary.
TEST_P(PantallasExportacion, ConvierteYSeCierraAlTerminar)
{
    TQorDatosRegistrosAExportar sel;
    AlbaranesAFacturas(sel, 2);
    auto d = Dialogo(&sel);
    // The default option is "Otra fecha", so this date is the one read: both invoices must carry 1
    // July 2024.
    d->fecha_registro_destino->setDate(QDate(2024, 7, 1));
    d->tbExportarClick();
    // Right after the click the run is in progress, so the progress panel is shown and Salir is
    // disabled. The conversion finishes later in the event loop, which is why the next line waits.
    EXPECT_FALSE(d->pnlProgresoProceso->isHidden());
    EXPECT_FALSE(d->tbSalir->isEnabled());
    // qWaitFor spins the event loop for up to 20 s until the dialog accepts itself on completion.
    // ASSERT ends the test if that never happens, rather than checking a half-done run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(Contar(QStringLiteral("facturas WHERE fecha = '2024-07-01'")), 2);
    // The bar ends on the number of records processed, 2, and the label keeps the text of the last
    // step.
    EXPECT_EQ(d->spbProgresoExportacion->value(), 2);
    EXPECT_EQ(d->lbProcesoExportacion->text(), QStringLiteral("Procesando 2 de 2"));
    // The user is told what was made.
    TQorQuery q(Conexion());
    // Reads the codes the run made, in id order, to rebuild the expected summary line, for example
    // "Documentos generados: 2 (X, Y).".
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT codigo FROM facturas ORDER BY id")));
    QStringList codigos;
    for (q.First(); !q.Eof(); q.Next())
        codigos << q.FieldByName(QStringLiteral("codigo")).AsString();
    ASSERT_FALSE(Mensajes.isEmpty());
    EXPECT_EQ(Mensajes.last(),
              QStringLiteral("Documentos generados: %1 (%2).").arg(codigos.size()).arg(codigos.join(QStringLiteral(", "))));
}

// "Otra fecha" left with a text that is no date: while the box is shown,
// "Iniciar proceso" refuses it naming it; once "Igual al registro de origen"
// hides it, it is not read, and the documents take their origin's date.
TEST_P(PantallasExportacion, LaFechaOcultaNoSeLee)
{
    TQorDatosRegistrosAExportar sel;
    AlbaranesAFacturas(sel, 1);
    auto d = Dialogo(&sel);
    // The dialog must be shown and active so that the clicks and keys reach the date box. The
    // typed text is no valid date, because February has no 31st.
    ASSERT_TRUE(MostrarActiva(d.get()));
    EntrarEnLaFecha(d->fecha_registro_destino, TEntradaFecha::TripleClic);
    TeclearEnElFoco(QStringLiteral("31/02/2026"));
    QTest::mouseClick(d->tbExportar, Qt::LeftButton);
    // Procesar runs the pending events, so the click's handler and its notification finish before
    // the checks.
    Procesar();
    // The refusal names the field and puts the focus back in the date's line edit. The key presses
    // that follow start from there.
    EXPECT_EQ(Notificacion(d.get()), QStringLiteral("La fecha introducida no es válida (Fecha)"));
    ASSERT_EQ(QApplication::focusWidget(), d->fecha_registro_destino->lineEdit());

    // Back to the option, and the one that hides the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), d->tipo_fecha);
    QTest::keyClick(d->tipo_fecha, Qt::Key_Up);
    ASSERT_EQ(d->tipo_fecha->currentText(), QStringLiteral("Igual al registro de origen"));
    ASSERT_TRUE(d->fecha_registro_destino->isHidden());
    QTest::mouseClick(d->tbExportar, Qt::LeftButton);
    Procesar();
    EXPECT_NE(Notificacion(d.get()), QStringLiteral("La fecha introducida no es válida (Fecha)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->result() == QDialog::Accepted; }, 20000)) << Notificacion(d.get()).toStdString();
    // Only one invoice exists and it carries A1's date, 1 June 2024, so the refused text in the
    // hidden box had no effect.
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 1);
    EXPECT_EQ(Contar(QStringLiteral("facturas WHERE fecha = '2024-06-01'")), 1);
}

TEST(ResumenConversion, DiceCuantosYCualesSeHicieronYQueNo)
{
    const struct {
        QStringList codigos, errores;
        const char *esperado;
    } casos[] = {
        {{"FA/0001", "FA/0002"}, {}, "Documentos generados: 2 (FA/0001, FA/0002)."},
        {{"FA/0003"}, {"A2: no tiene líneas"}, "Documentos generados: 1 (FA/0003).\nNo se han exportado:\nA2: no tiene líneas"},
        {{}, {"A2: no tiene líneas"}, "No se ha generado ningún documento.\nNo se han exportado:\nA2: no tiene líneas"},
        // Expense invoices are numbered by hand: one made without a number is still counted.
        {{""}, {}, "Documentos generados: 1 (sin número)."},
        {{"", " "}, {}, "Documentos generados: 2 (2 sin número)."},
        {{"FG-7", ""}, {}, "Documentos generados: 2 (FG-7; 1 sin número)."},
    };
    // ResumenConversion is static and needs no database, so this is a plain TEST that runs once.
    // Codes that are empty or only spaces are counted as "sin número" rather than listed. Numbered
    // codes come first, then "; N sin número", and the errors follow under "No se han exportado:".
    for (const auto &c : casos)
        EXPECT_EQ(TFGExportaciones::ResumenConversion(c.codigos, c.errores), QString::fromUtf8(c.esperado));
}

// The delivery-note list page hands its marked notes with lines still to
// convert to the conversion dialog; a note served on two restaurant tables
// becomes one invoice on the same two tables.
TEST_P(PantallasExportacion, UnAlbaranConDosMesasSeFacturaDesdeSuListado)
{
    // Opens the delivery-note list page. FrameVisible returns the frame now shown, or null, which
    // is why the ASSERT follows.
    EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHAlbaranes")));
    TFrHAlbaranes *f = FrameVisible<TFrHAlbaranes>();
    ASSERT_NE(f, nullptr);
    // With no notes stored, export is refused before anything needs to be marked.
    f->ExportarClick();
    EXPECT_EQ(Notificacion(f), QStringLiteral("No existen registros a exportar"));

    // The notes are dated today and the day before, and the list read below must return both of
    // them.
    const QDate hoy = QDate::currentDate();
    const int conMesas = Albaran(QStringLiteral("A1"), hoy);
    const int yaFacturado = Albaran(QStringLiteral("A2"), hoy.addDays(-1));
    // Every note is marked finalizado. The second one gets exportado = 2, which the export later
    // refuses as having no lines pending.
    Ejecutar("UPDATE albaranes SET finalizado = 1");
    Ejecutar("UPDATE albaranes SET exportado = 2 WHERE id = :id", {{"id", yaFacturado}});
    // The first note is linked to two tables. The invoice made from it must copy both links with
    // their descriptions.
    Ejecutar("INSERT INTO locales_mesas (id, descripcion) VALUES (1, 'Mesa 1'), (2, 'Terraza 2')");
    for (const auto &[mesa, texto] : {std::pair{1, "Mesa 1"}, std::pair{2, "Terraza 2"}})
        Ejecutar("INSERT INTO albaranes_mesas (ref_cabecera, ref_mesa, mesa_descripcion) VALUES (:c, :m, :d)",
                 {{"c", conMesas}, {"m", mesa}, {"d", QString::fromUtf8(texto)}});
    // Re-runs the page's query so that its in-memory rows include the notes just inserted.
    f->HFacturas->EjecutaConsulta(-1);
    TQorMemTable *filas = f->HFacturas->Registros;
    ASSERT_EQ(filas->RecordCount(), 2);
    // Locate moves to the row with that id, and a click on the mark column toggles its tick. RecNo
    // counts from 1 while the grid row counts from 0, hence the -1.
    const auto marcar = [&](int id) {
        ASSERT_TRUE(filas->Locate(QStringLiteral("id"), id));
        f->dbgRegistrosCellClick(filas->RecNo() - 1, f->dsRegistros->ColumnaMarca());
    };

    // With no tick there is one refusal. Ticking only the converted note gives another, and no
    // invoice is made in either case.
    f->ExportarClick();
    EXPECT_EQ(Notificacion(f), QStringLiteral("No ha seleccionado ningún registro"));
    marcar(yaFacturado);
    f->ExportarClick();
    EXPECT_EQ(Notificacion(f), QStringLiteral("No ha seleccionado ningún registro con lineas pendientes de exportar"));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 0);

    // The reload took the marks away: both again, the converted one is skipped.
    marcar(yaFacturado);
    // The second tick here goes to the note with pending lines; the converted note is ticked again
    // as well, but is expected to be skipped.
    marcar(conMesas);
    QString destinos, registros;
    // The conversion dialog runs inside ExportarClick, so a 20 ms timer drives it. On each tick it
    // records the offered destinations and totals, picks the origin date and starts the run.
    // Requiring the data panel to be enabled means a dialog that is already converting is left
    // alone.
    QTimer conducir;
    conducir.setInterval(20);
    QObject::connect(&conducir, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFGExportaciones *>(w); d && d->isVisible() && d->pnlDatosExportacion->isEnabled()) {
                destinos = Entradas(d->cbDestinoExportacion).join(',');
                registros = d->edNumeroRegistros->text() + QLatin1Char(' ') + d->edImporteAExportar->text();
                d->tipo_fecha->PosicionaEnRegistro(0);
                d->tbExportarClick();
            }
    });
    conducir.start();
    // ExportarClick returns only once the dialog has closed, so the timer is stopped after it.
    f->ExportarClick();
    conducir.stop();
    EXPECT_EQ(destinos, QStringLiteral("FACTURA"));
    // Only the note with pending lines was handed over: one record of one unit at 12,10.
    EXPECT_EQ(registros, QStringLiteral("1 12,10"));
    ASSERT_EQ(Contar(QStringLiteral("facturas")), 1);
    TQorQuery q(Conexion());
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT id FROM facturas")));
    const int factura = q.FieldByName(QStringLiteral("id")).AsInteger();
    // The links are ordered by table id so that the list comparison does not depend on insertion
    // order.
    ASSERT_TRUE(q.EjecutaOpen(QStringLiteral("SELECT ref_mesa, mesa_descripcion FROM facturas_mesas WHERE ref_cabecera = :c "
                                             "ORDER BY ref_mesa"),
                              {{QStringLiteral("c"), factura}}));
    QStringList mesas;
    for (q.First(); !q.Eof(); q.Next())
        mesas << q.FieldByName(QStringLiteral("ref_mesa")).AsString() + QLatin1Char(' ') +
                     q.FieldByName(QStringLiteral("mesa_descripcion")).AsString();
    EXPECT_EQ(mesas, (QStringList{"1 Mesa 1", "2 Terraza 2"}));
    // Both notes now have exportado = 2: the one converted here and the one set so before the run.
    EXPECT_EQ(Contar(QStringLiteral("albaranes WHERE exportado = 2")), 2);
    // Read again: no marks left.
    ASSERT_EQ(filas->RecordCount(), 2);
    // filas is the page's own table, which was re-read after the run, so every tick must be
    // cleared.
    for (filas->First(); !filas->Eof(); filas->Next())
        EXPECT_EQ(filas->FieldByName(QStringLiteral("seleccionado")).AsInteger(), 0);
}

// Without albaranes_lineas the run fails. The dialog must show the error and become usable again.
TEST_P(PantallasExportacion, UnErrorSeMuestraYElDialogoVuelveAServir)
{
    TQorDatosRegistrosAExportar sel;
    AlbaranesAFacturas(sel, 1);
    // The table is dropped after the selection is built, so the failure happens inside the run and
    // not while the test is setting up.
    Ejecutar("DROP TABLE albaranes_lineas");
    auto d = Dialogo(&sel);
    d->tbExportarClick();
    // The data panel is enabled again once the failed run ends. The result stays 0 because the
    // dialog was neither accepted nor rejected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->pnlDatosExportacion->isEnabled(); }, 20000));
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(d->tbSalir->isEnabled());
    EXPECT_TRUE(d->pnlProgresoProceso->isHidden());
    ASSERT_FALSE(Mensajes.isEmpty());
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("Se ha producido un error en el proceso de exportación: ")))
        << Mensajes.last().toStdString();

    // Leaving asks first.
    Respuesta = QMessageBox::No;
    // Respuesta is the answer the fixture gives to the next question: No keeps the dialog open,
    // and Yes below rejects it.
    d->tbSalirClick();
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("¿Desea cancelar los cambios realizados?")));
    Respuesta = QMessageBox::Yes;
    d->tbSalirClick();
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

// Five notes give a run that the cancel right after the start can interrupt part way through.
TEST_P(PantallasExportacion, SalirTrasCancelarEsperaAlDocumentoEnCurso)
{
    // The selection is on the heap so that it can be freed only after the dialog, as the trailing
    // comment on the reset requires.
    auto sel = std::make_unique<TQorDatosRegistrosAExportar>();
    for (int i = 1; i <= 5; ++i) {
        const QString codigo = QStringLiteral("A%1").arg(i);
        sel->Anyadir(Registro(Albaran(codigo, QDate(2024, 6, i)), codigo, QDate(2024, 6, i)));
    }
    sel->DestinosPermitidos.FacturaVenta = true;
    sel->Destino = TMD::wvMDFacturaVenta;
    sel->NumeroRegistros = 5;
    auto d = Dialogo(sel.get());
    d->tbExportarClick();
    // Cancel asks first, and once it is answered Salir is usable even though a document may still
    // be in progress.
    d->tbCancelarProcesoExportacionClick();
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("¿Desea cancelar el proceso de exportación?")));
    EXPECT_TRUE(d->tbSalir->isEnabled());
    // Salir rejects the dialog. When it returns, the exporter must no longer be processing, so the
    // current document has finished.
    d->tbSalirClick();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(d->GestorExportaciones->BProcesando);
    // The dialog is destroyed before its selection.
    d.reset();
    sel.reset();   // the caller frees the set once the dialog has closed
    // Whatever was made is whole: every invoice has its line.
    const int facturas = Contar(QStringLiteral("facturas"));
    EXPECT_LE(facturas, 5);
    EXPECT_EQ(Contar(QStringLiteral("facturas_lineas")), facturas);
    EXPECT_EQ(Contar(QStringLiteral("albaranes_lineas WHERE destino = 5")), facturas);
}

// ---- automatic invoicing ----------------------------------------------------------------

class PaginaFacturacionAutomatica : public PantallasExportacion {
protected:
    // Runs the page's query-timer handler by hand, so the list is filled at once instead of after
    // the timer. If the frame is not shown this returns null, after the EXPECT has already
    // recorded the failure.
    TFrHFacturacionAutomatica *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturacionAutomatica")));
        auto *f = FrameVisible<TFrHFacturacionAutomatica>();
        if (f)
            f->tmrConsultaTimer();
        return f;
    }
};

// Checks the page's titles, columns, filters, menu and refusals, and that its texts fit at its
// design size.
TEST_P(PaginaFacturacionAutomatica, ControlesValoresInicialesYAvisos)
{
    TFrHFacturacionAutomatica *f = Abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SCaptionPagina, QStringLiteral("Facturación Automática"));
    EXPECT_EQ(f->lbTitulo->text(), QStringLiteral("Facturación automatica"));
    EXPECT_EQ(TitulosVisibles(f->dbgRegistros), QStringList({"Sel.", "Tipo", "Fecha", "Código", "Cliente", "Importe",
                                                     "Exportable", "Pendiente", "Estado"}));
    // The default "PENDIENTE" entry writes 0 and 1 into the hidden fields exportado and
    // exportado_2. The checks below show how other entries change them.
    EXPECT_EQ(Entradas(f->cbExportado), QStringList({"-TODOS-", "NO EXPORTABLE", "PENDIENTE", "PARCIAL", "SI"}));
    EXPECT_EQ(f->cbExportado->currentText(), QStringLiteral("PENDIENTE"));
    EXPECT_EQ(f->exportado->text(), QStringLiteral("0"));
    EXPECT_EQ(f->exportado_2->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->exportado->isHidden());
    EXPECT_EQ(f->ref_empresa->itemText(0), QStringLiteral("-TODAS-"));
    EXPECT_EQ(f->ref_empresa->GetId(), -1);
    for (QCheckBox *c : {f->cbMostrarAlbaranes, f->cbMostrarPresupuestos, f->cbMostrarFacturasPeriodicas, f->fecha})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(f->tbInsertarRegistro->toolTip(), QStringLiteral("Facturar"));
    QStringList menu;
    for (QAction *a : f->pmRegistros->actions())
        if (!a->isSeparator())
            menu << a->text();
    EXPECT_EQ(menu, QStringList({"Modificar", "Marcar todos", "Desmarcar todos", "Facturar", "Actualizar"}));

    f->tbInsertarRegistroClick();
    EXPECT_EQ(Notificacion(f), QStringLiteral("No existen registros a facturar"));

    // Positioning on -2 empties both fields. Positioning on 2 writes 2 into the first and empties
    // the second.
    f->cbExportado->PosicionaEnRegistro(-2);
    EXPECT_TRUE(f->exportado->text().isEmpty());
    EXPECT_TRUE(f->exportado_2->text().isEmpty());
    f->cbExportado->PosicionaEnRegistro(2);
    EXPECT_EQ(f->exportado->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->exportado_2->text().isEmpty());
    // fecha starts ticked. Clicking it unticks it and disables hastafecha.
    f->fecha->click();
    EXPECT_FALSE(f->hastafecha->isEnabled());
    // At the page's design size every control shows its whole text.
    EXPECT_EQ(TextosCortados(&Pestanyas, QSize(1000, 600), 80), QStringList());
}

// Three notes of 1, 2 and 3 units, whose nets are 12,10, 24,20 and 36,30.
TEST_P(PaginaFacturacionAutomatica, FacturarLasMarcadas)
{
    Albaran(QStringLiteral("A1"), QDate(2024, 6, 1), 1);
    Albaran(QStringLiteral("A2"), QDate(2024, 6, 2), 2);
    Albaran(QStringLiteral("A3"), QDate(2024, 6, 3), 3);
    TFrHFacturacionAutomatica *f = Abrir();
    ASSERT_NE(f, nullptr);
    TQorMemTable *filas = f->HFacturacionAutomatica->Registros;
    // All three notes are pending, so the default "PENDIENTE" filter shows them all.
    ASSERT_EQ(filas->RecordCount(), 3);

    f->tbInsertarRegistroClick();
    EXPECT_EQ(Notificacion(f), QStringLiteral("No ha seleccionado ningún registro"));

    // "Sel." toggles; twice leaves it unticked; another column does nothing.
    const int sel = f->dsRegistros->ColumnaMarca();
    f->dbgRegistrosCellClick(0, sel);
    f->dbgRegistrosCellClick(1, sel);
    f->dbgRegistrosCellClick(2, sel);
    f->dbgRegistrosCellClick(2, sel);
    f->dbgRegistrosCellClick(2, sel + 1);

    // The timer drives the modal conversion dialog in the same way as on the delivery-note list
    // page.
    QString destinos, registros;
    QTimer conducir;
    conducir.setInterval(20);
    QObject::connect(&conducir, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFGExportaciones *>(w); d && d->isVisible() && d->pnlDatosExportacion->isEnabled()) {
                destinos = Entradas(d->cbDestinoExportacion).join(',');
                registros = d->edNumeroRegistros->text() + QLatin1Char(' ') + d->edImporteAExportar->text();
                d->tipo_fecha->PosicionaEnRegistro(0);
                d->tbExportarClick();
            }
    });
    conducir.start();
    f->tbInsertarRegistroClick();
    conducir.stop();
    EXPECT_EQ(destinos, QStringLiteral("FACTURA"));
    EXPECT_EQ(registros, QStringLiteral("2 60,50"));   // newest first: A3 and A2
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 2);
    // The list was read again: the converted delivery notes left the
    // "PENDIENTE" view and the tick of the rest is gone.
    ASSERT_EQ(filas->RecordCount(), 1);
    // Only A1 is left. It was never ticked, and it shows no tick after the list is re-read.
    filas->First();
    EXPECT_EQ(filas->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("A1"));
    EXPECT_EQ(filas->FieldByName(QStringLiteral("seleccionado")).AsInteger(), 0);
}

}  // namespace

// Runs every TEST_P of each fixture once with each of the two drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(PantallasExportacion);
INSTANCIAR_CON_AMBOS_DRIVERS(PaginaFacturacionAutomatica);
