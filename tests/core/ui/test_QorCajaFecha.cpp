// The program's date box under real keys, in a dialog as the program makes
// them: what is typed is plain text, read as a whole date on Enter or on
// leaving the box; a text that is no date stays shown as typed with a
// notice in the dialog's strip, is never made into another date and is
// refused every time it is read, until it is corrected or Esc gives the
// box's date back; the arrows, the wheel and the calendar step from the date
// the text reads as.
#include "QorCajaFecha.h"

#include "EntradaFechaDePrueba.h"
#include "PantallasDePrueba.h"
#include "QorClasesBase.h"
#include "PruebaBaseDatos.h" // readable QString in failures
#include "uFormularioBase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QDate kFechaDeLaCaja(2026, 12, 14);

class DialogoConFecha : public TFormularioBase {
public:
    DialogoConFecha() : TFormularioBase(nullptr)
    {
        auto *capa = new QVBoxLayout(pnlBase);
        anterior = new QLineEdit(pnlBase);
        caja = new TQorCajaFecha(pnlBase);
        siguiente = new QLineEdit(pnlBase);
        for (QWidget *w : std::initializer_list<QWidget *>{anterior, caja, siguiente})
            capa->addWidget(w);
        connect(tbAceptar, &QToolButton::clicked, this, [this] { ++aceptados; });
    }

    QLineEdit *anterior;
    TQorCajaFecha *caja;
    QLineEdit *siguiente;
    int aceptados = 0;

protected:
    void InicializaForm() override {}
};

class CajaDeFecha : protected PantallasDePrueba {
public:
    using PantallasDePrueba::Procesar;
    using PantallasDePrueba::Rueda;

    CajaDeFecha()
    {
        dialogo.caja->setDate(kFechaDeLaCaja);
        QObject::connect(dialogo.caja, &TQorCajaFecha::dateChanged, dialogo.caja, [this](QDate fecha) { cambios << fecha; });
        EXPECT_TRUE(MostrarActiva(&dialogo));
        // Coming in as a user does: Tab from the box before.
        dialogo.anterior->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(dialogo.anterior, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), caja()->lineEdit());
    }

    TQorCajaFecha *caja() const { return dialogo.caja; }
    QString Aviso() { return Notificacion(&dialogo); }

    // The keys as a user presses them where the focus is: '\b' Backspace,
    // '\x7f' Delete, 'H' Home, 'E' End, '<' and '>' the side arrows, '^' and
    // 'v' up and down, '\x1b' Esc, '\n' Enter, '\t' Tab, 'A' Ctrl+A, 'V'
    // Ctrl+V, '/' with Shift as on a Spanish keyboard. The notices, raised
    // once each key is over, are let through at the end.
    static void Teclear(const QString &teclas)
    {
        for (const QChar c : teclas) {
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            switch (c.unicode()) {
            case '\b': QTest::keyClick(foco, Qt::Key_Backspace); break;
            case '\x7f': QTest::keyClick(foco, Qt::Key_Delete); break;
            case 'H': QTest::keyClick(foco, Qt::Key_Home); break;
            case 'E': QTest::keyClick(foco, Qt::Key_End); break;
            case '<': QTest::keyClick(foco, Qt::Key_Left); break;
            case '>': QTest::keyClick(foco, Qt::Key_Right); break;
            case '^': QTest::keyClick(foco, Qt::Key_Up); break;
            case 'v': QTest::keyClick(foco, Qt::Key_Down); break;
            case '\x1b': QTest::keyClick(foco, Qt::Key_Escape); break;
            case '\n': QTest::keyClick(foco, Qt::Key_Return); break;
            case '\t': QTest::keyClick(foco, Qt::Key_Tab); break;
            case 'A': QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier); break;
            case 'V': QTest::keyClick(foco, Qt::Key_V, Qt::ControlModifier); break;
            case '/': QTest::keyClick(foco, Qt::Key_Slash, Qt::ShiftModifier); break;
            default: QTest::keyClicks(foco, QString(c)); break;
            }
        }
        Procesar();
    }

    DialogoConFecha dialogo;
    QList<QDate> cambios;
};

struct CasoTecleado {
    const char *nombre;
    const char *teclas; // right after coming in with Tab (the whole text selected)
    QDate fecha;        // the box's date afterwards
    const char *mostrado;
    bool aviso = false;     // the notice of a text that is no date, about what is shown
    QDate tomadaAntes = {}; // by the same keys, before they typed over it
};

const CasoTecleado kCasosTecleados[] = {
    {"FechaEntera", "13/11/2025\n", QDate(2025, 11, 13), "13/11/2025"},
    {"AnyoDeDosCifras", "1/2/26\n", QDate(2026, 2, 1), "01/02/2026"},
    {"DiaSolo", "10\n", QDate(2026, 12, 10), "10/12/2026"},
    {"DiaYMes", "10/3\n", QDate(2026, 3, 10), "10/03/2026"},
    {"ConGuiones", "13-11-2025\n", QDate(2025, 11, 13), "13/11/2025"},
    {"UltimoDiaQueSeGuarda", "31/12/9999\n", QDate(9999, 12, 31), "31/12/9999"},
    {"VeintinueveDeFebreroBisiesto", "29/02/2024\n", QDate(2024, 2, 29), "29/02/2024"},
    {"TreintaYUnoDeFebrero", "31/02/2026\n", kFechaDeLaCaja, "31/02/2026", true},
    {"DiaSoloQueElMesNoTiene", "31/02\n", kFechaDeLaCaja, "31/02", true},
    {"UnaLetraPorUnCero", "1O/11/2025\n", kFechaDeLaCaja, "1O/11/2025", true},
    {"SinAcabar", "13/11/\n", kFechaDeLaCaja, "13/11/", true},
    {"AnyoQueNingunaBaseGuarda", "1/2/202\n", kFechaDeLaCaja, "1/2/202", true},
    {"Vacia", "\b\n", kFechaDeLaCaja, "", true},
    // Delete at the end of what is typed deletes nothing of it.
    {"SuprimirAlFinal", "13/11/20\x7f\n", QDate(2020, 11, 13), "13/11/2020"},
    {"CorregidaConRetroceso", "31/02/2026\b\b\b\b\b\b3/2026\n", QDate(2026, 3, 31), "31/03/2026"},
    {"EscDevuelveLaDeLaCaja", "31/02/2026\n\x1b", kFechaDeLaCaja, "14/12/2026"},
    // After Home, End or a side arrow the text is edited where the cursor is.
    {"InicioYUnaCifra", "H5\n", kFechaDeLaCaja, "514/12/2026", true},
    {"FinRetrocesoYUnaCifra", "E\b7\n", QDate(2027, 12, 14), "14/12/2027"},
    {"FlechaIzquierdaYUnaCifra", "<1\n", kFechaDeLaCaja, "14/12/20216", true},
    // Ctrl+A and a new date, twice: each is read on Enter.
    {"EscritaDosVeces", "13/12/2026\nA01/01/2020\n", QDate(2020, 1, 1), "01/01/2020", false, QDate(2026, 12, 13)},
    // Leaving the box reads it as Enter does.
    {"TabTomaLaFecha", "13/11/2025\t", QDate(2025, 11, 13), "13/11/2025"},
    {"TabDejaLoQueNoEsFecha", "31/02/2026\t", kFechaDeLaCaja, "31/02/2026", true},
};

void PrintTo(const CasoTecleado &caso, std::ostream *salida) { *salida << caso.nombre; }

class FechaTecleada : public ::testing::TestWithParam<CasoTecleado> {};

TEST_P(FechaTecleada, SeLeeEnteraComoSeEscribeONoSeToma)
{
    const CasoTecleado &caso = GetParam();
    CajaDeFecha prueba;
    prueba.Teclear(QString::fromLatin1(caso.teclas));
    EXPECT_EQ(prueba.caja()->date(), caso.fecha);
    EXPECT_EQ(prueba.caja()->text(), QString::fromLatin1(caso.mostrado));
    EXPECT_EQ(prueba.Aviso(), caso.aviso ? AvisoNoFecha(QString::fromLatin1(caso.mostrado), kFechaDeLaCaja) : QString());
    // Taken once, when read; never another date on the way.
    QList<QDate> tomadas;
    if (caso.tomadaAntes.isValid())
        tomadas << caso.tomadaAntes;
    if (caso.fecha != kFechaDeLaCaja)
        tomadas << caso.fecha;
    EXPECT_EQ(prueba.cambios, tomadas);
    // The saves ask the same: a text that is no date is refused, each time.
    EXPECT_EQ(prueba.caja()->LeerTexto(), !caso.aviso);
    EXPECT_EQ(prueba.caja()->LeerTexto(), !caso.aviso);
    EXPECT_EQ(prueba.caja()->text(), QString::fromLatin1(caso.mostrado));
    EXPECT_EQ(prueba.caja()->date(), caso.fecha);
}

INSTANTIATE_TEST_SUITE_P(Casos, FechaTecleada, ::testing::ValuesIn(kCasosTecleados),
                         [](const ::testing::TestParamInfo<CasoTecleado> &info) { return std::string(info.param.nombre); });

// Enter and Esc in a dialog: a date read lets Enter accept; a text that is
// no date keeps Enter and Esc in the box, and only the next Esc leaves.
TEST(CajaDeFechaEnUnDialogo, IntroYEscSeQuedanEnLaCajaMientrasNoMuestraUnaFecha)
{
    CajaDeFecha prueba;
    prueba.Teclear(QStringLiteral("31/02/2026\n"));
    EXPECT_EQ(prueba.dialogo.aceptados, 0);
    EXPECT_TRUE(prueba.dialogo.isVisible());
    prueba.Teclear(QStringLiteral("\x1b"));
    EXPECT_TRUE(prueba.dialogo.isVisible());
    EXPECT_EQ(prueba.caja()->text(), QStringLiteral("14/12/2026"));
    prueba.Teclear(QStringLiteral("A1/2/26\n"));
    EXPECT_EQ(prueba.dialogo.aceptados, 1);
    EXPECT_EQ(prueba.caja()->date(), QDate(2026, 2, 1));
    prueba.Teclear(QStringLiteral("\x1b"));
    EXPECT_FALSE(prueba.dialogo.isVisible());
}

// A notice that no longer applies goes: when the text is corrected, when
// Esc or an arrow gives another date, when the program sets one.
TEST(CajaDeFechaAviso, SeRetiraCuandoYaNoDiceLaVerdad)
{
    const struct {
        const char *nombre;
        const char *tras; // after "31/02/2026" and Enter
    } casos[] = {{"corregida", "\b"}, {"Esc", "\x1b"}, {"nueva fecha", "A13/11/2025\n"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("31/02/2026\n"));
        ASSERT_EQ(prueba.Aviso(), AvisoNoFecha(QStringLiteral("31/02/2026"), kFechaDeLaCaja));
        prueba.Teclear(QString::fromLatin1(caso.tras));
        EXPECT_EQ(prueba.Aviso(), QString());
    }
    {
        SCOPED_TRACE("puesta por el programa");
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("31/02/2026\n"));
        prueba.caja()->setDate(QDate(2026, 1, 5));
        CajaDeFecha::Procesar();
        EXPECT_EQ(prueba.caja()->text(), QStringLiteral("05/01/2026"));
        EXPECT_EQ(prueba.Aviso(), QString());
    }
    {
        SCOPED_TRACE("otro aviso de la pantalla se queda");
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("31/02/2026\n"));
        prueba.dialogo.MostrarNotificacion(QStringLiteral("Debe de indicar una cantidad"));
        prueba.Teclear(QStringLiteral("\x1b"));
        EXPECT_EQ(prueba.Aviso(), QStringLiteral("Debe de indicar una cantidad"));
    }
}

// Up and down step the date the text reads as, in the part the cursor is
// in: what is typed is read first (and the notice stays when it is no date).
TEST(CajaDeFechaFlechas, PasanDesdeLaFechaQueSeLee)
{
    const struct {
        const char *teclas;
        QDate fecha;
        const char *mostrado;
        bool aviso;
    } casos[] = {
        {"^", QDate(2026, 12, 15), "15/12/2026", false},        // after Tab: the day
        {"vv", QDate(2026, 12, 12), "12/12/2026", false},
        {"A13/1^", QDate(2026, 2, 13), "13/02/2026", false},    // "13/1" read, then its month
        {"A13^", QDate(2026, 12, 14), "14/12/2026", false},     // a day read, then the day
        {"A1/2/26^^", QDate(2028, 2, 1), "01/02/2028", false},  // then its year, twice
        {"A31/02/2026^", kFechaDeLaCaja, "31/02/2026", true},   // nothing to step from
        {"E^", QDate(2027, 12, 14), "14/12/2027", false},       // the cursor in the year
        {"H>>>>^^", QDate(2027, 2, 14), "14/02/2027", false},   // in the month, twice
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.teclas);
        CajaDeFecha prueba;
        prueba.Teclear(QString::fromLatin1(caso.teclas));
        EXPECT_EQ(prueba.caja()->date(), caso.fecha);
        EXPECT_EQ(prueba.caja()->text(), QString::fromLatin1(caso.mostrado));
        EXPECT_EQ(prueba.Aviso(), caso.aviso ? AvisoNoFecha(QString::fromLatin1(caso.mostrado), kFechaDeLaCaja) : QString());
    }
}

// Digits typed over the part of the box's own date the user picked replace
// that part only, shown in place until read (Enter, leaving); a click or a
// selection on no part's digits picks no part (the whole text, as after
// Tab); a separator after them makes what was typed a whole date, another
// character is typed in place; a paste is the whole text; the arrows and
// the wheel step the part picked, also over what is typed.
TEST(CajaDeFechaPartes, LasCifrasSobreUnaParteSoloCambianEsaParte)
{
    const QDate finDeMes(2026, 12, 31);
    const struct {
        TEntradaFecha entrada;
        const char *teclas; // 'V' pastes "1/3/26", 'R' turns the wheel up
        QDate fecha;
        const char *mostrado;
        bool aviso = false;
        QDate antes = kFechaDeLaCaja;
    } casos[] = {
        {TEntradaFecha::DobleClicAnyo, "24\n", QDate(2024, 12, 14), "14/12/2024"},
        {TEntradaFecha::DobleClicAnyo, "2025\n", QDate(2025, 12, 14), "14/12/2025"},
        {TEntradaFecha::DobleClicMes, "11\n", QDate(2026, 11, 14), "14/11/2026"},
        {TEntradaFecha::DobleClicDia, "3\n", QDate(2026, 12, 3), "03/12/2026"},
        {TEntradaFecha::ClicMes, "11\n", QDate(2026, 11, 14), "14/11/2026"},
        {TEntradaFecha::ClicAnyo, "27\t", QDate(2027, 12, 14), "14/12/2027"},
        {TEntradaFecha::ArrastreMes, "3\t", QDate(2026, 3, 14), "14/03/2026"},
        // Half typed: shown in place, and not a date until it is one.
        {TEntradaFecha::ClicAnyo, "2", kFechaDeLaCaja, "14/12/2"},
        {TEntradaFecha::ClicAnyo, "2\n", kFechaDeLaCaja, "14/12/2", true},
        // The month typed leaves the 31st in a month of 30 days: no date.
        {TEntradaFecha::ClicMes, "11\n", finDeMes, "31/11/2026", true, finDeMes},
        {TEntradaFecha::DobleClicMes, "13\t", kFechaDeLaCaja, "14/13/2026", true},
        // A separator after the digits: a whole date.
        {TEntradaFecha::ClicAnyo, "1/3/26\n", QDate(2026, 3, 1), "01/03/2026"},
        {TEntradaFecha::DobleClicMes, "10/3\n", QDate(2026, 3, 10), "10/03/2026"},
        // Any separator of the grammar; a space or a letter is typed in place.
        {TEntradaFecha::ClicAnyo, "1.3.26\n", QDate(2026, 3, 1), "01/03/2026"},
        {TEntradaFecha::DobleClicAnyo, "24 ", kFechaDeLaCaja, "14/12/24 "},
        {TEntradaFecha::DobleClicAnyo, "24 \n", QDate(2024, 12, 14), "14/12/2024"},
        {TEntradaFecha::DobleClicDia, "24 \n", kFechaDeLaCaja, "24 /12/2026", true},
        {TEntradaFecha::ClicMes, "1x\n", kFechaDeLaCaja, "14/1x/2026", true},
        // On no part's digits (right of the text, on a separator, a
        // selection of a separator alone) no part is picked: a day, a whole
        // date, as after Tab.
        {TEntradaFecha::ClicTrasElTexto, "15", kFechaDeLaCaja, "15"},
        {TEntradaFecha::ClicTrasElTexto, "15\n", QDate(2026, 12, 15), "15/12/2026"},
        {TEntradaFecha::ClicTrasElTexto, "2015\n", kFechaDeLaCaja, "2015", true},
        {TEntradaFecha::ClicTrasElTexto, "1/3/26\n", QDate(2026, 3, 1), "01/03/2026"},
        {TEntradaFecha::ClicEnSeparador, "11", kFechaDeLaCaja, "11"},
        {TEntradaFecha::ClicEnSeparador, "11\n", QDate(2026, 12, 11), "11/12/2026"},
        {TEntradaFecha::ArrastreSeparador, "11", kFechaDeLaCaja, "11"},
        {TEntradaFecha::ArrastreSeparador, "10/3\n", QDate(2026, 3, 10), "10/03/2026"},
        // Digits over the whole text are a day, as they were.
        {TEntradaFecha::TripleClic, "11\n", QDate(2026, 12, 11), "11/12/2026"},
        {TEntradaFecha::CtrlA, "11\n", QDate(2026, 12, 11), "11/12/2026"},
        {TEntradaFecha::Tab, "11\n", QDate(2026, 12, 11), "11/12/2026"},
        {TEntradaFecha::ShiftTab, "11\n", QDate(2026, 12, 11), "11/12/2026"},
        // A paste over the box's own date is the whole text, wherever the click was.
        {TEntradaFecha::ClicDia, "V", kFechaDeLaCaja, "1/3/26"},
        {TEntradaFecha::DobleClicAnyo, "V\n", QDate(2026, 3, 1), "01/03/2026"},
        // The arrows and the wheel: the part picked, read first when typed.
        {TEntradaFecha::ClicMes, "^", QDate(2027, 1, 14), "14/01/2027"},
        {TEntradaFecha::ClicAnyo, "vv", QDate(2024, 12, 14), "14/12/2024"},
        {TEntradaFecha::ClicMes, "R", QDate(2027, 1, 14), "14/01/2027"},
        {TEntradaFecha::DobleClicAnyo, "24^", QDate(2025, 12, 14), "14/12/2025"},
        {TEntradaFecha::ClicMes, "3v", QDate(2026, 2, 14), "14/02/2026"},
        {TEntradaFecha::ClicMes, "^11\n", QDate(2027, 11, 14), "14/11/2027"}, // the part stays picked
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(NombreEntrada(caso.entrada)) + " " + caso.teclas);
        CajaDeFecha prueba;
        prueba.caja()->setDate(caso.antes);
        EntrarEnLaFecha(prueba.caja(), caso.entrada);
        ASSERT_EQ(QApplication::focusWidget(), prueba.caja()->lineEdit());
        QGuiApplication::clipboard()->setText(QStringLiteral("1/3/26"));
        for (const QChar c : QString::fromLatin1(caso.teclas)) {
            if (c == u'R')
                CajaDeFecha::Rueda(prueba.caja(), 1);
            else
                prueba.Teclear(QString(c));
        }
        CajaDeFecha::Procesar();
        EXPECT_EQ(prueba.caja()->date(), caso.fecha);
        EXPECT_EQ(prueba.caja()->text(), QString::fromLatin1(caso.mostrado));
        EXPECT_EQ(prueba.Aviso(), caso.aviso ? AvisoNoFecha(QString::fromLatin1(caso.mostrado), caso.antes) : QString());
    }
}

// A save or an accept reads a box with LeerAlGuardar: a date typed is taken
// quietly; a text that is no date stops it, the notice names the box as the
// user reads it (its accessible name, else its label), its tab page comes
// forward and the focus goes into it; the notice goes once it is corrected.
TEST(CajaDeFechaAlGuardar, LaQueNoEsFechaSeNombraYTomaElFoco)
{
    CajaDeFecha prueba;
    auto *pestanyas = new QTabWidget(prueba.dialogo.pnlBase);
    auto *primera = new QLineEdit;
    auto *segunda = new QWidget;
    auto *capa = new QFormLayout(segunda);
    auto *vence = new TQorCajaFecha;
    capa->addRow(QStringLiteral("&Vence:"), vence);
    pestanyas->addTab(primera, QStringLiteral("Datos"));
    pestanyas->addTab(segunda, QStringLiteral("Plazos"));
    prueba.dialogo.pnlBase->layout()->addWidget(pestanyas);
    pestanyas->show();
    vence->setDate(kFechaDeLaCaja);
    CajaDeFecha::Procesar();

    const auto teclearEn = [&](const char *texto) {
        pestanyas->setCurrentWidget(segunda);
        vence->setFocus(Qt::TabFocusReason);
        CajaDeFecha::Teclear(QString::fromLatin1(texto));
        pestanyas->setCurrentWidget(primera);
        primera->setFocus();
        CajaDeFecha::Procesar();
    };
    teclearEn("31/02/2026");
    EXPECT_FALSE(vence->LeerAlGuardar());
    CajaDeFecha::Procesar();
    EXPECT_EQ(pestanyas->currentWidget(), segunda);
    EXPECT_EQ(QApplication::focusWidget(), vence->lineEdit());
    EXPECT_EQ(prueba.Aviso(), QStringLiteral("La fecha introducida no es válida (Vence)"));
    EXPECT_EQ(vence->text(), QStringLiteral("31/02/2026"));
    EXPECT_EQ(vence->date(), kFechaDeLaCaja);
    // Corrected, the notice goes.
    CajaDeFecha::Teclear(QStringLiteral("\b"));
    EXPECT_EQ(prueba.Aviso(), QString());

    vence->setAccessibleName(QStringLiteral("Fecha de vencimiento"));
    teclearEn("A31/02/2026");
    EXPECT_FALSE(vence->LeerAlGuardar());
    CajaDeFecha::Procesar();
    EXPECT_EQ(prueba.Aviso(), QStringLiteral("La fecha introducida no es válida (Fecha de vencimiento)"));

    teclearEn("A1/3/26");
    EXPECT_TRUE(vence->LeerAlGuardar());
    CajaDeFecha::Procesar();
    EXPECT_EQ(vence->date(), QDate(2026, 3, 1));
    EXPECT_EQ(pestanyas->currentWidget(), primera);
    EXPECT_EQ(QApplication::focusWidget(), primera);
}

// A paste replaces the selection as text, and is read like what is typed.
TEST(CajaDeFechaPegado, ReemplazaLaSeleccionYSeLeeAlSalir)
{
    const struct {
        const char *antes; // keys before Ctrl+V
        const char *pegado;
        QDate fecha;
        const char *mostrado;
    } casos[] = {
        {"A", "13/11/2025", QDate(2025, 11, 13), "13/11/2025"},
        {"A", "31/02/2026", kFechaDeLaCaja, "31/02/2026"},
        {"E", "5", kFechaDeLaCaja, "14/12/20265"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.pegado);
        CajaDeFecha prueba;
        QGuiApplication::clipboard()->setText(QString::fromLatin1(caso.pegado));
        prueba.Teclear(QString::fromLatin1(caso.antes) + QStringLiteral("V\t"));
        EXPECT_EQ(prueba.caja()->date(), caso.fecha);
        EXPECT_EQ(prueba.caja()->text(), QString::fromLatin1(caso.mostrado));
        EXPECT_EQ(QApplication::focusWidget(), prueba.dialogo.siguiente);
    }
}

// The text's menu pastes as Ctrl+V does: over the box's own date, the whole
// text (selected as the menu opens), wherever the click was.
TEST(CajaDeFechaPegado, ElPegarDelMenuReemplazaElTextoEntero)
{
    CajaDeFecha prueba;
    QLineEdit *edicion = prueba.caja()->lineEdit();
    EntrarEnLaFecha(prueba.caja(), TEntradaFecha::ClicMes);
    QGuiApplication::clipboard()->setText(QStringLiteral("1/3/26"));
    const QPoint donde = PuntoEnPosicion(edicion, 4);
    QContextMenuEvent clic(QContextMenuEvent::Mouse, donde, edicion->mapToGlobal(donde));
    QApplication::sendEvent(edicion, &clic);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(edicion->selectedText(), QStringLiteral("14/12/2026"));
    menu->close();
    edicion->paste(); // what the menu's "Paste" does
    EXPECT_EQ(prueba.caja()->text(), QStringLiteral("1/3/26"));
    prueba.Teclear(QStringLiteral("\n"));
    EXPECT_EQ(prueba.caja()->date(), QDate(2026, 3, 1));
}

// Another window for a while, or the calendar, is not leaving the box: what
// is typed stays as it was, unread.
TEST(CajaDeFechaAlSalir, OtraVentanaUnRatoNoLeeLoEscrito)
{
    CajaDeFecha prueba;
    prueba.Teclear(QStringLiteral("13/11"));
    QWidget otra;
    ASSERT_TRUE(PantallasDePrueba::MostrarActiva(&otra));
    otra.hide();
    prueba.dialogo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prueba.dialogo));
    CajaDeFecha::Procesar();
    EXPECT_EQ(prueba.caja()->text(), QStringLiteral("13/11"));
    EXPECT_EQ(prueba.caja()->date(), kFechaDeLaCaja);
    EXPECT_TRUE(prueba.cambios.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), prueba.caja()->lineEdit());
    // Still the typing it was: a digit goes on from the cursor.
    prueba.Teclear(QStringLiteral("/2025\n"));
    EXPECT_EQ(prueba.caja()->date(), QDate(2025, 11, 13));
}

// The calendar opens on the date the text reads as (on the box's own over a
// text that is no date, which stays until a day is chosen), by its button
// or by Alt+Down.
TEST(CajaDeFechaCalendario, EligeDesdeLaFechaQueSeLee)
{
    const struct {
        const char *teclas;
        bool conTeclado;
        QDate abierto; // the day the calendar shows
    } casos[] = {
        {"A31/02/2026", false, kFechaDeLaCaja},
        {"A13/11/2025", false, QDate(2025, 11, 13)},
        {"A10", true, QDate(2026, 12, 10)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.teclas);
        CajaDeFecha prueba;
        prueba.Teclear(QString::fromLatin1(caso.teclas));
        const QString tecleado = prueba.caja()->text();
        if (caso.conTeclado) {
            QTest::keyClick(prueba.caja()->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        } else {
            auto *boton = prueba.caja()->findChild<QToolButton *>();
            ASSERT_NE(boton, nullptr);
            QTest::mouseClick(boton, Qt::LeftButton);
        }
        QCalendarWidget *calendario = prueba.caja()->calendarWidget();
        ASSERT_TRUE(calendario->isVisible());
        EXPECT_EQ(calendario->selectedDate(), caso.abierto);
        if (caso.abierto == kFechaDeLaCaja) {
            EXPECT_EQ(prueba.caja()->text(), tecleado); // still there while it is open
        }
        QWidget *dias = QApplication::focusWidget();
        ASSERT_NE(dias, nullptr);
        QTest::keyClick(dias, Qt::Key_Right);
        QTest::keyClick(dias, Qt::Key_Return);
        CajaDeFecha::Procesar();
        EXPECT_FALSE(calendario->isVisible());
        EXPECT_EQ(prueba.caja()->date(), caso.abierto.addDays(1));
        EXPECT_EQ(prueba.caja()->text(), FechaCortaATexto(caso.abierto.addDays(1)));
        EXPECT_EQ(prueba.cambios.last(), caso.abierto.addDays(1));
        EXPECT_EQ(prueba.Aviso(), QString());
        // The focus goes back to the box (once the window is active again).
        EXPECT_EQ(prueba.dialogo.focusWidget(), prueba.caja()->lineEdit());
    }
}

// The wheel steps the date only while the box has the focus; over a box
// without it the wheel is the page's and nothing changes.
TEST(CajaDeFechaRueda, SoloConElFocoCambiaLaFecha)
{
    CajaDeFecha prueba;
    CajaDeFecha::Rueda(prueba.caja(), 2);
    EXPECT_EQ(prueba.caja()->date(), QDate(2026, 12, 16));
    prueba.dialogo.siguiente->setFocus(Qt::TabFocusReason);
    CajaDeFecha::Rueda(prueba.caja(), 1);
    CajaDeFecha::Rueda(prueba.caja()->lineEdit(), -3);
    EXPECT_EQ(prueba.caja()->date(), QDate(2026, 12, 16));
    EXPECT_EQ(QApplication::focusWidget(), prueba.dialogo.siguiente);
}

// A read-only box (a locked document) takes no step and opens no calendar.
TEST(CajaDeFechaSoloLectura, NiFlechasNiRuedaNiCalendario)
{
    CajaDeFecha prueba;
    prueba.caja()->setReadOnly(true);
    prueba.Teclear(QStringLiteral("^13/11/2025\n"));
    CajaDeFecha::Rueda(prueba.caja(), 1);
    QTest::keyClick(prueba.caja()->lineEdit(), Qt::Key_F4);
    EXPECT_EQ(prueba.caja()->date(), kFechaDeLaCaja);
    EXPECT_EQ(prueba.caja()->text(), QStringLiteral("14/12/2026"));
    EXPECT_FALSE(prueba.caja()->calendarWidget()->isVisible());
}

} // namespace
