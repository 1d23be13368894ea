// Typing into a document edit page: half-typed amounts in the lines and in
// the discount and retention boxes leave the document as it was; a line is
// inserted at the cursor and entered cell by cell with Tab, without Qt
// complaining about the grid's editors; the document's refusals are told as
// messages, never as faults.

#include "PantallasDocumentosDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorGMaestroDetalle.h"
#include "QorMemTable.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "uGFacturas.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Half-typed numbers: a lone sign, a lone comma, a trailing or doubled sign, and a comma with
// digits on only one side. The tests feed each one to every numeric cell and box, and expect each
// to be refused by name and to leave the document unchanged.
const QStringList kNumerosAMedias{QStringLiteral("-"),   QStringLiteral(","),  QStringLiteral("1-"),
                                  QStringLiteral("--5"), QStringLiteral(",5"), QStringLiteral("5,")};

// Collects every text Qt logs while GuardarAviso is installed. It has to be a global because a
// QtMessageHandler is a plain function pointer and cannot carry context.
QStringList gAvisosQt;
// Ignores the message type and context, so debug output, warnings and criticals all land together
// in gAvisosQt.
void GuardarAviso(QtMsgType, const QMessageLogContext &, const QString &texto) { gAvisosQt << texto; }

class EntradaDocumento : public PruebaPantallasDocumentos {
protected:
    TFGFacturas *Abrir() { return PruebaPantallasDocumentos::Abrir<TFGFacturas>("FGFacturas"); }

    // Inserts a new customer on each call and picks it on the header by its name.
    void ElegirCliente(TFGFacturas *pagina)
    {
        ElegirTercero(pagina, InsertarCliente(QStringLiteral("Casa Pepe")), QStringLiteral("Casa Pepe"));
    }

    // Uses the line table's own column index as the grid model's column, so a column name reaches
    // the same cell in both.
    static QModelIndex Celda(TFGFacturas *pagina, int fila, const char *columna)
    {
        return pagina->PanelLineas->dbgLineas->model()->index(
            fila, pagina->GMaestroDetalle->Datos().Lineas->IndiceColumna(QString::fromLatin1(columna)));
    }

    // Writes through setData with EditRole, as an editor commit would. An ASSERT that fails here
    // returns only from this helper, so the calling test goes on. The discount defaults to "0".
    static void Linea(TFGFacturas *pagina, int fila, const QString &descripcion, const char *cantidad,
                      const char *precio, const char *iva, const char *dto = "0")
    {
        QAbstractItemModel *m = pagina->PanelLineas->dbgLineas->model();
        ASSERT_TRUE(m->setData(Celda(pagina, fila, "descripcion"), descripcion, Qt::EditRole));
        ASSERT_TRUE(m->setData(Celda(pagina, fila, "cantidad"), QString::fromLatin1(cantidad), Qt::EditRole));
        ASSERT_TRUE(m->setData(Celda(pagina, fila, "importe_unidad"), QString::fromLatin1(precio), Qt::EditRole));
        ASSERT_TRUE(m->setData(Celda(pagina, fila, "porcentaje_impuesto"), QString::fromLatin1(iva), Qt::EditRole));
        ASSERT_TRUE(m->setData(Celda(pagina, fila, "descuento"), QString::fromLatin1(dto), Qt::EditRole));
    }

    // What the document holds that a typed amount could change.
    static QStringList Estado(TFGFacturas *pagina)
    {
        const TQorDatosMaestroDetalle &d = pagina->GMaestroDetalle->Datos();
        // The header amounts are taken as the strings the document holds, so formatting changes
        // count too.
        QStringList estado{d.SImporte_Bruto.SValor,        d.SImporte_Neto.SValor,      d.SPorcentaje_Descuento.SValor,
                           d.SImporte_Descuento.SValor,    d.SPorcentaje_Retencion.SValor,
                           d.SImporte_Retencion.SValor};
        TQorMemTable *lineas = d.Lineas;
        // Walks the line table from First, which moves its cursor. Every field of every line goes
        // into one flat list, so a change anywhere shows in the comparison.
        for (lineas->First(); !lineas->Eof(); lineas->Next())
            for (const char *c : {"cantidad", "importe_unidad", "porcentaje_impuesto", "descuento", "importe_base"})
                estado << lineas->FieldByName(QString::fromLatin1(c)).AsString();
        return estado;
    }

    // One key click per character, re-reading Foco() each time. The first key opens the grid's
    // editor and focus moves into it, so the later keys must go to the editor.
    static void Teclear(const QString &texto)
    {
        for (const QChar c : texto)
            QTest::keyClicks(Foco(), QString(c));
    }
};

TEST_P(EntradaDocumento, UnImporteAMedioTeclearNoCambiaElDocumentoNiCierraLaPagina)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirCliente(pagina);
    pagina->PanelLineas->InsertarLinea->trigger();
    Linea(pagina, 0, QStringLiteral("Menú del día"), "2", "10,50", "10", "5");
    pagina->PestanyaCabecera->descuento->click();
    pagina->PestanyaCabecera->porcentaje_descuento->setText(QStringLiteral("10"));
    // setText does not emit editingFinished, so it is emitted by hand to make the page take the
    // value.
    emit pagina->PestanyaCabecera->porcentaje_descuento->editingFinished();
    pagina->PestanyaCabecera->retencion->click();
    pagina->PestanyaCabecera->porcentaje_retencion->setText(QStringLiteral("15"));
    emit pagina->PestanyaCabecera->porcentaje_retencion->editingFinished();
    // The stored percentage comes back with two decimals, "15" becoming "15,00".
    ASSERT_EQ(pagina->GMaestroDetalle->Datos().SPorcentaje_Retencion.SValor, QStringLiteral("15,00"));

    // Into the cells, through the grid's own editors.
    QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
    // Taken once. Every half-typed value in every cell must leave exactly this state.
    const QStringList antes = Estado(pagina);
    for (const char *columna : {"cantidad", "importe_unidad", "porcentaje_impuesto", "descuento"}) {
        for (const QString &texto : kNumerosAMedias) {
            SCOPED_TRACE(std::string(columna) + " <- " + texto.toStdString());
            const QModelIndex celda = Celda(pagina, 0, columna);
            QAbstractItemDelegate *delegado = pagina->PanelLineas->dbgLineas->itemDelegateForIndex(celda);
            // The editor comes from the cell's own delegate, so it is the same kind of widget the
            // grid would open. The unique_ptr destroys it after each round, which also removes it
            // from the viewport.
            std::unique_ptr<QWidget> editor(
                delegado->createEditor(pagina->PanelLineas->dbgLineas->viewport(), QStyleOptionViewItem(), celda));
            ASSERT_TRUE(editor);
            // Some cells open a combo box and the others a line edit; the text goes into whichever
            // one this is.
            if (auto *combo = qobject_cast<QComboBox *>(editor.get()))
                combo->setEditText(texto);
            else
                qobject_cast<QLineEdit *>(editor.get())->setText(texto);
            // Clears the strip first so the message checked below belongs to this round and not to
            // the previous one.
            pagina->OcultarNotificacion();
            EXPECT_NO_THROW(delegado->setModelData(editor.get(), modelo, celda));
            Procesar();   // the grid tells its refusal once the commit is over
            // The QPointer turns null if the page closed, which a refused value must never cause.
            ASSERT_TRUE(pagina);
            EXPECT_EQ(Estado(pagina), antes);
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
        }
    }

    // Into the discount and retention boxes (the discount by percentage, then by amount).
    const auto cajas = [&](QLineEdit *caja) {
        const QStringList antesCaja = Estado(pagina);
        // The box's text before the bad input; after each refusal the box must show it again.
        const QString mostrado = caja->text();
        for (const QString &texto : kNumerosAMedias) {
            SCOPED_TRACE(caja->objectName().toStdString() + " <- " + texto.toStdString());
            pagina->OcultarNotificacion();
            caja->setText(texto);
            EXPECT_NO_THROW(emit caja->editingFinished());
            ASSERT_TRUE(pagina);
            EXPECT_EQ(Estado(pagina), antesCaja);
            EXPECT_EQ(caja->text(), mostrado);   // the document's value again
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("'%1' no es un valor numérico válido").arg(texto));
        }
    };
    cajas(pagina->PestanyaCabecera->porcentaje_descuento);
    cajas(pagina->PestanyaCabecera->porcentaje_retencion);
    // Switches the discount type to its second entry so the amount box is the one in use. It is
    // switched back to the first entry before saving, so that the stored discount is the 10
    // percent.
    pagina->PestanyaCabecera->tipo_descuento->PosicionaEnRegistro(1);
    cajas(pagina->PestanyaCabecera->importe_descuento);
    // Refusals went only to the strip; no message reached the Mensajes list.
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();

    // The good values are what is saved.
    pagina->PestanyaCabecera->tipo_descuento->PosicionaEnRegistro(0);
    pagina->tbAceptar->click();
    Procesar();
    // Accepting saves and closes the page, so the QPointer must now be null.
    ASSERT_FALSE(pagina) << Mensajes.join(QLatin1Char('|')).toStdString();
    const QVariantMap fila{{QStringLiteral("id"), Devuelto.IdRegistro}};
    // 10,00 and 15,00 show that none of the half-typed texts replaced the good values.
    EXPECT_EQ(Valor(QStringLiteral("porcentaje_descuento AS v FROM facturas WHERE id = :id"), fila), QStringLiteral("10,00"));
    EXPECT_EQ(Valor(QStringLiteral("porcentaje_retencion AS v FROM facturas WHERE id = :id"), fila), QStringLiteral("15,00"));
    EXPECT_EQ(Valor(QStringLiteral("cantidad AS v FROM facturas_lineas WHERE ref_cabecera = :id"), fila),
              QStringLiteral("2,00"));
}

TEST_P(EntradaDocumento, InsertarPoneLaLineaEnElCursorYTabRecorreLasCeldasSinQuejasDeQt)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    EnPantalla();
    gAvisosQt.clear();
    // Installed after the page is open, so only what the typing logs is kept. The scope guard
    // restores the previous handler even when an ASSERT returns early.
    const QtMessageHandler anterior = qInstallMessageHandler(GuardarAviso);
    const auto restaurar = qScopeGuard([anterior] { qInstallMessageHandler(anterior); });

    QTableView *grid = pagina->PanelLineas->dbgLineas;
    QStringList recorrido;   // the cells Tab went through on the first line
    const QStringList celdas{QStringLiteral("descripcion"), QStringLiteral("cantidad"), QStringLiteral("importe_unidad"),
                             QStringLiteral("porcentaje_impuesto"), QStringLiteral("descuento")};
    const QStringList valores{QStringLiteral("Caja de vino"), QStringLiteral("3"), QStringLiteral("12,5"),
                              QStringLiteral("21"), QStringLiteral("0")};
    // Three lines, each inserted with Insert at the cursor and typed cell by cell.
    for (int n = 0; n < 3; ++n) {
        grid->setFocus();
        QTest::keyClick(Foco(), Qt::Key_Insert);
        Procesar();
        ASSERT_EQ(grid->model()->rowCount(), n + 1);
        ASSERT_EQ(pagina->PanelLineas->Columna(grid->currentIndex().column()), QStringLiteral("codigo"));
        ASSERT_TRUE(grid->hasFocus());
        const int fila = grid->currentIndex().row();
        // Leaves the code empty, so no article is looked up and the typed values stand.
        QTest::keyClick(Foco(), Qt::Key_Tab);   // the code stays empty
        for (int i = 0; i < celdas.size(); ++i) {
            if (n == 0)
                recorrido << pagina->PanelLineas->Columna(grid->currentIndex().column());
            // The description gets n appended to tell the lines apart. Each line's base is 3 ×
            // 12,5 = 37,50; the rate of 21 is not part of the base.
            Teclear(i == 0 ? valores.at(0) + QString::number(n) : valores.at(i));
            QTest::keyClick(Foco(), Qt::Key_Tab);
            Procesar();
        }
        // After the last Tab the cursor rests on importe_base, which becomes the sixth entry of
        // the route.
        if (n == 0)
            recorrido << pagina->PanelLineas->Columna(grid->currentIndex().column());
        EXPECT_EQ(grid->model()->data(Celda(pagina, fila, "descripcion")).toString(),
                  valores.at(0) + QString::number(n));
        EXPECT_EQ(grid->model()->data(Celda(pagina, fila, "importe_base")).toString(), QStringLiteral("37,50"));
    }
    EXPECT_EQ(recorrido, (QStringList{"descripcion", "cantidad", "importe_unidad", "porcentaje_impuesto", "descuento",
                                      "importe_base"}));
    // Three lines of 37,50 each make a gross total of 112,50.
    EXPECT_EQ(pagina->PanelLineas->EdImporte_Bruto->text(), QStringLiteral("112,50"));

    // With the cursor on the second line, the blank line takes its place.
    const QString segunda = grid->model()->data(Celda(pagina, 1, "descripcion")).toString();
    // Places the cursor on the second line, in a column other than the code, to show that Insert
    // still moves the cursor to the code cell.
    grid->setCurrentIndex(Celda(pagina, 1, "cantidad"));
    grid->setFocus();
    QTest::keyClick(Foco(), Qt::Key_Insert);
    Procesar();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(pagina->PanelLineas->Columna(grid->currentIndex().column()), QStringLiteral("codigo"));
    // The blank line now sits at row 1 and the former second line has moved down to row 2, making
    // four rows.
    EXPECT_TRUE(grid->model()->data(Celda(pagina, 1, "descripcion")).toString().isEmpty());
    EXPECT_EQ(grid->model()->data(Celda(pagina, 2, "descripcion")).toString(), segunda);
    EXPECT_TRUE(grid->hasFocus());

    // Only Qt messages mentioning closeEditor count; anything else Qt logs is ignored.
    const QStringList quejas = gAvisosQt.filter(QStringLiteral("closeEditor"));
    EXPECT_TRUE(quejas.isEmpty()) << quejas.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EntradaDocumento, LosRechazosDelDocumentoSonMensajesNoFallos)
{
    QPointer<TFGFacturas> pagina = Abrir();
    ASSERT_TRUE(pagina);
    ElegirCliente(pagina);

    // Diners that are no number: the header check says so in the strip.
    pagina->PestanyaCabecera->comensales->clear();
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_TRUE(pagina);
    // The save stops at the header check and the page stays open. The message quotes the empty
    // text and names the field.
    EXPECT_EQ(Notificacion(pagina), QStringLiteral("'' no es un número entero válido (comensales)"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
    // A valid number again, so the next save gets past the header check and reaches the rate rule.
    pagina->PestanyaCabecera->comensales->setText(QStringLiteral("2"));

    // Two general rates on one invoice: the document refuses the save.
    pagina->PestanyaCabecera->fecha->setDate(QDate(2009, 5, 4));
    pagina->PanelLineas->InsertarLinea->trigger();
    Linea(pagina, 0, QStringLiteral("Vino"), "1", "10", "16");
    pagina->PanelLineas->InsertarLinea->trigger();
    // The line just inserted is the current record. RecNo is 1-based, so its grid row is RecNo() -
    // 1.
    Linea(pagina, pagina->GMaestroDetalle->Datos().Lineas->RecNo() - 1, QStringLiteral("Cava"), "1", "10", "21");
    pagina->tbAceptar->click();
    Procesar();
    ASSERT_TRUE(pagina);
    // Exactly one message about mixed rates and no error dialog. The invoices table still has zero
    // rows, so nothing was saved.
    ASSERT_EQ(Mensajes.size(), 1);
    EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("ha mezclado varios porcentajes"))) << Mensajes.first().toStdString();
    EXPECT_TRUE(DialogosError.isEmpty()) << DialogosError.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("count(*) AS v FROM facturas")), QStringLiteral("0"));
}

} // namespace

// Runs each TEST_P above once for every parameter the macro supplies.
INSTANCIAR_CON_AMBOS_DRIVERS(EntradaDocumento);
