// The combo box whose items carry record ids: look-ups by id, by caption and
// by quantity, and what the getters give with nothing selected.
#include "QorComboBox.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Tax-like list: two captions differ only in case, an id repeats.
class ComboImpuestos : public ::testing::Test {
protected:
    // Items sit at indices 0 to 4. Indices 1 and 3 differ only in case and share the quantity
    // 10,00, and id 3 appears at indices 2 and 4; the look-ups below tell these cases apart.
    void SetUp() override
    {
        combo.AddRegistro(QStringLiteral("IVA General"), 1, true, QStringLiteral("21,00"));
        combo.AddRegistro(QStringLiteral("IVA Reducido"), 2, false, QStringLiteral("10,00"));
        combo.AddRegistro(QStringLiteral("Exento"), 3, true, QStringLiteral("0,00"));
        combo.AddRegistro(QStringLiteral("iva reducido"), 4, true, QStringLiteral("10,00"));
        combo.AddRegistro(QStringLiteral("Exento bis"), 3, false, QStringLiteral("0,00"));
    }
    TQorComboBox combo;
};

TEST(QorComboBox, AnadirNoSeleccionaNadaYLosGettersDanSuValorVacio)
{
    TQorComboBox combo;
    EXPECT_TRUE(combo.EstaVacio());
    EXPECT_EQ(combo.GetId(), -1);
    EXPECT_EQ(combo.GetId(QStringLiteral("algo")), -1);

    // AddRegistro returns the new item's fields object, so the extra fields can be set on it
    // afterwards.
    TQorCamposComboBox *campos = combo.AddRegistro(QStringLiteral("Tienda"), 7, true);
    campos->ref_emp = 3;
    campos->ref_tipoporcen = 2;
    campos->Codigo = QStringLiteral("T1");
    QObject objeto;
    campos->Objeto = &objeto;

    EXPECT_FALSE(combo.EstaVacio());
    // Adding an item does not select it, so every getter below still returns its empty value.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetId(), -1);
    // With nothing selected the quantity is 0,00, whereas a selected item that was given no
    // quantity reads as an empty string.
    EXPECT_EQ(combo.GetCantidad(), QStringLiteral("0,00"));
    EXPECT_EQ(combo.GetTexto(), QString());
    EXPECT_EQ(combo.GetCodigo(), QString());
    EXPECT_EQ(combo.GetRef_Emp(), -1);
    EXPECT_EQ(combo.GetRef_TipoPorcen(), -1);
    EXPECT_FALSE(combo.FiltrarPorRegistro());
    EXPECT_EQ(combo.GetObjeto(), nullptr);

    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.GetId(), 7);
    EXPECT_EQ(combo.GetCantidad(), QString()); // selected, but never given a quantity
    EXPECT_EQ(combo.GetTexto(), QStringLiteral("Tienda"));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Tienda"));
    EXPECT_EQ(combo.GetCodigo(), QStringLiteral("T1"));
    EXPECT_EQ(combo.GetRef_Emp(), 3);
    EXPECT_EQ(combo.GetRef_TipoPorcen(), 2);
    EXPECT_TRUE(combo.FiltrarPorRegistro());
    EXPECT_EQ(combo.GetObjeto(), &objeto);
}

TEST_F(ComboImpuestos, GetIdPorTexto)
{
    struct Caso {
        int seleccion;
        const char *texto;
        int esperado;
    };
    const Caso casos[] = {
        {-1, "", -1},              // blank and nothing selected
        {0, "", 1},                // blank: the selected item
        {0, "   ", 1},             // blank after trimming
        {0, "iva reducido", 2},    // not the selected one: first match, case aside
        {0, "IVA REDUCIDO", 2},
        {3, "IVA Reducido", 4},    // the selected item matches (case aside): it wins
        {1, "iva reducido", 2},
        {0, "Exento", 3},
        {0, "IVA", -1},            // no partial match
        {-1, "Nada", -1},
    };
    // Each case sets the selection first, since both the blank-text answer and the preference for
    // the selected item depend on it.
    for (const Caso &c : casos) {
        combo.setCurrentIndex(c.seleccion);
        EXPECT_EQ(combo.GetId(QString::fromUtf8(c.texto)), c.esperado)
            << "texto '" << c.texto << "' seleccion " << c.seleccion;
        EXPECT_EQ(combo.currentIndex(), c.seleccion) << "GetId no mueve la seleccion";
    }
}

TEST_F(ComboImpuestos, PosicionaPorIdSeleccionaLaUltimaCoincidenciaOElPrimero)
{
    combo.setCurrentIndex(1);
    // PosicionaEnRegistro(id) returns true and selects the last item with that id.
    EXPECT_TRUE(combo.PosicionaEnRegistro(3));
    EXPECT_EQ(combo.currentIndex(), 4) << "two items with id 3: the later one";
    EXPECT_EQ(combo.GetTexto(), QStringLiteral("Exento bis"));

    EXPECT_TRUE(combo.PosicionaEnRegistro(2));
    EXPECT_EQ(combo.currentIndex(), 1);

    // An unknown id returns false but still moves to index 0.
    EXPECT_FALSE(combo.PosicionaEnRegistro(99));
    EXPECT_EQ(combo.currentIndex(), 0) << "an unknown id selects the first item";

    combo.setCurrentIndex(2);
    EXPECT_FALSE(combo.PosicionaEnRegistro(kIdMantenerSeleccion));
    EXPECT_EQ(combo.currentIndex(), 2) << "-1000 leaves the selection alone";

    TQorComboBox vacio;
    // An empty combo has no first item, so nothing is selected.
    EXPECT_FALSE(vacio.PosicionaEnRegistro(1));
    EXPECT_EQ(vacio.currentIndex(), -1);
}

TEST_F(ComboImpuestos, PosicionaPorTextoYCantidadSonExactosYUnFalloNoMueve)
{
    combo.setCurrentIndex(2);
    // Text positioning matches the whole text, with case. Unlike the id version, a miss leaves the
    // selection where it was.
    EXPECT_FALSE(combo.PosicionaEnRegistro(QStringLiteral("iva general")));
    EXPECT_EQ(combo.currentIndex(), 2) << "case counts; a miss keeps the selection";

    EXPECT_TRUE(combo.PosicionaEnRegistro(QStringLiteral("iva reducido")));
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_TRUE(combo.PosicionaEnRegistro(QStringLiteral("IVA Reducido")));
    EXPECT_EQ(combo.currentIndex(), 1);

    // Quantity positioning also takes the last match and needs the exact text, so "10" does not
    // match "10,00".
    EXPECT_TRUE(combo.PosicionaEnRegistroCantidad(QStringLiteral("10,00")));
    EXPECT_EQ(combo.currentIndex(), 3) << "last item with that quantity";
    EXPECT_FALSE(combo.PosicionaEnRegistroCantidad(QStringLiteral("10")));
    EXPECT_EQ(combo.currentIndex(), 3);

    combo.setCurrentIndex(-1);
    EXPECT_FALSE(combo.PosicionaEnRegistro(QStringLiteral("Nada")));
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ComboImpuestos, ExisteIdYVaciar)
{
    EXPECT_TRUE(combo.ExisteId(4));
    EXPECT_FALSE(combo.ExisteId(-1));
    // The QPointer shows whether Vaciar destroys the fields object.
    QPointer<TQorCamposComboBox> primero = combo.Campos(0);
    combo.setCurrentIndex(1);

    combo.Vaciar();
    EXPECT_TRUE(combo.EstaVacio());
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetId(), -1);
    EXPECT_FALSE(combo.ExisteId(4));
    EXPECT_FALSE(primero.isNull()) << "objects are not freed by Vaciar, screens may still hold them";

    combo.AddRegistro(QStringLiteral("Nuevo"), 9, true);
    EXPECT_EQ(combo.currentIndex(), -1) << "after Vaciar adding selects nothing again";
}

TEST(QorComboBox, AddObjetoUsaSuTextoYLoAdopta)
{
    QPointer<TQorCamposComboBox> huerfano;
    {
        TQorComboBox combo;
        auto *campos = new TQorCamposComboBox;
        campos->id = 5;
        campos->Texto = QStringLiteral("Mensual");
        campos->ref_tipoporcen = 2;
        huerfano = campos;
        // AddObjeto takes the caption from the object's Texto and makes the combo its parent, so
        // the object is destroyed with the combo at the end of this block.
        combo.AddObjeto(campos);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Mensual"));
        EXPECT_EQ(campos->parent(), &combo);
        EXPECT_TRUE(combo.PosicionaEnRegistro(5));
        EXPECT_EQ(combo.GetRef_TipoPorcen(), 2);
    }
    EXPECT_TRUE(huerfano.isNull()) << "freed with its combo box";
}

} // namespace
