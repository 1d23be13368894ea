#include "QorRutinasNegocio.h"

#include "QorCifraEnColumna.h"
#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorNumeroExacto.h"
#include "QorQuery.h"
#include "QorTipoMaestroDetalle.h"

#include <algorithm>
#include <cmath>
#include <tuple>

int AlmacenPredeterminado(TQorConnection *conexion)
{
    TQorQuery q(conexion);
    if (!q.EjecutaOpen(QStringLiteral("SELECT COUNT(*) AS numero, MIN(id) AS primero FROM almacenes")))
        return -1;
    if (q.FieldByName(QStringLiteral("numero")).AsInteger() != 1)
        return -1;
    return q.FieldByName(QStringLiteral("primero")).AsInteger();
}

namespace {

const QString kFilaStock = QStringLiteral(" WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
                                          "   AND ref_talla = :talla AND ref_color = :color");

int Ninguno(int id) { return id > 0 ? id : -1; }

// The key of a stock row (an id of 0 or less is stored as -1, "none").
QVariantMap ClaveFilaStock(const TQorCambioStock &c)
{
    return {{QStringLiteral("articulo"), c.articulo},
            {QStringLiteral("almacen"), Ninguno(c.almacen)},
            {QStringLiteral("talla"), Ninguno(c.talla)},
            {QStringLiteral("color"), Ninguno(c.color)},
            {QStringLiteral("cantidad"), c.cantidad}};
}

// The stock rows a set of changes touches, in the one order every writer
// locks them: by article, warehouse, size and colour, the changes of one row
// added up to one (ten lines of one article and warehouse are one update).
// A row whose changes cancel out (a line sold and voided on one ticket), and
// a change of no article, touch nothing and are left out: were one of them
// locked by one writer and skipped by another, two stations could each hold
// an article the other waits for.
QVector<TQorCambioStock> CambiosPorFila(QVector<TQorCambioStock> cambios)
{
    for (TQorCambioStock &c : cambios) {
        c.almacen = Ninguno(c.almacen);
        c.talla = Ninguno(c.talla);
        c.color = Ninguno(c.color);
    }
    const auto clave = [](const TQorCambioStock &c) { return std::tie(c.articulo, c.almacen, c.talla, c.color); };
    std::stable_sort(cambios.begin(), cambios.end(),
                     [&](const TQorCambioStock &a, const TQorCambioStock &b) { return clave(a) < clave(b); });
    QVector<TQorCambioStock> filas;
    for (const TQorCambioStock &c : std::as_const(cambios)) {
        if (!filas.isEmpty() && clave(filas.last()) == clave(c))
            filas.last().cantidad += c.cantidad;
        else
            filas << c;
    }
    // Quantities carry at most six decimals: what is left below that is
    // the rounding of the sum, not stock.
    filas.removeIf([](const TQorCambioStock &c) { return c.articulo <= 0 || std::abs(c.cantidad) < 1e-9; });
    return filas;
}

// Every change of one article's stock queues on the article's row: locked
// first, its total is summed over rows no other station is changing.
void BloquearArticulo(TQorQuery &q, int articulo)
{
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = :articulo"),
                       {{QStringLiteral("articulo"), articulo}});
}

// The row's stock_dec (0, and false, when the row is not there yet).
bool LeerStock(TQorQuery &q, const QVariantMap &clave, double &stock)
{
    stock = 0;
    if (!q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock") + kFilaStock, clave))
        return false;
    stock = q.FieldByName(QStringLiteral("stock_dec")).AsFloat();
    return true;
}

QString Descripcion(TQorQuery &q, const char *tabla, const char *columnas, int id)
{
    if (id <= 0 || !q.EjecutaOpen(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(QLatin1String(columnas), QLatin1String(tabla)),
                                  {{QStringLiteral("id"), id}}))
        return {};
    QStringList partes;
    for (const QString &columna : QString::fromLatin1(columnas).split(QStringLiteral(", ")))
        partes << q.FieldByName(columna).AsString().trimmed();
    partes.removeAll(QString());
    return partes.join(QLatin1Char(' '));
}

// The row's stock after the change (`stock` before it) against its text
// column, which holds it written with two decimals ("-1.234,50"): the
// sentence naming the article's stock when the text would be longer (a
// server refuses it, SQLite keeps it past its column), or empty.
QString StockFueraDeColumna(TQorQuery &q, const TQorCambioStock &c, double stock)
{
    const TQorTablaEsquema *tabla = TQorEsquema::Principal().Tabla(QStringLiteral("articulos_stock"));
    const TQorColumnaEsquema *columna = tabla ? tabla->Columna(QStringLiteral("stock")) : nullptr;
    // The sentence names the exact sum; the text written is the double the
    // database adds up, which past 15 digits may round the other way.
    const TQorNumeroExacto valdria = TQorNumeroExacto::DeDouble(stock) + TQorNumeroExacto::DeDouble(c.cantidad);
    const QString texto = valdria.Texto(2);
    const QString escrito = FormatearNumero(2, stock + c.cantidad);
    if (!columna || columna->Tamanyo <= 0 ||
        (texto.size() <= columna->Tamanyo && escrito.size() <= columna->Tamanyo))
        return {};
    QString articulo = Descripcion(q, "articulos", "codigo, descripcion", c.articulo);
    if (articulo.isEmpty())
        articulo = QString::number(c.articulo);
    QString donde = QStringLiteral(" del artículo «%1»").arg(articulo);
    const std::tuple<const char *, const char *, int> partes[] = {
        {"almacenes", "almacén", c.almacen}, {"tallas", "talla", c.talla}, {"colores", "color", c.color}};
    for (const auto &[tablaParte, nombre, id] : partes)
        if (id > 0)
            donde += QStringLiteral(", %1 «%2»")
                         .arg(QString::fromUtf8(nombre), Descripcion(q, tablaParte, "descripcion", id));
    const bool negativo = valdria.Negativo();
    return FraseCifraQueNoCabe(QStringLiteral("stock"), donde, negativo, CifraMayorEnAncho(columna->Tamanyo, 2, negativo),
                               QStringLiteral("valdría"), texto);
}

// One stock row's change (of an article, in the order of CambiosPorFila) in
// the caller's transaction, which it joins. The article's row is locked
// first: every change of one article's stock queues there, so its total is
// summed over rows no other station is changing. Empty when written; else
// the sentence naming the stock it would leave past its text, with nothing
// of the row written and the transaction marked to roll back.
QString MoverStock(TQorConnection *conexion, const TQorCambioStock &cambio)
{
    QVariantMap valores = ClaveFilaStock(cambio);
    const QString insertar = QStringLiteral(
        "INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color,"
        " almacen_descripcion, talla_descripcion, color_descripcion, stock_dec, stock)"
        " VALUES (:articulo, :almacen, :talla, :color, :d_almacen, :d_talla, :d_color, :cantidad, '0,00')");

    TQorQuery q(conexion);
    BloquearArticulo(q, cambio.articulo);
    double stock = 0;
    const bool nueva = !LeerStock(q, valores, stock);
    if (QString rechazo = StockFueraDeColumna(q, cambio, stock); !rechazo.isEmpty())
        return rechazo;
    // A row made now carries the names of its warehouse, size and colour (an
    // id of 0 or less names none and is not looked up).
    const auto descripcion = [&](const char *tabla, int id) {
        return nueva ? Descripcion(q, tabla, "descripcion", id) : QString();
    };
    valores.insert(QStringLiteral("d_almacen"), descripcion("almacenes", cambio.almacen));
    valores.insert(QStringLiteral("d_talla"), descripcion("tallas", cambio.talla));
    valores.insert(QStringLiteral("d_color"), descripcion("colores", cambio.color));
    // The row is changed by the database in one statement: two stations
    // moving the same stock never lose each other's change (a row another
    // station made meanwhile keeps its names and gets the quantity added).
    q.EjecutarConsulta(insertar + conexion->Dialecto().SufijoInsertarOSumar(
                                      {QStringLiteral("ref_articulo"), QStringLiteral("ref_almacen"),
                                       QStringLiteral("ref_talla"), QStringLiteral("ref_color")},
                                      QStringLiteral("stock_dec")),
                       valores);
    if (!LeerStock(q, valores, stock))
        throw EQorExcepcion(QStringLiteral("No se ha encontrado la fila de stock del artículo %1").arg(cambio.articulo));
    valores.insert(QStringLiteral("texto"), FormatearNumero(2, stock));
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos_stock SET stock = :texto") + kFilaStock, valores);
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock ="
                                      " (SELECT COALESCE(SUM(stock_dec), 0) FROM articulos_stock WHERE ref_articulo = :articulo)"
                                      " WHERE id = :articulo"),
                       valores);
    return {};
}

// The rows in one transaction (the caller's, which it joins): all of them or
// none, a refusal rolling back the rows before it too.
QString MoverFilasStock(TQorConnection *conexion, const QVector<TQorCambioStock> &filas)
{
    if (filas.isEmpty())
        return {};
    const QString leerConfirmado = conexion->Dialecto().SentenciaLeerConfirmado();
    if (!conexion->InTransaction() && !leerConfirmado.isEmpty()) {
        // Reading committed rows the server takes no locks on the gaps of the
        // index while it looks for a row that is not there yet: stations
        // making rows of different articles at once do not deadlock.
        TQorQuery(conexion).EjecutarConsulta(leerConfirmado);
    }
    TQorTransaccion transaccion(conexion);
    transaccion.ExigirIniciada();
    for (const TQorCambioStock &c : filas)
        if (QString rechazo = MoverStock(conexion, c); !rechazo.isEmpty())
            return rechazo;
    if (!transaccion.Confirmar())
        throw EQorExcepcion(conexion->MensajeConfirmacionFallida());
    return {};
}

} // namespace

QString ActualizarStockEnOrden(TQorConnection *conexion, QVector<TQorCambioStock> cambios)
{
    return MoverFilasStock(conexion, CambiosPorFila(std::move(cambios)));
}

QString MoverFilaStock(TQorConnection *conexion, const TQorCambioStock &cambio)
{
    if (cambio.articulo <= 0)
        return {};
    return MoverFilasStock(conexion, {cambio});
}

void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad)
{
    if (const QString rechazo = MoverFilaStock(conexion, {idArticulo, idAlmacen, idTalla, idColor, cantidad});
        !rechazo.isEmpty())
        throw EQorExcepcion(QStringLiteral("No se puede mover el stock: %1.").arg(rechazo));
}

TListaMesasDisponibles CargarMesasDisponibles(int idLocal, TQorTipoMaestroDetalle tipo, TQorConnection *conexion)
{
    TListaMesasDisponibles lista;
    if (idLocal <= 0)
        return lista;
    TQorQuery q(conexion);
    const QVariantMap local{{QStringLiteral("local"), idLocal}};
    q.EjecutaOpen(QStringLiteral(" SELECT * FROM locales_mesas WHERE ref_local = :local"), local);
    for (q.First(); !q.Eof(); q.Next()) {
        auto mesa = std::make_unique<TQorDatosMesas>();
        mesa->ref_mesa = q.FieldByName(QStringLiteral("id")).AsInteger();
        mesa->Descripcion_Mesa = q.FieldByName(QStringLiteral("descripcion")).AsString();
        lista.push_back(std::move(mesa));
    }

    QString tabla;
    if (tipo == TQorTipoMaestroDetalle::wvMDAlbaranVenta)
        tabla = QStringLiteral("albaranes");
    else if (tipo == TQorTipoMaestroDetalle::wvMDFacturaVenta)
        tabla = QStringLiteral("facturas");
    if (tabla.isEmpty() || lista.empty())
        return lista;
    // The open documents of the room (a document is matched through its own
    // room); a table with several shows the first the database gives.
    if (!q.EjecutaOpen(QStringLiteral(" SELECT m.ref_mesa, r.id, r.codigo, r.fecha, r.hora, r.importe_neto   FROM ") +
                           tabla + QStringLiteral("_mesas m  INNER JOIN ") + tabla +
                           QStringLiteral(" r ON r.id = m.ref_cabecera  WHERE r.ref_local = :local AND r.finalizado = 0"),
                       local))
        return lista;
    for (const auto &mesa : lista) {
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName(QStringLiteral("ref_mesa")).AsInteger() != mesa->ref_mesa)
                continue;
            mesa->ref_cabecera = q.FieldByName(QStringLiteral("id")).AsInteger();
            mesa->Codigo = q.FieldByName(QStringLiteral("codigo")).AsString();
            mesa->Fecha = q.FieldByName(QStringLiteral("fecha")).AsDateTime();
            mesa->Hora = q.FieldByName(QStringLiteral("hora")).AsString();
            mesa->Importe = q.FieldByName(QStringLiteral("importe_neto")).AsString();
            break;
        }
    }
    return lista;
}
