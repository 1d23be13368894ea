// The invoice list page: titles, columns and filters; marks, deletion of one
// and of several; payments through "Gestión de pagos"; printing and tickets;
// the sort of the collection column; "Quitar filtros"; the page from the menu.
#include "EntradaFechaDePrueba.h"
#include "EsperasDePrueba.h"
#include "FacturasDePrueba.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorImpresos.h"
#include "QorMemTable.h"
#include "uBase.h"
#include "uFrHFacturas.h"
#include "uGMenuImpresos.h"
#include "uMuestraFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// What the payments dialog was handed.
struct PagosRecibidos {
    int Aperturas = 0;
    QObject *Objeto = nullptr;
    TQorTipoMaestroDetalle Tipo = TQorTipoMaestroDetalle::wvMDUnkn;
    QStringList Codigos;
};
PagosRecibidos gPagos;

// Stands in for "Gestión de pagos": reads the list it is handed and marks
// those invoices as paid, as the real dialog's "MARCAR COMO PAGADAS" does.
class PagosDePrueba : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    void InicializaForm() override
    {
        ++gPagos.Aperturas;
        gPagos.Objeto = Apertura.Objeto;
        gPagos.Tipo = Apertura.TipoMaestroDetalle;
        if (auto *lista = qobject_cast<TQorHistoricoMaestroDetalle *>(gPagos.Objeto)) {
            TQorMemTable *t = lista->Registros;
            for (t->First(); !t->Eof(); t->Next()) {
                gPagos.Codigos << t->FieldByName(QStringLiteral("codigo")).AsString();
                TQorQuery(Parametros->Conexion)
                    .EjecutarConsulta(QStringLiteral("UPDATE facturas SET cobrado = 2, fecha_cobro = :f WHERE id = :id"),
                                      {{QStringLiteral("f"), QDate::currentDate()},
                                       {QStringLiteral("id"), t->FieldByName(QStringLiteral("id")).AsInteger()}});
            }
        }
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
};

// Stands in for "Gestión de pagos" left open a while: what the list's footer
// reads while the dialog is on top of it.
struct PieLeido {
    QPointer<TFrHFacturas> Lista;
    QString Registros, Neto;
};
PieLeido gPie;

class PagosQueMiranElPie : public TFormularioBase {
public:
    using TFormularioBase::TFormularioBase;

protected:
    void InicializaForm() override
    {
        // Longer than the footer's 300 ms timer and its background sum.
        QTimer::singleShot(1500, this, [this] {
            if (gPie.Lista) {
                gPie.Registros = gPie.Lista->edTotalRegistros->text();
                gPie.Neto = gPie.Lista->edTotalImporteNeto->text();
            }
            done(QDialog::Accepted);
        });
    }
};

// What the invoice page was opened with.
struct FichaRecibida {
    int Aperturas = 0;
    int IdRegistro = 0, IdADuplicar = 0;
};
FichaRecibida gFicha;

// Stands in for the invoice page: a duplicate is saved as a copy with a new
// code; a change renames the customer; then the page closes.
class FichaDePrueba : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;

protected:
    void InicializaFrame() override
    {
        ++gFicha.Aperturas;
        gFicha.IdRegistro = Apertura.IdRegistro;
        gFicha.IdADuplicar = Apertura.IdRegistroADuplicar;
        SCaptionPagina = QStringLiteral("Factura");
        TQorQuery q(Parametro->Conexion);
        if (gFicha.IdADuplicar > 0)
            q.EjecutarConsulta(QStringLiteral("INSERT INTO facturas (codigo, cliente_nombre, fecha, ref_empresa, importe_neto, "
                                              "importe_neto_dec) SELECT 'COPIA', cliente_nombre, fecha, ref_empresa, importe_neto, "
                                              "importe_neto_dec FROM facturas WHERE id = :id"),
                               {{QStringLiteral("id"), gFicha.IdADuplicar}});
        else if (gFicha.IdRegistro > 0)
            q.EjecutarConsulta(QStringLiteral("UPDATE facturas SET cliente_nombre = 'Cambiado' WHERE id = :id"),
                               {{QStringLiteral("id"), gFicha.IdRegistro}});
    }
    void OnActivateFrame() override {}
    void DestruyeFrame() override {}
};

// What the print services were asked.
struct ImpresoPedido {
    QList<TQorTipoImpreso> Tipos;
    QList<QVector<int>> Ids;
    int Tickets = 0;
};
ImpresoPedido gImpreso;

const QString kSeleccionado = QStringLiteral("seleccionado");

class ListaFacturas : public PruebaFacturas {
protected:
    void SetUp() override
    {
        PruebaFacturas::SetUp();
        gPagos = {};
        gFicha = {};
        gImpreso = {};
        serviciosGuardados_ = ServiciosImpresos();
    }
    void TearDown() override
    {
        // The stand-ins leave the launchers as they found them.
        TQorRegistroPantallas::Instancia().RegistrarFormulario(QStringLiteral("FGCobros"), {});
        TQorRegistroPantallas::Instancia().RegistrarFrame(QStringLiteral("FGFacturas"), {});
        ServiciosImpresos() = serviciosGuardados_;
        PruebaFacturas::TearDown();
    }

    TFrHFacturas *Abrir()
    {
        EXPECT_TRUE(MuestraFrame(&Parametros, QStringLiteral("FHFacturas")));
        return FrameVisible<TFrHFacturas>();
    }

    static QStringList Codigos(TFrHFacturas *lista)
    {
        QStringList codigos;
        TQorMemTable *t = lista->HFacturas->Registros;
        for (t->First(); !t->Eof(); t->Next())
            codigos << t->FieldByName(QStringLiteral("codigo")).AsString();
        return codigos;
    }

    static int Columna(TFrHFacturas *lista, const char *columna)
    {
        return lista->HFacturas->Registros->IndiceColumna(QString::fromLatin1(columna));
    }

    static void Marcar(TFrHFacturas *lista, int id)
    {
        ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), id));
        lista->dbgRegistrosCellClick(lista->HFacturas->Registros->RecNo() - 1, Columna(lista, "seleccionado"));
    }

    static void Situar(TFrHFacturas *lista, int id) { ASSERT_TRUE(lista->HFacturas->Registros->Locate(QStringLiteral("id"), id)); }

    // The codes of the rows shown marked, in the list's order.
    static QStringList Marcadas(TFrHFacturas *lista)
    {
        QStringList codigos;
        TQorMemTable *t = lista->HFacturas->Registros;
        for (int f = 0; f < t->RecordCount(); ++f)
            if (t->ValorEnFila(f, t->IndiceColumna(kSeleccionado)).toInt() == 1)
                codigos << t->ValorEnFila(f, t->IndiceColumna(QStringLiteral("codigo"))).toString();
        return codigos;
    }

    void CambiarFactura(int id, const QString &cliente, const QDateTime &guardada = QDateTime())
    {
        TQorQuery(Conexion()).EjecutarConsulta(
            QStringLiteral("UPDATE facturas SET cliente_nombre = :n") +
                (guardada.isValid() ? QStringLiteral(", fecha_actualizacion = :f") : QString()) +
                QStringLiteral(" WHERE id = :id"),
            {{QStringLiteral("n"), cliente}, {QStringLiteral("f"), guardada}, {QStringLiteral("id"), id}});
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

} // namespace

TEST_P(ListaFacturas, TitulosColumnasFiltrosYTotales)
{
    Parametros.Impuesto = QStringLiteral("IGIC");
    Factura(QStringLiteral("F2"), QStringLiteral("Bruno"), 200, 5, 2, QDate::currentDate().addDays(-1));
    Factura(QStringLiteral("F1"), QStringLiteral("Ana"), 100, 20);
    Factura(QStringLiteral("F0"), QStringLiteral("Viejo"), 50, 800);   // before the last year
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_EQ(Pestanyas.tabText(0).trimmed(), QStringLiteral("H. Facturas"));
    EXPECT_EQ(lista->lbTitulo->text(), QStringLiteral("Histórico de facturas"));
    EXPECT_EQ(TitulosVisibles(lista->dbgRegistros),
              (QStringList{"Sel.", "Fecha", "Código", "Cliente", "Imp. Base", "Imp. IGIC", "Imp. Neto", "Cobrada"}));
    EXPECT_EQ(lista->lbTotalIVA->text(), QStringLiteral("Total IGIC"));
    EXPECT_EQ(Textos(lista->cbCobrado), (QStringList{"-TODAS-", "PENDIENTE", "PARCIAL", "SI"}));
    EXPECT_EQ(lista->cbCobrado->currentText(), QStringLiteral("-TODAS-"));
    EXPECT_EQ(Textos(lista->ref_empresa), (QStringList{"-TODAS-", "Tienda"}));
    EXPECT_TRUE(lista->fecha->isChecked());
    EXPECT_EQ(lista->desdefecha->date(), lista->HFacturas->FechaDesde);
    EXPECT_EQ(lista->hastafecha->date(), lista->HFacturas->FechaHasta);
    EXPECT_TRUE(lista->pnlImpresion->isHidden());

    // Newest first; the last year only.
    EXPECT_EQ(Codigos(lista), (QStringList{"F2", "F1"}));
    QAbstractItemModel *m = lista->dbgRegistros->model();
    EXPECT_EQ(m->data(m->index(0, Columna(lista, "calc_fechacobro"))).toString(),
              QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(m->data(m->index(1, Columna(lista, "calc_fechacobro"))).toString(), QStringLiteral("PENDIENTE"));
    EXPECT_EQ(m->data(m->index(0, Columna(lista, "importe_neto"))).toString(), QStringLiteral("242,00"));
    EXPECT_TRUE(m->data(m->index(0, Columna(lista, "importe_neto")), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("2"));
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalImporteNeto->text(), QStringLiteral("363,00"));
    EXPECT_EQ(lista->edTotalImporteBruto->text(), QStringLiteral("300,00"));
    EXPECT_EQ(lista->edTotalImporteIVA->text(), QStringLiteral("63,00"));
}

TEST_P(ListaFacturas, LosTextosFiltranLasFilasCargadasYLasFechasConsultanDeNuevo)
{
    Factura(QStringLiteral("A-1"), QStringLiteral("Bar 50% Dto"), 10);
    Factura(QStringLiteral("A-2"), QStringLiteral("Bar 500 Dto"), 10);
    Factura(QStringLiteral("B-1"), QStringLiteral("Café"), 10);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    // A new invoice from another station: only a query brings it.
    Factura(QStringLiteral("A-3"), QStringLiteral("Otro bar"), 10, 30);

    lista->codigo->setText(QStringLiteral("a-"));
    EXPECT_TRUE(lista->tmrConsulta.isActive());
    EXPECT_EQ(lista->tmrConsulta.interval(), 500);
    EXPECT_FALSE(lista->EjecutaConsulta);
    EXPECT_EQ_TRAS_ESPERA(Codigos(lista), (QStringList{"A-2", "A-1"}));   // no query: A-3 not there

    // The customer text is matched literally: "%" is not a wildcard.
    lista->codigo->clear();
    lista->cliente_nombre->setText(QStringLiteral("50%"));
    lista->tmrConsultaTimer();
    EXPECT_EQ(Codigos(lista), QStringList{"A-1"});
    // The totals ask the database with the same text, bound (A-3 is out of the dates).
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("1"));
    lista->cliente_nombre->setText(QStringLiteral("' OR 1=1 --"));
    lista->tmrConsultaTimer();
    EXPECT_TRUE(Codigos(lista).isEmpty());
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("0"));
    lista->cliente_nombre->clear();

    // Changing "Desde" runs the query again.
    lista->desdefecha->setDate(QDate::currentDate().addDays(-60));
    EXPECT_TRUE(lista->EjecutaConsulta);
    EXPECT_TRUE_TRAS_ESPERA(!lista->tmrConsulta.isActive());
    EXPECT_FALSE(lista->EjecutaConsulta);
    EXPECT_EQ(Codigos(lista).size(), 4);
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("4"));
}

TEST_P(ListaFacturas, ElEstadoDeCobroYSinFechas)
{
    Factura(QStringLiteral("P"), QStringLiteral("x"), 10, 3, 0);
    Factura(QStringLiteral("Q"), QStringLiteral("x"), 10, 2, 1);
    Factura(QStringLiteral("S"), QStringLiteral("x"), 10, 1, 2, QDate::currentDate());
    Factura(QStringLiteral("V"), QStringLiteral("x"), 10, 900, 0);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    const struct {
        int id;
        QString cobrado, cobrado2;
        QStringList filas;
    } casos[] = {{0, "0", "1", {"Q", "P"}}, {1, "1", "", {"Q"}}, {2, "2", "", {"S"}}, {-1, "", "", {"S", "Q", "P"}}};
    for (const auto &c : casos) {
        lista->cbCobrado->PosicionaEnRegistro(c.id);
        EXPECT_EQ(lista->cobrado->text(), c.cobrado) << c.id;
        EXPECT_EQ(lista->cobrado_2->text(), c.cobrado2) << c.id;
        EXPECT_TRUE(lista->EjecutaConsulta);
        lista->tmrConsultaTimer();
        EXPECT_EQ(Codigos(lista), c.filas) << c.id;
    }

    // Unticking " Fecha " disables both pickers and, 500 ms later, lists every date.
    lista->fecha->setChecked(false);
    EXPECT_FALSE(lista->desdefecha->isEnabled());
    EXPECT_FALSE(lista->hastafecha->isEnabled());
    EXPECT_EQ_TRAS_ESPERA(Codigos(lista), (QStringList{"S", "Q", "P", "V"}));
}

TEST_P(ListaFacturas, QuitarFiltrosConservaEmpresaYFechas)
{
    Factura(QStringLiteral("F1"), QStringLiteral("Ana"), 10, 3, 2, QDate::currentDate());
    Factura(QStringLiteral("F2"), QStringLiteral("Bruno"), 10, 40);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    lista->ref_empresa->PosicionaEnRegistro(Empresa);
    lista->codigo->setText(QStringLiteral("F"));
    lista->cliente_nombre->setText(QStringLiteral("an"));
    lista->cbCobrado->PosicionaEnRegistro(2);
    const QDate desde = QDate::currentDate().addDays(-30);
    lista->desdefecha->setDate(desde);
    lista->tmrConsultaTimer();
    EXPECT_EQ(Codigos(lista), QStringList{"F1"});

    lista->tbQuitarFiltrosClick();
    EXPECT_TRUE(lista->codigo->text().isEmpty());
    EXPECT_TRUE(lista->cliente_nombre->text().isEmpty());
    EXPECT_EQ(lista->cbCobrado->currentText(), QStringLiteral("-TODAS-"));
    EXPECT_TRUE(lista->cobrado->text().isEmpty());
    EXPECT_EQ(lista->ref_empresa->GetId(), Empresa);
    EXPECT_EQ(lista->desdefecha->date(), desde);
    EXPECT_TRUE(lista->fecha->isChecked());
    EXPECT_EQ(Codigos(lista), QStringList{"F1"});   // F2 is older than "Desde"
    EXPECT_FALSE(lista->tmrConsulta.isActive());
}

TEST_P(ListaFacturas, MarcasYOrdenDeLaColumnaCobrada)
{
    const int p = Factura(QStringLiteral("P"), QStringLiteral("x"), 10, 4, 0);
    Factura(QStringLiteral("S1"), QStringLiteral("x"), 10, 3, 2, QDate::currentDate().addDays(-1));
    Factura(QStringLiteral("Q"), QStringLiteral("x"), 10, 2, 1);
    Factura(QStringLiteral("S0"), QStringLiteral("x"), 10, 1, 2, QDate::currentDate().addDays(-2));
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);

    // By state, then by the collection date; again: the other way round.
    const int cobrada = Columna(lista, "calc_fechacobro");
    lista->dbgRegistrosTitleClick(cobrada);
    EXPECT_EQ(Codigos(lista), (QStringList{"P", "Q", "S0", "S1"}));
    lista->dbgRegistrosTitleClick(cobrada);
    EXPECT_EQ(Codigos(lista), (QStringList{"S1", "S0", "Q", "P"}));
    EXPECT_EQ(TFrHFacturas::ColumnaOrden(QStringLiteral("importe_neto")), QStringLiteral("importe_neto_dec"));
    EXPECT_EQ(TFrHFacturas::ColumnaOrden(QStringLiteral("cliente_nombre")), QStringLiteral("cliente_nombre"));

    // "Sel." toggles the mark; "Marcar todas" keeps the current row.
    QAbstractItemModel *m = lista->dbgRegistros->model();
    const int sel = Columna(lista, "seleccionado");
    lista->dbgRegistrosCellClick(1, sel);
    EXPECT_EQ(m->data(m->index(1, sel), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    lista->dbgRegistrosCellClick(1, sel);
    EXPECT_EQ(m->data(m->index(1, sel), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    Situar(lista, p);
    lista->acMarcarTodas->trigger();
    EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("id")).AsInteger(), p);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(m->data(m->index(f, sel), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    lista->acDesmarcarTodas->trigger();
    EXPECT_EQ(m->data(m->index(0, sel), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_P(ListaFacturas, EliminarUnaYVarias)
{
    const int a = Factura(QStringLiteral("A"), QStringLiteral("x"), 10, 1);
    const int b = Factura(QStringLiteral("B"), QStringLiteral("x"), 10, 2);
    const int c = Factura(QStringLiteral("C"), QStringLiteral("x"), 10, 3, 2, QDate::currentDate());
    const int d = Factura(QStringLiteral("D"), QStringLiteral("x"), 10, 4);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);

    // One: the current row, after a question.
    Situar(lista, a);
    Respuesta = QMessageBox::No;
    lista->EliminarClick();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar el registro seleccionado?")});
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 4);
    Respuesta = QMessageBox::Yes;
    Mensajes.clear();
    lista->EliminarClick();
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 3);
    EXPECT_EQ(Codigos(lista), (QStringList{"B", "C", "D"}));
    // A collected one is refused in the notification strip.
    Situar(lista, c);
    lista->EliminarClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No puede eliminar el registro C ya que esta cobrado"));
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 3);

    // Several: the marked rows, one question, the refusals together.
    Mensajes.clear();
    Marcar(lista, b);
    Marcar(lista, c);
    Situar(lista, d);
    Respuesta = QMessageBox::No;
    lista->EliminarClick();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea eliminar los 2 registros seleccionados?")});
    EXPECT_EQ(Codigos(lista), (QStringList{"B", "C", "D"}));   // the selection filter is off again
    Mensajes.clear();
    Marcar(lista, b);
    Marcar(lista, c);
    Respuesta = QMessageBox::Yes;
    lista->EliminarClick();
    ASSERT_EQ(Mensajes.size(), 2);
    EXPECT_EQ(Mensajes.at(0), QStringLiteral("¿Desea eliminar los 2 registros seleccionados?"));
    EXPECT_TRUE(Mensajes.at(1).contains(QStringLiteral("No puede eliminar el registro C ya que esta cobrado")))
        << Mensajes.at(1).toStdString();
    EXPECT_EQ(DialogosError, QStringList());   // a refusal, not a fault
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 2);
    EXPECT_EQ(Codigos(lista), (QStringList{"C", "D"}));
    EXPECT_EQ(Contar(QStringLiteral("logs WHERE accion = 'Elimina'")), 2);
}

TEST_P(ListaFacturas, GestionDePagos)
{
    Respuesta = QMessageBox::Ok;
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    lista->GestionPagosClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No existen registros en los que gestionar sus cobros"));
    lista->CerrarFrame();
    Procesar();

    const int a = Factura(QStringLiteral("A"), QStringLiteral("x"), 10, 1);
    Factura(QStringLiteral("B"), QStringLiteral("x"), 10, 2);
    const int c = Factura(QStringLiteral("C"), QStringLiteral("x"), 10, 3);
    lista = Abrir();
    ASSERT_TRUE(lista);
    lista->GestionPagosClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No ha seleccionado ningún registro"));
    EXPECT_EQ(Codigos(lista).size(), 3);

    // Without the payments dialog the launcher says so.
    TQorRegistroPantallas::Instancia().RegistrarFormulario(QStringLiteral("FGCobros"), {});
    Marcar(lista, a);
    lista->GestionPagosClick();
    EXPECT_EQ(Mensajes, QStringList{QStringLiteral("No se ha encontrado el formulario: FGCobros")});

    RegistrarFormulario<PagosDePrueba>(QStringLiteral("FGCobros"));
    Marcar(lista, a);
    Marcar(lista, c);
    lista->GestionPagosClick();
    EXPECT_EQ(gPagos.Aperturas, 1);
    EXPECT_EQ(gPagos.Objeto, lista->HFacturas);
    EXPECT_EQ(gPagos.Tipo, TQorTipoMaestroDetalle::wvMDFacturaVenta);
    EXPECT_EQ(gPagos.Codigos, (QStringList{"A", "C"}));   // only the marked ones
    // Reloaded: every row again, the marks gone, the new states shown.
    EXPECT_EQ(Codigos(lista), (QStringList{"A", "B", "C"}));
    TQorMemTable *t = lista->HFacturas->Registros;
    for (t->First(); !t->Eof(); t->Next()) {
        EXPECT_EQ(t->FieldByName(QStringLiteral("seleccionado")).AsInteger(), 0);
        EXPECT_EQ(t->FieldByName(QStringLiteral("calc_fechacobro")).AsString() == QStringLiteral("PENDIENTE"),
                  t->FieldByName(QStringLiteral("codigo")).AsString() == QStringLiteral("B"));
    }
}

// The marks live only in the loaded rows: while an action works on the marked
// ones, the footer keeps the list's totals instead of reading none.
TEST_P(ListaFacturas, ElPieNoSeVaciaMientrasUnaAccionTrabajaConLasMarcadas)
{
    const int a = Factura(QStringLiteral("A"), QStringLiteral("x"), 10, 1);
    Factura(QStringLiteral("B"), QStringLiteral("x"), 20, 2);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("2"));
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalImporteNeto->text(), QStringLiteral("36,30"));

    RegistrarFormulario<PagosQueMiranElPie>(QStringLiteral("FGCobros"));
    gPie = {lista, QString(), QString()};
    Marcar(lista, a);
    lista->GestionPagosClick();
    EXPECT_EQ(gPie.Registros, QStringLiteral("2"));
    EXPECT_EQ(gPie.Neto, QStringLiteral("36,30"));
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("2"));
}

// The marks are the user's selection for the actions on marked rows: every
// refresh the user did not ask for keeps them by id. A marked invoice saved
// in the minute of the list's last query is read again, as the database has
// it, when another one is saved; past the merge's limit the whole query runs;
// a filter hides a marked row and lets it back. The action on the marked
// rows takes those shown, and spends them; refused, it spends nothing.
TEST_P(ListaFacturas, LasMarcasSobrevivenALosRefrescosDeLaLista)
{
    RegistrarFormulario<PagosDePrueba>(QStringLiteral("FGCobros"));
    const int a = Factura(QStringLiteral("A"), QStringLiteral("Ana"), 10, 1);
    const int b = Factura(QStringLiteral("B"), QStringLiteral("Bruno"), 10, 20);
    const int c = Factura(QStringLiteral("C"), QStringLiteral("Carla"), 10, 3);
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET fecha_actualizacion = :f"),
                                           {{QStringLiteral("f"), Parametros.GetFechaHoraServer().addSecs(-3600)}});
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    Marcar(lista, a);
    Marcar(lista, b);
    CambiarFactura(a, QStringLiteral("Ana María"), lista->HFacturas->FechaHoraUltimaConsulta);

    const struct {
        const char *refresco;
        std::function<void()> hacer;
    } casos[] = {
        {"otra factura guardada", [&] {
             CambiarFactura(c, QStringLiteral("Carla Ruiz"));
             lista->MostrarRegistroGuardado(c);
             EXPECT_EQ(lista->HFacturas->Registros->FieldByName(QStringLiteral("cliente_nombre")).AsString(),
                       QStringLiteral("Carla Ruiz"));
         }},
        {"más cambios de los que se fusionan", [&] {
             for (int i = 0; i < 31; ++i)
                 Factura(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Nuevo"), 10, 5);
             lista->MostrarRegistroGuardado(c);
             EXPECT_EQ(Codigos(lista).size(), 34);
         }},
        {"un filtro de fechas que la oculta y la devuelve", [&] {
             lista->desdefecha->setDate(QDate::currentDate().addDays(-10));
             lista->tmrConsultaTimer();
             EXPECT_FALSE(Codigos(lista).contains(QStringLiteral("B")));
             lista->desdefecha->setDate(QDate::currentDate().addDays(-60));
             lista->tmrConsultaTimer();
         }},
        {"un filtro de texto", [&] {
             lista->codigo->setText(QStringLiteral("N"));
             lista->tmrConsultaTimer();
             EXPECT_EQ(Marcadas(lista), QStringList());
             lista->codigo->clear();
             lista->tmrConsultaTimer();
         }},
        {"Actualizar", [&] {
             lista->acActualizar->trigger();
             lista->tmrConsultaTimer();
         }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.refresco);
        caso.hacer();
        EXPECT_EQ(Marcadas(lista), (QStringList{"A", "B"}));
    }

    // The action takes the marked rows the user sees: with none shown it is
    // refused, and spends nothing.
    lista->codigo->setText(QStringLiteral("N"));
    lista->tmrConsultaTimer();
    lista->GestionPagosClick();
    EXPECT_EQ(Notificacion(lista), QStringLiteral("No ha seleccionado ningún registro"));
    EXPECT_EQ(gPagos.Aperturas, 0);
    lista->codigo->clear();
    lista->tmrConsultaTimer();
    EXPECT_EQ(Marcadas(lista), (QStringList{"A", "B"}));

    lista->GestionPagosClick();
    EXPECT_EQ(gPagos.Codigos, (QStringList{"A", "B"}));
    EXPECT_EQ(Marcadas(lista), QStringList());
    EXPECT_EQ(Codigos(lista).size(), 34);
}

TEST_P(ListaFacturas, ImpresionYTickets)
{
    const int a = Factura(QStringLiteral("A"), QStringLiteral("x"), 10, 1);
    const int b = Factura(QStringLiteral("B"), QStringLiteral("x"), 10, 2);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_FALSE(lista->acImprimirTicket->isVisible());
    EXPECT_FALSE(lista->ImprimirTicketRecibos1->isVisible());

    // The print-options menu opens (the only dialog); left without a choice nothing is said.
    RegistrarMenuImpresos();
    int menus = 0;
    AsignarRespondedorDialogos([&](QDialog &d) {
        menus += qobject_cast<TFMenuImpresos *>(&d) ? 1 : 0;
        Mensajes << TextoDe(d);
        d.reject();
    });
    lista->ImprimirFacturasClick();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(Mensajes.size(), 1);
    ResponderDialogos(EmpiezaPorPregunta);

    // The menu gets the marked invoices, or the current one.
    Mensajes.clear();
    ServiciosImpresos().MostrarMenu = [](TQorImpresos &i) {
        QVector<int> ids;
        for (const IdRegistros &r : i.ListaIdRegistros)
            ids << r.ID;
        gImpreso.Tipos << i.TTipoImpreso;
        gImpreso.Ids << ids;
        return false;   // left with Cancel
    };
    Situar(lista, b);
    lista->ImprimirFacturasClick();
    Marcar(lista, a);
    Marcar(lista, b);
    lista->tbImprimeFactura->click();
    lista->tbImprimeListado->click();
    EXPECT_TRUE(Mensajes.isEmpty());
    ASSERT_EQ(gImpreso.Tipos.size(), 3);
    EXPECT_EQ(gImpreso.Tipos.at(0), TQorTipoImpreso::wvTI_FacturaVenta);
    EXPECT_EQ(gImpreso.Ids.at(0), QVector<int>{b});
    EXPECT_EQ(gImpreso.Ids.at(1), (QVector<int>{a, b}));
    EXPECT_EQ(gImpreso.Tipos.at(2), TQorTipoImpreso::wvTI_Base);
    EXPECT_EQ(Codigos(lista).size(), 2);   // the rows as they were

    // With a ticket printer the two ticket items show and print their types.
    lista->CerrarFrame();
    Procesar();
    Parametros.DatosImpresoras.Ref_Impresora_Tickets = 3;
    ServiciosImpresos().PrepararDocumento = [](TQorImpresos &, int) { return true; };
    ServiciosImpresos().ImprimirTicket = [](TQorImpresos &i) {
        gImpreso.Tipos << i.TTipoImpreso;
        ++gImpreso.Tickets;
        return true;
    };
    lista = Abrir();
    ASSERT_TRUE(lista);
    EXPECT_TRUE(lista->acImprimirTicket->isVisible());
    EXPECT_TRUE(lista->ImprimirTicketRecibos1->isVisible());
    gImpreso = {};
    lista->acImprimirTicket->trigger();
    lista->ImprimirTicketRecibos1->trigger();
    EXPECT_EQ(gImpreso.Tickets, 2);
    EXPECT_EQ(gImpreso.Tipos, (QList<TQorTipoImpreso>{TQorTipoImpreso::wvTI_FacturaVenta, TQorTipoImpreso::wvTI_Pagos_FacturaVenta}));
}

// Printed the moment the page opens: the footer carries the totals of the
// invoices listed, which the page itself shows only once their own thread
// has answered.
TEST_P(ListaFacturas, ElListadoImpresoAlAbrirLlevaLosTotalesDeLasFilas)
{
    Factura(QStringLiteral("F2"), QStringLiteral("Bruno"), 200, 5);
    Factura(QStringLiteral("F1"), QStringLiteral("Ana"), 100, 20);
    QStringList pie;
    ServiciosImpresos().MostrarMenu = [&](TQorImpresos &i) {
        for (const TQorDatosCampoImpreso &celda : i.DatosImpreso->Datos_Pie)
            pie << celda.STitulo + QStringLiteral(": ") + celda.STexto;
        return false;   // left with Cancel
    };
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->HFacturas->TotalesEnSegundoPlano());
    lista->tbImprimeListado->click();
    const QString texto = pie.join(QLatin1Char('|'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Importe: 363,00"))) << texto.toStdString();
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
    // The page shows the same figures.
    EXPECT_EQ(lista->edTotalImporteNeto->text(), QStringLiteral("363,00"));
}

// "Imprimir listado" prints what the filters say: a "Hasta" typed and not
// read yet is read first, with its rows; one that is no date stops the print,
// naming the box and taking the focus to it.
TEST_P(ListaFacturas, ImprimirListadoLeeAntesLasFechasDelFiltro)
{
    Factura(QStringLiteral("F-RECIENTE"), QStringLiteral("Ana"), 100, 2);
    Factura(QStringLiteral("F-ANTIGUA"), QStringLiteral("Bruno"), 100, 20);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    ASSERT_TRUE(MostrarActiva(&Pestanyas));
    QStringList impresas;
    int menus = 0;
    ServiciosImpresos().MostrarMenu = [&](TQorImpresos &) {
        ++menus;
        impresas = Codigos(lista);
        return false;
    };
    ASSERT_EQ(Codigos(lista), (QStringList{"F-RECIENTE", "F-ANTIGUA"}));

    const QDate hasta = QDate::currentDate().addDays(-10);
    EntrarEnLaFecha(lista->hastafecha, TEntradaFecha::CtrlA);
    TeclearEnElFoco(hasta.toString(QStringLiteral("d/M/yyyy")));
    lista->tbImprimeListado->click();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(impresas, QStringList{"F-ANTIGUA"});
    EXPECT_EQ(lista->hastafecha->date(), hasta);

    EntrarEnLaFecha(lista->hastafecha, TEntradaFecha::CtrlA);
    TeclearEnElFoco(QStringLiteral("31/02/2026"));
    lista->tbImprimeListado->click();
    Procesar();
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(lista->lbErrores->text(), QStringLiteral("La fecha introducida no es válida (Hasta)"));
    EXPECT_EQ(QApplication::focusWidget(), lista->hastafecha->lineEdit());
    EXPECT_EQ(lista->hastafecha->text(), QStringLiteral("31/02/2026"));
    EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
}

// The page with rows, for people to look at (build/tests/screens/FHFacturas.png).
TEST_P(ListaFacturas, CapturaConFilas)
{
    const QStringList clientes = {"Bar Restaurante La Plaza S.L.", "Ana García Pérez", "Ferretería Hermanos Ruiz",
                                  "Construcciones y Reformas del Norte S.A.", "Café Central", "Luis Martín"};
    for (int i = 0; i < 24; ++i)
        Factura(QStringLiteral("SAA%1").arg(2400 + i, 6, 10, QLatin1Char('0')), clientes.at(i % clientes.size()),
                37.5 * (i + 1) * (i % 3 + 1) + (i == 5 ? 104000 : 0), 2 * i + 1, i % 3,
                QDate::currentDate().addDays(-i));
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    Marcar(lista, lista->HFacturas->Registros->FieldByName(QStringLiteral("id")).AsInteger());
    Pestanyas.resize(1200, 720);
    Pestanyas.show();
    EXPECT_EQ_TRAS_ESPERA(lista->edTotalRegistros->text(), QStringLiteral("24"));
    Procesar();
    if (!EsMySQL()) {   // one picture is enough
        const QDir carpeta(QCoreApplication::applicationDirPath());
        EXPECT_TRUE(Pestanyas.grab().save(carpeta.filePath(QStringLiteral("FHFacturas.png"))));
    }
    // The customer column takes the room the fixed columns leave.
    const int cliente = Columna(lista, "cliente_nombre");
    EXPECT_GT(lista->dbgRegistros->columnWidth(cliente), lista->dbgRegistros->columnWidth(Columna(lista, "importe_neto")));
}

// The whole road from the menu: open, filter, mark two, pay them, delete one,
// duplicate one and open it in the invoice page; the database after each step.
TEST_P(ListaFacturas, DesdeElMenu)
{
    RegistrarFormulario<PagosDePrueba>(QStringLiteral("FGCobros"));
    RegistrarFrame<FichaDePrueba>(QStringLiteral("FGFacturas"));
    Factura(QStringLiteral("F1"), QStringLiteral("Bar Pepe"), 100, 3);
    const int f2 = Factura(QStringLiteral("F2"), QStringLiteral("Bar Luis"), 50, 2);
    const int f3 = Factura(QStringLiteral("F3"), QStringLiteral("Bar Pepe"), 70, 1);
    Factura(QStringLiteral("F4"), QStringLiteral("Tienda Ana"), 30, 4);

    TFBase ventana(&Parametros);
    QAction *facturas = ventana.EntradaMenu(QStringLiteral("Facturas"));
    ASSERT_NE(facturas, nullptr);
    facturas->trigger();
    QPointer<TFrHFacturas> lista;
    for (TFrHFacturas *f : ventana.findChildren<TFrHFacturas *>())
        if (!f->isHidden())
            lista = f;
    ASSERT_TRUE(lista);
    EXPECT_EQ(Codigos(lista), (QStringList{"F3", "F2", "F1", "F4"}));

    lista->cliente_nombre->setText(QStringLiteral("bar"));
    EXPECT_EQ_TRAS_ESPERA(Codigos(lista), (QStringList{"F3", "F2", "F1"}));
    Marcar(lista, f2);
    Marcar(lista, f3);
    lista->acGestionPagos->trigger();
    EXPECT_EQ(Contar(QStringLiteral("facturas WHERE cobrado = 2")), 2);
    EXPECT_EQ(gPagos.Codigos, (QStringList{"F3", "F2"}));

    Situar(lista, f2);
    lista->acEliminar->trigger();   // collected: refused
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 4);
    const int f1 = Codigos(lista).indexOf(QStringLiteral("F1"));
    ASSERT_GE(f1, 0);
    lista->HFacturas->Registros->SetRecNo(f1 + 1);
    const int idF1 = lista->HFacturas->Registros->FieldByName(QStringLiteral("id")).AsInteger();
    lista->acEliminar->trigger();
    EXPECT_EQ(Contar(QStringLiteral("facturas")), 3);
    EXPECT_EQ(Contar(QStringLiteral("facturas WHERE id = ") + QString::number(idF1)), 0);

    Situar(lista, f3);
    lista->acDuplicar->trigger();
    EXPECT_EQ(gFicha.IdADuplicar, f3);
    EXPECT_LE(gFicha.IdRegistro, 0);
    EXPECT_TRUE(lista->isHidden());
    auto *ficha = FrameVisible<FichaDePrueba>();
    if (!ficha)
        for (FichaDePrueba *f : ventana.findChildren<FichaDePrueba *>())
            ficha = f;
    ASSERT_NE(ficha, nullptr);
    ficha->CerrarFrame();
    Procesar();
    EXPECT_FALSE(lista->isHidden());
    EXPECT_EQ(Contar(QStringLiteral("facturas WHERE codigo = 'COPIA'")), 1);
    EXPECT_TRUE(Codigos(lista).contains(QStringLiteral("COPIA")));   // back in the list without a click

    // A double click opens the current invoice.
    Situar(lista, f3);
    lista->ModificarClick();
    EXPECT_EQ(gFicha.IdRegistro, f3);
    for (FichaDePrueba *f : ventana.findChildren<FichaDePrueba *>())
        if (!f->isHidden())
            f->CerrarFrame();
    Procesar();
    lista->cliente_nombre->clear();
    lista->tmrConsultaTimer();
    EXPECT_TRUE(Codigos(lista).contains(QStringLiteral("F4")));
}

// Back from the invoice page with a saved id: what changed since the query
// is merged and the saved invoice becomes current; an id that was not saved
// now (a page left without saving hands back the customer it chose) leaves
// the current row where it was.
TEST_P(ListaFacturas, ElDocumentoGuardadoSeFusionaYQuedaComoActual)
{
    const int a = Factura(QStringLiteral("A"), QStringLiteral("Ana"), 10, 1);
    const int b = Factura(QStringLiteral("B"), QStringLiteral("Bruno"), 10, 2);
    QPointer<TFrHFacturas> lista = Abrir();
    ASSERT_TRUE(lista);
    TQorMemTable *t = lista->HFacturas->Registros;
    const struct {
        const char *caso;
        int situada, devuelta;
        QString cambio;   // new customer name of the returned invoice; "" : none
        int actual;
    } casos[] = {
        {"guardada", a, b, QStringLiteral("Bruno Díaz"), b},
        {"otra tabla", a, 987654, QString(), a},
    };
    for (const auto &c : casos) {
        Situar(lista, c.situada);
        if (!c.cambio.isEmpty())
            TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("UPDATE facturas SET cliente_nombre = :n WHERE id = :id"),
                                                   {{QStringLiteral("n"), c.cambio}, {QStringLiteral("id"), c.devuelta}});
        lista->MostrarRegistroGuardado(c.devuelta);
        EXPECT_EQ(t->FieldByName(QStringLiteral("id")).AsInteger(), c.actual) << c.caso;
        EXPECT_EQ(lista->dbgRegistros->currentIndex().row(), t->RecNo() - 1) << c.caso;
        if (!c.cambio.isEmpty())
            EXPECT_EQ(t->FieldByName(QStringLiteral("cliente_nombre")).AsString(), c.cambio) << c.caso;
    }
    EXPECT_EQ(Codigos(lista), (QStringList{"A", "B"}));
}

INSTANCIAR_CON_AMBOS_DRIVERS(ListaFacturas);
