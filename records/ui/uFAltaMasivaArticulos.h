#pragma once
// "Alta de nuevos artículos" ("FAltaMasivaArticulos"): the lines of an
// expense invoice that name no article, as candidates of a
// TQorGestorAltaArticulos (records) handed over in TQorApertura::Objeto;
// the caller keeps the job. The user ticks them and completes code,
// category, state, prices, quantity, size, colour and warehouse; "Aceptar"
// creates the articles (Enter belongs to the grid: it commits a cell),
// "Salir" (or the window's close) asks and leaves without creating any.
//
// The expense invoice's page calls AltaArticulosDeFacturaGastos right after
// a successful save; it does the whole step (below).

#include "uFormularioBase.h"

#include <QVector>

class QAction;
class QMenu;
class QTableView;
class TQorGestorAltaArticulos;
class TQorGMaestroDetalle;
class TQorModeloAltaArticulos;

class TFAltaMasivaArticulos : public TFormularioBase {
    Q_OBJECT
public:
    explicit TFAltaMasivaArticulos(TQorParametros *parametro);
    ~TFAltaMasivaArticulos() override;

    TQorGestorAltaArticulos *GAltaArticulos = nullptr;   // the caller's
    QTableView *dbgAltaArticulos = nullptr;
    TQorModeloAltaArticulos *dsArticulos = nullptr;
    QMenu *pmArticulos = nullptr;
    QAction *acMarcarTodos = nullptr, *acDesmarcarTodos = nullptr, *acCategorias = nullptr, *acEstados = nullptr,
            *acTallas = nullptr, *acColores = nullptr, *acAlmacenes = nullptr;

    void tbAceptarClick();
    void tbSalirClick() override;
    // A catalogue dialog by name; when it was shown, the pick lists again.
    void GestionCatalogo(const QString &nombre);

protected:
    void InicializaForm() override;

private:
    // Which columns show (by the switches) and the choices of the pick lists.
    void ConfigurarColumnas();
};

// After an expense invoice was saved: when the switch
// "alta_articulos_en_facturas_gastos" is on and its supplier supplies
// articles (tipo_proveedor 1), the lines without article are offered on
// "FAltaMasivaArticulos"; the articles created are written into the lines
// and the invoice is saved again (its stock movement brings their stock).
struct TQorResultadoAltaArticulos {
    bool Correcto = true;              // false: Error says what failed
    QString Error;
    QVector<int> ArticulosCreados;     // for the labels that may follow
};
TQorResultadoAltaArticulos AltaArticulosDeFacturaGastos(TQorParametros *parametro, TQorGMaestroDetalle &documento);
