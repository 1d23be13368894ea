// "Gestión de Impuestos" opened by name, on both databases: entering,
// changing and marking rates stores them at once; its checks and the
// manager's refusals go to the notification strip.
#include "PantallasDePrueba.h"
#include "PantallasRegistros.h"
#include "PruebaBaseDatos.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorGImpuestos.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "uFGImpuestos.h"
#include "uMuestraFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Fixture for the modal tax dialog: a database test with the screen helpers, its own parameters
// and dialogs answered by EmpiezaPorPregunta.
class DialogoImpuestos : public PruebaBaseDatos, protected PantallasDePrueba {
protected:
    void SetUp() override
    {
        // Skips the rest when the base setup was skipped or failed fatally, since everything below
        // needs the connection.
        PruebaBaseDatos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CrearEsquema({QStringLiteral("impuestos"), QStringLiteral("tipo_impuestos"), QStringLiteral("logs"),
                      QStringLiteral("usuarios_permisos")});
        // The dialog gets the test connection, a local path in the test folder and user 7.
        Parametros.Conexion = Conexion();
        Parametros.Rutas.Local = Carpeta() + QLatin1Char('/');
        Parametros.idUsuario = 7;
        // Registers the record screens so the dialog can be opened by its name "FGImpuestos".
        RegistrarPantallasRegistros();
        ResponderDialogos(EmpiezaPorPregunta);
    }
    void TearDown() override
    {
        // Stops answering dialogs before the base teardown.
        DejarDeResponderDialogos();
        PruebaBaseDatos::TearDown();
    }

    // MuestraForm runs the dialog modally, so the script is queued with a zero timer and runs once
    // the modal loop is up. On the tax dialog it runs the script and ends it with done(0); any
    // other modal window is closed so the test cannot hang. ejecutado proves the script actually
    // ran.
    void Abrir(const std::function<void(TFGImpuestos &)> &guion)
    {
        bool ejecutado = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialogo = qobject_cast<TFGImpuestos *>(modal)) {
                guion(*dialogo);
                ejecutado = true;
                dialogo->done(0);
            } else if (modal) {
                modal->close();
            }
        });
        EXPECT_TRUE(MuestraForm(&Parametros, QStringLiteral("FGImpuestos")));
        EXPECT_TRUE(ejecutado);
    }
    // Clears the error label first, so the returned text is only what this action wrote; an empty
    // string means it was accepted.
    static QString Accion(TFGImpuestos &d, const std::function<void()> &accion)
    {
        d.lbErrores->clear();
        accion();
        return d.lbErrores->text();
    }
    // A failed ASSERT here returns only from this helper; the calling script goes on.
    static void Entrar(TFGImpuestos &d, int tipo, const QString &cantidad, const QDate &desde, const QDate &hasta)
    {
        ASSERT_TRUE(d.ref_tipoimpueto->PosicionaEnRegistro(tipo));
        d.cantidad->setText(cantidad);
        d.desdefecha->setDate(desde);
        d.hastafecha->setDate(hasta);
    }
    // Moves the records' cursor to the first row of that class and returns true; with no such row
    // it returns false and leaves the cursor at the end. The menu actions work on the row under
    // the cursor.
    static bool IrA(TFGImpuestos &d, int tipo)
    {
        TQorMemTable &t = *d.GImpuestos->Tipo_Impuestos;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger() == tipo)
                return true;
        return false;
    }
    // Reads the stored rows straight from the table, ordered by class and start date, as
    // "class|amount|from|to|inactive|default" with ISO dates, e.g.
    // "2|5,00|2024-01-01|2024-12-31|0|0".
    QStringList Tipos()
    {
        QStringList filas;
        TQorQuery q(Conexion());
        if (q.EjecutaOpen(QStringLiteral("SELECT ref_tipoporcen, cantidad, desdefecha, hastafecha, inactivo, predeterminado "
                                         "FROM tipo_impuestos ORDER BY ref_tipoporcen, desdefecha")))
            for (q.First(); !q.Eof(); q.Next())
                filas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(q.FieldByName(QStringLiteral("ref_tipoporcen")).AsInteger())
                             .arg(q.FieldByName(QStringLiteral("cantidad")).AsString(),
                                  q.FieldByName(QStringLiteral("desdefecha")).AsDate().toString(Qt::ISODate),
                                  q.FieldByName(QStringLiteral("hastafecha")).AsDate().toString(Qt::ISODate))
                             .arg(q.FieldByName(QStringLiteral("inactivo")).AsInteger())
                             .arg(q.FieldByName(QStringLiteral("predeterminado")).AsInteger());
        return filas;
    }

    // The parameters the opened dialog receives.
    TQorParametros Parametros;
};

TEST_P(DialogoImpuestos, InsertarGuardaAlMomentoConDosDecimalesYLasNegativasVanALaTira)
{
    Abrir([&](TFGImpuestos &d) {
        EXPECT_EQ(d.AdvSmoothLabel4->text(), QStringLiteral("Gestión de Impuestos"));
        // A fresh dialog shows class 3 and an amount of "0,00".
        EXPECT_EQ(d.ref_tipoimpueto->GetId(), 3);
        EXPECT_EQ(d.cantidad->text(), QStringLiteral("0,00"));

        Entrar(d, 2, QStringLiteral(" "), QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }), QStringLiteral("Debe de indicar una cantidad"));
        Entrar(d, 2, QStringLiteral("5"), QDate(2024, 1, 1), QDate(2024, 12, 31));
        // An empty error text means the row was stored at that moment, without closing the dialog.
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        // Back in browse mode with its start values; the dates stay.
        EXPECT_EQ(d.cantidad->text(), QStringLiteral("0,00"));
        EXPECT_EQ(d.ref_tipoimpueto->GetId(), 3);
        EXPECT_EQ(d.desdefecha->date(), QDate(2024, 1, 1));

        Entrar(d, 2, QStringLiteral("6"), QDate(2024, 6, 1), QDate(2025, 12, 31));
        // Class 2 from 2024-06-01 to 2025-12-31 overlaps the stored 5,00 % from 2024-01-01 to
        // 2024-12-31, and the notice names that row.
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }),
                  TQorGImpuestos::kFechasSolapadas + QStringLiteral(": 5,00 % del 01/01/2024 al 31/12/2024"));
        // A start of 2024-02-01 after an end of 2024-01-01 is refused.
        Entrar(d, 3, QStringLiteral("21"), QDate(2024, 2, 1), QDate(2024, 1, 1));
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }), TQorGImpuestos::kFechasInvertidas);
        // "EXENTO" can be entered.
        Entrar(d, 0, QStringLiteral("0"), QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
    });
    // Only the two accepted rows are stored, class 0 first in the ordering.
    EXPECT_EQ(Tipos(), (QStringList{QStringLiteral("0|0,00|2024-01-01|2024-12-31|0|0"),
                                    QStringLiteral("2|5,00|2024-01-01|2024-12-31|0|0")}));
    EXPECT_EQ(ContarFilas(QStringLiteral("impuestos")), 1);
}

// Editing a row locks its class and the exit button; cancelling asks and stays in editing on "No";
// the default belongs to a class, and an inactive row can be made active again.
TEST_P(DialogoImpuestos, VisualizarCambiarCancelarYLasMarcasDelMenu)
{
    Abrir([&](TFGImpuestos &d) {
        Entrar(d, 3, QStringLiteral("21"), QDate(2020, 1, 1), QDate(2030, 12, 31));
        d.tbInsertarRegistro->click();
        Entrar(d, 2, QStringLiteral("10"), QDate(2020, 1, 1), QDate(2030, 12, 31));
        d.tbInsertarRegistro->click();

        ASSERT_TRUE(IrA(d, 3));
        d.acVisualizar->trigger();
        EXPECT_TRUE(d.EnEdicion());
        EXPECT_FALSE(d.ref_tipoimpueto->isEnabled());
        EXPECT_FALSE(d.tbSalir->isEnabled());
        EXPECT_EQ(d.cantidad->text(), QStringLiteral("21,00"));
        d.desdefecha->setDate(QDate(2031, 1, 1));
        // 2031-01-01 is after the row's end of 2030-12-31, so the change is refused as inverted
        // dates.
        EXPECT_EQ(Accion(d, [&] { d.tbAplicarCambios->click(); }), TQorGImpuestos::kFechasInvertidas);
        d.cantidad->clear();
        EXPECT_EQ(Accion(d, [&] { d.tbAplicarCambios->click(); }), QStringLiteral("Debe de indicar una cantidad"));
        d.cantidad->setText(QStringLiteral("21,5"));
        d.desdefecha->setDate(QDate(2021, 1, 1));
        // "21,5" with a start of 2021-01-01 is stored as 21,50, as the final rows show.
        d.tbAplicarCambios->click();
        EXPECT_FALSE(d.EnEdicion());

        // Cancel asks first.
        ASSERT_TRUE(IrA(d, 2));
        d.acVisualizar->trigger();
        d.cantidad->setText(QStringLiteral("99"));
        Respuesta = QMessageBox::No;
        d.tbCancelar->click();
        EXPECT_TRUE(d.EnEdicion());
        Respuesta = QMessageBox::Yes;
        d.tbCancelar->click();
        EXPECT_FALSE(d.EnEdicion());
        // The cancel question was asked on both presses, for "No" and for "Yes".
        EXPECT_EQ(Mensajes.count(TFGImpuestos::kPreguntaCancelar), 2);

        // The default is a class; inactive after the question; active again.
        ASSERT_TRUE(IrA(d, 3));
        // Marking class 3 and then class 2 leaves class 2 as the default, and in the final rows
        // its new row carries the mark as well.
        d.acPredeterminado->trigger();
        ASSERT_TRUE(IrA(d, 2));
        d.acPredeterminado->trigger();
        Mensajes.clear();
        d.acInactivo->trigger();
        EXPECT_EQ(Mensajes, QStringList{TFGImpuestos::kPreguntaInactivo});
        d.ref_tipoimpueto->PosicionaEnRegistro(2);
        d.cantidad->setText(QStringLiteral("12"));
        d.desdefecha->setDate(QDate(2031, 1, 1));
        d.hastafecha->setDate(QDate(2031, 12, 31));
        EXPECT_EQ(Accion(d, [&] { d.tbInsertarRegistro->click(); }), QString());
        // Two of class 2 now, on days of their own: the inactive one comes back.
        TQorMemTable &t = *d.GImpuestos->Tipo_Impuestos;
        // Leaves the cursor on the first inactive row, so acActivo acts on it.
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("inactivo")).AsInteger() == 1)
                break;
        EXPECT_EQ(Accion(d, [&] { d.acActivo->trigger(); }), QString());
    });
    // Final state: both class 2 rows active and default, and class 3 with the edited 21,50 from
    // 2021.
    EXPECT_EQ(Tipos(), (QStringList{QStringLiteral("2|10,00|2020-01-01|2030-12-31|0|1"),
                                    QStringLiteral("2|12,00|2031-01-01|2031-12-31|0|1"),
                                    QStringLiteral("3|21,50|2021-01-01|2030-12-31|0|0")}));
}

// The dates as typed: what the boxes read is stored; a text that is no date
// refuses "Insertar" and "Aplicar cambios", every time, and no other date is
// stored in its place.
TEST_P(DialogoImpuestos, LasFechasTecleadasSeLeenAlInsertarYAlAplicar)
{
    // Expected notice, filled with the name of the date box that was refused.
    const QString rechazo = QStringLiteral("La fecha introducida no es válida (%1)");
    Abrir([&](TFGImpuestos &d) {
        // Focuses the box, selects its whole text with Ctrl+A and types, so the typed text
        // replaces what the box showed.
        const auto teclear = [](TQorCajaFecha *caja, const QString &texto) {
            caja->setFocus(Qt::TabFocusReason);
            QTest::keyClick(caja->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(caja->lineEdit(), texto);
        };
        // Sends a real mouse press and release to the button instead of calling click().
        const auto pulsar = [](QPushButton *boton) { QTest::mouseClick(boton, Qt::LeftButton); };
        Entrar(d, 2, QStringLiteral("5"), QDate(2020, 1, 1), QDate(2020, 12, 31));
        teclear(d.desdefecha, QStringLiteral("1/1/24"));
        teclear(d.hastafecha, QStringLiteral("31/02/2024"));
        // Pressed twice, because a refused date must still be refused the second time, not
        // replaced by some other date.
        for (int vez = 1; vez <= 2; ++vez)
            EXPECT_EQ(Accion(d, [&] { pulsar(d.tbInsertarRegistro); }), rechazo.arg(QStringLiteral("Hasta"))) << vez;
        EXPECT_EQ(d.hastafecha->text(), QStringLiteral("31/02/2024"));
        EXPECT_TRUE(d.GImpuestos->Tipo_Impuestos->IsEmpty());
        // "31/12/24" is stored as 2024-12-31, so a two-digit year 24 is read as 2024.
        teclear(d.hastafecha, QStringLiteral("31/12/24"));
        EXPECT_EQ(Accion(d, [&] { pulsar(d.tbInsertarRegistro); }), QString());

        ASSERT_TRUE(IrA(d, 2));
        d.acVisualizar->trigger();
        // "1O" has a letter O, not a zero, so it is no date.
        teclear(d.desdefecha, QStringLiteral("1O/01/2024"));
        for (int vez = 1; vez <= 2; ++vez)
            EXPECT_EQ(Accion(d, [&] { pulsar(d.tbAplicarCambios); }), rechazo.arg(QStringLiteral("Desde"))) << vez;
        EXPECT_TRUE(d.EnEdicion());
        teclear(d.desdefecha, QStringLiteral("2/1/24"));
        EXPECT_EQ(Accion(d, [&] { pulsar(d.tbAplicarCambios); }), QString());
        EXPECT_FALSE(d.EnEdicion());
    });
    // Only the accepted row remains: start 2024-01-02 from "2/1/24", end 2024-12-31.
    EXPECT_EQ(Tipos(), QStringList{QStringLiteral("2|5,00|2024-01-02|2024-12-31|0|0")});
}

// Each test here runs on both database drivers.
INSTANCIAR_CON_AMBOS_DRIVERS(DialogoImpuestos);

} // namespace
