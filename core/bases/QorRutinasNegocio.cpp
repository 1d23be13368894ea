#include "QorRutinasNegocio.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorQuery.h"
#include "QorTipoMaestroDetalle.h"

#include <algorithm>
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

void ActualizarStockEnOrden(TQorConnection *conexion, QVector<TQorCambioStock> cambios)
{
    const auto clave = [](const TQorCambioStock &c) { return std::tie(c.articulo, c.almacen, c.talla, c.color); };
    std::stable_sort(cambios.begin(), cambios.end(),
                     [&](const TQorCambioStock &a, const TQorCambioStock &b) { return clave(a) < clave(b); });
    // The changes of one stock row add up to one change of that row (ten
    // lines of one article and warehouse are one update, not ten).
    for (int i = 0; i < cambios.size();) {
        const TQorCambioStock &c = cambios.at(i);
        double cantidad = 0;
        int j = i;
        for (; j < cambios.size() && clave(cambios.at(j)) == clave(c); ++j)
            cantidad += cambios.at(j).cantidad;
        ActualizarStockArticulo(conexion, c.articulo, c.almacen, c.talla, c.color, cantidad);
        i = j;
    }
}

void ActualizarStockArticulo(TQorConnection *conexion, int idArticulo, int idAlmacen, int idTalla, int idColor,
                             double cantidad)
{
    const auto ninguno = [](int id) { return id > 0 ? id : -1; };
    QVariantMap valores{{QStringLiteral("articulo"), idArticulo},
                        {QStringLiteral("almacen"), ninguno(idAlmacen)},
                        {QStringLiteral("talla"), ninguno(idTalla)},
                        {QStringLiteral("color"), ninguno(idColor)},
                        {QStringLiteral("cantidad"), cantidad}};
    const QString fila = QStringLiteral(" WHERE ref_articulo = :articulo AND ref_almacen = :almacen"
                                        "   AND ref_talla = :talla AND ref_color = :color");
    const QString insertar = QStringLiteral(
        "INSERT INTO articulos_stock (ref_articulo, ref_almacen, ref_talla, ref_color,"
        " almacen_descripcion, talla_descripcion, color_descripcion, stock_dec, stock)"
        " VALUES (:articulo, :almacen, :talla, :color, :d_almacen, :d_talla, :d_color, :cantidad, '0,00')");

    TQorQuery q(conexion);
    const QString leerConfirmado = conexion->Dialecto().SentenciaLeerConfirmado();
    if (!conexion->InTransaction() && !leerConfirmado.isEmpty()) {
        // Reading committed rows the server takes no locks on the gaps of the
        // index while it looks for a row that is not there yet: stations
        // making rows of different articles at once do not deadlock.
        q.EjecutarConsulta(leerConfirmado);
    }
    TQorTransaccion transaccion(conexion);
    if (!transaccion.Iniciada())
        throw EQorExcepcion(QStringLiteral("No se ha podido iniciar la transacción en la base de datos"));
    // The article's row first: every change of one article's stock queues
    // here, so its total is summed over rows no other station is changing.
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock = cantidad_stock WHERE id = :articulo"),
                       valores);
    // A row made now carries the names of its warehouse, size and colour (an
    // id of 0 or less names none and is not looked up).
    const bool nueva = !q.EjecutaOpen(QStringLiteral("SELECT id FROM articulos_stock") + fila, valores);
    const auto descripcion = [&](const char *tabla, int id) {
        if (!nueva || id <= 0 ||
            !q.EjecutaOpen(QStringLiteral("SELECT descripcion FROM %1 WHERE id = :id").arg(QLatin1String(tabla)),
                           {{QStringLiteral("id"), id}}))
            return QString();
        return q.FieldByName(QStringLiteral("descripcion")).AsString();
    };
    valores.insert(QStringLiteral("d_almacen"), descripcion("almacenes", idAlmacen));
    valores.insert(QStringLiteral("d_talla"), descripcion("tallas", idTalla));
    valores.insert(QStringLiteral("d_color"), descripcion("colores", idColor));
    // The row is changed by the database in one statement: two stations
    // moving the same stock never lose each other's change (a row another
    // station made meanwhile keeps its names and gets the quantity added).
    q.EjecutarConsulta(insertar + conexion->Dialecto().SufijoInsertarOSumar(
                                      {QStringLiteral("ref_articulo"), QStringLiteral("ref_almacen"),
                                       QStringLiteral("ref_talla"), QStringLiteral("ref_color")},
                                      QStringLiteral("stock_dec")),
                       valores);
    if (!q.EjecutaOpen(QStringLiteral("SELECT stock_dec FROM articulos_stock") + fila, valores))
        throw EQorExcepcion(QStringLiteral("No se ha encontrado la fila de stock del artículo %1").arg(idArticulo));
    valores.insert(QStringLiteral("texto"), FormatearNumero(2, q.FieldByName(QStringLiteral("stock_dec")).AsFloat()));
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos_stock SET stock = :texto") + fila, valores);
    q.EjecutarConsulta(QStringLiteral("UPDATE articulos SET cantidad_stock ="
                                      " (SELECT COALESCE(SUM(stock_dec), 0) FROM articulos_stock WHERE ref_articulo = :articulo)"
                                      " WHERE id = :articulo"),
                       valores);
    if (!transaccion.Confirmar())
        throw EQorExcepcion(conexion->MensajeConfirmacionFallida());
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
