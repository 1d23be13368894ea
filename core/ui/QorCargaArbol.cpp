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

void TQorCargaArbol::Liberar()
{
    QueryConsultas.reset();
    delete this;
}

void TQorCargaArbol::CargaQorTreeComboBox(TQorTipoCargaArbol GTipoCarga, TQorTreeComboBox *GComboBox, int GidActual)
{
    if (!GComboBox)
        return;
    TTipoCarga = GTipoCarga;
    combo_ = GComboBox;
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
            InsertarRegistrosEnArbol(Arbol, nullptr, -1, filas);
            // A category whose parent is missing (or that sits in a loop of
            // parents) still belongs somewhere the user can pick it: the top
            // level, with its own children under it.
            QSet<int> ids;
            for (const TFilaArbol &f : filas)
                ids.insert(f.Id);
            for (const TFilaArbol &f : filas) {
                if (colocados_.contains(f.Id) || (ids.contains(f.IdPadre) && f.IdPadre != f.Id))
                    continue;
                colocados_.insert(f.Id);
                QTreeWidgetItem *nodo = AnadirNodo(nullptr, f.Id, f.IdPadre, f.Texto, true);
                InsertarRegistrosEnArbol(Arbol, nodo, f.Id, filas);
            }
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
    TQorConnection *conexion = QueryConsultas->Connection;
    // Code and description joined by a blank; the description alone when
    // there is no code.
    const QString descripcion = conexion && conexion->EsSQLite()
                                    ? QStringLiteral(" TRIM(IFNULL(codigo,'')||' '||descripcion) ")
                                    : QStringLiteral(" if(ISNULL(codigo),descripcion,TRIM(CONCAT(codigo,' ',descripcion))) ");
    Cadena = QStringLiteral("SELECT id,") + descripcion + QStringLiteral(" as descripcion, ")
             + QStringLiteral("       ref_categoria as id_padre           ")
             + QStringLiteral("  FROM categorias                          ")
             + QStringLiteral(" WHERE 1 = 1                               ");
    QVector<TFilaArbol> filas;
    if (!QueryConsultas->EjecutaOpen(Cadena))
        return filas;
    for (QueryConsultas->First(); !QueryConsultas->Eof(); QueryConsultas->Next()) {
        TFilaArbol f;
        f.Id = QueryConsultas->FieldByName(QStringLiteral("id")).AsInteger();
        const TQorValor padre = QueryConsultas->FieldByName(QStringLiteral("id_padre"));
        f.IdPadre = padre.IsNull() ? -1 : padre.AsInteger();
        f.Texto = QueryConsultas->FieldByName(QStringLiteral("descripcion")).AsString();
        filas.append(f);
    }
    return filas;
}

void TQorCargaArbol::InsertarRegistrosEnArbol(QTreeWidget *GArbol, QTreeWidgetItem *GRama, int GidPadre,
                                              const QVector<TFilaArbol> &GRegistros)
{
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
