// What the customer picker and the supplier picker do alike, each test run
// for both kinds from one table: what they answer (a row, 0 for a new one,
// -1 on leaving), the notice without a row, the filters by name, town and
// N.I.F. (hostile text included) with the count, and the three screens of
// the kind opened by name. What only one kind has is in
// test_uFSelCliente.cpp and test_uFSelProveedor.cpp.
#include "EsperasDePrueba.h"
#include "FilasDePrueba.h"
#include "../TercerosDePrueba.h"
#include "PantallasClientesDePrueba.h"
#include "QorHClientes.h"
#include "QorHProveedores.h"
#include "QorMemTable.h"
#include "TeclasEncoladas.h"
#include "uFSelCliente.h"
#include "uFSelProveedor.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct TipoSelector {
    const char *Formulario;
    const char *Tabla;
    const char *Titulo;
    const char *Lista;   // the kind's list page
    const char *Ficha;   // and its edit page
    std::function<std::unique_ptr<TFSelTercero>(TQorParametros *)> Crear;
    std::function<TQorHRegistros *(TFSelTercero &)> ListaDe;
};

template <class Selector> std::unique_ptr<TFSelTercero> Crear(TQorParametros *parametros)
{
    return TFormularioBase::CrearFormulario<Selector>(parametros);
}

template <class Selector> TQorHRegistros *ListaDe(TFSelTercero &selector)
{
    return static_cast<Selector &>(selector).GHistorico;
}

const TipoSelector kTipos[] = {
    {"FSelCliente", "clientes", "Selección de Cliente", "FHClientes", "FGClientes", Crear<TFSelCliente>,
     ListaDe<TFSelCliente>},
    {"FSelProveedor", "proveedores", "Selección de Proveedor", "FHProveedores", "FGProveedores", Crear<TFSelProveedor>,
     ListaDe<TFSelProveedor>},
};

class SelectorTercero : public PruebaTerceros<PruebaPantallasClientes> {
protected:
    template <class Prueba> void ParaCadaTipo(Prueba prueba) { PruebaTerceros::ParaCadaTipo(kTipos, prueba); }

    std::unique_ptr<TFSelTercero> Abrir(const TipoSelector &tipo)
    {
        Devuelto = {99, QStringLiteral("anterior")};   // what a caller had before
        auto selector = tipo.Crear(&Parametros);
        EscucharDevuelto(selector.get());
        return selector;
    }

    int Insertar(const TipoSelector &tipo, const QString &nombre, const QString &nif = QString(),
                 const QString &poblacion = QString())
    {
        TQorQuery q(Conexion());
        q.Campos.AddString(QStringLiteral("nombre"), nombre);
        q.Campos.AddString(QStringLiteral("nif"), nif);
        q.Campos.AddString(QStringLiteral("poblacion"), poblacion);
        return q.EjecutaInsert(QString::fromLatin1(tipo.Tabla));
    }

    static QStringList Nombres(const TipoSelector &tipo, TFSelTercero &selector)
    {
        return ValoresColumna(tipo.ListaDe(selector)->Registros, QStringLiteral("nombre"));
    }
};

} // namespace

TEST_P(SelectorTercero, SeleccionarDevuelveLaFilaActualYSuNombre)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        Insertar(tipo, QStringLiteral("Ana"), QStringLiteral("1A"), QStringLiteral("Huesca"));
        const int pedro = Insertar(tipo, QStringLiteral("Pedro"), QStringLiteral("2B"), QStringLiteral("Teruel"));
        auto selector = Abrir(tipo);
        EXPECT_TRUE(selector->FormInicializado);
        EXPECT_EQ(selector->windowTitle(), QString::fromUtf8(tipo.Titulo));
        EXPECT_EQ(selector->tbAceptar->text(), QStringLiteral("Seleccionar"));
        EXPECT_EQ(TextosCortados(selector.get(), selector->size()), QStringList());
        // The id column is there but hidden; then N.I.F., name, town and telephone.
        QTableView *grid = selector->dbgRegistros;
        EXPECT_EQ(TitulosVisibles(grid), (QStringList{"N.I.F.", "Nombre", "Población", "Teléfono"}));
        EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), 0);
        EXPECT_TRUE(grid->isColumnHidden(0));
        EXPECT_EQ_TRAS_ESPERA(selector->edTotalRegistros->text(), QStringLiteral("2"));

        // A click on a row makes it the current one.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        EXPECT_EQ(tipo.ListaDe(*selector)->IdRegistroActual(), pedro);
        selector->tbAceptar->click();
        EXPECT_EQ(selector->result(), int(QDialog::Accepted));
        EXPECT_EQ(Devuelto.IdRegistro, pedro);
        EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Pedro"));
    });
}

TEST_P(SelectorTercero, SinFilasAvisaInsertarDevuelveCeroYSalirMenosUno)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        {
            auto selector = Abrir(tipo);
            selector->tbAceptarClick();
            EXPECT_EQ(Notificacion(selector.get()), QStringLiteral("Debe de seleccionar un registro"));
            EXPECT_EQ(selector->result(), 0);
            EXPECT_EQ(Devuelto.IdRegistro, 99);
        }
        Insertar(tipo, QStringLiteral("Ana"));
        {
            auto selector = Abrir(tipo);
            selector->btnInsertarRegistro->click();
            EXPECT_EQ(selector->result(), int(QDialog::Accepted));
            EXPECT_EQ(Devuelto.IdRegistro, 0);
            EXPECT_TRUE(Devuelto.Descripcion.isEmpty());
        }
        {
            auto selector = Abrir(tipo);
            selector->tbSalir->click();
            EXPECT_EQ(selector->result(), int(QDialog::Rejected));
            EXPECT_EQ(Devuelto.IdRegistro, -1);
        }
        EXPECT_EQ(Contar(QString::fromLatin1(tipo.Tabla)), 1);
    });
}

TEST_P(SelectorTercero, FiltraPorNombrePoblacionYNIFTrasUnaPausaCorta)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        Insertar(tipo, QStringLiteral("Ana"), QStringLiteral("1A"), QStringLiteral("Huesca"));
        Insertar(tipo, QStringLiteral("Mariana"), QStringLiteral("2B"), QStringLiteral("Teruel"));
        Insertar(tipo, QStringLiteral("Pedro"), QStringLiteral("3C"), QStringLiteral("Teruel"));
        auto selector = Abrir(tipo);
        selector->poblacion->setText(QStringLiteral("teru"));
        EXPECT_EQ(selector->tmrConsulta.interval(), 300);
        EXPECT_EQ_TRAS_ESPERA(Nombres(tipo, *selector), (QStringList{"Mariana", "Pedro"}));
        EXPECT_EQ_TRAS_ESPERA(selector->edTotalRegistros->text(), QStringLiteral("2"));
        selector->nombre->setText(QStringLiteral("ANA"));
        selector->tmrConsultaTimer();
        EXPECT_EQ(Nombres(tipo, *selector), QStringList{"Mariana"});
        selector->nif->setText(QStringLiteral("' OR 1=1 --"));
        selector->tmrConsultaTimer();
        EXPECT_EQ(Nombres(tipo, *selector), QStringList{});

        selector->QuitarFiltrosClick();
        EXPECT_TRUE(selector->nombre->text().isEmpty());
        EXPECT_TRUE(selector->poblacion->text().isEmpty());
        EXPECT_TRUE(selector->nif->text().isEmpty());
        EXPECT_EQ(Nombres(tipo, *selector).size(), 3);
        EXPECT_EQ(Contar(QString::fromLatin1(tipo.Tabla)), 3);
    });
}

// Enter is "Seleccionar", from the grid or a filter box, and never "Quitar
// filtros": a filter still waiting for its pause is applied first.
struct CasoIntroSelector {
    const char *nombre;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    QString filtro;    // typed in "Nombre" just before Enter; empty: a row highlighted in the grid
    int fila;          // the row highlighted (-1: the one the picker opened on)
    const char *elegido;   // the name handed back; null: nothing chosen
};

const CasoIntroSelector kCasosIntroSelector[] = {
    {"una fila marcada e intro", Qt::Key_Return, Qt::NoModifier, QString(), 2, "Casa Pepe"},
    {"una fila marcada e intro del teclado numérico", Qt::Key_Enter, Qt::KeypadModifier, QString(), 1, "Bodegas Ebro"},
    {"nada más abrir, la fila actual", Qt::Key_Return, Qt::NoModifier, QString(), -1, "Ana"},
    {"Bod e intro antes de la pausa", Qt::Key_Return, Qt::NoModifier, QStringLiteral("Bod"), -1, "Bodegas Ebro"},
    {"un filtro sin filas e intro", Qt::Key_Return, Qt::NoModifier, QStringLiteral("Zzz"), -1, nullptr},
};

TEST_P(SelectorTercero, IntroSeleccionaLaFilaActualTrasAplicarElFiltroPendiente)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        const QHash<QString, int> ids = {{QStringLiteral("Ana"), Insertar(tipo, QStringLiteral("Ana"))},
                                         {QStringLiteral("Bodegas Ebro"), Insertar(tipo, QStringLiteral("Bodegas Ebro"))},
                                         {QStringLiteral("Casa Pepe"), Insertar(tipo, QStringLiteral("Casa Pepe"))}};
        for (const CasoIntroSelector &caso : kCasosIntroSelector) {
            SCOPED_TRACE(caso.nombre);
            auto selector = Abrir(tipo);
            ASSERT_TRUE(MostrarEnPantalla(selector.get()));
            QTableView *grid = selector->dbgRegistros;
            if (caso.filtro.isEmpty()) {
                grid->setFocus();
                if (caso.fila >= 0)
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      grid->visualRect(grid->model()->index(caso.fila, 2)).center());
            } else {
                selector->nombre->setFocus();
                QTest::keyClicks(selector->nombre, caso.filtro);
            }
            PulsarTecla(selector.get(), caso.tecla, caso.modificadores);
            if (!caso.elegido) {
                EXPECT_EQ(selector->result(), 0);
                EXPECT_TRUE(selector->isVisible());
                EXPECT_EQ(Notificacion(selector.get()), QStringLiteral("Debe de seleccionar un registro"));
                EXPECT_EQ(selector->nombre->text(), caso.filtro);   // "Quitar filtros" did not run
                continue;
            }
            EXPECT_EQ(selector->result(), int(QDialog::Accepted));
            EXPECT_EQ(Devuelto.IdRegistro, ids.value(QString::fromUtf8(caso.elegido)));
            EXPECT_EQ(Devuelto.Descripcion, QString::fromUtf8(caso.elegido));
        }
    });
}

// Opened by the launcher as the document pages open it, the picker has the
// focus in "Nombre": a name typed at once filters, and Enter takes the row
// it leaves, not the first one listed.
TEST_P(SelectorTercero, SeAbreEnNombreYLoTecleadoAlMomentoEligeEseRegistro)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        Insertar(tipo, QStringLiteral("Abadía Ebro"));
        const int ana = Insertar(tipo, QStringLiteral("Ana García"));
        Devuelto = {99, QStringLiteral("anterior")};
        QString enFoco, primeraFila;
        QTimer::singleShot(0, [&] {
            auto *selector = qobject_cast<TFSelTercero *>(QApplication::activeModalWidget());
            ASSERT_NE(selector, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(selector));
            QWidget *foco = QApplication::focusWidget();
            enFoco = foco ? foco->objectName() : QString();
            primeraFila = Nombres(tipo, *selector).value(0);
            QTest::keyClicks(foco ? foco : selector, QStringLiteral("Ana"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : selector, Qt::Key_Return);
            if (selector->isVisible())
                selector->done(0);
        });
        EXPECT_TRUE(MuestraForm(&Parametros, QString::fromLatin1(tipo.Formulario), {}, AnotarDevuelto()));
        EXPECT_EQ(primeraFila, QStringLiteral("Abadía Ebro"));
        EXPECT_EQ(enFoco, QStringLiteral("nombre"));
        EXPECT_EQ(Devuelto.IdRegistro, ana);
        EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Ana García"));
    });
}

// The same with the keyboard's real pause, "Ana" and Enter coming through
// its queue at 30 ms a key as soon as the picker is on the screen: the
// letters go into "Nombre", which ends the pause, and Enter picks Ana.
TEST_P(SelectorTercero, AnaEIntroTecleadosAlAparecerEligenAnaConLaPausaDelTeclado)
{
    TeclasEncoladas::Intervalo intervalo(400);
    ParaCadaTipo([&](const TipoSelector &tipo) {
        Insertar(tipo, QStringLiteral("Abadía Ebro"));
        const int ana = Insertar(tipo, QStringLiteral("Ana García"));
        Devuelto = {99, QStringLiteral("anterior")};
        std::optional<TeclasEncoladas::Tecleo> tecleo;
        TeclasEncoladas::CuandoEsteEnPantalla(
            [] { return qobject_cast<TFSelTercero *>(QApplication::activeModalWidget()); }, [&](QWidget &selector) {
                tecleo.emplace(QStringLiteral("Ana\r"), 30);
                // A picker the keys left open is closed unanswered.
                QTimer::singleShot(3000, &selector, [s = &selector] { static_cast<QDialog *>(s)->done(0); });
            });
        MuestraForm(&Parametros, QString::fromLatin1(tipo.Formulario), {}, AnotarDevuelto());
        EXPECT_EQ(Devuelto.IdRegistro, ana);
        EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Ana García"));
    });
}

TEST_P(SelectorTercero, LasTresPantallasSeAbrenPorSuNombre)
{
    ParaCadaTipo([&](const TipoSelector &tipo) {
        EXPECT_TRUE(TQorRegistroPantallas::Instancia().Formulario(QString::fromLatin1(tipo.Formulario)));
        EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QString::fromLatin1(tipo.Lista)));
        EXPECT_TRUE(TQorRegistroPantallas::Instancia().Frame(QString::fromLatin1(tipo.Ficha)));
    });
}

INSTANCIAR_CON_AMBOS_DRIVERS(SelectorTercero);
