/*
 * Runs the look-ups behind the combo boxes and trees and turns each result into a vector of
 * id-and-text items. Combo picks a source by its enum value. Most sources go through Filas, which
 * opens a statement with Abrir and reads the "id" column plus one text column from each row. The
 * remaining sources loop on the query themselves to add the default flag, the periodicity kind or
 * a joined text, or they build their items with no statement at all. Abrir records each statement
 * in sentencia_ before running it, and Combo and Arbol both clear it first, so Sentencia reports
 * only the current look-up.
 */
#include "QorBusquedas.h"

#include "QorListaPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

// When no query is given, the constructor builds one owned by propia_, on the parameters'
// Conexion, or on no connection when parametros is null. consulta_ then points into propia_, so
// every method simply uses consulta_ in both cases.
TQorProveedorBusquedas::TQorProveedorBusquedas(TQorParametros *parametros, TQorQuery *consulta)
    : parametros_(parametros), consulta_(consulta)
{
    if (!consulta_) {
        propia_ = std::make_unique<TQorQuery>(parametros ? parametros->Conexion : nullptr);
        consulta_ = propia_.get();
    }
}

// The destructor is defined here rather than in the header so that unique_ptr<TQorQuery> is
// destroyed where TQorQuery is a complete type.
TQorProveedorBusquedas::~TQorProveedorBusquedas() = default;

bool TQorProveedorBusquedas::Abrir(const QString &sql, const QVariantMap &valores)
{
    sentencia_ = sql;
    // Abrir is true only when the statement opens and yields at least one row, so every caller
    // treats an empty result like a failed one and reads nothing.
    return consulta_->EjecutaOpen(sql, valores) && !consulta_->IsEmpty();
}

TQorElementosBusqueda TQorProveedorBusquedas::Filas(const QString &sql, const QString &campoTexto)
{
    TQorElementosBusqueda elementos;
    // An empty result gives an empty vector. Each item's id always comes from the column named
    // "id", whatever text column the caller names.
    if (!Abrir(sql))
        return elementos;
    for (consulta_->First(); !consulta_->Eof(); consulta_->Next())
        elementos.append({consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                          consulta_->FieldByName(campoTexto).AsString()});
    return elementos;
}

TQorElementosBusqueda TQorProveedorBusquedas::Combo(TQorTipoCargaCombo tipo, const QString &filtrosExternos)
{
    // Clearing first means the sources that run no statement through Abrir (users, the two fixed
    // e-mail lists and the templates) leave Sentencia empty instead of showing the previous
    // look-up's text.
    sentencia_.clear();
    const QString descripcion = QStringLiteral("descripcion");
    TQorElementosBusqueda elementos;
    switch (tipo) {
    // Nothing is read for this source, so the result is always empty.
    case wvCCB_Usuarios:
        break;
    case wvCCB_EmpresasUsuario:
        // Only the companies linked to the current user through usuarios_empresas are listed; with
        // no parameters the bound user id is 0.
        if (Abrir(QStringLiteral(" SELECT e.id id, e.nombre nombre     FROM empresas e                  INNER JOIN "
                                 "usuarios_empresas ue      ON ue.ref_empresa = e.id       WHERE ue.ref_usuario = "
                                 ":ref_usuario"),
                  {{QStringLiteral("ref_usuario"), parametros_ ? parametros_->idUsuario : 0}}))
            for (consulta_->First(); !consulta_->Eof(); consulta_->Next())
                elementos.append({consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                                  consulta_->FieldByName(QStringLiteral("nombre")).AsString()});
        break;
    case wvCCB_Series:
        if (Abrir(QStringLiteral(" SELECT *         FROM series ")))
            for (consulta_->First(); !consulta_->Eof(); consulta_->Next()) {
                TQorElementoBusqueda e{consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                                       consulta_->FieldByName(descripcion).AsString()};
                // A series is marked as the default only when its predeterminada column holds
                // exactly 1.
                e.Predeterminado = consulta_->FieldByName(QStringLiteral("predeterminada")).AsInteger() == 1;
                elementos.append(e);
            }
        break;
    case wvCBB_ArticuloEstados:
        // Article states and suppliers are listed from Z to A, while the other sorted sources go
        // from A to Z.
        elementos = Filas(QStringLiteral(" SELECT id, descripcion          FROM articulos_estados     ORDER BY descripcion DESC "),
                          descripcion);
        break;
    case wvCBB_Proveedores:
        elementos = Filas(QStringLiteral(" SELECT id, nombre        FROM proveedores      ORDER BY nombre DESC "),
                          QStringLiteral("nombre"));
        break;
    case wvCCB_Almacenes:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM almacenes         ORDER BY descripcion  "), descripcion);
        break;
    case wvCCB_Tallas:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM tallas         ORDER BY descripcion  "), descripcion);
        break;
    case wvCCB_Colores:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM colores           ORDER BY descripcion  "), descripcion);
        break;
    case wvCCB_TPV_Cajas:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM tpv_cajas           ORDER BY descripcion  "), descripcion);
        break;
    case wvCCB_Tipo_Pagos:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM tipo_pagos        ORDER BY descripcion  "), descripcion);
        break;
    // The rows are sorted by tipo and then by cantidad, so the periodicities of one kind come
    // together from the smallest cantidad up, and Tipo keeps each one's kind.
    case wvCCB_Periodicidades:
        if (Abrir(QStringLiteral(" SELECT *                            FROM periodicidades              ORDER BY tipo ASC, "
                                 "cantidad ASC ")))
            for (consulta_->First(); !consulta_->Eof(); consulta_->Next()) {
                TQorElementoBusqueda e{consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                                       consulta_->FieldByName(descripcion).AsString()};
                e.Tipo = consulta_->FieldByName(QStringLiteral("tipo")).AsInteger();
                elementos.append(e);
            }
        break;
    case wvCCB_Tipo_Gastos:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM tipo_gastos       ORDER BY descripcion  "), descripcion);
        break;
    case wvCBB_Cuentas_Correo:
        // WHERE 1 = 1 keeps the SQL valid when filtrosExternos is empty. Each item's text reads
        // "descripcion <direccion>".
        if (Abrir(QStringLiteral(" SELECT id, descripcion, direccion    FROM cuentas_correo               WHERE 1 = 1       "
                                 "               ") +
                  filtrosExternos + QStringLiteral("  ORDER BY descripcion             ")))
            for (consulta_->First(); !consulta_->Eof(); consulta_->Next())
                elementos.append({consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                                  consulta_->FieldByName(descripcion).AsString() + QStringLiteral(" <") +
                                      consulta_->FieldByName(QStringLiteral("direccion")).AsString() + QStringLiteral(">")});
        break;
    case wvCBB_Textos_Parametizables_EMail:
        // The fields an e-mail template can name; the id means nothing here.
        for (const char *campo : {"nombre_empresa", "mes_actual", "mes_registro", "numero_registro", "nombre_cliente",
                                  "direccion_cliente"})
            elementos.append({1, QString::fromLatin1(campo)});
        break;
    case wvCBB_Tipo_Plantillas_EMail:
        elementos = {{1, QStringLiteral("PRESUPUESTOS")}, {2, QStringLiteral("ALBARANES")}, {3, QStringLiteral("FACTURAS")}};
        break;
    case wvCBB_Plantillas_EMail: {
        // The template list runs its own query, so Sentencia stays empty for this source. Its rows
        // come from the table that Registros returns; when that table is null or empty, no items
        // are added.
        std::unique_ptr<IQorListaPlantillasEMails> lista = CrearListaPlantillasEMails(parametros_);
        lista->EjecutaConsulta(-1);
        TQorMemTable *filas = lista->Registros();
        if (filas && !filas->IsEmpty())
            for (filas->First(); !filas->Eof(); filas->Next())
                elementos.append({filas->FieldByName(QStringLiteral("id")).AsInteger(),
                                  filas->FieldByName(descripcion).AsString()});
        break;
    }
    case wvCBB_Locales:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM locales           ORDER BY descripcion  "), descripcion);
        break;
    // Each item reads "table - room", listed by room name and then by table name.
    case wvCBB_Mesas_Locales:
        // Every table, also one not yet placed in a room (its room part is empty).
        if (Abrir(QStringLiteral(" SELECT m.id id, m.descripcion descripcion, l.id id_local, l.descripcion descripcion_local "
                                 "   FROM locales_mesas m      LEFT JOIN locales l    ON l.id = m.ref_local "
                                 "  ORDER BY l.descripcion, m.descripcion ")))
            for (consulta_->First(); !consulta_->Eof(); consulta_->Next())
                elementos.append({consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                                  consulta_->FieldByName(descripcion).AsString() + QStringLiteral(" - ") +
                                      consulta_->FieldByName(QStringLiteral("descripcion_local")).AsString()});
        break;
    case wvCBB_Impresoras_Tickets:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion       FROM impresoras_tickets   ORDER BY descripcion     "),
                          descripcion);
        break;
    case wvCBB_Formato_Impreso_Etiquetas:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion      FROM formato_etiquetas   ORDER BY descripcion    "),
                          descripcion);
        break;
    case wvCCB_Tarifas:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion    FROM tarifas           ORDER BY descripcion  "), descripcion);
        break;
    case wvCBB_Impresoras_Comandas:
        elementos = Filas(QStringLiteral(" SELECT id, descripcion        FROM impresoras_comandas   ORDER BY descripcion      "),
                          descripcion);
        break;
    }
    return elementos;
}

TQorElementosBusqueda TQorProveedorBusquedas::Arbol(TQorTipoCargaArbol tipo)
{
    sentencia_.clear();
    TQorElementosBusqueda elementos;
    // Only the article-category tree is built. Even for that tree, a query with no connection
    // gives an empty vector, because the SQL dialect is taken from the connection.
    if (tipo != wvCA_Articulos_Categorias || !consulta_->Connection)
        return elementos;
    // Code and description joined by a blank; the description alone when
    // there is no code.
    const TQorDialecto &dialecto = consulta_->Connection->Dialecto();
    // For example, code "A1" and description "Camisas" give "A1 Camisas".
    const QString texto =
        QStringLiteral("TRIM(") +
        dialecto.Concatenar({dialecto.SiNulo(QStringLiteral("codigo"), QStringLiteral("''")), QStringLiteral("' '"),
                             QStringLiteral("descripcion")}) +
        QLatin1Char(')');
    // There is no ORDER BY, so rows come in the order the database returns them, and WHERE 1 = 1
    // filters nothing.
    if (!Abrir(QStringLiteral("SELECT id, ") + texto + QStringLiteral(" as descripcion, ref_categoria as id_padre "
                                                                      "  FROM categorias  WHERE 1 = 1 ")))
        return elementos;
    for (consulta_->First(); !consulta_->Eof(); consulta_->Next()) {
        TQorElementoBusqueda e{consulta_->FieldByName(QStringLiteral("id")).AsInteger(),
                               consulta_->FieldByName(QStringLiteral("descripcion")).AsString()};
        const TQorValor padre = consulta_->FieldByName(QStringLiteral("id_padre"));
        // A category with a null ref_categoria is a root and gets -1.
        e.IdPadre = padre.IsNull() ? -1 : padre.AsInteger();
        elementos.append(e);
    }
    return elementos;
}
