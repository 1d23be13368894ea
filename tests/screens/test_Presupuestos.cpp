// The quote screens: a quote made, authorised and converted in two steps
// through the pages a user works with; the list's filters, its hand-over to
// the conversion dialog, and its print types.

#include "EntradaFechaDePrueba.h"
#include "PantallasDocumentosDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorDatosExportacion.h"
#include "QorGMaestroDetalle.h"
#include "QorHFacturacionAutomatica.h"
#include "QorHMaestroDetalle.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "QorModeloHistoricoDocumentos.h"
#include "QorPanelLineasDocumento.h"
#include "QorPestanyaCabeceraDocumento.h"
#include "QorPestanyaCobrosDocumento.h"
#include "uFGExportaciones.h"
#include "uFrHFacturacionAutomatica.h"
#include "uFrHPresupuestos.h"
#include "uGPresupuestos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QGroupBox>

namespace {

// Collects the combo's item texts in display order, so a test can compare the offered choices with
// an expected list; an empty combo gives an empty list.
QStringList Textos(const QComboBox *combo)
{
    QStringList textos;
    for (int i = 0; i < combo->count(); ++i)
        textos << combo->itemText(i);
    return textos;
}

// Walks the list's loaded rows from first to Eof, reading one column as text in the list's order.
// The table's cursor is left at Eof, so a caller that needs a current row must position it again.
QStringList ColumnaPresupuestos(TFrHPresupuestos *lista, const char *columna)
{
    QStringList valores;
    TQorMemTable *t = lista->HFacturas->Registros;
    for (t->First(); !t->Eof(); t->Next())
        valores << t->FieldByName(QString::fromLatin1(columna)).AsString();
    return valores;
}

// What the conversion dialog was handed (a stand-in that only notes it).
struct EntregaConversion {
    QStringList Registros;   // "id tipo_registro desc_tipo_registro"
    bool Factura = false, Albaran = false;
    TQorTipoMaestroDetalle Destino = TQorTipoMaestroDetalle::wvMDPresupuesto;
    int Veces = 0;
    static EntregaConversion &Ultima()
    {
        static EntregaConversion e;
        return e;
    }
};

class TFGExportacionesDePrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    void InicializaForm() override
    {
        auto &e = EntregaConversion::Ultima();
        // Counted before the type check, so any opening shows here; a test can prove with Veces ==
        // 0 that no dialog opened.
        ++e.Veces;
        // Rows and destinations are noted only when the opening object is the export data; with
        // any other object only Veces changes.
        if (auto *s = qobject_cast<TQorDatosRegistrosAExportar *>(Apertura.Objeto)) {
            TQorMemTable *t = s->ListaRegistros.get();
            for (t->First(); !t->Eof(); t->Next())
                e.Registros << QStringLiteral("%1 %2 %3")
                                   .arg(t->FieldByName(QStringLiteral("id")).AsInteger())
                                   .arg(t->FieldByName(QStringLiteral("tipo_registro")).AsInteger())
                                   .arg(t->FieldByName(QStringLiteral("desc_tipo_registro")).AsString());
            // The two allowed destinations are noted together with the destination the list
            // proposes, so a test can check both the offer and the default.
            e.Factura = s->DestinosPermitidos.FacturaVenta;
            e.Albaran = s->DestinosPermitidos.AlbaranVenta;
            e.Destino = s->Destino;
        }
        // Posted with zero delay: the accept runs from the event loop once the dialog is running,
        // not while it is still initialising.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class Presupuestos : public PruebaPantallasDocumentos {
protected:
    void SetUp() override
    {
        PruebaPantallasDocumentos::SetUp();
        // A skipped or already failed base setup leaves nothing to build on, so no client is
        // inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        Cliente = InsertarCliente(QStringLiteral("Ana Pérez"));
        ComoSuperUsuario();
        EntregaConversion::Ultima() = {};
    }

    TFrHPresupuestos *AbrirLista()
    {
        // EXPECT rather than ASSERT so that the frame lookup still runs; it may return null, and
        // callers assert on that.
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHPresupuestos")));
        return FrameVisible<TFrHPresupuestos>();
    }

    // Inserts a quote straight into the table, without the screens, for company 2 and the test's
    // client, dated diasAtras days back. The list shows newest first, so in ListaTitulosYFiltros
    // the codes with 5, 4, 3 and 2 days back read P-X, P-NO, P-SI, P-PEN. Returns the new row's
    // id.
    int Presupuesto(const QString &codigo, int autorizado, int finalizado, int exportado, int diasAtras = 1)
    {
        TQorQuery q(Conexion());
        q.Campos.AddInteger(QStringLiteral("ref_empresa"), 2);
        q.Campos.AddInteger(QStringLiteral("ref_cliente"), Cliente);
        q.Campos.AddString(QStringLiteral("cliente_nombre"), QStringLiteral("Ana Pérez"));
        q.Campos.AddString(QStringLiteral("codigo"), codigo);
        q.Campos.AddDate(QStringLiteral("fecha"), QDate::currentDate().addDays(-diasAtras));
        q.Campos.AddInteger(QStringLiteral("autorizado"), autorizado);
        q.Campos.AddInteger(QStringLiteral("finalizado"), finalizado);
        q.Campos.AddInteger(QStringLiteral("exportado"), exportado);
        // Amounts are given as text with a decimal comma, the format the screens show.
        q.Campos.AddString(QStringLiteral("importe_neto"), QStringLiteral("12,10"));
        q.Campos.AddString(QStringLiteral("importe_pendiente_exportar"), QStringLiteral("12,10"));
        return q.EjecutaInsert(QStringLiteral("presupuestos"));
    }

    // A line typed into the grid: 1 x 10,00 at 21 %; returns its "Exp." cell.
    static QModelIndex LineaTecleada(TFGPresupuestos *pagina, const QString &descripcion)
    {
        // The grid's own "insert line" action adds the row, as a user would, before its cells are
        // typed.
        pagina->PanelLineas->InsertarLinea->trigger();
        QAbstractItemModel *modelo = pagina->PanelLineas->dbgLineas->model();
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        // RecNo is 1-based and the grid's model rows are 0-based: the new line, record 3, is model
        // row 2.
        const int fila = lineas->RecNo() - 1;
        const auto celda = [&](const char *columna) {
            return modelo->index(fila, lineas->IndiceColumna(QString::fromLatin1(columna)));
        };
        // Each value goes through the grid's model with EditRole, the path a typed cell takes,
        // rather than through the table's fields.
        EXPECT_TRUE(modelo->setData(celda("descripcion"), descripcion, Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("cantidad"), QStringLiteral("1"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("importe_unidad"), QStringLiteral("10"), Qt::EditRole));
        EXPECT_TRUE(modelo->setData(celda("porcentaje_impuesto"), QStringLiteral("21"), Qt::EditRole));
        return celda("facturar");
    }

    // Clicks "Exp." until the line's mark is the one wanted.
    static void MarcarExp(TFGPresupuestos *pagina, const QString &descripcion, int marca)
    {
        TQorMemTable *lineas = pagina->GMaestroDetalle->Datos().Lineas;
        ASSERT_TRUE(lineas->Locate(QStringLiteral("descripcion"), descripcion));
        const QModelIndex exp = pagina->PanelLineas->dbgLineas->model()->index(
            lineas->RecNo() - 1, lineas->IndiceColumna(QStringLiteral("facturar")));
        if (lineas->FieldByName(QStringLiteral("facturar")).AsInteger() != marca)
            emit pagina->PanelLineas->dbgLineas->clicked(exp);
        // Located again before reading, so the check reads the named line whatever record the
        // click left current.
        ASSERT_TRUE(lineas->Locate(QStringLiteral("descripcion"), descripcion));
        EXPECT_EQ(lineas->FieldByName(QStringLiteral("facturar")).AsInteger(), marca) << descripcion.toStdString();
    }

    // Marks the list's only row and converts it through the real dialog into `destino`.
    QString Convertir(TFrHPresupuestos *lista, const QString &destino)
    {
        // Reloads the list and expects exactly one row, so row 0 is the quote to convert.
        lista->HFacturas->EjecutaConsulta(-1);
        EXPECT_EQ(lista->HFacturas->Registros->RecordCount(), 1);
        lista->dbgRegistrosCellClick(0, lista->dsRegistros->ColumnaMarca());
        QString visto;
        // acExportar blocks in the modal dialog until it closes, so the dialog is driven from this
        // 20 ms timer, which runs inside the dialog's event loop.
        QTimer conducir;
        conducir.setInterval(20);
        QObject::connect(&conducir, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TFGExportaciones *>(w); d && d->isVisible() && d->pnlDatosExportacion->isEnabled()) {
                    // Records the offered destinations, then '>' and the one proposed, e.g.
                    // "ALBARÁN,FACTURA>FACTURA".
                    visto = Textos(d->cbDestinoExportacion).join(',') + QLatin1Char('>') + d->cbDestinoExportacion->currentText();
                    d->cbDestinoExportacion->PosicionaEnRegistro(destino);
                    // Date type 0 is chosen before exporting, so every conversion is made with the
                    // same date choice.
                    d->tipo_fecha->PosicionaEnRegistro(0);
                    d->tbExportarClick();
                }
        });
        conducir.start();
        lista->acExportar->trigger();
        // Stopped once the dialog has closed and trigger has returned, so later ticks cannot reach
        // another dialog.
        conducir.stop();
        return visto;
    }

    // -1 until SetUp inserts the client.
    int Cliente = -1;
};

// Made, authorised and converted as a user would: two lines into a delivery
// note, the third, ticked afterwards, into an invoice.
TEST_P(Presupuestos, SeHaceSeAutorizaYSeConvierteEnAlbaranYFactura)
{
    // The new quote is started from the list, as a user would, so the page opens in its own tab.
    TFrHPresupuestos *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    lista->tbInsertarRegistro->click();
    TFGPresupuestos *pagina = FrameVisible<TFGPresupuestos>();
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("G. Presupuestos"));
    EXPECT_EQ(pagina->pgcCabeceraMaestroDetalle->tabText(0), QStringLiteral("Datos Presupuesto "));
    EXPECT_EQ(pagina->PestanyaCabecera->lbCodigo->text(), QStringLiteral("Nº Presupuesto"));
    // The collections tab is hidden for a quote.
    EXPECT_FALSE(pagina->pgcCabeceraMaestroDetalle->isTabVisible(
        pagina->pgcCabeceraMaestroDetalle->indexOf(pagina->PestanyaCobros)));
    // A quote keeps no retention nor diners: gbRetencion holds the authorisation.
    EXPECT_TRUE(pagina->PestanyaCabecera->gbRetencion->isAncestorOf(pagina->autorizado));
    EXPECT_TRUE(pagina->PestanyaCabecera->retencion->isHidden());
    EXPECT_FALSE(pagina->PestanyaCabecera->porcentaje_retencion->isVisibleTo(pagina));
    EXPECT_TRUE(pagina->PestanyaCabecera->comensales->isHidden());
    EXPECT_EQ(Textos(pagina->autorizado), (QStringList{"Pendiente", "SI", "NO"}));
    // A new quote starts as "Pendiente" (id 0), which hides both dates.
    EXPECT_EQ(pagina->autorizado->GetId(), 0);
    EXPECT_TRUE(pagina->fecha_autorizacion->isHidden());
    EXPECT_TRUE(pagina->fecha_fin->isHidden());

    ElegirTercero(pagina, Cliente, QStringLiteral("Ana Pérez"));
    // Three lines typed through the grid, each 1 x 10,00 at 21 %.
    for (const char *d : {"Uno", "Dos", "Tres"})
        LineaTecleada(pagina, QString::fromLatin1(d));
    // "Uno" and "Dos" are marked to convert and "Tres" is not, so the first conversion carries two
    // lines.
    MarcarExp(pagina, QStringLiteral("Uno"), 1);
    MarcarExp(pagina, QStringLiteral("Dos"), 1);
    MarcarExp(pagina, QStringLiteral("Tres"), 0);

    // A decision on a pending quote is dated today; "Pendiente" hides the date.
    const QDate hoy = QDate::currentDate();
    // A stale date set first shows that choosing "SI" (id 1) on a pending quote replaces it with
    // today rather than keeping it.
    pagina->fecha_autorizacion->setDate(QDate(2020, 1, 1));
    pagina->autorizado->PosicionaEnRegistro(1);
    EXPECT_EQ(pagina->fecha_autorizacion->date(), hoy);
    EXPECT_FALSE(pagina->fecha_autorizacion->isHidden());
    pagina->autorizado->PosicionaEnRegistro(0);
    EXPECT_TRUE(pagina->fecha_autorizacion->isHidden());
    pagina->autorizado->PosicionaEnRegistro(1);
    // Saved with "SI", so the stored quote carries today's authorisation date.
    pagina->tbAceptar->click();
    Procesar();
    // ASSERT: without the row, the checks that follow have nothing to read; the page's messages
    // explain a failed save.
    ASSERT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM presupuestos")), QStringLiteral("1")) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("autorizado AS v FROM presupuestos")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM presupuestos WHERE fecha_autorizacion = :h"), {{"h", hoy}}),
              QStringLiteral("1"));
    // Only the two marked lines are stored with facturar = 1.
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM presupuestos_lineas WHERE facturar = 1")), QStringLiteral("2"));

    // Two lines into a delivery note; invoice is proposed, the note offered.
    lista = FrameVisible<TFrHPresupuestos>();
    ASSERT_NE(lista, nullptr);
    // The dialog offers delivery note and invoice and proposes invoice; the delivery note is
    // chosen.
    EXPECT_EQ(Convertir(lista, QStringLiteral("ALBARÁN")), QStringLiteral("ALBARÁN,FACTURA>FACTURA"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM albaranes")), QStringLiteral("1")) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM albaranes_lineas WHERE codigo IS NULL OR codigo <> '###'")),
              QStringLiteral("2"));
    // Every line marked "Exp." went: converted, until another line is marked.
    EXPECT_EQ(Valor(QStringLiteral("exportado AS v FROM presupuestos")), QStringLiteral("2"));

    // Reopened: the stored authorisation keeps its date; the third line is ticked.
    lista->HFacturas->Registros->First();
    lista->ModificarClick();
    pagina = FrameVisible<TFGPresupuestos>();
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->autorizado->GetId(), 1);
    EXPECT_FALSE(pagina->fecha_autorizacion->isHidden());
    // With an authorisation already stored, changing the decision to -1 leaves the date the user
    // set (2020-01-01) untouched, unlike a pending quote.
    pagina->fecha_autorizacion->setDate(QDate(2020, 1, 1));
    pagina->autorizado->PosicionaEnRegistro(-1);
    EXPECT_EQ(pagina->fecha_autorizacion->date(), QDate(2020, 1, 1));
    pagina->autorizado->PosicionaEnRegistro(1);
    pagina->fecha_autorizacion->setDate(hoy);
    // Marking "Tres" leaves a line to convert again, so the stored state drops from 2 to 1.
    MarcarExp(pagina, QStringLiteral("Tres"), 1);
    pagina->tbAceptar->click();
    Procesar();
    EXPECT_EQ(Valor(QStringLiteral("exportado AS v FROM presupuestos")), QStringLiteral("1"));

    lista = FrameVisible<TFrHPresupuestos>();
    ASSERT_NE(lista, nullptr);
    // Only "Tres" is marked now, so the invoice gets that one line, and the quote is back to 2.
    Convertir(lista, QStringLiteral("FACTURA"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM facturas")), QStringLiteral("1")) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("descripcion AS v FROM facturas_lineas WHERE codigo <> '###' OR codigo IS NULL")),
              QStringLiteral("Tres"));
    EXPECT_EQ(Valor(QStringLiteral("exportado AS v FROM presupuestos")), QStringLiteral("2"));
}

// The closing date is read only while "Finalizado" is ticked: a text that is
// no date then refuses the save, naming "Finalizado" and taking the focus to
// it; unticked (hidden), it is not read and the quote stores today.
TEST_P(Presupuestos, LaFechaDeFinalizadoSeNombraAlRehusarYQuitadaNoSeLee)
{
    TFrHPresupuestos *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    lista->tbInsertarRegistro->click();
    QPointer<TFGPresupuestos> pagina = FrameVisible<TFGPresupuestos>();
    ASSERT_TRUE(pagina);
    ElegirTercero(pagina, Cliente, QStringLiteral("Ana Pérez"));
    LineaTecleada(pagina, QStringLiteral("Uno"));
    // The page is put on the screen so that focus and typed keys reach the date box.
    EnPantalla();
    pagina->finalizado->click();
    ASSERT_FALSE(pagina->fecha_fin->isHidden());
    EntrarEnLaFecha(pagina->fecha_fin, TEntradaFecha::CtrlA);
    // 31 February is no date; the box is then left by moving focus to the description.
    TeclearEnElFoco(QStringLiteral("31/02/2026"));
    pagina->PestanyaCabecera->descripcion_cabecera->setFocus();
    // The helper presses "Aceptar" and checks the refusal names "Finalizado", takes the focus to
    // the date and stores no quote.
    AceptarRechazaLaFecha(pagina.data(), pagina->fecha_fin, QStringLiteral("Finalizado"), QStringLiteral("presupuestos"));
    ASSERT_TRUE(pagina);
    // Unticking hides the closing date; the bad text is then not read and the save goes through.
    pagina->finalizado->click();
    EXPECT_TRUE(pagina->fecha_fin->isHidden());
    QTest::mouseClick(pagina->tbAceptar, Qt::LeftButton);
    Procesar();
    // Deletions posted by the page's close are run now, so the page is gone before the table is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM presupuestos")), QStringLiteral("1"))
        << Notificacion(pagina).toStdString();
    EXPECT_EQ(Valor(QStringLiteral("finalizado AS v FROM presupuestos")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("COUNT(*) AS v FROM presupuestos WHERE fecha_fin = :h"), {{"h", QDate::currentDate()}}),
              QStringLiteral("1"));
}

TEST_P(Presupuestos, ListaTitulosYFiltros)
{
    // Authorisation 0 pending, 1 "SI", -1 "NO"; conversion state -1, 0, 1 and 2 give each filter
    // row something to keep and something to drop.
    Presupuesto(QStringLiteral("P-PEN"), 0, 0, 0, 5);
    Presupuesto(QStringLiteral("P-SI"), 1, 1, 1, 4);
    Presupuesto(QStringLiteral("P-NO"), -1, 0, 2, 3);
    Presupuesto(QStringLiteral("P-X"), 1, 0, -1, 2);
    TFrHPresupuestos *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Presupuestos"));
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de presupuestos"));
    EXPECT_EQ(lista->tbImprimePresupuesto->text(), QStringLiteral("Presupuesto"));
    // Quotes have no collection state, so that filter and the payments action are hidden.
    EXPECT_TRUE(lista->cbCobrado->isHidden());
    EXPECT_FALSE(lista->acGestionPagos->isVisible());
    QStringList menu;
    // Separators and hidden actions are left out, so the list compares only what the menu offers.
    for (QAction *a : lista->popListado->actions())
        if (!a->isSeparator() && a->isVisible())
            menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Insertar", "Modificar", "Duplicar", "Eliminar", "Desbloquear", "Marcar todos", "Desmarcar todos",
                                 "Exportar", "Imprimir", "Actualizar"}));
    EXPECT_EQ(Textos(lista->autorizado), (QStringList{"-TODOS-", "PENDIENTE", "SI", "NO"}));
    EXPECT_EQ(Textos(lista->finalizado), (QStringList{"-TODOS-", "SI", "NO"}));
    EXPECT_EQ(Textos(lista->cbExportado), (QStringList{"-TODOS-", "NO EXPORTABLE", "PENDIENTE", "PARCIAL", "SI"}));
    EXPECT_EQ(ColumnaPresupuestos(lista, "codigo"), (QStringList{"P-X", "P-NO", "P-SI", "P-PEN"}));

    // Authorisation and closed state narrow the loaded rows.
    const struct {
        TQorComboBox *combo;
        int id;
        QStringList filas;
    } casos[] = {{lista->autorizado, 0, {"P-PEN"}},
                 {lista->autorizado, 1, {"P-X", "P-SI"}},
                 {lista->autorizado, -1, {"P-NO"}},
                 {lista->autorizado, -2, {"P-X", "P-NO", "P-SI", "P-PEN"}},
                 {lista->finalizado, 1, {"P-SI"}},
                 {lista->finalizado, 0, {"P-X", "P-NO", "P-PEN"}},
                 {lista->finalizado, -1, {"P-X", "P-NO", "P-SI", "P-PEN"}}};
    for (const auto &c : casos) {
        c.combo->PosicionaEnRegistro(c.id);
        // These combos do not raise the query flag; the query timer's slot is then called directly
        // instead of waiting for the timer.
        EXPECT_FALSE(lista->EjecutaConsulta) << c.id;
        lista->tmrConsultaTimer();
        EXPECT_EQ(ColumnaPresupuestos(lista, "codigo"), c.filas) << c.combo->objectName().toStdString() << ' ' << c.id;
    }

    // "PENDIENTE" in the conversion state lists the partly converted too, by the query.
    lista->cbExportado->PosicionaEnRegistro(0);
    EXPECT_TRUE(lista->EjecutaConsulta);
    lista->tmrConsultaTimer();
    EXPECT_EQ(ColumnaPresupuestos(lista, "codigo"), (QStringList{"P-SI", "P-PEN"}));

    // "Quitar filtros" keeps the company and puts the rest back on their first item.
    lista->autorizado->PosicionaEnRegistro(1);
    lista->ref_empresa->PosicionaEnRegistro(2);
    lista->tmrConsultaTimer();
    lista->tbQuitarFiltrosClick();
    EXPECT_EQ(lista->ref_empresa->GetId(), 2);
    EXPECT_EQ(lista->cbExportado->currentText(), QStringLiteral("-TODOS-"));
    EXPECT_TRUE(lista->exportado->text().isEmpty());
    EXPECT_EQ(lista->autorizado->currentText(), QStringLiteral("-TODOS-"));
    // All four rows are back once the filters are removed.
    EXPECT_EQ(ColumnaPresupuestos(lista, "codigo").size(), 4);
}

TEST_P(Presupuestos, LaConversionRecibeLosPendientesComoPresupuestos)
{
    RegistrarFormulario<TFGExportacionesDePrueba>(QStringLiteral("FGExportaciones"));
    const int pendiente = Presupuesto(QStringLiteral("P1"), 1, 0, 0, 3);
    const int parcial = Presupuesto(QStringLiteral("P2"), 1, 0, 1, 2);
    const int convertido = Presupuesto(QStringLiteral("P3"), 1, 0, 2, 1);
    TFrHPresupuestos *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    TQorMemTable *filas = lista->HFacturas->Registros;
    // Marks a row by clicking its mark cell at the row the id is located on, RecNo being 1-based.
    const auto marcar = [&](int id) {
        ASSERT_TRUE(filas->Locate(QStringLiteral("id"), id));
        lista->dbgRegistrosCellClick(filas->RecNo() - 1, lista->dsRegistros->ColumnaMarca());
    };
    // With only the fully converted quote marked, the list refuses with a notice and opens no
    // dialog.
    marcar(convertido);
    lista->ExportarClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No ha seleccionado ningún registro con lineas pendientes de exportar"));
    EXPECT_EQ(EntregaConversion::Ultima().Veces, 0);

    // With all three marked, only the pending and the partly converted quotes reach the dialog.
    for (int id : {pendiente, parcial, convertido})
        marcar(id);
    lista->ExportarClick();
    const EntregaConversion &e = EntregaConversion::Ultima();
    EXPECT_EQ(e.Veces, 1);
    QStringList registros = e.Registros;
    // Sorted, so the check does not depend on the order the rows were handed in.
    registros.sort();
    EXPECT_EQ(registros, (QStringList{QStringLiteral("%1 2 PERSUPUESTOS").arg(pendiente),
                                      QStringLiteral("%1 2 PERSUPUESTOS").arg(parcial)}));
    EXPECT_TRUE(e.Factura);
    EXPECT_TRUE(e.Albaran);
    // Both destinations are allowed and an invoice is proposed.
    EXPECT_EQ(e.Destino, TQorTipoMaestroDetalle::wvMDFacturaVenta);
}

TEST_P(Presupuestos, SeImprimenComoPresupuestos)
{
    Presupuesto(QStringLiteral("P1"), 0, 0, 0);
    const TQorServiciosImpresos guardados = ServiciosImpresos();
    QList<TQorTipoImpreso> tipos;
    // The menu records the print type it was opened for and returns false, so nothing is printed.
    ServiciosImpresos().MostrarMenu = [&tipos](TQorImpresos &i) {
        tipos << i.TTipoImpreso;
        return false;
    };
    ServiciosImpresos().PrepararDocumento = [](TQorImpresos &, int) { return true; };
    TFrHPresupuestos *lista = AbrirLista();
    ASSERT_NE(lista, nullptr);
    // The quote button and the "Imprimir" action print the quote type; the list's own button
    // prints the base type.
    lista->tbImprimePresupuesto->click();
    lista->acImprimir->trigger();
    lista->tbImprimeListado->click();
    ServiciosImpresos() = guardados;
    EXPECT_EQ(tipos, (QList<TQorTipoImpreso>{TQorTipoImpreso::wvTI_Presupuesto, TQorTipoImpreso::wvTI_Presupuesto,
                                              TQorTipoImpreso::wvTI_Base}));
}

// The automatic-invoicing page opens a quote's page on a double click.
TEST_P(Presupuestos, LaFacturacionAutomaticaAbreElPresupuesto)
{
    const int id = Presupuesto(QStringLiteral("P-AUTO"), 1, 0, 0, 1);
    ASSERT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturacionAutomatica")));
    auto *automatica = FrameVisible<TFrHFacturacionAutomatica>();
    ASSERT_NE(automatica, nullptr);
    // The query slot is called directly, so the rows are loaded without waiting for the timer.
    automatica->tmrConsultaTimer();
    TQorMemTable *filas = automatica->HFacturacionAutomatica->Registros;
    ASSERT_TRUE(filas->Locate(QStringLiteral("codigo"), QStringLiteral("P-AUTO")));
    // Double-clicks the row Locate made current, the new quote.
    automatica->dbgRegistrosDblClick();
    TFGPresupuestos *pagina = FrameVisible<TFGPresupuestos>();
    ASSERT_NE(pagina, nullptr) << Mensajes.join(QLatin1Char('|')).toStdString();
    // The page opened is the quote from the row: same id and same code.
    EXPECT_EQ(pagina->GMaestroDetalle->IId.IValor, id);
    EXPECT_EQ(pagina->PestanyaCabecera->codigo->text(), QStringLiteral("P-AUTO"));
}

} // namespace

INSTANCIAR_CON_AMBOS_DRIVERS(Presupuestos);
