// What the customer page and the supplier page do alike, each test run for
// both kinds from one table: a new party saved with the shared controls and
// its name handed back as typed, the name required, an id not found (a
// notice for customers, the error dialog for suppliers), "Salir" (nothing
// handed back) and a failed save. What only
// one kind has is in test_uFGClientes.cpp and test_uFGProveedores.cpp.
#include "../TercerosDePrueba.h"
#include "PantallasClientesDePrueba.h"
#include "QorComboBox.h"
#include "uFGTercero.h"
#include "uMuestraFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace {

// One row of the table each test runs over: the page name the launcher opens, the table it writes,
// the tab text (with its trailing space) and title it shows, and whether an id not found also goes
// to the error dialog as well as to Mensajes.
struct TipoTercero {
    const char *Pagina;
    const char *Tabla;
    const char *Pestanya;
    const char *Titulo;
    bool NoEncontradoComoError;   // else a notice
};

// Both kinds use the same page class, TFGTercero, so every test below drives the same controls.
// Only the names, texts and the not-found handling differ between the rows.
const TipoTercero kTiposFGTercero[] = {
    {"FGClientes", "clientes", "G. Clientes ", "Gestión de clientes", false},
    {"FGProveedores", "proveedores", "G. Proveedores ", "Gestión de proveedores", true},
};

// Mensajes, DialogosError, Respuesta and Devuelto are fixture state shared by both kinds in one
// test, which is why ParaCadaTipo resets them before each kind.
class PaginaTercero : public PruebaTerceros<PruebaPantallasClientes> {
protected:
    // Each kind starts from no dialogs seen and no answer given.
    template <class Prueba> void ParaCadaTipo(Prueba prueba)
    {
        PruebaTerceros::ParaCadaTipo(kTiposFGTercero, [&](const TipoTercero &tipo) {
            Mensajes.clear();
            DialogosError.clear();
            // Yes is the default answer to any question box, so a test that needs "No" or "Ok"
            // sets Respuesta itself after this reset.
            Respuesta = QMessageBox::Yes;
            // Without this, an id handed back by the first kind could satisfy the checks made on
            // the second.
            Devuelto = {};
            prueba(tipo);
        });
    }

    // Opens the kind's page by name with the given id (-1 for a new record), with what the page
    // hands back written to Devuelto. It returns the frame visible in Pestanyas, which may be
    // null, so callers ASSERT on it.
    TFGTercero *Abrir(const TipoTercero &tipo, int id = -1)
    {
        TQorApertura apertura;
        apertura.IdRegistro = id;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(MuestraFrame(&Parametros, QString::fromLatin1(tipo.Pagina), nullptr, apertura, AnotarDevuelto()));
        return FrameVisibleEn<TFGTercero>(Pestanyas);
    }

    // Adds a row holding only the name to the kind's table and returns its id.
    int Insertar(const TipoTercero &tipo, const QString &nombre)
    {
        return InsertarFila(QString::fromLatin1(tipo.Tabla), QStringLiteral("nombre"), nombre);
    }

    QString ColumnaDe(const TipoTercero &tipo, int id, const QString &columna)
    {
        return Columna(id, columna, QString::fromLatin1(tipo.Tabla));
    }

    int ContarDe(const TipoTercero &tipo) { return Contar(QString::fromLatin1(tipo.Tabla)); }

    // The combo's item texts in index order, the entry at index 0 first.
    static QStringList Textos(TQorComboBox *combo)
    {
        QStringList textos;
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }
};

} // namespace

TEST_P(PaginaTercero, UnoNuevoSeGuardaYLaPaginaDevuelveSuIdYElNombreTecleado)
{
    // Inserted once, before both kinds run, so each page offers "-SIN ASIGNAR-" and then this one
    // entry.
    const int contado = InsertarFila(QStringLiteral("tipo_pagos"), QStringLiteral("descripcion"), QStringLiteral("CONTADO"));
    ParaCadaTipo([&](const TipoTercero &tipo) {
        QPointer<TFGTercero> pagina = Abrir(tipo);
        ASSERT_TRUE(pagina);
        EXPECT_EQ(Pestanyas.tabText(Pestanyas.currentIndex()), QString::fromUtf8(tipo.Pestanya));
        EXPECT_EQ(pagina->lbTitulo->text(), QString::fromUtf8(tipo.Titulo));
        EXPECT_EQ(pagina->avdpcBase->tabText(0), QStringLiteral("Observaciones "));
        EXPECT_EQ(Textos(pagina->ref_tipo_pago), (QStringList{"-SIN ASIGNAR-", "CONTADO"}));
        // On a new page the combo starts on the no-assignment entry, whose id is -1.
        EXPECT_EQ(pagina->ref_tipo_pago->GetId(), -1);

        // Leading and trailing spaces show that the row stores the trimmed name while Devuelto
        // keeps the text exactly as typed.
        pagina->nombre->setText(QStringLiteral("  Harinas del Ebro "));
        pagina->nif->setText(QStringLiteral("B50000001"));
        pagina->observaciones->setPlainText(QStringLiteral("Sirve los lunes"));
        pagina->ref_tipo_pago->PosicionaEnRegistro(contado);
        pagina->tbAceptar->click();
        // Procesar runs the queued close; once the page is deleted, the QPointer reads as null.
        Procesar();

        EXPECT_FALSE(pagina);   // closed and freed
        const int id = Devuelto.IdRegistro;
        ASSERT_GT(id, 0);
        EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("  Harinas del Ebro "));   // as typed
        EXPECT_EQ(ColumnaDe(tipo, id, QStringLiteral("nombre")), QStringLiteral("Harinas del Ebro"));
        EXPECT_EQ(ColumnaDe(tipo, id, QStringLiteral("nif")), QStringLiteral("B50000001"));
        EXPECT_EQ(ColumnaDe(tipo, id, QStringLiteral("observaciones")), QStringLiteral("Sirve los lunes"));
        EXPECT_EQ(ColumnaDe(tipo, id, QStringLiteral("ref_tipo_pago")), QString::number(contado));
        EXPECT_TRUE(Mensajes.isEmpty()) << Mensajes.join(QLatin1Char('|')).toStdString();
    });
}

TEST_P(PaginaTercero, SinNombreNoSeGuardaYLaPaginaSigueAbierta)
{
    ParaCadaTipo([&](const TipoTercero &tipo) {
        QPointer<TFGTercero> pagina = Abrir(tipo);
        ASSERT_TRUE(pagina);
        // An empty name and one made only of spaces both count as no name. The N.I.F. is filled
        // each time so the name is the only fault.
        for (const QString &nombre : {QString(), QStringLiteral("    ")}) {
            pagina->nombre->setText(nombre);
            pagina->nif->setText(QStringLiteral("B1"));
            pagina->tbAceptar->click();
            Procesar();
            ASSERT_TRUE(pagina);
            EXPECT_FALSE(pagina->isHidden());
            EXPECT_EQ(Notificacion(pagina), QStringLiteral("Debe indicar un nombre"));
            // Focus can only be checked while the window is active, so an inactive window passes
            // this check.
            EXPECT_TRUE(pagina->nombre->hasFocus() || !pagina->isActiveWindow());
        }
        EXPECT_EQ(ContarDe(tipo), 0);
        // Closed here so the next kind starts with no page open.
        pagina->CerrarFrame();
        Procesar();
    });
}

TEST_P(PaginaTercero, UnIdQueNoExisteSeAvisaYElGuardadoCreaUnoNuevo)
{
    ParaCadaTipo([&](const TipoTercero &tipo) {
        const int existente = Insertar(tipo, QStringLiteral("Existente"));
        // An id past the row just inserted; with existente 1 the page opens on 51 and the notice
        // ends in ": 51".
        QPointer<TFGTercero> pagina = Abrir(tipo, existente + 50);
        ASSERT_TRUE(pagina);
        const QStringList aviso{QStringLiteral("No se ha encontrado el registro con el identificador: %1").arg(existente + 50)};
        EXPECT_EQ(Mensajes, aviso);
        // For suppliers the same text also reaches the error dialog; for customers DialogosError
        // stays empty.
        EXPECT_EQ(DialogosError, tipo.NoEncontradoComoError ? aviso : QStringList());
        EXPECT_TRUE(pagina->nombre->text().isEmpty());
        pagina->nombre->setText(QStringLiteral("Nuevo"));
        pagina->tbAceptar->click();
        Procesar();
        EXPECT_FALSE(pagina);
        // Two rows: the existing one, left as it was, and the new one, so the save inserted rather
        // than updated.
        EXPECT_EQ(ContarDe(tipo), 2);
        EXPECT_EQ(ColumnaDe(tipo, existente, QStringLiteral("nombre")), QStringLiteral("Existente"));
        EXPECT_EQ(Devuelto.Descripcion, QStringLiteral("Nuevo"));
    });
}

TEST_P(PaginaTercero, SalirPreguntaAntesDeCerrarYNoDevuelveNada)
{
    ParaCadaTipo([&](const TipoTercero &tipo) {
        // Set after ParaCadaTipo's reset, so only the page could change it.
        Devuelto.IdRegistro = 77;   // what the caller had: left as it was
        const int devuelto = 77;
        QPointer<TFGTercero> pagina = Abrir(tipo);
        ASSERT_TRUE(pagina);
        pagina->nombre->setText(QStringLiteral("A medias"));
        // "No" to the cancel question keeps the page and its typed name.
        Respuesta = QMessageBox::No;
        pagina->tbSalir->click();
        Procesar();
        EXPECT_EQ(Mensajes, QStringList{QStringLiteral("¿Desea cancelar los cambios realizados?")});
        ASSERT_TRUE(pagina);
        EXPECT_FALSE(pagina->isHidden());
        EXPECT_EQ(Devuelto.IdRegistro, devuelto);

        Respuesta = QMessageBox::Yes;
        pagina->tbSalir->click();
        Procesar();
        EXPECT_FALSE(pagina);
        // The question is asked again on the second click, so it appears twice.
        EXPECT_EQ(Mensajes, (QStringList{"¿Desea cancelar los cambios realizados?", "¿Desea cancelar los cambios realizados?"}));
        EXPECT_EQ(Devuelto.IdRegistro, devuelto);
        EXPECT_EQ(ContarDe(tipo), 0);
    });
}

TEST_P(PaginaTercero, UnFalloAlGuardarSeMuestraYLaPaginaSigueAbierta)
{
    ParaCadaTipo([&](const TipoTercero &tipo) {
        QPointer<TFGTercero> pagina = Abrir(tipo);
        ASSERT_TRUE(pagina);
        Devuelto.IdRegistro = -1;
        Respuesta = QMessageBox::Ok;   // no incident report
        // Dropping the table after the page has opened makes only the insert at save time fail.
        // The other kind's table is untouched.
        TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DROP TABLE ") + QString::fromLatin1(tipo.Tabla));
        pagina->nombre->setText(QStringLiteral("Sin tabla"));
        pagina->tbAceptar->click();
        Procesar();
        ASSERT_TRUE(pagina);
        EXPECT_FALSE(pagina->isHidden());
        ASSERT_EQ(Mensajes.size(), 1);
        // The one message is the error dialog itself.
        EXPECT_EQ(DialogosError, Mensajes);
        EXPECT_TRUE(Mensajes.first().contains(QStringLiteral("Error al ejecutar la consulta"))) << Mensajes.first().toStdString();
        EXPECT_EQ(Devuelto.IdRegistro, -1);
        // The typed name stays so the user can try the save again.
        EXPECT_EQ(pagina->nombre->text(), QStringLiteral("Sin tabla"));
        pagina->CerrarFrame();
        Procesar();
    });
}

INSTANCIAR_CON_AMBOS_DRIVERS(PaginaTercero);
