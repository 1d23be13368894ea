#pragma once

#include <functional>
// A drop-down tree (the article categories). Each node carries a
// TQorCamposNodos; the tree loader fills it. The selection is one node; node
// lookups walk the nodes in the tree's overall order (a node, then its
// children, then its next sibling).

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The data of one node. Owned by its tree combo box.
class TQorCamposNodos : public QObject {
    Q_OBJECT
public:
    explicit TQorCamposNodos(QObject *owner = nullptr) : QObject(owner) {}

    int Id = 0;
    int IdPadre = 0;
    QString Texto; // the node's caption
    bool Filtrar = false;
    QObject *Objeto = nullptr; // not owned
};

class TQorTreeComboBox : public QWidget {
    Q_OBJECT
public:
    using TNodo = QTreeWidgetItem;
    // Where a node keeps its TQorCamposNodos (column 0), here and in any tree
    // view a loader fills the same way.
    static constexpr int kRolCampos = Qt::UserRole + 1;

    explicit TQorTreeComboBox(QWidget *owner = nullptr);
    ~TQorTreeComboBox() override;

    // A top-level node (IdPadre -1), or one under GetNodo(GidPadre) when that
    // finds a node (IdPadre stays -1 all the same). Each returns the node.
    TNodo *AddRegistro(const QString &GTexto, int GId, bool GFiltrar);
    TNodo *AddRegistro(const QString &GTexto, int GId, bool GFiltrar, int GidPadre);
    // A node for a filled object, captioned with its Texto, at the top level
    // or under GetNodo(GidPadre). The control takes over an object without owner.
    TNodo *AddObjeto(TQorCamposNodos *GObjecto);
    TNodo *AddObjeto(int GidPadre, TQorCamposNodos *GObjecto);
    // A node under a given node (top level when null): for loaders that walk
    // the tree themselves.
    TNodo *AddObjetoEn(TNodo *rama, TQorCamposNodos *GObjecto);

    bool EstaVacio() const;
    bool ExisteId(int Gid) const;
    bool FiltrarPorRegistro() const;

    // As TQorComboBox::GetId, on the nodes' captions.
    int GetId(const QString &GTexto = QString()) const;
    int GetIdPadre(const QString &GTexto = QString()) const;
    // -1000: the selected node. Otherwise the selected node when its Id is
    // Gid, else the first node with that Id; null when none or empty.
    TNodo *GetNodo(int Gid) const;
    TQorCamposNodos *GetObjeto() const; // the selected node's own object
    QString GetTexto() const;

    // Select every node that matches (case aside for the text), so the last
    // match stays selected; a miss selects the first node and returns false.
    // Id -1000 leaves the selection alone.
    bool PosicionaEnRegistro(const QString &GTexto);
    bool PosicionaEnRegistro(int Gid);

    // Deletes every node. The objects of the top-level nodes are freed; those
    // of their children stay with the control until it is destroyed.
    void Vaciar();

    // The node collection, for loaders that fill it, and the text shown.
    QTreeWidget *Arbol() const { return arbol_; }
    QString Text() const;
    // All nodes in the overall order; the selection's place in it (-1: none).
    QList<TNodo *> Nodos() const;
    int IndiceSeleccionado() const;
    TNodo *NodoSeleccionado() const { return seleccionado_; }
    void SeleccionarNodo(TNodo *nodo);
    static TQorCamposNodos *CamposDe(const TNodo *nodo);

    void ExpandirTodo();
    void MostrarDesplegable();
    void OcultarDesplegable();

signals:
    void SeleccionCambiada();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Selects the last node that matches, else the first node (false).
    bool PosicionarEnUltimo(const std::function<bool(const TQorCamposNodos &)> &coincide);
    TNodo *NodoPorTexto(const QString &texto) const;

    QLineEdit *texto_ = nullptr;
    QToolButton *boton_ = nullptr;
    QFrame *desplegable_ = nullptr;
    QTreeWidget *arbol_ = nullptr;
    TNodo *seleccionado_ = nullptr;
};
