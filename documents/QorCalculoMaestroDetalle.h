#pragma once
// TQorCalculoMaestroDetalle: the line calculation and the totals of one
// document. It works on the document's data (TQorDatosMaestroDetalle); the
// record base gives what lives outside the data (the id, the context and its
// connection, the bound screen that shows the totals) and the receipts steps
// go back to the document (IQorPasosCobro). The document owns one and hands
// its calculation steps (LineasBeforePost, CalcularTotales, ...) to it.
//
// Every amount is computed exactly (TQorNumeroExacto), rounded half away from
// zero to the cent where the steps round and written as FormatearNumero
// writes (two decimals, "." thousands, decimal comma); its `_dec` twin is the
// double of that text. The order in which the steps round is part of the
// result: a slot's tax is taken once on the slot's rounded base, never summed
// line by line. A line with a figure its column cannot hold (an amount, or
// its price, quantity, discount or cost text) is refused when it is posted
// (ImporteDeLineaQueNoCabe, CifraDeLineaQueNoCabe), before it changes.

#include "QorNumeroExacto.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

class IQorPasosCobro;
class TPSBaseRegistros;
class TQorDatosMaestroDetalle;
class TQorMemTable;
class TQorQuery;

class TQorCalculoMaestroDetalle {
public:
    TQorCalculoMaestroDetalle(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos, IQorPasosCobro &cobro);
    ~TQorCalculoMaestroDetalle();

    void LineasBeforePost(TQorMemTable &linea);
    void LineasAfterPost(TQorMemTable &linea);
    void CalcularTotales();
    void AsignarImpuestosCabecera();
    void AsignarImpuestosCabecera(TQorQuery &tipos);
    void CalcularImporteCobrado(bool actualizarFormulario);
    void AsignarImportesDecimales();
    void AsignarTotales();
    QDate FechaUltimoRecibo(const QDate &fecha);
    // Forgets the rows the look-ups of this save read (see Consultas).
    void OlvidarConsultas() { consultas_ = Consultas(); }
    // Inside the save, with the source documents held: each new line taken
    // from another document takes what its source line moved (or, from a
    // kind that moves no stock, its quantity) as that line is stored now,
    // not as the picker read it, and its movement follows. The source
    // lines are read again, once per source document.
    void LeerLineasDeOrigenAlGuardar();
    // What a source line already moved of a line taken from it, in units of
    // its quantity (a sale that took 5 out moved 5); a source of a kind that
    // never moves stock records its quantity, read as "moved nothing"
    // (origen: its stored type code).
    static double CantidadImportadaDeOrigen(int origen, const QString &cantidad, double movimiento);

    // "article|warehouse|size|colour|destination" of the current line.
    static QString ClaveStockLinea(TQorMemTable &linea);

private:
    TPSBaseRegistros &Registro;
    TQorDatosMaestroDetalle &D;
    IQorPasosCobro &Cobro;
    // On the context's main connection: the tax rows, and the warehouses and
    // source lines.
    std::unique_ptr<TQorQuery> consultaTipos_, QueryAlmacenes;

    void FijarEstadoLinea(TQorMemTable &linea);
    void RellenarVaciosLinea(TQorMemTable &linea);
    void BuscarImpuestoLinea(TQorMemTable &linea);
    void BuscarAlmacenLinea(TQorMemTable &linea);
    // The stock the line moves: its whole quantity, less what its source
    // line already moved (CantidadMovidaPorElOrigen), out of the warehouse or
    // into it by the kind; nothing without an article or a warehouse, or for
    // a kind that never moves stock.
    double MovimientoStockLinea(TQorMemTable &linea);
    // What the source line moved counts only while the line keeps the
    // source line's article, warehouse, size and colour.
    double CantidadMovidaPorElOrigen(TQorMemTable &linea);
    static QString ClaveDeStock(int articulo, int almacen, int talla, int color);
    static QString ClaveDeStock(TQorMemTable &linea);
    // A source document's stored line: "article|warehouse|size|colour",
    // its quantity and its movement.
    struct LineaOrigen {
        QString clave;
        QString cantidad;
        double movimiento = 0;
    };
    // That line of a source document (origen: its stored type code), its
    // document read once per save; null when it is no longer stored.
    const LineaOrigen *LineaDeOrigen(int origen, int cabecera, int linea);
    // Its key; empty when it is no longer stored.
    QString ClaveStockDeLineaOrigen(int origen, int cabecera, int linea);

    // A tax row (valid on the document's date, unless read with all).
    struct TipoImpuesto {
        int id = 0;
        int tipoPorcen = 0;
        QString cantidad;
        bool predeterminado = false;
        bool inactivo = false;
        QDate desde, hasta;   // read with all the rows only
    };
    // What one save reads again and again: the tax rows valid on the date
    // (and every tax row, when a line's rate is of another period or the
    // default class is looked up) and the warehouses the lines name. Read once, from the first line
    // computed after the document was made, loaded or last saved, until the
    // save ends (the document forgets them then): ten lines of one save look
    // each up once, and the next save reads them afresh.
    struct Consultas {
        bool tiposLeidos = false;
        QDate fechaTipos;
        QVector<TipoImpuesto> tipos;                 // by id
        bool todosLeidos = false;
        QVector<TipoImpuesto> todos;                 // every row, whatever its dates, by id
        QHash<QString, int> almacenPorDescripcion;   // upper-case description -> id (-1: none)
        QHash<int, QString> descripcionAlmacen;      // id -> description (null: none)
        std::optional<int> almacenPredeterminado;    // for new stock lines (-1: none)
        QSet<QString> origenesLeidos;                // "type code|header" of the sources read
        QHash<QString, LineaOrigen> lineaOrigen;     // "type code|line id" -> the stored line
    } consultas_;
    // The warehouse a new line that moves stock takes when it names none:
    // with stock control, the only warehouse there is; else -1.
    int AlmacenPredeterminadoLineas();
    const QVector<TipoImpuesto> &TiposValidos();
    const QVector<TipoImpuesto> &TodosLosTipos();
    static QVector<TipoImpuesto> LeerTipos(TQorQuery &tipos);
    // Among the rows valid on the date: the rate of a class (an active one
    // first), and the default one (the default class's active rate).
    static const TipoImpuesto *VigenteDeLaClase(const QVector<TipoImpuesto> &validos, int clase);
    const TipoImpuesto *Predeterminado(const QVector<TipoImpuesto> &validos);
    // The class of a percentage on other dates (its latest row); -1 when no
    // row has it.
    int ClaseDelPorcentaje(const QString &porcentaje);
    void AsignarImpuestosCabecera(const QVector<TipoImpuesto> &tipos);

    // Sums of the totals step.
    struct Sumas {
        std::array<TQorNumeroExacto, 4> base{}, aConvertir{}, convertido{};
        std::array<TQorNumeroExacto, 4> ivaAConvertir{}, ivaConvertido{};
        TQorNumeroExacto baseTotal, coste, beneficio, convertidoTotal;
        TQorNumeroExacto aConvertirTotal, ivaAConvertirTotal, ivaConvertidoTotal;
        std::array<QString, 4> porcentajeLineas;   // tax percentage of the first line of each slot
        void Reducir(const TQorNumeroExacto &porcentaje);
    };
    Sumas SumarLineas();
    void AsignarBases(const Sumas &s);
    void AsignarImpuestos(Sumas &s, const QVector<TipoImpuesto> &tipos);
    void AplicarRetencionYNetos(const Sumas &s);
};
