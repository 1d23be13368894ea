// The list page base and its kit over a list held in memory: the filter
// timer re-filters or queries as each control says, "Quitar filtros" puts the
// controls back by their rules with the list held, the totals strip follows
// the list, the marks, a failing query's text shown, and the saved record's
// row refreshed alone when the edit page closes.
#include "QorBaseHistoricos.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorMemTable.h"
#include "QorPaginaListado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include "PruebaBaseDatos.h"   // readable QString in failures

#include <gtest/gtest.h>

namespace {

// A list whose "database" is a vector: the query loads the rows whose name
// holds the "nombre" control's text, and shows the count in the frame.
class ListaDePrueba : public TQorBaseHistoricos {
public:
    ListaDePrueba(QObject *owner, TQorFrameListado *frame) : TQorBaseHistoricos(owner, nullptr, frame)
    {
        Registros->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
        Registros->AnyadirColumna(QStringLiteral("seleccionado"), TQorTipoCampo::wvInteger);
        Registros->AnyadirColumna(QStringLiteral("nombre"), TQorTipoCampo::wvString, 50);
        Registros->Open();
        DefinirTotales({});
    }

    struct Fila {
        int Id;
        QString Nombre;
        int Marca = 0;
    };
    QVector<Fila> Base;
    int Consultas = 0, Filtrados = 0;
    QVector<int> Actualizados;
    QString Fallo;   // the query throws this text when set

    void EjecutaConsulta(int) override
    {
        if (BBloquearConsulta)
            return;
        ++Consultas;
        if (!Fallo.isEmpty())
            throw EQorExcepcion(Fallo);
        Cargar();
    }
    void EjecutaFiltros(bool) override
    {
        if (BBloquearConsulta)
            return;
        ++Filtrados;
        Cargar();
    }
    void ActualizarRegistro(int id) override
    {
        Actualizados << id;
        Cargar();
        SituarEnId(id);
    }

private:
    void Cargar()
    {
        const QVector<TQorControlFiltro> controles = Frame->ControlesConNombre(QStringLiteral("nombre"));
        const QString texto = controles.isEmpty() ? QString() : controles.first().Texto;
        VaciarRegistros();
        for (const Fila &f : std::as_const(Base)) {
            if (!f.Nombre.contains(texto, Qt::CaseInsensitive))
                continue;
            Registros->Append();
            Registros->FieldByName(QStringLiteral("id")).SetAsInteger(f.Id);
            Registros->FieldByName(QStringLiteral("seleccionado")).SetAsInteger(f.Marca);
            Registros->FieldByName(QStringLiteral("nombre")).SetAsString(f.Nombre);
            Registros->Post();
        }
        Registros->First();
        CalcularTotales(*Registros);
        MostrarTotalesEnFrame();
    }
};

TQorDescripcionListado DescripcionDePrueba()
{
    TQorDescripcionListado d;
    d.Nombre = QStringLiteral("FHPruebas");
    d.Titulo = QStringLiteral("Histórico de pruebas");
    d.Caption = QStringLiteral("H. Pruebas");
    d.Columnas = {{QStringLiteral("seleccionado"), QStringLiteral("Sel.")}, {QStringLiteral("nombre"), QStringLiteral("Nombre")}};
    d.IntervaloFiltros = 20;
    return d;
}

const QDate kHastaPorDefecto(2026, 12, 31);

class PaginaDePrueba : public TQorPaginaListado {
public:
    explicit PaginaDePrueba(TQorParametros *parametro) : TQorPaginaListado(parametro, DescripcionDePrueba())
    {
        nombre = BarraFiltros->Texto(QStringLiteral("nombre"), QStringLiteral("Nombre"));
        estado = BarraFiltros->Combo(QStringLiteral("estado"), QStringLiteral("Estado"), TQorEfectoFiltro::Consulta);
        empresa = BarraFiltros->Combo(QStringLiteral("empresa"), QStringLiteral("Empresa"), TQorEfectoFiltro::Filtra,
                                      TQorAlQuitarFiltros::Conservar);
        tipo = BarraFiltros->Combo(QStringLiteral("tipo"), QStringLiteral("Tipo"), TQorEfectoFiltro::Consulta);
        BarraFiltros->AsignarDefecto(tipo, 2);
        fechas = BarraFiltros->GrupoFecha();
        BarraFiltros->AsignarDefecto(fechas.Hasta, kHastaPorDefecto);
        edTotalRegistros = TiraTotales->Total(QStringLiteral("edTotalRegistros"), QStringLiteral("Registros"));
        for (TQorComboBox *c : {estado, empresa, tipo}) {
            const QSignalBlocker bloqueo(c);
            c->AddRegistro(QStringLiteral("-TODOS-"), -1, false);
            c->AddRegistro(QStringLiteral("UNO"), 1, true);
            c->AddRegistro(QStringLiteral("DOS"), 2, true);
        }
        const QSignalBlocker b1(fechas.Desde), b2(fechas.Hasta);
        fechas.Desde->setDate(QDate(2026, 1, 1));
        fechas.Hasta->setDate(QDate(2026, 6, 30));
    }

    void Iniciar(const QVector<ListaDePrueba::Fila> &base)
    {
        Lista = new ListaDePrueba(this, FrameListado());
        Lista->Base = base;
        AsignarLista(Lista, new TQorModeloListado(Lista->Registros, QStringLiteral("seleccionado"), this));
        Lista->EjecutaConsulta(-1);
    }
    using TQorPaginaListado::OnActivateFrame;
    using TQorPaginaListado::AnotarRegistroGuardado;

    ListaDePrueba *Lista = nullptr;
    QLineEdit *nombre = nullptr, *edTotalRegistros = nullptr;
    TQorComboBox *estado = nullptr, *empresa = nullptr, *tipo = nullptr;
    TQorGrupoFecha fechas;

protected:
    void InicializaFrame() override {}
};

class PaginaListado : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsignarRespondedorDialogos([this](QDialog &d) {
            if (auto *caja = qobject_cast<QMessageBox *>(&d))
                mensajes << caja->text();
            else if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&d))
                mensajes << propio->TextoHTML();
            d.done(0);
        });
        pagina = std::make_unique<PaginaDePrueba>(&parametros);
        pagina->Iniciar({{1, QStringLiteral("Ana")}, {2, QStringLiteral("Bruno")}, {3, QStringLiteral("Carla")}});
    }
    void TearDown() override { AsignarRespondedorDialogos({}); }

    QStringList Nombres() const
    {
        QStringList nombres;
        TQorMemTable *t = pagina->Lista->Registros;
        for (int f = 0; f < t->RecordCount(); ++f)
            nombres << t->ValorEnFila(f, t->IndiceColumna(QStringLiteral("nombre"))).toString();
        return nombres;
    }

    TQorParametros parametros;
    std::unique_ptr<PaginaDePrueba> pagina;
    QStringList mensajes;
};

} // namespace

TEST_F(PaginaListado, CadaFiltroPideLoSuyoAlTemporizador)
{
    const struct {
        const char *caso;
        std::function<void(PaginaDePrueba &)> cambiar;
        int consultas, filtrados;
    } casos[] = {
        {"texto", [](PaginaDePrueba &p) { p.nombre->setText(QStringLiteral("an")); }, 0, 1},
        {"combo que filtra", [](PaginaDePrueba &p) { p.empresa->setCurrentIndex(1); }, 0, 1},
        {"combo que consulta", [](PaginaDePrueba &p) { p.estado->setCurrentIndex(2); }, 1, 0},
        {"fecha", [](PaginaDePrueba &p) { p.fechas.Hasta->setDate(QDate(2026, 7, 1)); }, 1, 0},
        {"casilla de fechas", [](PaginaDePrueba &p) { p.fechas.Casilla->setChecked(false); }, 1, 0},
        // Several changes in a row: one tick, and the query wins.
        {"varios", [](PaginaDePrueba &p) {
             p.nombre->setText(QStringLiteral("b"));
             p.tipo->setCurrentIndex(1);
             p.nombre->setText(QStringLiteral("br"));
         }, 1, 0},
    };
    for (const auto &c : casos) {
        const int consultas = pagina->Lista->Consultas, filtrados = pagina->Lista->Filtrados;
        c.cambiar(*pagina);
        EXPECT_TRUE(pagina->tmrConsulta.isActive()) << c.caso;
        QTRY_VERIFY(!pagina->tmrConsulta.isActive());
        EXPECT_EQ(pagina->Lista->Consultas - consultas, c.consultas) << c.caso;
        EXPECT_EQ(pagina->Lista->Filtrados - filtrados, c.filtrados) << c.caso;
        EXPECT_FALSE(pagina->EjecutaConsulta) << c.caso;
    }
    EXPECT_EQ(Nombres(), QStringList{"Bruno"});
    EXPECT_FALSE(pagina->fechas.Desde->isEnabled());
    EXPECT_FALSE(pagina->fechas.Hasta->isEnabled());
}

TEST_F(PaginaListado, QuitarFiltrosDevuelveCadaControlASuRegla)
{
    pagina->nombre->setText(QStringLiteral("ca"));
    pagina->estado->setCurrentIndex(2);
    pagina->empresa->setCurrentIndex(2);
    pagina->tipo->setCurrentIndex(1);
    pagina->fechas.Desde->setDate(QDate(2025, 3, 3));
    pagina->fechas.Hasta->setDate(QDate(2025, 4, 4));
    pagina->fechas.Casilla->setChecked(false);
    ASSERT_TRUE(pagina->tmrConsulta.isActive());
    const int consultas = pagina->Lista->Consultas, filtrados = pagina->Lista->Filtrados;

    pagina->tbQuitarFiltrosClick();
    const struct {
        const char *control;
        QString valor, esperado;
    } casos[] = {
        {"texto: vacío", pagina->nombre->text(), ""},
        {"combo: el primero", pagina->estado->currentText(), "-TODOS-"},
        {"combo conservado", pagina->empresa->currentText(), "DOS"},
        {"combo con defecto", QString::number(pagina->tipo->GetId()), "2"},
        {"desde conservada", pagina->fechas.Desde->date().toString(Qt::ISODate), "2025-03-03"},
        {"hasta con defecto", pagina->fechas.Hasta->date().toString(Qt::ISODate), kHastaPorDefecto.toString(Qt::ISODate)},
        {"casilla conservada", pagina->fechas.Casilla->isChecked() ? "si" : "no", "no"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.valor, c.esperado) << c.control;
    // One query once every control is back; nothing pending after it.
    EXPECT_EQ(pagina->Lista->Consultas - consultas, 1);
    EXPECT_EQ(pagina->Lista->Filtrados - filtrados, 0);
    EXPECT_FALSE(pagina->tmrConsulta.isActive());
    EXPECT_FALSE(pagina->EjecutaConsulta);
    EXPECT_FALSE(pagina->Lista->BBloquearConsulta);
    EXPECT_EQ(Nombres(), (QStringList{"Ana", "Bruno", "Carla"}));
}

TEST_F(PaginaListado, LaTiraDeTotalesSigueALaLista)
{
    EXPECT_EQ(pagina->edTotalRegistros->text(), QStringLiteral("3"));
    EXPECT_TRUE(pagina->edTotalRegistros->isReadOnly());
    pagina->nombre->setText(QStringLiteral("a"));
    pagina->tmrConsultaTimer();
    EXPECT_EQ(pagina->edTotalRegistros->text(), QStringLiteral("2"));   // Ana, Carla
    pagina->nombre->setText(QStringLiteral("zz"));
    pagina->tmrConsultaTimer();
    EXPECT_EQ(pagina->edTotalRegistros->text(), QStringLiteral("0"));
}

TEST_F(PaginaListado, UnClicEnLaColumnaDeMarcaLaAlterna)
{
    pagina->Lista->Base = {{1, QStringLiteral("Ana"), 0}, {2, QStringLiteral("Bruno"), 1}, {3, QStringLiteral("Carla"), 7}};
    pagina->Lista->EjecutaConsulta(-1);
    TQorMemTable *t = pagina->Lista->Registros;
    const int marca = t->IndiceColumna(QStringLiteral("seleccionado"));
    const struct {
        int fila, columna, esperado;
    } casos[] = {{0, marca, 1}, {1, marca, 0}, {2, marca, 1}, {0, marca, 0}, {1, marca + 2, 0}, {5, marca, -1}};
    for (const auto &c : casos) {
        pagina->dbgRegistrosCellClick(c.fila, c.columna);
        if (c.esperado >= 0)
            EXPECT_EQ(t->ValorEnFila(c.fila, marca).toInt(), c.esperado) << c.fila << "," << c.columna;
    }
    QAbstractItemModel *m = pagina->dbgRegistros->model();
    EXPECT_EQ(m->data(m->index(2, marca), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->data(m->index(0, marca), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

TEST_F(PaginaListado, UnaConsultaQueFallaMuestraSuTexto)
{
    pagina->Lista->Fallo = QStringLiteral("Error al ejecutar la consulta: no existe la tabla «pruebas»");
    pagina->estado->setCurrentIndex(1);
    pagina->tmrConsultaTimer();
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes.first().contains(QStringLiteral("no existe la tabla «pruebas»"))) << mensajes.first().toStdString();
    EXPECT_FALSE(pagina->EjecutaConsulta);
    // The page goes on: the next query runs.
    pagina->Lista->Fallo.clear();
    pagina->ActualizarClick();
    pagina->tmrConsultaTimer();
    EXPECT_EQ(mensajes.size(), 1);
    EXPECT_EQ(Nombres().size(), 3);
}

TEST_F(PaginaListado, AlVolverDeLaFichaSeRefrescaElRegistroGuardado)
{
    const struct {
        const char *caso;
        int devuelto;
        QVector<int> actualizados;
        int consultas, actual;
    } casos[] = {
        {"guardado", 3, {3}, 0, 3},
        {"sin guardar", -1, {}, 1, 1},
    };
    for (const auto &c : casos) {
        pagina->Lista->Actualizados.clear();
        pagina->Lista->Registros->First();
        const int consultas = pagina->Lista->Consultas;
        pagina->EjecutaConsulta = true;   // as opening the edit page leaves it
        if (c.devuelto > 0)
            pagina->AnotarRegistroGuardado(c.devuelto);   // the edit page's answer
        pagina->OnActivateFrame();
        EXPECT_EQ(pagina->Lista->Actualizados, c.actualizados) << c.caso;
        EXPECT_EQ(pagina->Lista->Consultas - consultas, c.consultas) << c.caso;
        EXPECT_EQ(pagina->Lista->Registros->FieldByName(QStringLiteral("id")).AsInteger(), c.actual) << c.caso;
        // The grid stands on that row.
        EXPECT_EQ(pagina->dbgRegistros->currentIndex().row(), pagina->Lista->Registros->RecNo() - 1) << c.caso;
        EXPECT_FALSE(pagina->EjecutaConsulta) << c.caso;
    }
    // Nothing opened from the page: activating it again does nothing.
    const int consultas = pagina->Lista->Consultas;
    pagina->OnActivateFrame();
    EXPECT_EQ(pagina->Lista->Consultas, consultas);
}

// A page left open past midnight: the default range moves with the day
// before the next query (and a whole new query runs on return from an edit
// page); a range the user chose stays.
TEST_F(PaginaListado, ElPeriodoPorDefectoSigueAlDia)
{
    QDate hoy(2026, 12, 13);
    pagina->BarraFiltros->SeguirPeriodo(pagina->fechas, [&hoy] { return qMakePair(hoy.addYears(-1), hoy); });
    EXPECT_EQ(pagina->fechas.Hasta->date(), hoy);
    EXPECT_EQ(pagina->fechas.Desde->date(), QDate(2025, 12, 13));

    hoy = QDate(2026, 12, 14);
    int consultas = pagina->Lista->Consultas;
    pagina->ActualizarClick();
    pagina->tmrConsultaTimer();
    EXPECT_EQ(pagina->fechas.Hasta->date(), QDate(2026, 12, 14));
    EXPECT_EQ(pagina->fechas.Desde->date(), QDate(2025, 12, 14));
    EXPECT_EQ(pagina->Lista->Consultas - consultas, 1);   // moving the dates asks no second query

    hoy = QDate(2026, 12, 15);
    consultas = pagina->Lista->Consultas;
    pagina->EjecutaConsulta = true;
    pagina->AnotarRegistroGuardado(2);
    pagina->OnActivateFrame();
    EXPECT_EQ(pagina->fechas.Hasta->date(), hoy);
    EXPECT_EQ(pagina->Lista->Consultas - consultas, 1);
    EXPECT_EQ(pagina->Lista->Registros->FieldByName(QStringLiteral("id")).AsInteger(), 2);

    // A range the user chose is kept.
    pagina->fechas.Desde->setDate(QDate(2026, 6, 1));
    hoy = QDate(2026, 12, 16);
    pagina->ActualizarClick();
    pagina->tmrConsultaTimer();
    EXPECT_EQ(pagina->fechas.Desde->date(), QDate(2026, 6, 1));
    EXPECT_EQ(pagina->fechas.Hasta->date(), QDate(2026, 12, 15));
}

// A list without an edit page (a report's rows): a double click on a row,
// Enter on it, "Insertar" and "Modificar" open nothing and say nothing.
TEST_F(PaginaListado, SinPaginaDeEdicionNadaAbreNiAvisa)
{
    ASSERT_TRUE(pagina->Control->Descripcion.PaginaEdicion.isEmpty());
    pagina->resize(800, 500);
    pagina->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pagina.get()));
    QTableView *grid = pagina->dbgRegistros;
    const QModelIndex celda = grid->model()->index(1, pagina->Lista->Registros->IndiceColumna(QStringLiteral("nombre")));
    grid->setCurrentIndex(celda);
    const QPoint punto = grid->visualRect(celda).center();
    ASSERT_TRUE(grid->viewport()->rect().contains(punto));

    const struct {
        const char *accion;
        std::function<void()> hacer;
    } casos[] = {
        {"doble clic", [&] {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, punto);
         }},
        {"Intro", [&] { QTest::keyClick(grid, Qt::Key_Return); }},
        {"Insertar", [&] { pagina->InsertarClick(); }},
        {"Modificar", [&] { pagina->ModificarClick(); }},
    };
    for (const auto &c : casos) {
        mensajes.clear();
        c.hacer();
        QCoreApplication::processEvents();
        EXPECT_TRUE(mensajes.isEmpty()) << c.accion << ": " << mensajes.join('|').toStdString();
        EXPECT_FALSE(pagina->EjecutaConsulta) << c.accion;   // no page opened over it
        EXPECT_EQ(pagina->Lista->Registros->FieldByName(QStringLiteral("id")).AsInteger(), 2) << c.accion;
    }
}
