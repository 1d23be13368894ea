// The drop-down tree of categories: building under parents, node look-ups in
// the tree's overall order, positioning and emptying.
#include "QorComboBox.h"
#include "QorTreeComboBox.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList Textos(const TQorTreeComboBox &arbol)
{
    QStringList textos;
    for (QTreeWidgetItem *nodo : arbol.Nodos())
        textos << nodo->text(0);
    return textos;
}

// Bebidas(1) > Refrescos(11) > Colas(111); Bebidas > Vinos(12);
// Comida(2) > Postres(21); a second "vinos" node, id 12 again, under Comida.
class ArbolCategorias : public ::testing::Test {
protected:
    void SetUp() override
    {
        arbol.AddRegistro(QStringLiteral("Bebidas"), 1, true);
        arbol.AddRegistro(QStringLiteral("Refrescos"), 11, true, 1);
        arbol.AddRegistro(QStringLiteral("Colas"), 111, false, 11);
        arbol.AddRegistro(QStringLiteral("Vinos"), 12, true, 1);
        arbol.AddRegistro(QStringLiteral("Comida"), 2, true);
        arbol.AddRegistro(QStringLiteral("Postres"), 21, true, 2);
        arbol.AddRegistro(QStringLiteral("vinos"), 12, false, 2);
    }
    TQorTreeComboBox arbol;
};

TEST_F(ArbolCategorias, LosHijosQuedanBajoSuPadreYSinPadreArriba)
{
    // The expected list is a pre-order walk: each parent is followed by its whole subtree before
    // its next sibling. Only Bebidas and Comida were registered without a parent, so the tree has
    // two top-level items.
    EXPECT_EQ(Textos(arbol), (QStringList{"Bebidas", "Refrescos", "Colas", "Vinos", "Comida", "Postres", "vinos"}));
    EXPECT_EQ(arbol.Arbol()->topLevelItemCount(), 2);

    // No node has id 999, so AddRegistro puts the node at top level instead of failing. The
    // top-level count goes from 2 to 3.
    QTreeWidgetItem *huerfano = arbol.AddRegistro(QStringLiteral("Suelto"), 30, true, 999);
    EXPECT_EQ(huerfano->parent(), nullptr) << "unknown parent: top level";
    EXPECT_EQ(arbol.Arbol()->topLevelItemCount(), 3);
    // CamposDe returns the fields object attached to a node. Colas was registered under 11, yet
    // its IdPadre keeps the -1 default.
    EXPECT_EQ(TQorTreeComboBox::CamposDe(arbol.GetNodo(111))->IdPadre, -1) << "IdPadre is not filled by AddRegistro";

    // AddObjeto takes a fields object the caller builds. The last check shows the control becomes
    // its QObject parent, so the test never deletes it.
    auto *campos = new TQorCamposNodos;
    campos->Id = 112;
    campos->IdPadre = 11;
    campos->Texto = QStringLiteral("Gaseosas");
    // The first argument picks the parent node (11, Refrescos). The node's text comes from
    // campos->Texto.
    QTreeWidgetItem *nodo = arbol.AddObjeto(11, campos);
    EXPECT_EQ(nodo->parent(), arbol.GetNodo(11));
    EXPECT_EQ(nodo->text(0), QStringLiteral("Gaseosas"));
    EXPECT_EQ(campos->parent(), &arbol);
}

TEST_F(ArbolCategorias, GetNodo)
{
    // kIdMantenerSeleccion stands for "the selected node" rather than a stored id.
    EXPECT_EQ(arbol.GetNodo(kIdMantenerSeleccion), nullptr) << "-1000 with nothing selected";
    EXPECT_EQ(arbol.GetNodo(404), nullptr);
    // Two nodes carry id 12. With nothing selected, the lookup returns the earlier one in the
    // Nodos() order: Vinos at index 3, ahead of vinos at index 6.
    EXPECT_EQ(arbol.GetNodo(12)->text(0), QStringLiteral("Vinos")) << "first in overall order";

    // Index 6 in the order checked by the first test.
    arbol.SeleccionarNodo(arbol.Nodos().at(6)); // "vinos" under Comida
    EXPECT_EQ(arbol.GetNodo(kIdMantenerSeleccion), arbol.Nodos().at(6));
    EXPECT_EQ(arbol.GetNodo(12)->text(0), QStringLiteral("vinos")) << "the selected node wins";
    // While a node is selected, an id that appears only once still resolves to its own node.
    EXPECT_EQ(arbol.GetNodo(21)->text(0), QStringLiteral("Postres"));

    // A registration under -1000 goes under the selected node.
    arbol.AddRegistro(QStringLiteral("Tintos"), 121, true, kIdMantenerSeleccion);
    // The parent is resolved through the selection, so Tintos becomes a child of the vinos node at
    // index 6.
    EXPECT_EQ(arbol.GetNodo(121)->parent(), arbol.Nodos().at(6));

    TQorTreeComboBox vacio;
    EXPECT_EQ(vacio.GetNodo(kIdMantenerSeleccion), nullptr);
    EXPECT_EQ(vacio.GetNodo(1), nullptr);
}

TEST_F(ArbolCategorias, GetIdYGetIdPadrePorTexto)
{
    // Unlike AddRegistro, this node's IdPadre is filled in explicitly, so GetIdPadre can read back
    // 1 for it.
    auto *campos = new TQorCamposNodos;
    campos->Id = 13;
    campos->IdPadre = 1;
    campos->Texto = QStringLiteral("Cervezas");
    arbol.AddObjeto(1, campos);

    EXPECT_EQ(arbol.GetId(), -1) << "blank text, nothing selected";
    // Text matching ignores case. Both id-12 nodes match "VINOS", so either one yields 12.
    EXPECT_EQ(arbol.GetId(QStringLiteral("VINOS")), 12);
    EXPECT_EQ(arbol.GetId(QStringLiteral("cervezas")), 13);
    EXPECT_EQ(arbol.GetIdPadre(QStringLiteral("cervezas")), 1);
    EXPECT_EQ(arbol.GetId(QStringLiteral("Carnes")), -1);

    arbol.PosicionaEnRegistro(QStringLiteral("Postres"));
    // Text that is only blanks falls back to the selected node, Postres, so the result is 21.
    EXPECT_EQ(arbol.GetId(QStringLiteral("  ")), 21);
    EXPECT_EQ(arbol.GetTexto(), QStringLiteral("Postres"));
    EXPECT_EQ(arbol.Text(), QStringLiteral("Postres"));
    // With Postres selected this is true. The empty control further down gives false.
    EXPECT_TRUE(arbol.FiltrarPorRegistro());
    // GetObjeto hands back the fields object of the selected node.
    EXPECT_EQ(arbol.GetObjeto(), TQorTreeComboBox::CamposDe(arbol.GetNodo(21)));

    // A control with no nodes answers every query with -1, null, an empty string or false.
    TQorTreeComboBox vacio;
    EXPECT_EQ(vacio.GetId(QStringLiteral("x")), -1);
    EXPECT_EQ(vacio.GetIdPadre(), -1);
    EXPECT_EQ(vacio.GetObjeto(), nullptr);
    EXPECT_EQ(vacio.GetTexto(), QString());
    EXPECT_FALSE(vacio.FiltrarPorRegistro());
}

TEST_F(ArbolCategorias, PosicionaSeleccionaLaUltimaCoincidenciaOElPrimerNodo)
{
    // "VINOS" matches indexes 3 and 6, and positioning takes the last one, 6. GetNodo, by
    // contrast, takes the first match when nothing is selected.
    EXPECT_TRUE(arbol.PosicionaEnRegistro(QStringLiteral("VINOS")));
    EXPECT_EQ(arbol.IndiceSeleccionado(), 6) << "text, case aside, last match";
    // This is false after positioning on the duplicated vinos text, while positioning on Postres
    // in the previous test gave true.
    EXPECT_FALSE(arbol.FiltrarPorRegistro());

    EXPECT_TRUE(arbol.PosicionaEnRegistro(111));
    EXPECT_EQ(arbol.GetTexto(), QStringLiteral("Colas"));
    // Id 12 has two matches, and again the later one, index 6, is selected.
    EXPECT_TRUE(arbol.PosicionaEnRegistro(12));
    EXPECT_EQ(arbol.IndiceSeleccionado(), 6) << "id, last match";

    // A miss returns false but still moves the selection to index 0 (Bebidas) instead of leaving
    // it where it was.
    EXPECT_FALSE(arbol.PosicionaEnRegistro(QStringLiteral("Carnes")));
    EXPECT_EQ(arbol.IndiceSeleccionado(), 0) << "a missed text selects the first node";
    // Moving to Postres first makes the fall back to index 0 on the following miss observable.
    arbol.PosicionaEnRegistro(21);
    EXPECT_FALSE(arbol.PosicionaEnRegistro(404));
    EXPECT_EQ(arbol.IndiceSeleccionado(), 0) << "a missed id selects the first node";

    arbol.PosicionaEnRegistro(21);
    // The special id returns false but leaves Postres selected, unlike an unknown id, which resets
    // the selection.
    EXPECT_FALSE(arbol.PosicionaEnRegistro(kIdMantenerSeleccion));
    EXPECT_EQ(arbol.GetTexto(), QStringLiteral("Postres"));

    TQorTreeComboBox vacio;
    // With no nodes there is no first node to fall back to, so the index stays at -1.
    EXPECT_FALSE(vacio.PosicionaEnRegistro(1));
    EXPECT_EQ(vacio.IndiceSeleccionado(), -1);
}

TEST_F(ArbolCategorias, VaciarLiberaLosObjetosDeArribaYBorraElTexto)
{
    // A QPointer turns null when its object is destroyed, which is how the test sees which fields
    // objects Vaciar deletes.
    QPointer<TQorCamposNodos> raiz = TQorTreeComboBox::CamposDe(arbol.GetNodo(1));
    QPointer<TQorCamposNodos> hijo = TQorTreeComboBox::CamposDe(arbol.GetNodo(11));
    // Selecting Colas puts text in the edit box, so clearing that text can be checked afterwards.
    arbol.PosicionaEnRegistro(111);
    ASSERT_EQ(arbol.Text(), QStringLiteral("Colas"));

    arbol.Vaciar();
    EXPECT_TRUE(arbol.EstaVacio());
    EXPECT_TRUE(arbol.Nodos().isEmpty());
    EXPECT_EQ(arbol.Text(), QString());
    EXPECT_EQ(arbol.GetObjeto(), nullptr);
    EXPECT_TRUE(raiz.isNull());
    EXPECT_FALSE(hijo.isNull()) << "children's objects stay with the control";
    // The ids go with the nodes.
    EXPECT_FALSE(arbol.ExisteId(1));
}

TEST_F(ArbolCategorias, ElegirUnNodoEnElDesplegable)
{
    // The popup tree needs a shown, sized widget. ExpandirTodo makes Colas, two levels deep,
    // visible; otherwise visualItemRect would be invalid and the assertion stops the test.
    arbol.resize(200, 24);
    arbol.show();
    arbol.ExpandirTodo();
    arbol.MostrarDesplegable();
    QTreeWidgetItem *colas = arbol.GetNodo(111);
    const QRect zona = arbol.Arbol()->visualItemRect(colas);
    ASSERT_TRUE(zona.isValid());

    int avisos = 0;
    // Counts SeleccionCambiada emissions; a single click must raise exactly one.
    QObject::connect(&arbol, &TQorTreeComboBox::SeleccionCambiada, [&avisos] { ++avisos; });
    // Item views take mouse input on their viewport, so the click goes there, at the centre of
    // Colas's row.
    QTest::mouseClick(arbol.Arbol()->viewport(), Qt::LeftButton, {}, zona.center());
    EXPECT_EQ(arbol.GetId(), 111);
    EXPECT_EQ(arbol.Text(), QStringLiteral("Colas"));
    EXPECT_EQ(avisos, 1);
}

TEST_F(ArbolCategorias, ElTecladoAbreElDesplegableYEligeConIntro)
{
    arbol.show();
    // The edit box is found by its object name "texto"; the assertion stops the test if no child
    // has that name.
    auto *texto = arbol.findChild<QLineEdit *>(QStringLiteral("texto"));
    ASSERT_NE(texto, nullptr);
    // F4 opens the popup. Alt+Down does the same further on.
    QTest::keyClick(texto, Qt::Key_F4);
    ASSERT_TRUE(arbol.Arbol()->isVisible());

    // setCurrentItem only moves the tree's cursor. Return is what commits that node to the control
    // and closes the popup.
    arbol.Arbol()->setCurrentItem(arbol.GetNodo(21));
    QTest::keyClick(arbol.Arbol(), Qt::Key_Return);
    EXPECT_EQ(arbol.GetTexto(), QStringLiteral("Postres"));
    EXPECT_FALSE(arbol.Arbol()->isVisible());

    QTest::keyClick(texto, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(arbol.Arbol()->isVisible());
    QTest::keyClick(arbol.Arbol(), Qt::Key_Escape);
    EXPECT_FALSE(arbol.Arbol()->isVisible());
    EXPECT_EQ(arbol.GetTexto(), QStringLiteral("Postres")) << "Escape leaves the selection";
}

} // namespace
