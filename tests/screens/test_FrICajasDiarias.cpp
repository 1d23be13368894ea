// The cash-day report page opened by name: its columns and captions with the
// context's tax name, the seven totals of the rows listed, the company and
// date filters, the printed 14-column list (read back with pdftotext) and
// the "DIARIO DE CAJA" ticket of the current day through a private CUPS queue.
#include "CajasDiariasDePrueba.h"
#include "ColaTicketDePrueba.h"
#include "EntradaFechaDePrueba.h"

#include "PantallasDocumentos.h"
#include "QorCajaFecha.h"
#include "QorClasesBase.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorHCajasDiarias.h"
#include "QorImpresoTicket.h"
#include "QorImpresos.h"
#include "QorServiciosImpresos.h"
#include "QorTiraNotificacion.h"
#include "uFrICajasDiarias.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Pages open in Pestanyas, and the document screens and print services are registered fresh for
// each test. Every dialog is answered Ok on its own, and its text is kept in Mensajes so tests can
// check that none appeared.
class InformeCajasDiarias : public PruebaCajasDiarias {
protected:
    void SetUp() override
    {
        PruebaCajasDiarias::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tab widget the pages open in; Abrir searches its children.
        Parametros.pcBase = &Pestanyas;
        RegistrarPantallasDocumentos();
        // The services are reset before registering, so no hook from an earlier test stays.
        ServiciosImpresos() = TQorServiciosImpresos();
        RegistrarServiciosImpresos();
        // Records the HTML of the program's own message dialogs, or the text of a QMessageBox,
        // then closes the dialog with Ok so no modal dialog blocks the test.
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&d))
                Mensajes << propio->TextoHTML();
            else if (auto *caja = qobject_cast<QMessageBox *>(&d))
                Mensajes << caja->text();
            d.done(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The responder captures this, so it is cleared before the fixture is torn down.
        AsignarRespondedorDialogos({});
        ServiciosImpresos() = TQorServiciosImpresos();
        PruebaCajasDiarias::TearDown();
    }

    // Returns the first non-hidden report page among the tab widget's children, or null when none
    // is visible.
    TFrICajasDiarias *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FrICajasDiarias")));
        for (auto *f : Pestanyas.findChildren<TFrICajasDiarias *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }

    // Five rounds of event processing let queued work run, such as the query that follows a date
    // change. The count is fixed; nothing waits on a condition.
    static void Procesar()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The days of 2024 on the pickers (the page opens on the last year).
    static void RangoDe2024(TFrICajasDiarias *p)
    {
        // Procesar after the dates are set lets the re-query run before Fechas reads the rows.
        p->fechadesde->setDate(QDate(2024, 1, 1));
        p->fechahasta->setDate(QDate(2024, 12, 31));
        Procesar();
    }

    static QStringList Fechas(TFrICajasDiarias *p)
    {
        QStringList fechas;
        TQorMemTable *t = p->GHistorico->Registros;
        for (t->First(); !t->Eof(); t->Next())
            fechas << t->FieldByName(QStringLiteral("fecha")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
        return fechas;
    }

    // Visible titles in on-screen order. logicalIndex maps each visual position to its model
    // column, so a moved column is reported where it is shown.
    static QStringList Titulos(QTableView *grid)
    {
        QStringList titulos;
        QHeaderView *h = grid->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int l = h->logicalIndex(v);
            if (!h->isSectionHidden(l))
                titulos << grid->model()->headerData(l, Qt::Horizontal).toString();
        }
        return titulos;
    }

    // The list printed to a PDF from the page's print button (days of 2024),
    // read back with pdftotext; the file in Pdf.
    QString TextoDelListadoImpreso()
    {
        // The list template from the sources, into the context's list folder
        // (a relative source path is the build folder's, two above this program).
        QString fuente = QStringLiteral(__FILE__);
        // For example, a relative "tests/screens/x.cpp" becomes "<bin>/../../tests/screens/x.cpp".
        // The templates folder is then two levels above the source's own folder.
        if (QFileInfo(fuente).isRelative())
            fuente = QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + fuente;
        const QString plantillas = QFileInfo(fuente).absolutePath() + QStringLiteral("/../../templates/");
        // The template must be in the folder the context's list path names, since the print reads
        // it from there.
        Parametros.Rutas.Listados = Carpeta() + QStringLiteral("/listados/");
        QDir().mkpath(Parametros.Rutas.Listados);
        QFile::copy(plantillas + QStringLiteral("listado_base.xml"), Parametros.Rutas.Listados + QStringLiteral("listado_base.xml"));
        const QString salida = Carpeta() + QStringLiteral("/salida");
        QDir().mkpath(salida);
        // Choosing "save as PDF into salida" and returning true sends the print straight to a
        // file, with no menu shown.
        ServiciosImpresos().MostrarMenu = [&](TQorImpresos &m) {
            m.TAccion = TQorAccionImpreso::wvAI_Guardar;
            m.TFormatoFichero = TQorFormatoFicheroImpreso::wvFFI_PDF;
            m.SRutaDestinoFicheros = salida;
            return true;
        };
        QPointer<TFrICajasDiarias> p = Abrir();
        if (!p)
            return {};
        // Printed at once: the footer's totals are still to come on screen, and
        // the print computes them for the days it prints.
        RangoDe2024(p);
        p->btnImprimirListado->click();
        // Exactly one PDF is expected in the output folder. Any dialog text goes into the failure
        // message.
        const QStringList pdfs = QDir(salida).entryList({QStringLiteral("*.PDF")});
        EXPECT_EQ(pdfs.size(), 1) << Mensajes.join(QLatin1Char('|')).toStdString();
        if (pdfs.isEmpty())
            return {};
        Pdf = salida + QLatin1Char('/') + pdfs[0];
        QProcess pdftotext;
        // -layout keeps each printed row on one text line, and "-" sends the text to standard
        // output. The wait is capped at 30 s.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QTabWidget Pestanyas;
    QStringList Mensajes;
    // Set by TextoDelListadoImpreso and read later by pdfinfo.
    QString Pdf;
    ColaTicket cola;
};

TEST_P(InformeCajasDiarias, ColumnasTotalesYFiltrosDeEmpresaYFecha)
{
    DocumentosDeDosDias();
    // With the context's tax set to IGIC, the tax column titles and both total labels must show
    // IGIC instead of IVA.
    Parametros.Impuesto = QStringLiteral("IGIC");
    QPointer<TFrICajasDiarias> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("I. Diario Caja"));
    EXPECT_EQ(p->lbTitulo->text(), QStringLiteral("Informe diario de caja"));
    EXPECT_EQ(Titulos(p->dbgRegistros),
              (QStringList{"Fecha", "Base Ventas", "IGIC Ventas", "Neto Ventas", "Beneficio", "Cobrado", "Pnd. Cobro",
                           "Cob. Atrasos", "Base Gastos", "IGIC Gastos", "Neto Gastos", "Pago G.", "Pnd. Pago",
                           "Pgs. Atrasos"}));
    EXPECT_EQ(p->lbTotalIVA->text(), QStringLiteral("Total IGIC"));
    EXPECT_EQ(p->lbTotalIVAGastos->text(), QStringLiteral("Total IGIC"));
    // The label must also be reachable by its object name, the same widget as the member.
    EXPECT_EQ(p->findChild<QLabel *>(QStringLiteral("lbTotalIVA")), p->lbTotalIVA);
    // No ticket printer on this station: no ticket item.
    EXPECT_FALSE(p->acImprimirTicket->isVisible());
    // "-TODAS-" first; the last year up to today, the box ticked.
    EXPECT_EQ(p->ref_empresa->itemText(0), QStringLiteral("-TODAS-"));
    EXPECT_EQ(p->ref_empresa->GetId(), -1);
    EXPECT_EQ(p->fechahasta->date(), QDate::currentDate());
    EXPECT_EQ(p->fechadesde->date(), QDate::currentDate().addDays(-365));
    EXPECT_TRUE(p->fecha->isChecked());
    EXPECT_TRUE(Fechas(p).isEmpty());   // the documents are of 2024

    RangoDe2024(p);
    // Newest day first.
    ASSERT_EQ(Fechas(p), (QStringList{"04/06/2024", "03/06/2024"}));
    // The totals follow 300 ms after the query, on their own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->GHistorico->TotalesPendientes(); }, 10000));
    const struct {
        QLineEdit *edit;
        const char *tabla, *columna;
    } totales[] = {
        {p->edTotalBaseVentas, "facturas", "importe_bruto_dec"},
        {p->edTotalIVAVentas, "facturas", "importe_iva_dec"},
        {p->edTotalNetoVentas, "facturas", "importe_neto_dec"},
        {p->edTotalBeneficiosVentas, "facturas", "importe_beneficio_dec"},
        {p->edTotalBaseGastos, "facturas_gastos", "importe_bruto_dec"},
        {p->edTotalIVAGastos, "facturas_gastos", "importe_iva_dec"},
        {p->edTotalNetoGastos, "facturas_gastos", "importe_neto_dec"},
    };
    for (const auto &t : totales) {
        SCOPED_TRACE(t.edit->objectName().toStdString());
        EXPECT_EQ(t.edit->text(), FormatearNumero(2, Suma(t.tabla, t.columna)));
    }
    EXPECT_EQ(p->edTotalNetoVentas->text(), QStringLiteral("101,20"));

    // Unticking "Fecha" lists every day (of the user's companies); ticking it restores the range.
    Sql("INSERT INTO cajas_diarias (ref_empresa, fecha) VALUES (2, '2019-05-01')");
    p->fecha->setChecked(false);
    Procesar();
    // Unticking the box disables the pickers.
    EXPECT_FALSE(p->fechadesde->isEnabled());
    EXPECT_EQ(Fechas(p), (QStringList{"04/06/2024", "03/06/2024", "01/05/2019"}));
    p->fecha->setChecked(true);
    Procesar();
    EXPECT_EQ(Fechas(p), (QStringList{"04/06/2024", "03/06/2024"}));

    // A company chosen: its days only, at once.
    p->ref_empresa->PosicionaEnRegistro(2);
    Procesar();
    EXPECT_EQ(p->GHistorico->Filtros->IRef_Empresa.BActivo, true);
    EXPECT_EQ(Fechas(p), (QStringList{"04/06/2024", "03/06/2024"}));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// On a 1 024 px screen the fourteen columns do not fit: none is cut (each as
// wide as its title and its values) and the grid scrolls sideways; at full
// screen they share the width.
TEST_P(InformeCajasDiarias, NingunaColumnaSeCortaAunqueNoQuepan)
{
    DocumentosDeDosDias();
    QPointer<TFrICajasDiarias> p = Abrir();
    ASSERT_TRUE(p);
    Pestanyas.show();
    // Both sizes are checked in one run. Procesar lets the resize lay out before the range is set
    // again.
    for (const auto &[ancho, alto] : {std::pair{1024, 740}, std::pair{1920, 1040}}) {
        SCOPED_TRACE(ancho);
        Pestanyas.resize(ancho, alto);
        Procesar();
        RangoDe2024(p);
        ASSERT_EQ(Fechas(p).size(), 2);
        QTableView *grid = p->dbgRegistros;
        QHeaderView *cabecera = grid->horizontalHeader();
        const QFontMetrics letraCabecera(cabecera->font()), letraFilas(grid->font());
        // Sum of the visible column widths, compared against the viewport only at full screen.
        int total = 0;
        for (int c = 0; c < cabecera->count(); ++c) {
            if (cabecera->isSectionHidden(c))
                continue;
            total += cabecera->sectionSize(c);
            const QString titulo = grid->model()->headerData(c, Qt::Horizontal).toString();
            // A column must be at least as wide as its title in the header font and every cell
            // text in the grid font.
            EXPECT_GE(cabecera->sectionSize(c), letraCabecera.horizontalAdvance(titulo)) << titulo.toStdString();
            for (int f = 0; f < grid->model()->rowCount(); ++f) {
                const QString valor = grid->model()->index(f, c).data().toString();
                EXPECT_GE(cabecera->sectionSize(c), letraFilas.horizontalAdvance(valor))
                    << titulo.toStdString() << ": " << valor.toStdString();
            }
        }
        if (ancho == 1920)
            EXPECT_LE(total, grid->viewport()->width() + 14);   // shared, no scrolling
    }
}

TEST_P(InformeCajasDiarias, ElListadoImprimeLasCatorceColumnasYElPie)
{
    DocumentosDeDosDias();
    const QString texto = TextoDelListadoImpreso();
    // Both dates, per-day figures, the footer labels and the footer totals.
    for (const char *esperado :
         {"Informe diario de caja", "03/06/2024", "04/06/2024", "84,70", "36,30", "Total Neto V.", "Total IVA V.",
          "Total Base V.", "Total Neto G.", "Total IVA G.", "Total Base G.", "101,20", "16,20", "85,00", "30,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The fourteen titles in their order on one line ("Beneficio" is cut to its 15 mm).
    const QString cabecera = texto.split(QLatin1Char('\n')).filter(QStringLiteral("Pgs. Atrasos")).value(0);
    int desde = 0;
    for (const char *titulo : {"Fecha", "Base V.", "IVA V.", "Neto V.", "Bene", "Cobrado", "Pnd. Cobro", "Cob. Atrasos",
                               "Base G.", "IVA G.", "Neto G.", "Pago G.", "Pnd. Pago", "Pgs. Atrasos"}) {
        // Each title is searched from where the previous one was found, so the titles must appear
        // in this order. std::max keeps a miss (-1) from moving the start back.
        const int en = cabecera.indexOf(QString::fromUtf8(titulo), desde);
        EXPECT_GE(en, desde) << titulo << "\n" << cabecera.toStdString();
        desde = std::max(en, desde);
    }
    // Landscape: a page wider than tall.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {Pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString datos = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo reports "Page size: W x H"; the first number must be the larger.
    const QRegularExpressionMatch tam = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(datos);
    ASSERT_TRUE(tam.hasMatch()) << datos.toStdString();
    EXPECT_GT(tam.captured(1).toDouble(), tam.captured(2).toDouble());
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// "Imprimir listado" prints the period the pickers show: a date typed and
// not read yet is read first, with its rows; one that is no date stops the
// print, naming "Hasta" and taking the focus to it.
TEST_P(InformeCajasDiarias, ImprimirLeeAntesLasFechasDelFiltro)
{
    DocumentosDeDosDias();
    QPointer<TFrICajasDiarias> p = Abrir();
    ASSERT_TRUE(p);
    int menus = 0;
    QStringList impresas;
    // Counts the menu calls and takes the rows at print time, then returns false so nothing is
    // printed.
    ServiciosImpresos().MostrarMenu = [&](TQorImpresos &) {
        ++menus;
        impresas = Fechas(p);
        return false;
    };
    // The window is shown and made active so the typed keys reach the picker with the focus.
    Pestanyas.resize(1280, 760);
    Pestanyas.show();
    Pestanyas.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Pestanyas));
    RangoDe2024(p);
    ASSERT_EQ(Fechas(p), (QStringList{"04/06/2024", "03/06/2024"}));

    // From the menu the focus stays in the box: the print reads it.
    EntrarEnLaFecha(p->fechahasta, TEntradaFecha::CtrlA);
    TeclearEnElFoco(QStringLiteral("3/6/24"));
    p->acImprimir->trigger();
    Procesar();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(impresas, QStringList{"03/06/2024"});
    EXPECT_EQ(p->fechahasta->date(), QDate(2024, 6, 3));

    // 31/02/2024 is no date. Clicking twice checks that the print stays blocked each time: the
    // menu count stays 1, the error names "Hasta", the focus returns to the picker's editor and
    // the typed text is left as it is.
    EntrarEnLaFecha(p->fechahasta, TEntradaFecha::CtrlA);
    TeclearEnElFoco(QStringLiteral("31/02/2024"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        QTest::mouseClick(p->btnImprimirListado, Qt::LeftButton);
        Procesar();
        EXPECT_EQ(menus, 1);
        EXPECT_EQ(p->lbErrores->text(), QStringLiteral("La fecha introducida no es válida (Hasta)"));
        EXPECT_EQ(QApplication::focusWidget(), p->fechahasta->lineEdit());
        EXPECT_EQ(p->fechahasta->text(), QStringLiteral("31/02/2024"));
    }
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

TEST_P(InformeCajasDiarias, ElTicketDelDiaActualA32Columnas)
{
    PREPARAR_COLA();
    DocumentosDeDosDias();
    // A ticket printer row on the private queue with 58 mm paper. Its new id becomes the station's
    // ticket printer, which shows the ticket action.
    TQorQuery q(Conexion());
    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("Barra"));
    q.Campos.AddString(QStringLiteral("impresora"), cola.Nombre);
    q.Campos.AddInteger(QStringLiteral("ancho_papel"), 58);
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = q.EjecutaInsert(QStringLiteral("impresoras_tickets"));
    QPointer<TFrICajasDiarias> p = Abrir();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->acImprimirTicket->isVisible());
    RangoDe2024(p);
    ASSERT_EQ(Fechas(p).size(), 2);
    // The grid lists newest first, so the last row is 03/06/2024.
    p->GHistorico->Registros->Last();   // the first day
    p->acImprimirTicket->trigger();
    const auto linea = [](const char *titulo, const char *valor) {
        // The title, " :" and the value right-aligned in 10 characters. For example, an
        // 18-character title with "84,70" gives the title, " :", five spaces and "84,70", 30
        // characters in all.
        return QString::fromLatin1(titulo) + QStringLiteral(" :") + QStringLiteral("%1").arg(QString::fromLatin1(valor), 10);
    };
    // The box lines are 32 characters: one star, eight spaces, the 14 characters of the title,
    // eight spaces and one star.
    const QStringList lineas{QString(32, QLatin1Char('*')), QStringLiteral("*        DIARIO DE CAJA        *"),
                             QString(32, QLatin1Char('*')), QStringLiteral(" "), QStringLiteral("FECHA: 03/06/2024"),
                             QStringLiteral(" "), linea("TOTAL VENTAS      ", "84,70"), QStringLiteral(" "),
                             linea("COBROS EFECTIVO   ", "24,20"), linea("OTROS COBROS      ", "60,50"),
                             linea("TOTAL COBROS      ", "84,70"), QStringLiteral(" "),
                             linea("COBROS DEL DIA    ", "84,70"), linea("COBROS ANTERIORES ", "0,00"),
                             linea("PENDIENTES DEL DIA", "0,00"), linea("GASTOS CAJA       ", "36,30"),
                             QStringLiteral(" "), linea("CAJA**************", "-12,10"), QStringLiteral(" "),
                             QStringLiteral(" ")};
    QString texto;
    // Each line ends in CR LF before conversion to ticket bytes.
    for (const QString &l : lineas)
        texto += l + QStringLiteral("\r\n");
    // The whole job is ESC @, LF CR, the converted text and a closing LF CR, compared byte for
    // byte.
    const QByteArray esperado = QByteArray("\x1B@\x0A\x0D") + BytesTextoTicket(texto) + QByteArray("\x0A\x0D");
    const QList<QByteArray> trabajos = cola.Trabajos();
    ASSERT_EQ(trabajos.size(), 1) << Mensajes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(trabajos[0], esperado) << trabajos[0].toStdString();

    // An empty list prints nothing.
    p->fechadesde->setDate(QDate(2030, 1, 1));
    p->fechahasta->setDate(QDate(2030, 1, 2));
    Procesar();
    ASSERT_TRUE(Fechas(p).isEmpty());
    p->acImprimirTicket->trigger();
    EXPECT_TRUE(cola.Trabajos().isEmpty());
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// The largest day a cash row holds, twice: its figures of 13 whole digits
// (and the list's sums of 14) whole in the grid and the totals at 1 024 px,
// and in the printed list.
class CifrasMayoresCajasDiarias : public InformeCajasDiarias {
protected:
    void DosDiasDelMaximo()
    {
        // 8.264.462.809.917,35 + 21 % = 9.999.999.999.999,99, the most a column holds.
        for (const QDate &dia : {kDia1, kDia2})
            Documento(TQorTipoMaestroDetalle::wvMDFacturaVenta, 2, dia, "1", "8.264.462.809.917,35", "21,00", "0", 1,
                      nullptr);
    }
    // The day's figures and the two days' sums.
    static inline const QStringList kDelDia{"8.264.462.809.917,35", "1.735.537.190.082,64", "9.999.999.999.999,99"};
    // Twice each day's figure: 8.264.462.809.917,35 × 2 = 16.528.925.619.834,70;
    // 1.735.537.190.082,64 × 2 = 3.471.074.380.165,28; 9.999.999.999.999,99 × 2 =
    // 19.999.999.999.999,98.
    static inline const QStringList kSumas{"16.528.925.619.834,70", "3.471.074.380.165,28", "19.999.999.999.999,98"};
};

TEST_P(CifrasMayoresCajasDiarias, SeVenEnterasEnLaRejillaYLosTotalesA1024)
{
    DosDiasDelMaximo();
    QPointer<TFrICajasDiarias> p = Abrir();
    ASSERT_TRUE(p);
    Pestanyas.resize(1024, 740);
    Pestanyas.show();
    RangoDe2024(p);
    // Waits for the delayed totals, then lets the boxes lay out their new text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->GHistorico->TotalesPendientes(); }, 10000));
    Procesar();
    QTableView *grid = p->dbgRegistros;
    const QFontMetrics letra(grid->font());
    const struct {
        const char *columna;
        QString valor;
    } celdas[] = {{"importe_base_ventas", kDelDia[0]}, {"importe_iva_ventas", kDelDia[1]},
                  {"importe_neto_ventas", kDelDia[2]}, {"importe_pendiente_cobro_ventas", kDelDia[2]}};
    for (const auto &c : celdas) {
        const int columna = p->GHistorico->Registros->IndiceColumna(QString::fromLatin1(c.columna));
        ASSERT_GE(columna, 0) << c.columna;
        const QString texto = grid->model()->index(0, columna).data().toString();
        EXPECT_EQ(texto, c.valor) << c.columna;
        EXPECT_GE(grid->horizontalHeader()->sectionSize(columna), letra.horizontalAdvance(texto)) << c.columna;
    }
    // Each sum box must show the whole text, be at least as wide as that text, and lie fully
    // inside the 1024 px page once mapped to it.
    const QLineEdit *totales[] = {p->edTotalBaseVentas, p->edTotalIVAVentas, p->edTotalNetoVentas};
    for (int i = 0; i < 3; ++i) {
        const QLineEdit *caja = totales[i];
        SCOPED_TRACE(caja->objectName().toStdString());
        EXPECT_EQ(caja->text(), kSumas[i]);
        EXPECT_GE(caja->width(), caja->fontMetrics().horizontalAdvance(caja->text()));
        const QRect enPagina(caja->mapTo(&Pestanyas, QPoint(0, 0)), caja->size());
        EXPECT_TRUE(Pestanyas.rect().contains(enPagina)) << enPagina.x() << "+" << enPagina.width();
    }
}

TEST_P(CifrasMayoresCajasDiarias, ElListadoLasImprimeEnteras)
{
    DosDiasDelMaximo();
    const QString texto = TextoDelListadoImpreso();
    // All six figures must be printed whole. The ellipsis character U+2026 must not appear, since
    // it would mark text cut to fit.
    for (const QString &cifra : kDelDia + kSumas)
        EXPECT_TRUE(texto.contains(cifra)) << cifra.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("\u2026"))) << texto.toStdString();
}

} // namespace

// Each fixture runs its own tests against both database drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(InformeCajasDiarias);
INSTANCIAR_CON_AMBOS_DRIVERS(CifrasMayoresCajasDiarias);
