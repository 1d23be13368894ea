// The delivery-note list page: its titles and columns, the conversion-state
// filter run by the query, "Quitar filtros" putting it back, the sort of the
// state column and the notes' print types.
#include "FacturasDePrueba.h"
#include "QorComboBox.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "uFrHAlbaranes.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace {

class ListaAlbaranes : public PruebaFacturas {
protected:
    void SetUp() override
    {
        PruebaFacturas::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({"albaranes", "albaranes_lineas", "albaranes_recibos", "albaranes_provisiones", "albaranes_mesas"});
        // The global print services are copied here and written back in TearDown, so the hooks
        // that SeImprimenComoAlbaranes assigns do not outlive it. Those hooks capture that test's
        // locals by reference.
        serviciosGuardados_ = ServiciosImpresos();
    }
    void TearDown() override
    {
        ServiciosImpresos() = serviciosGuardados_;
        PruebaFacturas::TearDown();
    }

    // Inserts one finished note of the test company with a net amount of 12,10, dated diasAtras
    // days before today. A larger diasAtras is an older note, which is what the date order of the
    // list in these tests rests on.
    int Albaran(const QString &codigo, int exportado, int diasAtras)
    {
        return Insertar(QStringLiteral("albaranes"), {{"codigo", codigo},
                                                      {"cliente_nombre", "Bar"},
                                                      {"fecha", QDate::currentDate().addDays(-diasAtras)},
                                                      {"ref_empresa", Empresa},
                                                      {"finalizado", 1},
                                                      {"importe_neto", "12,10"},
                                                      {"importe_neto_dec", 12.1},
                                                      {"exportado", exportado}});
    }

    // Opens the page by its registered name and returns the visible frame of that type. The
    // callers assert it is not null.
    TFrHAlbaranes *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHAlbaranes")));
        return FrameVisible<TFrHAlbaranes>();
    }

    // Walks the in-memory records from first to last, so the list follows the grid's current
    // order. It leaves the table's cursor at Eof.
    static QStringList Columna(TFrHAlbaranes *lista, const char *columna)
    {
        QStringList valores;
        TQorMemTable *t = lista->HFacturas->Registros;
        for (t->First(); !t->Eof(); t->Next())
            valores << t->FieldByName(QString::fromLatin1(columna)).AsString();
        return valores;
    }

    static QStringList Textos(const TQorComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }

    TQorServiciosImpresos serviciosGuardados_;
};

TEST_P(ListaAlbaranes, TitulosColumnasYEstadoDeExportacion)
{
    Albaran(QStringLiteral("A-1"), -1, 4);
    Albaran(QStringLiteral("A-2"), 0, 3);
    Albaran(QStringLiteral("A-3"), 1, 2);
    Albaran(QStringLiteral("A-4"), 2, 1);
    QPointer<TFrHAlbaranes> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()).trimmed(), QStringLiteral("H. Albaranes"));
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de albaranes"));
    EXPECT_EQ(lista->tbImprimeAlbaran->objectName(), QStringLiteral("tbImprimeAlbaran"));
    EXPECT_EQ(lista->tbImprimeAlbaran->text(), QStringLiteral("Albarán"));
    EXPECT_EQ(lista->tbImprimeAlbaran->toolTip(), QStringLiteral("Imprimir albaran"));
    EXPECT_EQ(lista->tbImprimeListado->toolTip(), QStringLiteral("Imprimir listado de facturas"));
    EXPECT_EQ(lista->acMarcarTodas->text(), QStringLiteral("Marcar todos"));
    EXPECT_EQ(lista->acDesmarcarTodas->text(), QStringLiteral("Desmarcar todos"));
    {
        // "Exportar" must be the entry right after the payments action in the popup menu. The two
        // bounds checks keep at() from reading outside the list.
        const QList<QAction *> menu = lista->popListado->actions();
        const qsizetype pagos = menu.indexOf(lista->acGestionPagos);
        ASSERT_GE(pagos, 0);
        ASSERT_LT(pagos + 1, menu.size());
        EXPECT_EQ(menu.at(pagos + 1)->text(), QStringLiteral("Exportar"));
    }
    EXPECT_EQ(lista->cbCobrado->itemText(0), QStringLiteral("-TODOS-"));
    EXPECT_EQ(Textos(lista->cbExportado), (QStringList{"-TODOS-", "NO EXPORTABLE", "PENDIENTE", "PARCIAL", "SI"}));
    EXPECT_TRUE(lista->exportado->isHidden());
    EXPECT_TRUE(lista->exportado_2->isHidden());
    EXPECT_EQ(TitulosVisibles(lista->dbgRegistros),
              (QStringList{"Sel.", "Fecha", "Código", "Cliente", "Imp. Base", "Imp. IVA", "Imp. Neto", "Exportado", "Cobrado"}));
    // The default order is newest date first, so A-4, dated one day back, heads the list.
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"A-4", "A-3", "A-2", "A-1"}));
    EXPECT_EQ(Columna(lista, "calc_descripcion_exportado"), (QStringList{"SI", "PARCIAL", "PENDIENTE", "NO EXPORTABLE"}));

    // The state title sorts by the state's number.
    const int estado = lista->HFacturas->Registros->IndiceColumna(QStringLiteral("calc_descripcion_exportado"));
    // Sorting by the state's number puts -1..2 as A-1..A-4. Sorting by its text would give A-1,
    // A-3, A-2, A-4 instead.
    lista->dbgRegistrosTitleClick(estado);
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"A-1", "A-2", "A-3", "A-4"}));
}

TEST_P(ListaAlbaranes, ElFiltroDeExportacionVaEnLaConsultaYQuitarFiltrosLoDevuelve)
{
    Albaran(QStringLiteral("N"), -1, 4);
    Albaran(QStringLiteral("P"), 0, 3);
    Albaran(QStringLiteral("R"), 1, 2);
    Albaran(QStringLiteral("S"), 2, 1);
    QPointer<TFrHAlbaranes> lista = Abrir();
    ASSERT_TRUE(lista);
    // Each case gives the combo id, the values expected in the two hidden filter edits and the
    // rows in newest-first order. Id 0 fills the edits with 0 and 1, and so lists both P (state 0)
    // and R (state 1). Empty edits mean no state condition, so all four rows show.
    const struct {
        int id;
        QString exportado, exportado2;
        QStringList filas;
    } casos[] = {{0, "0", "1", {"R", "P"}},
                 {-1, "-1", "", {"N"}},
                 {1, "1", "", {"R"}},
                 {2, "2", "", {"S"}},
                 {-2, "", "", {"S", "R", "P", "N"}}};
    for (const auto &c : casos) {
        lista->cbExportado->PosicionaEnRegistro(c.id);
        EXPECT_EQ(lista->exportado->text(), c.exportado) << c.id;
        EXPECT_EQ(lista->exportado_2->text(), c.exportado2) << c.id;
        EXPECT_TRUE(lista->EjecutaConsulta) << c.id;   // the database query runs again
        // Calling the timer slot runs the pending query at once instead of waiting for the timer.
        lista->tmrConsultaTimer();
        EXPECT_EQ(Columna(lista, "codigo"), c.filas) << c.id;
        EXPECT_EQ(lista->HFacturas->Registros->RecordCount(), c.filas.size()) << c.id;
    }

    // A filter is applied and its query run first, so that clearing has something to undo. After
    // clearing, the full list is already loaded and no query is left waiting on the timer.
    lista->cbExportado->PosicionaEnRegistro(2);
    lista->tmrConsultaTimer();
    lista->tbQuitarFiltrosClick();
    EXPECT_EQ(lista->cbExportado->currentText(), QStringLiteral("-TODOS-"));
    EXPECT_TRUE(lista->exportado->text().isEmpty());
    EXPECT_TRUE(lista->exportado_2->text().isEmpty());
    EXPECT_EQ(Columna(lista, "codigo"), (QStringList{"S", "R", "P", "N"}));
    EXPECT_FALSE(lista->tmrConsulta.isActive());
}

TEST_P(ListaAlbaranes, SeImprimenComoAlbaranes)
{
    Albaran(QStringLiteral("A"), 0, 1);
    // A nonzero ticket printer reference for the station.
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = 3;
    QList<TQorTipoImpreso> tipos;
    // MostrarMenu records the type and returns false, so the note button stops at the menu.
    // PrepararDocumento and ImprimirTicket let the ticket path run through. The three recorded
    // types follow the order of the three triggers.
    ServiciosImpresos().MostrarMenu = [&tipos](TQorImpresos &i) {
        tipos << i.TTipoImpreso;
        return false;
    };
    ServiciosImpresos().PrepararDocumento = [](TQorImpresos &, int) { return true; };
    ServiciosImpresos().ImprimirTicket = [&tipos](TQorImpresos &i) {
        tipos << i.TTipoImpreso;
        return true;
    };
    QPointer<TFrHAlbaranes> lista = Abrir();
    ASSERT_TRUE(lista);
    lista->tbImprimeAlbaran->click();
    lista->acImprimirTicket->trigger();
    lista->ImprimirTicketRecibos1->trigger();
    EXPECT_EQ(tipos, (QList<TQorTipoImpreso>{TQorTipoImpreso::wvTI_AlbaranVenta, TQorTipoImpreso::wvTI_AlbaranVenta,
                                              TQorTipoImpreso::wvTI_Pagos_AlbaranVenta}))
        << Mensajes.join(QLatin1Char('|')).toStdString();
}

} // namespace

// Runs this fixture's tests once per database driver.
INSTANCIAR_CON_AMBOS_DRIVERS(ListaAlbaranes);
