// The receipt dialog and the mark-as-paid dialog: texts, defaults, the
// actions and their refusals.

#include "EntradaFechaDePrueba.h"
#include "PantallasConversionDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorDatosProvision.h"
#include "QorDialogoMensaje.h"
#include "QorFrameListado.h"
#include "QorHMaestroDetalle.h"
#include "QorMemTable.h"
#include "TeclasEncoladas.h"
#include "uFGRecibos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using TMD = TQorTipoMaestroDetalle;

// Builds saved documents through the master-detail class and opens the receipt dialog on them,
// optionally with a provision.
class DialogosRecibos : public PruebaPantallasConversion {
protected:
    // A saved document of `cantidad` units at 10,00 + 21 %.
    std::unique_ptr<TQorGMaestroDetalle> Documento(TMD tipo, int cantidad, const QString &codigo = QString())
    {
        // The document is built and saved with one object, then reloaded by its id into a second
        // object that is returned, so the dialog sees it as stored. The first object is dropped on
        // return.
        auto doc = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, tipo);
        doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 3));
        doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        // A purchase invoice takes a supplier and manual numbering, so the caller gives its code.
        // The other kinds take customer 10 and get a code when saved.
        if (tipo == TMD::wvMDFacturaCompra) {
            doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Proveedor, 20);
            doc->AsignarValor(&TQorDatosMaestroDetalle::INumeracion_Manual, 1);
        } else {
            doc->AsignarValor(&TQorDatosMaestroDetalle::IRef_Cliente, 10);
        }
        if (!codigo.isEmpty())
            doc->AsignarValor(&TQorDatosMaestroDetalle::SCodigo, codigo);
        // There is one line of cantidad units. Two units give 20,00 plus 21 %, which is 24,20, the
        // amount the tests below expect.
        TQorMemTable &t = *doc->Datos().Lineas;
        t.Append();
        t.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("ART"));
        t.FieldByName(QStringLiteral("cantidad")).SetAsString(QString::number(cantidad));
        t.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10,00"));
        t.FieldByName(QStringLiteral("porcentaje_impuesto")).SetAsString(QStringLiteral("21,00"));
        t.Post();
        // EXPECT rather than ASSERT because this helper returns a value. A failed save is reported
        // with the document's errors.
        EXPECT_TRUE(doc->GuardarRegistro()) << doc->Errores.join(' ').toStdString();
        auto cargado = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, tipo);
        cargado->CargarRegistro(doc->IId.IValor);
        cargado->AsignarValor(&TQorDatosMaestroDetalle::IRef_Forma_Pago, 2);   // as the edit screen holds it
        return cargado;
    }

    // Objeto carries the document. Objeto2 carries an optional provision whose date and amount
    // fill in the receipt.
    std::unique_ptr<TFGRecibos> Recibos(QObject *doc, QObject *provision = nullptr)
    {
        TQorApertura apertura;
        apertura.Objeto = doc;
        apertura.Objeto2 = provision;
        return TFormularioBase::CrearFormulario<TFGRecibos>(&Parametros, apertura);
    }
};

// For each kind, the payer label, the name and the concept change, while all three amounts stay at
// 24,20 for two units.
TEST_P(DialogosRecibos, TextosDelDocumento)
{
    struct Caso {
        TMD tipo;
        const char *codigo, *pagador, *nombre, *concepto;
    };
    const Caso casos[] = {
        {TMD::wvMDFacturaVenta, "", "Pagador", "Ana Pérez", "Cobro de Factura Nº "},
        {TMD::wvMDAlbaranVenta, "", "Pagador", "Ana Pérez", "Cobro de Albarán Nº "},
        {TMD::wvMDFacturaCompra, "FG-77", "Cobrador", "Suministros Sur", "Pago de Factura Gasto Nº FG-77"},
    };
    for (const Caso &c : casos) {
        auto doc = Documento(c.tipo, 2, QString::fromLatin1(c.codigo));
        auto d = Recibos(doc.get());
        SCOPED_TRACE(c.concepto);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Gestión de Recibos"));
        EXPECT_EQ(d->edCodigo->text(), doc->Datos().SCodigo.SValor);
        EXPECT_EQ(d->lbPagador->text(), QString::fromUtf8(c.pagador));
        EXPECT_EQ(d->edNombrePagador->text(), QString::fromUtf8(c.nombre));
        EXPECT_EQ(d->edImporte->text(), QStringLiteral("24,20"));
        EXPECT_EQ(d->edImportePendiente->text(), QStringLiteral("24,20"));
        EXPECT_EQ(d->Importe_recibo->text(), QStringLiteral("24,20"));
        // When the caller gives no code, the concept ends with the code assigned on saving. The
        // purchase invoice's concept already holds the code it was given.
        EXPECT_EQ(d->Concepto->toPlainText(), QString::fromUtf8(c.concepto) + (c.codigo[0] ? QString() : doc->Datos().SCodigo.SValor));
        EXPECT_EQ(d->ref_forma_pago->itemText(0), QStringLiteral("-SIN ASIGNAR-"));
        EXPECT_EQ(d->ref_forma_pago->GetId(), 2);
        EXPECT_TRUE(d->edCodigo->isReadOnly());
    }
    // A sales invoice saved without a code gets one that starts with F.
    auto factura = Documento(TMD::wvMDFacturaVenta, 1);
    EXPECT_TRUE(factura->Datos().SCodigo.SValor.startsWith(QLatin1Char('F')));
}

TEST_P(DialogosRecibos, DesdeUnaProvisionYElImporteTecleado)
{
    auto doc = Documento(TMD::wvMDFacturaVenta, 2);
    TQorDatosProvision provision;
    provision.Fecha = QDate(2024, 7, 3);
    provision.Importe = QStringLiteral("12,10");
    auto d = Recibos(doc.get(), &provision);
    EXPECT_EQ(d->fecha->date(), QDate(2024, 7, 3));
    EXPECT_EQ(d->Importe_recibo->text(), QStringLiteral("12,10"));

    d->Importe_recibo->clear();
    // A typed point is shown as a comma while typing. Leaving the box formats the amount with two
    // decimals.
    QTest::keyClicks(d->Importe_recibo, QStringLiteral("12.5"));
    EXPECT_EQ(d->Importe_recibo->text(), QStringLiteral("12,5"));
    d->Importe_reciboExit();
    EXPECT_EQ(d->Importe_recibo->text(), QStringLiteral("12,50"));
}

TEST_P(DialogosRecibos, AceptarYSusRechazos)
{
    auto doc = Documento(TMD::wvMDFacturaVenta, 2);
    {
        // A receipt dated before the document is refused.
        auto d = Recibos(doc.get());
        // 1 June 2024 is before the document's 3 June 2024, so the receipt is refused and the
        // dialog stays open.
        d->fecha->setDate(QDate(2024, 6, 1));
        d->tbAceptarClick();
        EXPECT_EQ(d->result(), 0);
        EXPECT_EQ(Notificacion(d.get()), QStringLiteral("La fecha del recibo no puede ser inferior a la del registro"));
    }
    auto d = Recibos(doc.get());
    // 30,00 is more than the 24,20 pending, so it is refused and no receipt is added to the
    // document.
    d->Importe_recibo->setText(QStringLiteral("30,00"));
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(Notificacion(d.get()), QStringLiteral("El importe del recibo no puede ser mayor que el importe pendiente de cobro"));
    EXPECT_EQ(doc->Datos().Recibos->RecordCount(), 0);

    // 20,00 is within the pending amount. The receipt added to the document keeps the typed number
    // and the id of the chosen payment form, and it is marked cobrado.
    d->Importe_recibo->setText(QStringLiteral("20,00"));
    d->Numero_Documento->setText(QStringLiteral("TR-1"));
    d->ref_forma_pago->PosicionaEnRegistro(1);
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_EQ(doc->Datos().Recibos->RecordCount(), 1);
    TQorMemTable &r = *doc->Datos().Recibos;
    EXPECT_EQ(r.FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("20,00"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("numero_documento")).AsString(), QStringLiteral("TR-1"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("ref_tipo_pago")).AsInteger(), 1);
    EXPECT_EQ(r.FieldByName(QStringLiteral("ref_usuario")).AsInteger(), 3);
    EXPECT_EQ(r.FieldByName(QStringLiteral("cobrado")).AsInteger(), 1);

    // A new dialog on the same document. Salir with No keeps it open.
    Respuesta = QMessageBox::No;
    auto otro = Recibos(doc.get());
    otro->tbSalirClick();
    EXPECT_EQ(otro->result(), 0);
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("¿Desea cancelar los cambios realizados?")));
}

// The dialog opened on a document it loads itself (from a list), which
// another station has open meanwhile: the receipt is refused as the
// document page refuses its save, in the information dialog, never as an
// error with its offer to send a report; nothing is stored.
TEST_P(DialogosRecibos, ElDocumentoPropioAbiertoEnOtroPuestoSeRehusaSinError)
{
    // Adds a second user, who opens the same invoice on a connection of their own so that the
    // invoice is held open by another station.
    Ejecutar("INSERT INTO usuarios (id, usuario) VALUES (4, 'LUIS')");
    const int id = Documento(TMD::wvMDFacturaVenta, 2)->IId.IValor;
    std::unique_ptr<TQorConnection> conexionLuis(NuevaConexion());
    TQorParametros contextoLuis;
    contextoLuis.Conexion = conexionLuis.get();
    contextoLuis.DatosDB.Driver = EsMySQL() ? QStringLiteral("MySQL") : QStringLiteral("SQLite");
    contextoLuis.idUsuario = 4;
    contextoLuis.idEmpresa = 2;
    contextoLuis.SuperUsuario = true;
    // Loading the invoice as that user keeps it open on their connection while the dialog runs.
    TQorGMaestroDetalle deLuis(nullptr, &contextoLuis, TMD::wvMDFacturaVenta);
    deLuis.CargarRegistro(id);

    // Opening by IdRegistro and type makes the dialog load the document itself instead of
    // receiving an object.
    TQorApertura apertura;
    apertura.IdRegistro = id;
    apertura.TipoMaestroDetalle = TMD::wvMDFacturaVenta;
    auto d = TFormularioBase::CrearFormulario<TFGRecibos>(&Parametros, apertura);
    // Messages from opening the dialog are cleared, so the size check counts only the refusal.
    Mensajes.clear();
    d->Importe_recibo->setText(QStringLiteral("10,00"));
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), 0);
    // No error dialog may appear. The refusal must be the single information message below, and no
    // receipt row may be stored.
    EXPECT_EQ(DialogosError, QStringList());
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes.first().startsWith(QStringLiteral("No es posible guardar el registro"))) << Mensajes.first().toStdString();
    EXPECT_EQ(ContarFilas(QStringLiteral("facturas_recibos")), 0);
}

// The receipt's date as a user corrects it, every way in (but Tab) and every
// kind of text: digits alone replace the part picked (the whole date when all
// of it was selected, or when a click right of the text or on a separator
// picked none: a day), a date with separators or a paste is the whole date;
// "Aceptar" stores the receipt on the date read; a text that is no date is
// refused by every click, naming "Fecha", and no receipt is made on the date
// the box had.
TEST_P(DialogosRecibos, LaFechaTecleadaEsLaDelReciboOSeRehusa)
{
    // Loops over every way into the box and every text case. ParteQueElige gives the part of the
    // date that each way selects, and that part decides how the text is shown and read.
    for (TEntradaFecha entrada : kTodasLasEntradas) {
        // The box before the date is "Concepto", where Tab is typed as text.
        if (entrada == TEntradaFecha::Tab)
            continue;
        const TParteFecha parte = ParteQueElige(entrada);
        for (const TTextoFecha &caso : kTextosFecha) {
            SCOPED_TRACE(std::string(NombreEntrada(entrada)) + " " + caso.nombre);
            auto doc = Documento(TMD::wvMDFacturaVenta, 2);
            // A receipt is never dated before its document: one of long ago takes them all.
            doc->AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2001, 1, 1));
            // Each case uses a fresh document and dialog, so no receipt from an earlier case is
            // counted.
            auto d = Recibos(doc.get());
            // The box starts on a known date, so Mostrado and Leida can work out the expected text
            // and date from it.
            d->fecha->setDate(kFechaDeLaCajaDePrueba);
            ASSERT_TRUE(MostrarActiva(d.get()));
            EntrarEnLaFecha(d->fecha, entrada);
            ASSERT_EQ(QApplication::focusWidget(), d->fecha->lineEdit());
            // Pasted texts go in whole, while typed ones go in key by key. This matters because
            // digits alone replace only the selected part.
            if (caso.pegado)
                PegarEnElFoco(QString::fromLatin1(caso.texto));
            else
                TeclearEnElFoco(QString::fromLatin1(caso.texto));
            EXPECT_EQ(d->fecha->text(), caso.Mostrado(parte));
            QTest::mouseClick(d->tbAceptar, Qt::LeftButton);
            Procesar();
            const QDate leida = caso.Leida(parte);
            // A readable text is accepted, and the one receipt carries the date that was read.
            if (leida.isValid()) {
                EXPECT_EQ(d->result(), int(QDialog::Accepted)) << Notificacion(d.get()).toStdString();
                ASSERT_EQ(doc->Datos().Recibos->RecordCount(), 1);
                EXPECT_EQ(doc->Datos().Recibos->FieldByName(QStringLiteral("fecha")).AsDate(), leida);
                continue;
            }
            // An unreadable text is refused twice in a row with the same message. The text and
            // focus are kept, and no receipt is made on the date the box had before.
            for (int vez = 1; vez <= 2; ++vez) {
                SCOPED_TRACE(vez);
                EXPECT_EQ(d->result(), 0);
                EXPECT_EQ(Notificacion(d.get()), QStringLiteral("La fecha introducida no es válida (Fecha)"));
                EXPECT_EQ(d->fecha->text(), caso.Mostrado(parte));
                EXPECT_EQ(QApplication::focusWidget(), d->fecha->lineEdit());
                EXPECT_EQ(doc->Datos().Recibos->RecordCount(), 0);
                QTest::mouseClick(d->tbAceptar, Qt::LeftButton);
                Procesar();
            }
        }
    }
}

// The receipt's box is wide, its text in its first few characters: a click
// in its middle is on no part, and "27" is the 27th of the box's month,
// never the year 2027.
TEST_P(DialogosRecibos, UnClicEnMedioDeLaCajaAnchaNoEligeElAnyo)
{
    // "27" alone and the full date "3/1/27" are each typed after a click in the middle of the box.
    for (const char *texto : {"27", "3/1/27"}) {
        SCOPED_TRACE(texto);
        auto doc = Documento(TMD::wvMDFacturaVenta, 2);
        auto d = Recibos(doc.get());
        d->fecha->setDate(QDate(2026, 12, 15));
        ASSERT_TRUE(MostrarActiva(d.get()));
        QLineEdit *edicion = d->fecha->lineEdit();
        // The assert requires the middle of the edit to lie past the end of the text. The click
        // then leaves the cursor at the end and selects no part.
        const QPoint medio(edicion->width() / 2, edicion->height() / 2);
        ASSERT_EQ(edicion->cursorPositionAt(medio), edicion->text().size()) << "the box is no wider than its text";
        QTest::mouseClick(edicion, Qt::LeftButton, {}, medio);
        TeclearEnElFoco(QString::fromLatin1(texto));
        EXPECT_EQ(d->fecha->text(), QString::fromLatin1(texto));
        QTest::mouseClick(d->tbAceptar, Qt::LeftButton);
        Procesar();
        EXPECT_EQ(d->result(), int(QDialog::Accepted)) << Notificacion(d.get()).toStdString();
        ASSERT_EQ(doc->Datos().Recibos->RecordCount(), 1);
        // "27" replaces only the day of 15 December 2026, giving 27 December 2026. "3/1/27" is day
        // 3, month 1 of 2027.
        EXPECT_EQ(doc->Datos().Recibos->FieldByName(QStringLiteral("fecha")).AsDate(),
                  texto == std::string("27") ? QDate(2026, 12, 27) : QDate(2027, 1, 3));
    }
}

// The user's keys: an amount and Enter accepts the receipt with it; Escape
// is "Salir" with its question, and "No" keeps the dialog and the text.
TEST_P(DialogosRecibos, UnImporteEIntroAceptaYEscapePreguntaAntesDeSalir)
{
    // "7,5" replaces the selected amount, Return accepts, and the receipt stores the amount
    // formatted as 7,50.
    auto doc = Documento(TMD::wvMDFacturaVenta, 2);
    {
        auto d = Recibos(doc.get());
        ASSERT_TRUE(MostrarEnPantalla(d.get()));
        d->Importe_recibo->setFocus();
        d->Importe_recibo->selectAll();
        QTest::keyClicks(d->Importe_recibo, QStringLiteral("7,5"));
        PulsarTecla(d.get(), Qt::Key_Return);
        EXPECT_EQ(d->result(), int(QDialog::Accepted)) << Notificacion(d.get()).toStdString();
        ASSERT_EQ(doc->Datos().Recibos->RecordCount(), 1);
        EXPECT_EQ(doc->Datos().Recibos->FieldByName(QStringLiteral("importe")).AsString(), QStringLiteral("7,50"));
    }
    // Escape asks before leaving. No keeps the dialog visible with the typed concept, and Yes
    // hides and rejects it. The receipt count stays at the 1 from the first dialog.
    auto d = Recibos(doc.get());
    ASSERT_TRUE(MostrarEnPantalla(d.get()));
    d->Concepto->setFocus();
    QTest::keyClicks(d->Concepto, QStringLiteral("Entrega"));
    Respuesta = QMessageBox::No;
    PulsarTecla(d.get(), Qt::Key_Escape);
    EXPECT_EQ(Mensajes.last(), QStringLiteral("¿Desea cancelar los cambios realizados?"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(d->Concepto->toPlainText().contains(QStringLiteral("Entrega")));
    Respuesta = QMessageBox::Yes;
    PulsarTecla(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), int(QDialog::Rejected));
    EXPECT_EQ(doc->Datos().Recibos->RecordCount(), 1);
}

// With no document the dialog disables Aceptar and reports why.
TEST_P(DialogosRecibos, SinDocumentoNoSePuedeAceptar)
{
    auto d = Recibos(nullptr);
    EXPECT_FALSE(d->tbAceptar->isEnabled());
    EXPECT_TRUE(Mensajes.join('\n').contains(QStringLiteral("No se ha indicado el documento del recibo")));
}

// ---- mark as paid --------------------------------------------------------------------

class DialogoCobros : public DialogosRecibos {
protected:
    // Builds three sales invoices of 1, 2 and 3 units (12,10, 24,20 and 36,30) and pays the second
    // in full. It then reads a sales-invoice list that must show all three.
    void SetUp() override
    {
        DialogosRecibos::SetUp();
        // If the base setup skipped or failed there is nothing to build on, so SetUp stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int cantidad : {1, 2, 3})
            ids_ << Documento(TMD::wvMDFacturaVenta, cantidad)->IId.IValor;
        // The second one is already paid in full.
        auto pagada = std::make_unique<TQorGMaestroDetalle>(nullptr, &Parametros, TMD::wvMDFacturaVenta);
        pagada->CargarRegistro(ids_.at(1));
        // A collected receipt of 24,20, the second invoice's whole net, so that invoice has
        // nothing pending.
        TQorDatosRecibo r;
        r.Fecha = QDateTime(QDate(2024, 6, 3), QTime(0, 0));
        r.Importe = QStringLiteral("24,20");
        r.Cobrado = 1;
        ASSERT_TRUE(pagada->InsertaModificaRecibo(r)) << pagada->Mensajes.join(' ').toStdString();
        ASSERT_TRUE(pagada->GuardarRegistro()) << pagada->Errores.join(' ').toStdString();
        pagada.reset();
        // The upper date bound of 2030 keeps all three June 2024 invoices inside the list's
        // filter.
        frame_.AsignarFecha(QStringLiteral("hastafecha"), QDate(2030, 1, 1), false);
        lista_ = std::make_unique<TQorHistoricoMaestroDetalle>(nullptr, &Parametros, TMD::wvMDFacturaVenta, &frame_);
        lista_->EjecutaConsulta(-1);
        ASSERT_EQ(lista_->Registros->RecordCount(), 3);
    }
    void TearDown() override
    {
        lista_.reset();
        // The question dialog is detached from Parametros before it is destroyed, so Parametros is
        // not left pointing at a deleted dialog.
        Parametros.MensajesDLG = nullptr;
        pregunta_.reset();
        DialogosRecibos::TearDown();
    }
    // From here on the questions come in the program's own question dialog,
    // run in its own modal loop as in the program (the test answers it with
    // keys); any other message is only noted.
    TQorDialogoMensaje *UsarPreguntaPropia()
    {
        // The program's own question dialog is registered in Parametros. The responder runs that
        // dialog's modal loop for real and notes every other dialog's text, closing it with Ok.
        pregunta_.reset(TQorDialogoMensaje::CrearMensajeDLGBase());
        Parametros.MensajesDLG = pregunta_.get();
        AsignarRespondedorDialogos([this](QDialog &dialogo) {
            if (&dialogo == pregunta_.get()) {
                dialogo.exec();
                return;
            }
            Mensajes << TextoDe(dialogo);
            dialogo.done(QMessageBox::Ok);
        });
        return pregunta_.get();
    }
    // The dialog works over the list's records, which hold the three invoices read in SetUp.
    std::unique_ptr<TFGCobros> Cobros()
    {
        TQorApertura apertura;
        apertura.Objeto = lista_.get();
        apertura.TipoMaestroDetalle = TMD::wvMDFacturaVenta;
        return TFormularioBase::CrearFormulario<TFGCobros>(&Parametros, apertura);
    }
    // Lists stored receipts as "index amount", where the index is the invoice's position in ids_
    // (0 to 2). An unknown invoice would show as -1.
    QStringList Recibos()
    {
        TQorQuery q(Conexion());
        QStringList r;
        if (q.EjecutaOpen(QStringLiteral("SELECT ref_cabecera, importe FROM facturas_recibos ORDER BY ref_cabecera")))
            for (q.First(); !q.Eof(); q.Next())
                r << QStringLiteral("%1 %2")
                         .arg(ids_.indexOf(q.FieldByName(QStringLiteral("ref_cabecera")).AsInteger()))
                         .arg(q.FieldByName(QStringLiteral("importe")).AsString());
        return r;
    }

    // ids_ holds the three invoice ids in creation order, which Recibos relies on for its indices.
    QList<int> ids_;
    TQorValoresFrameListado frame_;
    std::unique_ptr<TQorHistoricoMaestroDetalle> lista_;
    std::unique_ptr<TQorDialogoMensaje> pregunta_;
};

TEST_P(DialogoCobros, TotalesYAcciones)
{
    // The totals are 12,10 + 24,20 + 36,30 = 72,60, with 24,20 paid and 72,60 − 24,20 = 48,40
    // pending.
    auto d = Cobros();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Gestión de pagos"));
    EXPECT_EQ(d->edTotalRegistros->text(), QStringLiteral("3"));
    EXPECT_EQ(d->edTotalImporte->text(), QStringLiteral("72,60"));
    EXPECT_EQ(d->edTotalImportePagado->text(), QStringLiteral("24,20"));
    EXPECT_EQ(d->edTotalPendiente->text(), QStringLiteral("48,40"));
    EXPECT_EQ(d->cbAccionPago->currentText(), QStringLiteral("-SELECCIONAR-"));
    EXPECT_EQ(d->ref_forma_pago->currentText(), QStringLiteral("-SIN ASIGNAR-"));
    EXPECT_TRUE(d->pnlDetallesPago->isHidden());
    // Entry 1 shows the payment details and entry 0 hides them.
    d->cbAccionPago->PosicionaEnRegistro(1);
    EXPECT_FALSE(d->pnlDetallesPago->isHidden());
    d->cbAccionPago->PosicionaEnRegistro(0);
    EXPECT_TRUE(d->pnlDetallesPago->isHidden());

    // With no action chosen the dialog refuses, and the stored receipts stay as they were.
    d->cbAccionPago->PosicionaEnRegistro(-1);
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(Notificacion(d.get()), QStringLiteral("Debe de seleccionar una accion a realizar"));
    EXPECT_EQ(Recibos(), QStringList({"1 24,20"}));
}

// Two nets of 9.999.999.999.999,99 add up to 19.999.999.999.999,98: a double
// written with its 15 figures gave 20.000.000.000.000,00.
TEST_P(DialogoCobros, LosTotalesDeImportesDeTreceCifrasSonExactos)
{
    EjecutarSentencia(QStringLiteral("UPDATE facturas SET importe_neto = '9.999.999.999.999,99', importe_cobrado = '0,00'"
                                     " WHERE id IN (%1, %2)")
                          .arg(ids_.at(0))
                          .arg(ids_.at(2)));
    // The paid invoice is deleted, so the list holds only the two large nets.
    EjecutarSentencia(QStringLiteral("DELETE FROM facturas WHERE id = %1").arg(ids_.at(1)));
    lista_->EjecutaConsulta(-1);
    ASSERT_EQ(lista_->Registros->RecordCount(), 2);
    auto d = Cobros();
    EXPECT_EQ(d->edTotalRegistros->text(), QStringLiteral("2"));
    EXPECT_EQ(d->edTotalImporte->text(), QStringLiteral("19.999.999.999.999,98"));
    EXPECT_EQ(d->edTotalImportePagado->text(), QStringLiteral("0,00"));
    EXPECT_EQ(d->edTotalPendiente->text(), QStringLiteral("19.999.999.999.999,98"));
}

// Each pending invoice gets a receipt of exactly its pending amount: 12,10 for the first and 36,30
// for the third. The paid one gets a summary line instead, so 2 of 3 are updated.
TEST_P(DialogoCobros, MarcarComoPagadasDaASusPendientesExactamente)
{
    auto d = Cobros();
    d->cbAccionPago->PosicionaEnRegistro(1);
    d->Concepto->setPlainText(QStringLiteral("Remesa junio"));
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Recibos(), QStringList({"0 12,10", "1 24,20", "2 36,30"}));
    // Only the two new receipts carry the typed concept. The existing receipt of the paid invoice
    // keeps its own.
    EXPECT_EQ(Contar(QStringLiteral("facturas_recibos WHERE concepto = 'Remesa junio'")), 2);
    ASSERT_EQ(d->Resumen.size(), 3);
    EXPECT_EQ(d->Resumen.filter(QStringLiteral("no tenía importe pendiente")).size(), 1);
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("Documentos actualizados: 2 de 3")));
}

TEST_P(DialogoCobros, UnPagoRechazadoNoSeGuardaYSeDice)
{
    auto d = Cobros();
    d->cbAccionPago->PosicionaEnRegistro(1);
    // 1 January 2024 is before the invoices, so both unpaid invoices are refused and named in the
    // summary, and nothing is stored.
    d->fecha->setDate(QDate(2024, 1, 1));   // before the invoices: refused
    d->tbAceptarClick();
    EXPECT_EQ(Recibos(), QStringList({"1 24,20"}));
    EXPECT_EQ(d->Resumen.filter(QStringLiteral("La fecha del recibo no puede ser inferior a la del registro")).size(), 2);
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("Documentos actualizados: 0 de 3")));
}

// The unmark question answered No changes nothing. Answered Yes, every receipt of the listed
// invoices is removed, including the one stored in SetUp.
TEST_P(DialogoCobros, DesmarcarPreguntaYQuitaTodosLosCobros)
{
    auto d = Cobros();
    d->cbAccionPago->PosicionaEnRegistro(0);
    Respuesta = QMessageBox::No;
    d->tbAceptarClick();
    EXPECT_TRUE(Mensajes.last().contains(QStringLiteral("Se eliminarán todos los cobros vinculados a los registros selecionados")));
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(Recibos(), QStringList({"1 24,20"}));
    Respuesta = QMessageBox::Yes;
    d->tbAceptarClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(Recibos().isEmpty());
}

// The question of "DESMARCAR" answered from the keyboard, with the program's
// own question dialog: Tab to "No" and Enter keeps every receipt, and the
// next question opens on "Sí" again.
TEST_P(DialogoCobros, DesmarcarConTabulacionANoEIntroNoBorraNada)
{
    // Switches to the real question dialog, so the Tab and Enter keys are handled by its own
    // buttons.
    TQorDialogoMensaje *pregunta = UsarPreguntaPropia();
    auto d = Cobros();
    ASSERT_TRUE(MostrarEnPantalla(d.get()));
    d->cbAccionPago->PosicionaEnRegistro(0);
    QStringList focos;
    // contestar queues, on the question dialog, a task that runs once its modal loop starts. The
    // task notes the focused button and presses the keys. If the dialog is still open afterwards
    // it is closed with 0, so the test cannot hang. The keys are captured by value because the
    // task runs later.
    const auto contestar = [&](QList<Qt::Key> teclas) {
        QTimer::singleShot(0, pregunta, [&, teclas] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pregunta));
            focos << BotonConFoco(pregunta);
            for (Qt::Key tecla : teclas)
                PulsarTecla(pregunta, tecla);
            if (pregunta->isVisible())   // a key that answered nothing
                pregunta->done(0);
        });
    };
    // Return on the action combo triggers Aceptar, which asks the question. Tab moves to No and
    // Return answers it, so the dialog stays open with the receipts intact.
    d->cbAccionPago->setFocus();
    contestar({Qt::Key_Tab, Qt::Key_Return});
    PulsarTecla(d.get(), Qt::Key_Return);
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Recibos(), QStringList({"1 24,20"}));

    // Return alone answers the default button. Both questions opened with focus on Sí, so this
    // time the receipts are removed.
    contestar({Qt::Key_Return});
    PulsarTecla(d.get(), Qt::Key_Return);
    EXPECT_EQ(focos, (QStringList{QStringLiteral("Sí"), QStringLiteral("Sí")}));
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_TRUE(Recibos().isEmpty());
}

// "DESMARCAR COMO PAGADAS" and Enter, Enter as fast as a cashier types,
// through the keyboard's queue: the first accepts and asks; the second,
// queued with the first or pressed just as the question came up, answers
// nothing. The program's question stays open on "Sí" and the stored
// receipts are kept until the user, having seen it, answers "No".
TEST_P(DialogoCobros, UnIntroDeMasNoContestaLaPreguntaDeDesmarcarYLosCobrosSeQuedan)
{
    // The second Enter is tried two ways: queued together with the first, and pressed just as the
    // question appears.
    TQorDialogoMensaje *pregunta = UsarPreguntaPropia();
    for (const auto segundo : {TeclasEncoladas::SegundoIntro::ALaVez, TeclasEncoladas::SegundoIntro::AlAparecer}) {
        SCOPED_TRACE(TeclasEncoladas::Nombre(segundo));
        auto d = Cobros();
        ASSERT_TRUE(MostrarEnPantalla(d.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        d->cbAccionPago->PosicionaEnRegistro(0);
        d->cbAccionPago->setFocus();
        bool abierta = false;
        QString foco;
        QStringList recibosConLaPregunta;
        // The callback runs while the question is up. It captures whether the question is visible,
        // which button has focus and the receipts stored at that moment.
        ASSERT_TRUE(TeclasEncoladas::IntroDobleAnteUnaPregunta(pregunta, segundo, [&] {
            abierta = pregunta->isVisible();
            foco = BotonConFoco(pregunta);
            recibosConLaPregunta = Recibos();
        }));
        // Procesar lets any remaining queued key be handled before the checks. The receipts must
        // still be there and the dialog still open with result 0.
        Procesar();
        EXPECT_TRUE(abierta);
        EXPECT_EQ(foco, QStringLiteral("Sí"));
        EXPECT_EQ(recibosConLaPregunta, QStringList({"1 24,20"}));
        EXPECT_EQ(Recibos(), QStringList({"1 24,20"}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->result(), 0);
    }
}

}  // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(DialogosRecibos);
INSTANCIAR_CON_AMBOS_DRIVERS(DialogoCobros);
