// A list's frame over real widgets: filter values read by objectName from
// edits, check boxes, our combo boxes and date editors, cleared, totals
// shown by name without regard to case, the navigator panel and a combo box
// filled from a list's rows.
#include "QorBaseHistoricos.h"
#include "QorCajaFecha.h"
#include "QorComboBox.h"
#include "QorFiltrosConsultaBase.h"
#include "QorFrameListadoWidgets.h"
#include "QorMemTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include "PruebaBaseDatos.h"   // readable QString in failures

#include <gtest/gtest.h>

namespace {

// Creates a named child of padre without a layout; the adaptador finds controls by objectName
// anywhere under frame, including inside panel.
template <typename W>
W *ControlDeLista(QWidget *padre, const char *nombre)
{
    auto *w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

class FrameWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *panel = ControlDeLista<QWidget>(&frame, "panel");   // controls may sit inside panels
        nombre = ControlDeLista<QLineEdit>(panel, "nombre");
        cobrado = ControlDeLista<QCheckBox>(&frame, "cobrado");
        serie = ControlDeLista<TQorComboBox>(&frame, "ref_serie");
        // The -1 item stands for "all"; selecting it adds no condition, as the second check of the
        // first test shows.
        serie->AddRegistro(QStringLiteral("--TODAS--"), -1, false);
        serie->AddRegistro(QStringLiteral("A"), 7, true);
        fecha = ControlDeLista<TQorCajaFecha>(&frame, "fecha");
        total = ControlDeLista<QLabel>(panel, "EdTotalRegistros");
        soloLectura = ControlDeLista<QLineEdit>(&frame, "codigo");
        // A read-only edit still acts as a filter source, but clearing the frame leaves it alone.
        soloLectura->setReadOnly(true);

        // Each filter is an equality with " AND " as its prefix and is marked internal, which is
        // what GeneraFiltrosInternos emits; CompletarNombresFiltro then completes the entry.
        const auto filtro = [](TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo) {
            f.SCampo = QString::fromLatin1(campo);
            f.TTipoCampo = tipo;
            f.TTipoFiltro = TQorTipoFiltro::wvIgual;
            f.SPrefijo = QStringLiteral(" AND ");
            f.BFiltroInterno = true;
            CompletarNombresFiltro(f);
        };
        filtro(fNombre, "nombre", TQorTipoCampo::wvString);
        filtro(fCobrado, "cobrado", TQorTipoCampo::wvInteger);
        filtro(fSerie, "ref_serie", TQorTipoCampo::wvInteger);
        filtro(fFecha, "fecha", TQorTipoCampo::wvDate);
        filtro(fCodigo, "codigo", TQorTipoCampo::wvString);
        filtros.ListaFiltros = {{&fNombre}, {&fCobrado}, {&fSerie}, {&fFecha}, {&fCodigo}};
    }

    QWidget frame;
    QLineEdit *nombre, *soloLectura;
    QCheckBox *cobrado;
    TQorComboBox *serie;
    TQorCajaFecha *fecha;
    QLabel *total;
    TQorCampoFiltros fNombre, fCobrado, fSerie, fFecha, fCodigo;
    TFiltrosConsultaBase filtros;
    // Declared after frame, so it wraps a frame that already exists.
    TQorFrameListadoWidgets adaptador{&frame};
};

TEST_F(FrameWidgets, LosFiltrosSeLeenDeLosControlesPorNombre)
{
    nombre->setText(QStringLiteral("O'Neill"));
    cobrado->setChecked(true);
    serie->setCurrentIndex(1);
    fecha->setDate(QDate(2024, 3, 15));
    soloLectura->setText(QStringLiteral("FA"));
    // Strings are lower-cased with quotes doubled, the check box gives 1, the combo gives its item
    // id, and the date appears in year-month-day form.
    EXPECT_EQ(filtros.GeneraFiltrosInternos(&adaptador, true),
              QStringLiteral("lower(nombre) = 'o''neill' AND cobrado = 1 AND ref_serie = 7 AND fecha = '2024-03-15' AND "
                             "lower(codigo) = 'fa'"));

    serie->setCurrentIndex(0);   // the "all" item does not filter
    fecha->setEnabled(false);
    cobrado->setChecked(false);
    nombre->clear();
    // A disabled date box, the "all" item and an empty edit add nothing, while an unchecked box
    // still filters by 0.
    EXPECT_EQ(filtros.GeneraFiltrosInternos(&adaptador, true), QStringLiteral("cobrado = 0 AND lower(codigo) = 'fa'"));
}

TEST_F(FrameWidgets, VaciarDejaLosSoloLecturaLasCasillasYLasFechas)
{
    nombre->setText(QStringLiteral("x"));
    soloLectura->setText(QStringLiteral("y"));
    serie->setCurrentIndex(1);
    cobrado->setChecked(true);
    fecha->setDate(QDate(2024, 3, 15));
    // Only the editable line edit and the combo are reset; the combo goes back to item 0.
    filtros.InicializaCamposFrame(&adaptador);
    EXPECT_EQ(nombre->text(), QString());
    EXPECT_EQ(soloLectura->text(), QStringLiteral("y"));
    EXPECT_EQ(serie->currentIndex(), 0);
    EXPECT_TRUE(cobrado->isChecked());
    EXPECT_EQ(fecha->date(), QDate(2024, 3, 15));
}

TEST_F(FrameWidgets, LosTotalesLleganAlControlAunqueDifieraEnMayusculasYBlancos)
{
    // The name is matched without regard to case or surrounding blanks.
    EXPECT_TRUE(adaptador.MostrarTexto(QStringLiteral(" edtotalregistros "), QStringLiteral("1.234"), false));
    EXPECT_EQ(total->text(), QStringLiteral("1.234"));
    // With the third argument set to true the call reports false, and the label keeps its earlier
    // text.
    EXPECT_FALSE(adaptador.MostrarTexto(QStringLiteral("edtotalregistros"), QStringLiteral("9"), true));
    EXPECT_FALSE(adaptador.MostrarTexto(QStringLiteral("cobrado"), QStringLiteral("9"), false));   // a check box receives nothing
    EXPECT_EQ(total->text(), QStringLiteral("1.234"));
}

// Records each page EjecutaConsulta is asked for instead of querying, so the navigation can be
// checked.
class ListaPaginada : public TQorBaseHistoricos {
public:
    using TQorBaseHistoricos::TQorBaseHistoricos;
    void EjecutaConsulta(int pagina) override { paginas << pagina; }
    QList<int> paginas;
};

TEST_F(FrameWidgets, ElNavegadorMueveLasPaginasYCargaUnCombo)
{
    ListaPaginada lista(nullptr, nullptr, &adaptador);
    auto *siguiente = ControlDeLista<QPushButton>(&frame, "gbSiguiente2");
    auto *ultima = ControlDeLista<QPushButton>(&frame, "gbUltima2");
    auto *primera = ControlDeLista<QPushButton>(&frame, "gbPrimera2");
    auto *posicion = ControlDeLista<QLabel>(&frame, "lbDesPosicionPagina2");
    // The buttons and the label are found by their base names plus the suffix "2".
    AsignarPanelNavegador(lista, &frame, QStringLiteral("2"));
    lista.INumeroDePaginas = 3;
    siguiente->click();
    ultima->click();
    siguiente->click();
    primera->click();
    // Starting from page 1 of 3: next gives 2, last gives 3, next stays at 3, and first gives 1.
    EXPECT_EQ(lista.paginas, (QList<int>{2, 3, 3, 1}));
    lista.AsignarTextoAComponente(lista.DesPosicionPagina, QStringLiteral("1 de 3"));
    EXPECT_EQ(posicion->text(), QStringLiteral("1 de 3"));

    // Without a panel of its own the navigator is the list's frame.
    ListaPaginada otra(nullptr, nullptr, &adaptador);
    auto *siguiente3 = ControlDeLista<QPushButton>(&frame, "gbSiguiente3");
    // With a null panel the suffix "3" buttons are looked up in the list's frame, and
    // DesPosicionPagina takes the suffixed label name.
    AsignarPanelNavegador(otra, nullptr, QStringLiteral("3"));
    otra.INumeroDePaginas = 3;
    siguiente3->click();
    EXPECT_EQ(otra.paginas, QList<int>{2});
    EXPECT_EQ(otra.DesPosicionPagina, QStringLiteral("lbDesPosicionPagina3"));

    lista.Registros->AnyadirColumna(QStringLiteral("id"), TQorTipoCampo::wvInteger);
    lista.Registros->AnyadirColumna(QStringLiteral("descripcion"), TQorTipoCampo::wvString, 50);
    lista.Registros->Open();
    for (auto [id, texto] : {std::pair{4, "Cuatro"}, std::pair{9, "Nueve"}}) {
        lista.Registros->Append();
        lista.Registros->FieldByName(QStringLiteral("id")).SetAsInteger(id);
        lista.Registros->FieldByName(QStringLiteral("descripcion")).SetAsString(QString::fromLatin1(texto));
        lista.Registros->Post();
    }
    // The current row is left at 2, and filling the combo must keep it there.
    lista.Registros->Last();
    TQorComboBox combo;
    // Fills combo with descripcion as the text and the row id as the data.
    CargarQorComboBox(lista, &combo, QStringLiteral("descripcion"));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.GetId(QStringLiteral("Nueve")), 9);
    EXPECT_EQ(lista.Registros->RecNo(), 2);   // the list's row stays where it was
}

} // namespace
