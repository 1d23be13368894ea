#pragma once
// The line picker as the document edit pages see it: a widget placed on the
// picker tab, plus the few calls the page makes on it. The picker's own
// layer registers its maker at start-up (AsignarFabricaSelectorLineas); while
// none is registered the tab says in Spanish that the picker is not available.

#include <QString>
#include <QWidget>

#include <functional>

class TFrFrmBase;
class TQorGMaestroDetalle;
class TQorParametros;

// The answer to a code typed on a document's line.
struct TQorRespuestaCodigo {
    QString Aviso;         // what to tell the user; empty when the line was filled
    // The code names several stock rows (sizes, colours): the line was not
    // filled and the picker's list waits for the user to choose one.
    bool Elegir = false;
};

class IQorSelectorLineas {
public:
    virtual ~IQorSelectorLineas() = default;
    // The widget shown on the picker tab (owned by the page through its parent).
    virtual QWidget *Widget() = 0;
    // The page switched to the picker: run the search of the active tab and
    // put the focus in its first filter.
    virtual void CambiarPestanya() = 0;
    // A frame opened over the page has closed (a new article may exist).
    virtual void RecargarInformacion() = 0;
    // A copied quote (2) or delivery-note (3) line left the document: offer
    // its origin line again.
    virtual void LineaOrigenEliminada(int origen) = 0;
    // Only this warehouse is offered, its articles and stock listed (a
    // stock movement picks from its origin). A picker without warehouses
    // has nothing to narrow.
    virtual void LimitarAlmacen(int /*id*/, const QString & /*descripcion*/) {}
    // A code typed on the document's current line: the line filled with the
    // article it names (empty answer), or the text to show the user, and
    // whether the user is to choose among its rows in the picker's list
    // (which the page then shows). A picker without articles leaves the
    // line as typed.
    virtual TQorRespuestaCodigo CompletarLineaPorCodigo(const QString & /*codigo*/) { return {}; }
    // After such a code asked to choose (and the page shows the picker):
    // the focus in the list the user chooses in.
    virtual void EnfocarEleccion() {}
};

// Makes the picker for a document, as a child of `padre`, talking to the user
// through `frameGestion`. The result is owned by the caller.
using TFabricaSelectorLineas = std::function<IQorSelectorLineas *(QWidget *padre, TQorGMaestroDetalle *documento,
                                                                  TQorParametros *parametro, TFrFrmBase *frameGestion)>;

void AsignarFabricaSelectorLineas(TFabricaSelectorLineas fabrica);
// Null when no picker is registered.
IQorSelectorLineas *CrearSelectorLineas(QWidget *padre, TQorGMaestroDetalle *documento, TQorParametros *parametro,
                                        TFrFrmBase *frameGestion);

// The text shown on the picker tab while no picker is registered.
QString TextoSelectorLineasNoDisponible();

// Registers the program's line picker as the maker (RegistrarPantallasDocumentos calls it).
void RegistrarSelectorLineasDocumento();
