// The category tree loader: nesting, categories whose parent is missing, the
// fixed first nodes and the selection, into a tree view and a tree combo box.
#include "PruebaBaseDatos.h"
#include "QorCargaArbol.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTreeComboBox.h"

#include <QPointer>
#include <QTreeWidget>

namespace {

// "caption(child,child(grandchild)),next" for a level of nodes.
QString Dibujo(QTreeWidgetItem *padre, QTreeWidget *arbol)
{
    // Walks one level and recurses into each node, so a node's children appear in parentheses
    // after its caption and siblings are joined by commas. A leaf returns an empty string and so
    // gets no parentheses. For the seeded rows, COLAS gives "COLAS", REFRESCOS gives
    // "REFRESCOS(COLAS)" and BEBIDAS gives "B BEBIDAS(REFRESCOS(COLAS),ZUMOS)".
    QStringList partes;
    // A null padre means the top level of arbol. The tree is passed down unchanged, and deeper
    // calls only read padre.
    const int n = padre ? padre->childCount() : arbol->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *nodo = padre ? padre->child(i) : arbol->topLevelItem(i);
        const QString hijos = Dibujo(nodo, arbol);
        partes << nodo->text(0) + (hijos.isEmpty() ? QString() : QStringLiteral("(") + hijos + QStringLiteral(")"));
    }
    return partes.join(QLatin1Char(','));
}

// True only when every item that has children is expanded. Leaves are not checked, so an empty
// tree counts as fully expanded.
bool TodoExpandido(QTreeWidget *arbol)
{
    for (QTreeWidgetItemIterator it(arbol); *it; ++it)
        if ((*it)->childCount() > 0 && !(*it)->isExpanded())
            return false;
    return true;
}

class CargaArbol : public PruebaBaseDatos {
protected:
    void SetUp() override
    {
        PruebaBaseDatos::SetUp();
        // When the base fixture skipped the test there is no connection to seed, so the rest of
        // the set-up must not run.
        if (IsSkipped())
            return;
        // The loaders built in the tests read the categories through this connection.
        parametros.Conexion = Conexion();
        CrearEsquema({"categorias"});
        TQorQuery q(Conexion());
        const QString sql = QStringLiteral(
            "INSERT INTO categorias (id, descripcion, codigo, ref_categoria) VALUES (:id, :descripcion, :codigo, :padre)");
        struct Fila {
            int id;
            const char *descripcion;
            QVariant codigo;
            int padre;
        };
        // Parent -1 marks a root. Row 4 points at parent id 99, which no row has, and row 8 points
        // at itself. Row 7 stores a null code rather than an empty one. Rows 1 and 5 carry codes
        // that the expected captions put before the description.
        for (const Fila &f : {Fila{1, "BEBIDAS", "B", -1}, Fila{2, "REFRESCOS", "", 1}, Fila{3, "COLAS", "", 2},
                              Fila{4, "HUERFANA", "", 99}, Fila{5, "HIJA DE HUERFANA", "H5", 4},
                              Fila{6, "COMIDA", "", -1}, Fila{7, "SIN CODIGO", QVariant(QMetaType(QMetaType::QString)), 6},
                              Fila{8, "BUCLE", "", 8}, Fila{9, "ZUMOS", "", 1}})
            q.EjecutarConsulta(sql, {{"id", f.id},
                                     {"descripcion", QString::fromLatin1(f.descripcion)},
                                     {"codigo", f.codigo},
                                     {"padre", f.padre}});
    }
    TQorParametros parametros;
};

// A caption is the code, a space and the description when a code exists, else the description
// alone. The two roots come first. HUERFANA and BUCLE, which have no usable parent, follow at the
// top level, and HUERFANA's child stays nested under it.
const QString kArbol = QStringLiteral(
    "B BEBIDAS(REFRESCOS(COLAS),ZUMOS),COMIDA(SIN CODIGO),HUERFANA(H5 HIJA DE HUERFANA),BUCLE");

TEST_P(CargaArbol, CadaCategoriaBajoSuPadreYLasHuerfanasArriba)
{
    QTreeWidget vista;
    auto carga = std::make_unique<TQorCargaArbol>(nullptr, &parametros);
    // The last argument is the id to select; 3 is COLAS, two levels down.
    carga->CargaTreeView(wvCA_Articulos_Categorias, &vista, 3);
    EXPECT_EQ(Dibujo(nullptr, &vista), kArbol);
    EXPECT_TRUE(TodoExpandido(&vista));
    ASSERT_NE(vista.currentItem(), nullptr);
    EXPECT_EQ(vista.currentItem()->text(0), QStringLiteral("COLAS"));
    // The node fields hang off the tree item; Id and IdPadre are the row's id and ref_categoria.
    const TQorCamposNodos *colas = TQorTreeComboBox::CamposDe(vista.currentItem());
    ASSERT_NE(colas, nullptr);
    EXPECT_EQ(colas->Id, 3);
    EXPECT_EQ(colas->IdPadre, 2);
    EXPECT_TRUE(colas->Filtrar);
    // The view is the parent of the node objects, so they live as long as the view does.
    EXPECT_EQ(colas->parent(), &vista);
    // Cadena keeps the SQL text the load ran.
    EXPECT_TRUE(carga->Cadena.contains(QStringLiteral("FROM categorias")));

    // Loading again replaces the nodes and frees their objects.
    QPointer<TQorCamposNodos> viejo(const_cast<TQorCamposNodos *>(colas));
    carga->Expandido = false;
    // No category has id 0, so the selection falls back to the first top-level item.
    carga->CargaTreeView(wvCA_Articulos_Categorias, &vista, 0);
    EXPECT_TRUE(viejo.isNull());
    EXPECT_EQ(Dibujo(nullptr, &vista), kArbol);
    EXPECT_FALSE(vista.topLevelItem(0)->isExpanded());
    EXPECT_EQ(vista.currentItem(), vista.topLevelItem(0));

    // Any unknown id takes the same fallback.
    carga->CargaTreeView(wvCA_Articulos_Categorias, &vista, 1234);
    EXPECT_EQ(vista.currentItem(), vista.topLevelItem(0));
    carga->Liberar();
}

TEST_P(CargaArbol, ElDesplegableLlevaLasEntradasFijasYSePosiciona)
{
    TQorTreeComboBox combo;
    // RESTO is gone after the load, as checked below, so the load replaces whatever the combo
    // held.
    combo.AddRegistro(QStringLiteral("RESTO"), 500, true);
    TQorCargaArbol carga(nullptr, &parametros);
    // These switches add fixed entries before the categories, in this order: TODAS with id -5,
    // ASIGNADO with id 0, then SIN ASIGNAR with id -1.
    carga.BPrimerRegistro = true;
    carga.STextoPrimero = QStringLiteral("TODAS");
    carga.IidPrimero = -5;
    carga.BRegistroAsignado = true;
    carga.BRegistroSinAsignar = true;
    carga.CargaQorTreeComboBox(wvCA_Articulos_Categorias, &combo, 5);
    EXPECT_EQ(Dibujo(nullptr, combo.Arbol()), QStringLiteral("TODAS,ASIGNADO,SIN ASIGNAR,") + kArbol);
    EXPECT_EQ(combo.GetId(), 5);
    EXPECT_EQ(combo.GetTexto(), QStringLiteral("H5 HIJA DE HUERFANA"));
    EXPECT_FALSE(combo.ExisteId(500));
    EXPECT_TRUE(TodoExpandido(combo.Arbol()));
    const QList<TQorTreeComboBox::TNodo *> nodos = combo.Nodos();
    // BFiltraPrimero is left at its default here, and the first fixed entry does not filter.
    EXPECT_FALSE(TQorTreeComboBox::CamposDe(nodos.at(0))->Filtrar);
    EXPECT_EQ(TQorTreeComboBox::CamposDe(nodos.at(1))->Id, 0);
    EXPECT_EQ(TQorTreeComboBox::CamposDe(nodos.at(2))->Id, -1);
    // Index 3 is BEBIDAS, the first category after the three fixed entries, and the combo owns it.
    EXPECT_EQ(TQorTreeComboBox::CamposDe(nodos.at(3))->parent(), &combo);

    // 777 matches nothing, so the first entry, TODAS, is selected.
    carga.CargaQorTreeComboBox(wvCA_Articulos_Categorias, &combo, 777);
    EXPECT_EQ(combo.IndiceSeleccionado(), 0);
    EXPECT_EQ(combo.GetId(), -5);
}

TEST_P(CargaArbol, SinCategoriasSoloQuedanLasEntradasFijas)
{
    TQorQuery(Conexion()).EjecutarConsulta(QStringLiteral("DELETE FROM categorias"));
    QTreeWidget vista;
    TQorCargaArbol carga(nullptr, &parametros);
    carga.CargaTreeView(wvCA_Articulos_Categorias, &vista, 3);
    // With no rows and no fixed entries the tree is left empty.
    EXPECT_EQ(vista.topLevelItemCount(), 0);
    carga.BRegistroSinAsignar = true;
    carga.CargaTreeView(wvCA_Articulos_Categorias, &vista, 3);
    EXPECT_EQ(Dibujo(nullptr, &vista), QStringLiteral("SIN ASIGNAR"));
    // The requested id 3 no longer exists, so the one fixed entry is selected.
    EXPECT_EQ(vista.currentItem(), vista.topLevelItem(0));
}

INSTANCIAR_CON_AMBOS_DRIVERS(CargaArbol);

} // namespace
