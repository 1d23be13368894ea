/*
 * Fills a QTreeWidget, either given directly or the one inside a TQorTreeComboBox, with optional
 * fixed nodes and then the article categories from TQorProveedorBusquedas. Each load runs Cargar:
 * it empties the tree, adds the fixed nodes, then places the category rows in three passes. The
 * colocados_ set, shared by those passes, keeps each row to one node. Each node carries a new
 * TQorCamposNodos, handed to the combo box when combo_ is set, else parented to the tree.
 */
#include "QorCargaArbol.h"

#include "QorParametros.h"
#include "QorQuery.h"
#include "QorTreeComboBox.h"

#include <QSet>
#include <QTreeWidget>

TQorCargaArbol::TQorCargaArbol(QObject *AOwner, TQorParametros *GParametros)
    : QObject(AOwner), QueryConsultas(std::make_unique<TQorQuery>(GParametros ? GParametros->Conexion : nullptr)),
      parametros_(GParametros)
{
}

TQorCargaArbol::~TQorCargaArbol() = default;

void TQorCargaArbol::Liberar() { QueryConsultas.reset(); }

void TQorCargaArbol::CargaQorTreeComboBox(TQorTipoCargaArbol GTipoCarga, TQorTreeComboBox *GComboBox, int GidActual)
{
    if (!GComboBox)
        return;
    TTipoCarga = GTipoCarga;
    combo_ = GComboBox;
    // Puts combo_ back to nullptr on every way out, so nodes added or trees emptied after this
    // load go to a plain tree view again.
    struct Fin {
        TQorTreeComboBox *&combo;
        ~Fin() { combo = nullptr; }
    } fin{combo_};
    Cargar(GComboBox->Arbol());
    GComboBox->PosicionaEnRegistro(GidActual);
}

void TQorCargaArbol::CargaTreeView(TQorTipoCargaArbol GTipoCarga, QTreeWidget *GTreeView, int GidActual)
{
    if (!GTreeView)
        return;
    TTipoCarga = GTipoCarga;
    // With no combo box set, AnadirNodo adds items straight to this tree.
    combo_ = nullptr;
    Cargar(GTreeView);
    if (GTreeView->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *elegido = GTreeView->topLevelItem(0);
    if (GidActual > 0) {
        for (QTreeWidgetItemIterator it(GTreeView); *it; ++it) {
            if (const TQorCamposNodos *c = TQorTreeComboBox::CamposDe(*it); c && c->Id == GidActual) {
                elegido = *it;
                break;
            }
        }
    }
    GTreeView->setCurrentItem(elegido);
}

void TQorCargaArbol::Cargar(QTreeWidget *arbol)
{
    Arbol = arbol;
    if (VaciarArbol)
        Vaciar();

    // The fixed nodes come first and sit at the top level with parent -1: the first record,
    // "ASIGNADO" with Id 0, and "SIN ASIGNAR" with Id -1.
    if (BPrimerRegistro)
        AnadirNodo(nullptr, IidPrimero, -1, STextoPrimero, BFiltraPrimero);
    if (BRegistroAsignado)
        AnadirNodo(nullptr, 0, -1, QStringLiteral("ASIGNADO"), true);
    if (BRegistroSinAsignar)
        AnadirNodo(nullptr, -1, -1, QStringLiteral("SIN ASIGNAR"), true);

    if (TTipoCarga == wvCA_Articulos_Categorias) {
        const QVector<TFilaArbol> filas = LeerCategorias();
        if (!filas.isEmpty()) {
            colocados_.clear();
            // Roots are the rows whose parent is -1.
            InsertarRegistrosEnArbol(Arbol, nullptr, -1, filas);
            // A category whose parent is missing (or that sits in a loop of
            // parents) still belongs somewhere the user can pick it: the top
            // level, with its own children under it.
            QSet<int> ids;
            for (const TFilaArbol &f : filas)
                ids.insert(f.Id);
            // Second pass: a row whose parent is not among the rows, or that is its own parent,
            // becomes a top-level node with its subtree. With rows 5 (parent 9) and 6 (parent 5)
            // and no row 9, 5 goes to the top level and 6 goes under it.
            for (const TFilaArbol &f : filas) {
                if (colocados_.contains(f.Id) || (ids.contains(f.IdPadre) && f.IdPadre != f.Id))
                    continue;
                colocados_.insert(f.Id);
                QTreeWidgetItem *nodo = AnadirNodo(nullptr, f.Id, f.IdPadre, f.Texto, true);
                InsertarRegistrosEnArbol(Arbol, nodo, f.Id, filas);
            }
            // Third pass: what is left sits in a loop. With 7 (parent 8) and 8 (parent 7), the
            // first of them in the rows' order goes to the top level and the other goes under it.
            for (const TFilaArbol &f : filas) {
                if (colocados_.contains(f.Id))
                    continue;
                colocados_.insert(f.Id);
                QTreeWidgetItem *nodo = AnadirNodo(nullptr, f.Id, f.IdPadre, f.Texto, true);
                InsertarRegistrosEnArbol(Arbol, nodo, f.Id, filas);
            }
            colocados_.clear();
        }
    }

    if (Expandido)
        Arbol->expandAll();
}

QVector<TQorCargaArbol::TFilaArbol> TQorCargaArbol::LeerCategorias()
{
    // Made again when Liberar has freed it.
    if (!QueryConsultas)
        QueryConsultas = std::make_unique<TQorQuery>(parametros_ ? parametros_->Conexion : nullptr);
    TQorProveedorBusquedas proveedor(parametros_, QueryConsultas.get());
    QVector<TFilaArbol> filas;
    for (const TQorElementoBusqueda &e : proveedor.Arbol(wvCA_Articulos_Categorias))
        filas.append({e.Id, e.IdPadre, e.Texto});
    Cadena = proveedor.Sentencia();
    return filas;
}

void TQorCargaArbol::InsertarRegistrosEnArbol(QTreeWidget *GArbol, QTreeWidgetItem *GRama, int GidPadre,
                                              const QVector<TFilaArbol> &GRegistros)
{
    // AnadirNodo adds top-level nodes to Arbol, so it is pointed at GArbol for the duration of
    // this call and restored afterwards.
    QTreeWidget *anterior = Arbol;
    Arbol = GArbol;
    for (const TFilaArbol &f : GRegistros) {
        if (f.IdPadre != GidPadre || colocados_.contains(f.Id))
            continue;
        colocados_.insert(f.Id);
        QTreeWidgetItem *nodo = AnadirNodo(GRama, f.Id, GidPadre, f.Texto, true);
        InsertarRegistrosEnArbol(GArbol, nodo, f.Id, GRegistros);
    }
    Arbol = anterior;
}

QTreeWidgetItem *TQorCargaArbol::AnadirNodo(QTreeWidgetItem *rama, int id, int idPadre, const QString &texto,
                                            bool filtrar)
{
    // In a combo box, AddObjetoEn receives the object. Otherwise it is parented to the tree and
    // kept under kRolCampos.
    DatosNodo = new TQorCamposNodos;
    DatosNodo->Id = id;
    DatosNodo->IdPadre = idPadre;
    DatosNodo->Texto = texto;
    DatosNodo->Filtrar = filtrar;
    if (combo_)
        return combo_->AddObjetoEn(rama, DatosNodo);
    DatosNodo->setParent(Arbol);
    auto *nodo = rama ? new QTreeWidgetItem(rama) : new QTreeWidgetItem(Arbol);
    nodo->setText(0, texto);
    nodo->setData(0, TQorTreeComboBox::kRolCampos, QVariant::fromValue<QObject *>(DatosNodo));
    return nodo;
}

void TQorCargaArbol::Vaciar()
{
    if (combo_) {
        combo_->Vaciar();
        return;
    }
    // A plain tree view: every node object goes with its node.
    for (QTreeWidgetItemIterator it(Arbol); *it; ++it)
        delete TQorTreeComboBox::CamposDe(*it);
    Arbol->clear();
}
