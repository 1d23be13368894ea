#pragma once
// The printed listing of a browse list, as the list screens see it: the
// screen hands over its title, the list's columns (those with BImprimir are
// printed, by IColumna, with SDescCol and IAnchoCol), its totals as the
// footer, its header cells and the rows it shows, and the service offers
// the print options (preview, printer, file, e-mail) and runs the chosen one.
//
// The printing layer registers the maker at start-up. Until it does, screens
// get nothing from CrearImpresoListado and tell the user that printing lists
// is not available (TextoImpresoListadoNoDisponible).

#include "QorCampos.h"
#include "QorCamposFiltros.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQorMemTable;
class TQorParametros;

struct TQorDatosImpresoListado {
    QString Titulo;                   // the list's title; also the name of a saved file
    TLista Columnas;                  // the list's column descriptors (borrowed)
    TListaCamposTotales Pie;          // footer cells: the list's totals
    TListaCamposTotales Cabecera;     // header cells
    TQorMemTable *Registros = nullptr; // the rows as the screen shows them (borrowed)
};

class IQorImpresoListado {
public:
    virtual ~IQorImpresoListado() = default;
    // Shows the print options and runs the one chosen. False when it could
    // not: the reasons are in Mensajes (notices) and Errores.
    virtual bool Ejecutar(const TQorDatosImpresoListado &datos) = 0;
    virtual QStringList Mensajes() const = 0;
    virtual QStringList Errores() const = 0;
};

using TFabricaImpresoListado = std::function<std::unique_ptr<IQorImpresoListado>(TQorParametros *)>;

// Installs (or, with an empty function, removes) the maker.
void RegistrarImpresoListado(TFabricaImpresoListado fabrica);
// A new print job on the context; null while no maker is registered.
std::unique_ptr<IQorImpresoListado> CrearImpresoListado(TQorParametros *parametros);
// What the screens say while there is no maker.
QString TextoImpresoListadoNoDisponible();
