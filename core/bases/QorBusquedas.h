#pragma once
// The look-ups of the program's combo boxes and trees (warehouses, sizes,
// series, e-mail accounts, restaurant tables, article categories...), read
// headless: the desktop loaders (TQorCargaComboBox, TQorCargaArbol) only put
// these items into their controls, and the web service and the imports ask
// the same look-ups without a screen.

#include <QString>
#include <QVariantMap>
#include <QVector>

#include <memory>

class TQorParametros;
class TQorQuery;

// The combo-box sources. The names (both prefixes, and "Parametizables") are
// the ones the screens use; the ordinals are part of the contract.
enum TQorTipoCargaCombo : int {
    wvCCB_Usuarios = 0,
    wvCCB_EmpresasUsuario,
    wvCCB_Series,
    wvCBB_ArticuloEstados,
    wvCBB_Proveedores,
    wvCCB_Almacenes,
    wvCCB_Tallas,
    wvCCB_Colores,
    wvCCB_TPV_Cajas,
    wvCCB_Tipo_Pagos,
    wvCCB_Periodicidades,
    wvCCB_Tipo_Gastos,
    wvCBB_Cuentas_Correo,
    wvCBB_Textos_Parametizables_EMail,
    wvCBB_Tipo_Plantillas_EMail,
    wvCBB_Plantillas_EMail,
    wvCBB_Locales,
    wvCBB_Mesas_Locales,
    wvCBB_Impresoras_Tickets,
    wvCBB_Formato_Impreso_Etiquetas,
    wvCCB_Tarifas,
    wvCBB_Impresoras_Comandas,
};

// The tree sources.
enum TQorTipoCargaArbol : int { wvCA_Articulos_Categorias = 0 };

// One item of a look-up.
struct TQorElementoBusqueda {
    int Id = 0;
    QString Texto;
    int IdPadre = -1;            // trees: the parent's id, -1 at the top
    int Tipo = 0;                // periodicities: their kind (days, months)
    bool Predeterminado = false; // series: the default one
};
using TQorElementosBusqueda = QVector<TQorElementoBusqueda>;

class TQorProveedorBusquedas {
public:
    // The query runs on `consulta` when given (borrowed), else on one of its
    // own on the context's main connection.
    explicit TQorProveedorBusquedas(TQorParametros *parametros, TQorQuery *consulta = nullptr);
    ~TQorProveedorBusquedas();
    TQorProveedorBusquedas(const TQorProveedorBusquedas &) = delete;
    TQorProveedorBusquedas &operator=(const TQorProveedorBusquedas &) = delete;

    // The source's items in the order to show them. `filtrosExternos` is
    // program text put into the e-mail-account source's WHERE, beginning with
    // " AND" (" AND soporte = 1"): never user input, it is pasted as SQL.
    // A failing statement raises EQorExcepcion.
    TQorElementosBusqueda Combo(TQorTipoCargaCombo tipo, const QString &filtrosExternos = QString());
    // The tree's rows (each with its parent's id), in the order read.
    TQorElementosBusqueda Arbol(TQorTipoCargaArbol tipo);

    // The text of the last statement run (empty when the source needs none).
    const QString &Sentencia() const { return sentencia_; }

private:
    TQorElementosBusqueda Filas(const QString &sql, const QString &campoTexto);
    bool Abrir(const QString &sql, const QVariantMap &valores = {});

    TQorParametros *parametros_;
    TQorQuery *consulta_;
    std::unique_ptr<TQorQuery> propia_; // when no query was given
    QString sentencia_;
};
