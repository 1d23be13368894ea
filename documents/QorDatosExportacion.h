#pragma once
// What travels through a conversion of documents into documents of another
// kind: the origin documents chosen in a list (TQorDatosRegistrosAExportar),
// and the data of the one document being produced (TQorDatosExportacion)
// with its lines and restaurant tables. Origins name their kind by the
// stored type code (2 quote, 3 delivery note, 4 recurring invoice, ...).

#include "QorMemTable.h"
#include "QorTipoMaestroDetalle.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The destination kinds the conversion dialog may offer.
struct TQorDestinosExportacionPermitidos {
    bool PresupuestoVenta = false;
    bool AlbaranVenta = false;
    bool FacturaPeriodica = false;
    bool FacturaVenta = false;
    bool GastoPeriodico = false;
    bool FacturaGasto = false;
};

// One origin document of a selection, as a list hands it over.
struct TQorRegistroAExportar {
    int ref_empresa = -1;
    int tipo_registro = 0;         // stored type code of the origin kind
    QString desc_tipo_registro;    // name of the origin kind (information line)
    int id = -1;
    int ref_proveedor = 0;
    int ref_cliente = 0;
    int ref_serie = 0;
    int ref_forma_pago = 0;
    int comensales = 0;
    QDate fecha;
    QString codigo;
    double importe = 0;            // still to convert
    double importe_cobrado = 0;    // already collected on the origin
};

// The origin documents chosen for a conversion. Made and freed by the screen
// that opens the conversion dialog; the dialog writes the chosen kind into
// Destino. The rows of ListaRegistros carry the columns of
// TQorRegistroAExportar; supplier, payment method and diners may be left
// empty by a list that has no values for them (read as 0).
class TQorDatosRegistrosAExportar : public QObject {
    Q_OBJECT
public:
    explicit TQorDatosRegistrosAExportar(QObject *owner = nullptr);

    TQorDestinosExportacionPermitidos DestinosPermitidos;
    bool Procesado = false;
    TQorTipoMaestroDetalle Destino = TQorTipoMaestroDetalle::wvMDPresupuesto;
    int NumeroRegistros = 0;
    QString Importe_A_Exportar = QStringLiteral("0,00");
    std::unique_ptr<TQorMemTable> ListaRegistros;

    // Appends one origin row (NumeroRegistros and the amount are the caller's).
    void Anyadir(const TQorRegistroAExportar &registro);
};

// One line taken from a line of another document, by the conversion or by
// the picker's list (TQorHistoricoLineasMaestroDetalle::LineaActual); the
// document fills its new line from it (TQorGMaestroDetalle::AsignarLineaDeOrigen).
struct TQorDatosLineasExportacion {
    int Origen = 0;                // stored type code of the origin document
    int Ref_Cabecera_Origen = -1;  // -1 for the information line
    int Ref_Linea_Origen = -1;
    int Ref_Articulo = -1;
    int Ref_Almacen = -1;
    int Ref_Talla = -1;
    int Ref_Color = -1;
    QString Codigo;
    QString Descripcion;
    QString Precio;
    QString Cantidad;
    QString Porcentaje_Descuento;
    QString Porcentaje_IVA;
    QString Coste;                 // unit cost: the new line's profit is the origin's
    double Movimiento_Stock = 0;   // what the origin line moved of the stock (its movimiento_stock_dec)
};
using TQorListaDatosLineasExportacion = QList<TQorDatosLineasExportacion>;

struct TQorDatosMesa {
    int Origen = 0;
    int Ref_Cabecera_Origen = -1;
    int Ref_Mesa = -1;
    QString Descripcion;
};
using TQorListaDatosMesas = QList<TQorDatosMesa>;

// The data of the one document being produced; one object serves a whole
// job and is emptied (Inicializar) after each document.
class TQorDatosExportacion : public QObject {
    Q_OBJECT
public:
    explicit TQorDatosExportacion(QObject *owner = nullptr);

    int ref_empresa = -1;
    int ref_cliente = -1;
    int ref_proveedor = 0;
    int ref_serie = -1;
    int ref_forma_pago = 0;        // above 0 generates instalments
    int comensales = 0;
    int Retencion = 0;
    int Descuento = 0;             // 1: a global discount by amount
    QDateTime Fecha;
    QString Porcentaje_Retencion = QStringLiteral("0,00");
    QString Importe_Descuento = QStringLiteral("0,00");
    QString Descripcion;
    QString Importe_Cobrado;
    TQorListaDatosLineasExportacion ListaDatosLineasExportacion;
    TQorListaDatosMesas ListaDatosMesas;

    void Inicializar();
};
