// The program's date box under real keys: a whole date typed over the whole
// text is taken as typed; an impossible or unfinished one is never taken nor
// made into another date (it stays for correction; Esc or leaving the box
// gives the box's date back, with a notice when it is refused); the arrows
// and the calendar keep working.
#include "QorCajaFecha.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include "PruebaBaseDatos.h" // readable QString in failures

#include <gtest/gtest.h>

namespace {

const QDate kFechaDeLaCaja(2026, 12, 14);

QString Texto(const QDate &fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

class CajaDeFecha {
public:
    CajaDeFecha()
    {
        auto *capa = new QVBoxLayout(&ventana);
        caja = new TQorCajaFecha(&ventana);
        siguiente = new QLineEdit(&ventana);
        capa->addWidget(caja);
        capa->addWidget(siguiente);
        caja->setDate(kFechaDeLaCaja);
        QObject::connect(caja, &QDateEdit::dateChanged, caja, [this](QDate fecha) { cambios << fecha; });
        ventana.show();
        ventana.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        caja->setFocus(Qt::TabFocusReason);
    }

    // The keys as a user presses them where the focus is: '\b' Backspace,
    // '\x1b' Esc, '\n' Enter, '\t' Tab, '^' and 'v' the arrows, 'A' Ctrl+A,
    // '/' with Shift.
    static void Teclear(const QString &teclas)
    {
        for (const QChar c : teclas) {
            QWidget *foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            switch (c.unicode()) {
            case '\b': QTest::keyClick(foco, Qt::Key_Backspace); break;
            case '\x1b': QTest::keyClick(foco, Qt::Key_Escape); break;
            case '\n': QTest::keyClick(foco, Qt::Key_Return); break;
            case '\t': QTest::keyClick(foco, Qt::Key_Tab); break;
            case '^': QTest::keyClick(foco, Qt::Key_Up); break;
            case 'v': QTest::keyClick(foco, Qt::Key_Down); break;
            case 'A': QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier); break;
            // Shift+7 on a Spanish keyboard: Shift is pressed alone first.
            case '/': QTest::keyClick(foco, Qt::Key_Slash, Qt::ShiftModifier); break;
            default: QTest::keyClicks(foco, QString(c)); break;
            }
        }
    }

    QWidget ventana;
    TQorCajaFecha *caja;
    QLineEdit *siguiente;
    QList<QDate> cambios;
};

struct CasoEscrito {
    const char *nombre;
    const char *teclas; // after Ctrl+A
    QDate tomada;       // the box's date afterwards
    const char *mostrado;
    QDate tomadaAntes = {}; // by the same keys, before they typed over again
};

const CasoEscrito kCasosEscritos[] = {
    {"Completa", "13/12/2026", QDate(2026, 12, 13), "13/12/2026"},
    {"OtroMesYAnyo", "01/01/2025", QDate(2025, 1, 1), "01/01/2025"},
    {"SinBarras", "13122026", QDate(2026, 12, 13), "13/12/2026"},
    {"DiaYMesDeUnaCifra", "1/2/2026", QDate(2026, 2, 1), "01/02/2026"},
    {"VeintinueveDeFebreroBisiesto", "29/02/2024", QDate(2024, 2, 29), "29/02/2024"},
    {"CorregidaConRetroceso", "31/02/2026\b\b\b\b\b\b3/2026", QDate(2026, 3, 31), "31/03/2026"},
    {"EscritaDosVeces", "13/12/2026A01/01/2020", QDate(2020, 1, 1), "01/01/2020", QDate(2026, 12, 13)},
    {"TreintaYUnoDeFebrero", "31/02/2026", kFechaDeLaCaja, "31/02/2026"},
    {"VeintinueveDeFebreroNoBisiesto", "29/02/2026", kFechaDeLaCaja, "29/02/2026"},
    {"MesTrece", "01/13/2026", kFechaDeLaCaja, "01/13/2026"},
    {"AMedias", "13/12/20", kFechaDeLaCaja, "13/12/20"},
    {"EnterAMedias", "13/12/20\n", kFechaDeLaCaja, "13/12/20"},
    {"EscDevuelveLaDeLaCaja", "31/02/2026\x1b", kFechaDeLaCaja, "14/12/2026"},
};

void PrintTo(const CasoEscrito &caso, std::ostream *salida) { *salida << caso.nombre; }

class FechaEscritaSobreLaSeleccion : public ::testing::TestWithParam<CasoEscrito> {};

TEST_P(FechaEscritaSobreLaSeleccion, SeTomaComoSeEscribeONoSeToma)
{
    const CasoEscrito &caso = GetParam();
    CajaDeFecha prueba;
    prueba.Teclear(QStringLiteral("A") + QString::fromLatin1(caso.teclas));
    EXPECT_EQ(prueba.caja->date(), caso.tomada);
    EXPECT_EQ(prueba.caja->text(), QString::fromLatin1(caso.mostrado));
    // Taken at once and once only; never through another date on the way.
    QList<QDate> esperados;
    if (caso.tomadaAntes.isValid())
        esperados << caso.tomadaAntes;
    if (caso.tomada != kFechaDeLaCaja)
        esperados << caso.tomada;
    EXPECT_EQ(prueba.cambios, esperados);
    // What the saves ask: the text shown is the box's date, or is not.
    EXPECT_EQ(MuestraSuFecha(prueba.caja), QString::fromLatin1(caso.mostrado) == Texto(caso.tomada));
    EXPECT_EQ(QApplication::focusWidget(), prueba.caja);
}

INSTANTIATE_TEST_SUITE_P(Casos, FechaEscritaSobreLaSeleccion, ::testing::ValuesIn(kCasosEscritos),
                         [](const ::testing::TestParamInfo<CasoEscrito> &info) { return std::string(info.param.nombre); });

// Entered with Tab the box selects the day; a whole date typed from there is
// taken as typed too (Qt's sections took "13/" to the year: 13/11/2025 gave
// 13/12/2026), and a day or a day and month alone keeps the rest of the
// box's date, as before, unless that is no date.
struct CasoTrasTab {
    const char *nombre;
    const char *teclas; // right after entering the box with Tab
    QDate tomada;
    const char *mostrado;
};

const CasoTrasTab kCasosTrasTab[] = {
    {"Completa", "13/11/2025", QDate(2025, 11, 13), "13/11/2025"},
    {"SinBarras", "13112025", QDate(2025, 11, 13), "13/11/2025"},
    {"SoloElDiaYTab", "15\t", QDate(2026, 12, 15), "15/12/2026"},
    {"SoloElDiaDeUnaCifraEIntro", "5\n", QDate(2026, 12, 5), "05/12/2026"},
    {"DiaYMesYTab", "15/3\t", QDate(2026, 3, 15), "15/03/2026"},
    {"TreintaYUnoDeFebrero", "31/02/2026", kFechaDeLaCaja, "31/02/2026"},
    {"TreintaYUnoDeFebreroSinAnyoYTab", "31/02\t", kFechaDeLaCaja, "14/12/2026"},
    {"FlechaArriba", "^", QDate(2026, 12, 15), "15/12/2026"},
};

void PrintTo(const CasoTrasTab &caso, std::ostream *salida) { *salida << caso.nombre; }

class FechaEscritaTrasTab : public ::testing::TestWithParam<CasoTrasTab> {};

TEST_P(FechaEscritaTrasTab, SeTomaComoSeEscribeONoSeToma)
{
    const CasoTrasTab &caso = GetParam();
    CajaDeFecha prueba;
    ASSERT_EQ(prueba.caja->findChild<QLineEdit *>()->selectedText(), QStringLiteral("14"));
    prueba.Teclear(QString::fromLatin1(caso.teclas));
    EXPECT_EQ(prueba.caja->date(), caso.tomada);
    EXPECT_EQ(prueba.caja->text(), QString::fromLatin1(caso.mostrado));
    EXPECT_EQ(prueba.cambios, caso.tomada == kFechaDeLaCaja ? QList<QDate>{} : QList<QDate>{caso.tomada});
}

INSTANTIATE_TEST_SUITE_P(Casos, FechaEscritaTrasTab, ::testing::ValuesIn(kCasosTrasTab),
                         [](const ::testing::TestParamInfo<CasoTrasTab> &info) { return std::string(info.param.nombre); });

// Leaving the box with a date not taken refuses it calmly: the box shows its
// own date again and says so.
TEST(CajaDeFechaAlSalir, UnaFechaNoTomadaSeRehusaConUnAvisoYVuelveLaDeLaCaja)
{
    for (const char *escrito : {"31/02/2026", "13/12/20"}) {
        SCOPED_TRACE(escrito);
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("A") + QString::fromLatin1(escrito) + QStringLiteral("\t"));
        EXPECT_EQ(QApplication::focusWidget(), prueba.siguiente);
        EXPECT_EQ(prueba.caja->date(), kFechaDeLaCaja);
        EXPECT_EQ(prueba.caja->text(), QStringLiteral("14/12/2026"));
        EXPECT_TRUE(prueba.cambios.isEmpty());
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("'%1' no es una fecha válida (dd/mm/aaaa): la fecha sigue siendo 14/12/2026")
                      .arg(QString::fromLatin1(escrito)));
        QToolTip::hideText();
    }
}

// Another window for a while (a message, the user elsewhere): what is typed
// stays as it was, and nothing is taken from it on the way.
TEST(CajaDeFechaAlSalir, OtraVentanaUnRatoNoCambiaLoEscritoNiLaFecha)
{
    CajaDeFecha prueba;
    prueba.Teclear(QStringLiteral("A31/02/2026"));
    QWidget otra;
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    otra.hide();
    prueba.ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prueba.ventana));
    prueba.caja->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(prueba.caja->text(), QStringLiteral("31/02/2026"));
    EXPECT_EQ(prueba.caja->date(), kFechaDeLaCaja);
    EXPECT_TRUE(prueba.cambios.isEmpty());
    EXPECT_FALSE(MuestraSuFecha(prueba.caja));
}

// The arrows and the calendar do what they always did, also from the middle
// of a date being typed.
TEST(CajaDeFechaFlechasYCalendario, SiguenFuncionandoTambienAMedioEscribir)
{
    {
        SCOPED_TRACE("una flecha a medio escribir: la fecha de la caja, un día más");
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("A13/1^"));
        EXPECT_EQ(prueba.caja->date(), QDate(2026, 12, 15));
        EXPECT_EQ(prueba.caja->text(), QStringLiteral("15/12/2026"));
        EXPECT_EQ(prueba.cambios, QList<QDate>{QDate(2026, 12, 15)});
    }
    {
        SCOPED_TRACE("las flechas tras una fecha tomada");
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("A13/12/2026v"));
        EXPECT_NE(prueba.caja->date(), QDate(2026, 12, 13));
        EXPECT_TRUE(MuestraSuFecha(prueba.caja));
        prueba.Teclear(QStringLiteral("^"));
        EXPECT_EQ(prueba.caja->date(), QDate(2026, 12, 13));
        EXPECT_EQ(prueba.caja->text(), QStringLiteral("13/12/2026"));
    }
    {
        SCOPED_TRACE("el calendario sobre una fecha imposible: se elige otra");
        CajaDeFecha prueba;
        prueba.Teclear(QStringLiteral("A31/02/2026"));
        QTest::mouseClick(prueba.caja, Qt::LeftButton, {},
                          QPoint(prueba.caja->width() - 6, prueba.caja->height() / 2));
        QCalendarWidget *calendario = prueba.caja->calendarWidget();
        ASSERT_TRUE(calendario->isVisible());
        EXPECT_EQ(calendario->selectedDate(), kFechaDeLaCaja);
        EXPECT_EQ(prueba.caja->text(), QStringLiteral("31/02/2026")); // still there while it is open
        QWidget *dias = QApplication::focusWidget();
        ASSERT_NE(dias, nullptr);
        QTest::keyClick(dias, Qt::Key_Right);
        QTest::keyClick(dias, Qt::Key_Return);
        EXPECT_FALSE(calendario->isVisible());
        EXPECT_EQ(prueba.caja->date(), QDate(2026, 12, 15));
        EXPECT_EQ(prueba.caja->text(), QStringLiteral("15/12/2026"));
        EXPECT_EQ(prueba.cambios, QList<QDate>{QDate(2026, 12, 15)});
    }
}

} // namespace
