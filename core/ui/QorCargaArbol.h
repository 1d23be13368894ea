#pragma once
// Fills a tree view or a TQorTreeComboBox with the article categories, each
// category under its parent. Nodes carry a TQorCamposNodos (role
// TQorTreeComboBox::kRolCampos of column 0), owned by the control. The rows
// come from the headless TQorProveedorBusquedas.

#include "QorBusquedas.h"

#include <QObject>
#include <QString>
#include <QSet>
#include <QVector>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TQorCamposNodos;
class TQorParametros;
class TQorQuery;
class TQorTreeComboBox;


class TQorCargaArbol : public QObject {
    Q_OBJECT
public:
    TQorCargaArbol(QObject *AOwner, TQorParametros *GParametros);
    ~TQorCargaArbol() override;

    TQorCamposNodos *DatosNodo = nullptr;   // the node object last added
    QTreeWidget *Arbol = nullptr;           // the node collection being filled
    std::unique_ptr<TQorQuery> QueryConsultas;
    TQorTipoCargaArbol TTipoCarga = wvCA_Articulos_Categorias;
    bool BRegistroSinAsignar = false;
    bool BRegistroAsignado = false;
    bool BPrimerRegistro = false;
    bool BFiltraPrimero = false;
    bool BNoMostrarRegistrosInactivos = true; // kept for the screens; not read
    int IidPrimero = -1;
    int IIdRegistroInactivoACargar = 0;      // kept for the screens; not read
    QString Cadena;                          // SQL text of the last load
    QString STextoPrimero;
    QString SFiltrosExternos;                // kept for the screens; not read
    bool VaciarArbol = true;                 // empty the tree first
    bool Expandido = true;                   // expand every node after loading

    // Loads the tree, then GComboBox->PosicionaEnRegistro(GidActual).
    void CargaQorTreeComboBox(TQorTipoCargaArbol GTipoCarga, TQorTreeComboBox *GComboBox, int GidActual);
    // Loads the tree; selects the first node with Id GidActual when it is
    // above 0, else (or when none has it) the first node.
    void CargaTreeView(TQorTipoCargaArbol GTipoCarga, QTreeWidget *GTreeView, int GidActual);

    // One category as read from the database.
    struct TFilaArbol {
        int Id = 0;
        int IdPadre = -1;
        QString Texto;
    };
    // Adds under GRama (top level when null) the rows whose parent is
    // GidPadre, each followed by its own children, in the rows' order. A row
    // already in the tree is not added again, so a loop of parents ends.
    void InsertarRegistrosEnArbol(QTreeWidget *GArbol, QTreeWidgetItem *GRama, int GidPadre,
                                  const QVector<TFilaArbol> &GRegistros);

    // Frees the query; the loader itself goes with its owner.
    void Liberar();

private:
    void Cargar(QTreeWidget *arbol);
    void Vaciar();
    QTreeWidgetItem *AnadirNodo(QTreeWidgetItem *rama, int id, int idPadre, const QString &texto, bool filtrar);
    QVector<TFilaArbol> LeerCategorias();

    TQorParametros *parametros_ = nullptr;
    TQorTreeComboBox *combo_ = nullptr;    // set while loading a tree combo box
    QSet<int> colocados_;                 // ids already in the tree during a load
};
