// The wheel rule of the application: over a combo or number box without the
// focus the wheel scrolls the page, changes no value and takes no focus; with
// the focus it does what it always did.
#include "QorRuedaConFoco.h"

#include "PantallasDePrueba.h"
#include "PruebaBaseDatos.h" // readable QString in failures

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A 300 px scroll area holding a line edit, a plain and an editable combo, and an integer and a
// decimal spin box above 2000 px of spacing; the test screens' helpers are inherited protected,
// and only Procesar and Rueda are exposed.
class PaginaLarga : protected PantallasDePrueba {
public:
    using PantallasDePrueba::Procesar;
    using PantallasDePrueba::Rueda;

    PaginaLarga()
    {
        // Installed on the application object, so the rule sees the events of every widget and not
        // only the page's.
        qApp->installEventFilter(&regla);
        auto *contenido = new QWidget;
        auto *capa = new QVBoxLayout(contenido);
        foco = new QLineEdit(contenido);
        combo = new QComboBox(contenido);
        combo->addItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")});
        editable = new QComboBox(contenido);
        editable->setEditable(true);
        editable->addItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("Tres")});
        entero = new QSpinBox(contenido);
        entero->setValue(5);
        decimal = new QDoubleSpinBox(contenido);
        decimal->setValue(5);
        for (QWidget *w : std::initializer_list<QWidget *>{foco, combo, editable, entero, decimal})
            capa->addWidget(w);
        // The spacing makes the content taller than the 300 px viewport, so a wheel passed on to
        // the page visibly moves its scroll bar.
        capa->addSpacing(2000);
        pagina.setWidget(contenido);
        pagina.setWidgetResizable(true);
        pagina.resize(300, 300);
        // The page must be shown and active for focus and wheel events to land; a failure here is
        // recorded, but the test goes on.
        EXPECT_TRUE(MostrarActiva(&pagina));
    }

    TQorRuedaConFoco regla;
    QScrollArea pagina;
    QLineEdit *foco;
    QComboBox *combo, *editable;
    QSpinBox *entero;
    QDoubleSpinBox *decimal;
};

// One control under test: how to find it on a page and how to read its value as text, so one test
// body covers all four kinds.
struct CasoControl {
    const char *nombre;
    std::function<QWidget *(PaginaLarga &)> control;
    std::function<QString(PaginaLarga &)> valor;
};

const CasoControl kControles[] = {
    {"Combo", [](PaginaLarga &p) { return p.combo; }, [](PaginaLarga &p) { return p.combo->currentText(); }},
    {"ComboEditable", [](PaginaLarga &p) { return p.editable; }, [](PaginaLarga &p) { return p.editable->currentText(); }},
    {"Entero", [](PaginaLarga &p) { return p.entero; }, [](PaginaLarga &p) { return p.entero->text(); }},
    {"Decimal", [](PaginaLarga &p) { return p.decimal; }, [](PaginaLarga &p) { return p.decimal->text(); }},
};

void PrintTo(const CasoControl &caso, std::ostream *salida) { *salida << caso.nombre; }

class RuedaSobreUnControl : public ::testing::TestWithParam<CasoControl> {};

TEST_P(RuedaSobreUnControl, SinElFocoDesplazaLaPaginaYConElFocoCambiaElValor)
{
    PaginaLarga p;
    QWidget *control = GetParam().control(p);
    // The line edit takes the focus first, so the control under test gets the wheel without it.
    p.foco->setFocus(Qt::TabFocusReason);
    const QString antes = GetParam().valor(p);
    p.Rueda(control, -1);
    p.Procesar();
    EXPECT_EQ(GetParam().valor(p), antes);
    EXPECT_EQ(QApplication::focusWidget(), p.foco);
    // The wheel went to the page instead: its scroll bar left the top.
    EXPECT_GT(p.pagina.verticalScrollBar()->value(), 0);

    // Back to the top, so the second half can show that the focused control keeps the wheel from
    // the page.
    p.pagina.verticalScrollBar()->setValue(0);
    control->setFocus(Qt::TabFocusReason);
    p.Rueda(control, -1);
    p.Procesar();
    EXPECT_NE(GetParam().valor(p), antes);
    EXPECT_EQ(p.pagina.verticalScrollBar()->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Controles, RuedaSobreUnControl, ::testing::ValuesIn(kControles),
                         [](const ::testing::TestParamInfo<CasoControl> &info) { return std::string(info.param.nombre); });

} // namespace
