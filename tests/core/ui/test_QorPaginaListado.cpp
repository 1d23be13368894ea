// The list page base and its kit over a list held in memory: the filter
// timer re-filters or queries as each control says, "Quitar filtros" puts the
// controls back by their rules with the list held, the totals strip follows
// the list, the marks, a failing query's text shown, and the saved record's
// row refreshed alone when the edit page closes, with what the timer owed
// done then (the timer waits while that page covers the list).
#include "QorBaseHistoricos.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorDialogoMensaje.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorFrameListadoWidgets.h"
#include "QorMemTable.h"
#include "QorPaginaListado.h"
#include "uMuestraFrame.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "EsperasDePrueba.h"
#include "PruebaBaseDatos.h"   // readable QString in failures

#include <gtest/gtest.h>

namespace {

// Every dialog is closed at once; its text is kept in `mensajes`.
void GuardarMensajes(QStringList &mensajes)
{
    AsignarRespondedorDialogos([&mensajes](QDialog &d) {
        if (auto *caja = qobject_cast<QMessageBox *>(&d))
            mensajes << caja->text();
        else if (auto *propio = qobject_cast<TQorDialogoMensaje *>(&d))
            mensajes << propio->TextoHTML();
        d.done(0);
    });
}

// The names the list shows, in order, without moving its current row.
QStringList NombresSinMoverElCursor(TQorMemTable *t)
{
    QStringList nombres;
    for (int f = 0; f < t->RecordCount(); ++f)
        nombres << t->ValorEnFila(f, t->IndiceColumna(QStringLiteral("nombre"))).toString();
    return nombres;
}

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
        GuardarMensajes(mensajes);
        pagina = std::make_unique<PaginaDePrueba>(&parametros);
        pagina->Iniciar({{1, QStringLiteral("Ana")}, {2, QStringLiteral("Bruno")}, {3, QStringLiteral("Carla")}});
    }
    void TearDown() override { AsignarRespondedorDialogos({}); }

    QStringList Nombres() const { return NombresSinMoverElCursor(pagina->Lista->Registros); }

    TQorParametros parametros;
    std::unique_ptr<PaginaDePrueba> pagina;
    QStringList mensajes;
};

// The edit page opened over the list by name: it hands back the id it is
// told to, as a save does, and closes.
class FichaDePrueba : public TFrFrmBase {
public:
    using TFrFrmBase::TFrFrmBase;
    void Guardar(int id)
    {
        if (id > 0)
            emit RegistroDevuelto(id, QString());
        CerrarFrame();
    }

protected:
    void InicializaFrame() override { FrameInicializado = true; }
    void OnActivateFrame() override {}
    void DestruyeFrame() override {}
};

// The same list page on a tab, with an edit page to open over it (the
// launcher asks the database for the user's permissions).
class PaginaListadoConFicha : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("usuarios_permisos")});
        parametros.Conexion = Conexion();
        parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        parametros.pcBase = &pestanyas;
        GuardarMensajes(mensajes);
        RegistrarFrame<FichaDePrueba>(QStringLiteral("FFichaPrueba"));
        pagina = TFrFrmBase::CrearFrame<PaginaDePrueba>(&parametros);
        pagina->Control->Descripcion.PaginaEdicion = QStringLiteral("FFichaPrueba");
        pagina->Iniciar({{1, QStringLiteral("Ana")}, {2, QStringLiteral("Bruno")}, {3, QStringLiteral("Carla")}});
    }
    void TearDown() override
    {
        AsignarRespondedorDialogos({});
        PruebaBaseDatos::TearDown();
    }

    FichaDePrueba *Ficha()
    {
        for (FichaDePrueba *f : pestanyas.findChildren<FichaDePrueba *>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    // "Insertar" on the list, then the page saves that id (none: "Salir").
    void InsertarYGuardar(int id)
    {
        pagina->InsertarClick();
        QPointer<FichaDePrueba> ficha = Ficha();
        ASSERT_TRUE(ficha);
        EXPECT_TRUE(pagina->isHidden());
        ficha->Guardar(id);
        QCoreApplication::processEvents();
        EXPECT_FALSE(pagina->isHidden());
    }
    QStringList Nombres() const { return NombresSinMoverElCursor(pagina->Lista->Registros); }

    TQorParametros parametros;
    QTabWidget pestanyas;   // after the context: the frames go first
    QPointer<PaginaDePrueba> pagina;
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
        EXPECT_TRUE_TRAS_ESPERA(!pagina->tmrConsulta.isActive()) << c.caso;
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

TEST_P(PaginaListadoConFicha, AlVolverDeLaFichaSeRefrescaElRegistroGuardado)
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
        InsertarYGuardar(c.devuelto);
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
    EXPECT_TRUE(pagina->Lista->Actualizados.isEmpty());
}

// A filter changed just before the edit page opens: while the page covers
// the list the timer does nothing; back from it, what the timer owed is done
// (the filters, or the query a combo asked for) and then the saved row is
// read, whatever time went by. An edit page that cannot open leaves the
// timer running.
TEST_P(PaginaListadoConFicha, ElTemporizadorEsperaMientrasLaFichaCubreLaLista)
{
    const struct {
        const char *caso;
        std::function<void(PaginaDePrueba &)> cambiar;
        int devuelto;
        int consultas, filtrados;
        QVector<int> actualizados;
        QStringList filas;
    } casos[] = {
        {"texto y guardado", [](PaginaDePrueba &p) { p.nombre->setText(QStringLiteral("br")); }, 2, 0, 1, {2}, {"Bruno"}},
        {"combo que consulta y guardado", [](PaginaDePrueba &p) { p.estado->setCurrentIndex(1); }, 2, 1, 0, {2},
         {"Ana", "Bruno", "Carla"}},
        {"texto y sin guardar", [](PaginaDePrueba &p) { p.nombre->setText(QStringLiteral("a")); }, -1, 1, 0, {}, {"Ana", "Carla"}},
    };
    for (const auto &c : casos) {
        pagina->Lista->Actualizados.clear();
        const int consultas = pagina->Lista->Consultas, filtrados = pagina->Lista->Filtrados;
        c.cambiar(*pagina);
        ASSERT_TRUE(pagina->tmrConsulta.isActive()) << c.caso;
        pagina->InsertarClick();
        QPointer<FichaDePrueba> ficha = Ficha();
        ASSERT_TRUE(ficha) << c.caso;
        QTest::qWait(pagina->tmrConsulta.interval() * 5);   // the page stays open past the pause
        EXPECT_EQ(pagina->Lista->Consultas, consultas) << c.caso;
        EXPECT_EQ(pagina->Lista->Filtrados, filtrados) << c.caso;
        ficha->Guardar(c.devuelto);
        QCoreApplication::processEvents();
        EXPECT_EQ(pagina->Lista->Consultas - consultas, c.consultas) << c.caso;
        EXPECT_EQ(pagina->Lista->Filtrados - filtrados, c.filtrados) << c.caso;
        EXPECT_EQ(pagina->Lista->Actualizados, c.actualizados) << c.caso;
        EXPECT_EQ(Nombres(), c.filas) << c.caso;
        EXPECT_FALSE(pagina->tmrConsulta.isActive()) << c.caso;
        EXPECT_FALSE(pagina->EjecutaConsulta) << c.caso;
        // The timer works as before for the next change.
        pagina->nombre->clear();
        pagina->estado->setCurrentIndex(0);
        EXPECT_TRUE_TRAS_ESPERA(!pagina->tmrConsulta.isActive()) << c.caso;
        EXPECT_EQ(Nombres().size(), 3) << c.caso;
    }

    pagina->Control->Descripcion.PaginaEdicion = QStringLiteral("FNoExiste");
    pagina->nombre->setText(QStringLiteral("ca"));
    pagina->InsertarClick();
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("No se ha encontrado el frame: FNoExiste")});
    EXPECT_FALSE(pagina->isHidden());
    EXPECT_TRUE(pagina->tmrConsulta.isActive());
    EXPECT_EQ_TRAS_ESPERA(Nombres(), QStringList{"Carla"});
    const int consultas = pagina->Lista->Consultas;
    pagina->OnActivateFrame();   // nothing opened: nothing to serve
    EXPECT_EQ(pagina->Lista->Consultas, consultas);
}

// A page left open past midnight: the default range moves with the day
// before the next query (and a whole new query runs on return from an edit
// page); a range the user chose stays.
TEST_P(PaginaListadoConFicha, ElPeriodoPorDefectoSigueAlDia)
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
    InsertarYGuardar(2);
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

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaListadoConFicha);
