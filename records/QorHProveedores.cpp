/*
 * Lists table proveedores and refuses to delete a supplier that documents or articles still
 * reference. All eight filters are text filters, bound in one loop, and the constructor hands both
 * sets to PrepararListado. EliminarRegistro counts, for each table and column from UsosProveedor,
 * the rows holding the current id. It deletes only when every count is zero, then reloads and
 * reapplies the in-memory filter.
 */
#include "QorHProveedores.h"

#include "QorDescriptoresListado.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorQuery.h"
#include "QorTipoMaestroDetalle.h"

#include <QStringList>

namespace {

const QString kTabla = QStringLiteral("proveedores");

// What may name a supplier: the table, its column and the words for it in a message.
struct UsoProveedor {
    QString Tabla;
    // The column varies by table: articulos is counted by ref_firma, and the other uses by
    // ref_proveedor.
    QString Columna;
    QString Nombre;
};

QVector<UsoProveedor> UsosProveedor()
{
    // Collects the supplier-side entries of TablaTiposMaestroDetalle that have a table name. Three
    // get readable words, for example "gastos_periodicos" becomes "gastos periódicos"; the rest
    // show the table name.
    QVector<UsoProveedor> usos;
    for (const auto &tipo : TablaTiposMaestroDetalle) {
        if (tipo.Parte != TQorParteDocumento::Proveedor || QString::fromLatin1(tipo.Tabla).isEmpty())
            continue;
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        QString nombre = tabla;
        if (tabla == QLatin1String("albaranes_gastos"))
            nombre = QStringLiteral("albaranes de gastos");
        else if (tabla == QLatin1String("facturas_gastos"))
            nombre = QStringLiteral("facturas de gastos");
        else if (tabla == QLatin1String("gastos_periodicos"))
            nombre = QStringLiteral("gastos periódicos");
        usos.append({tabla, QStringLiteral("ref_proveedor"), nombre});
    }
    // The two article tables are appended after the documents, so they are counted, and listed in
    // the refusal, last.
    usos.append({QStringLiteral("articulos"), QStringLiteral("ref_firma"), QStringLiteral("artículos")});
    usos.append({QStringLiteral("articulos_proveedores"), QStringLiteral("ref_proveedor"),
                 QStringLiteral("proveedores de artículos")});
    return usos;
}

} // namespace

void TFiltrosConsultaProveedores::DefinirTipoCampos()
{
    // Cleared first, so a second call does not double the list. Each pair becomes a wvLike text
    // filter with interno set to true, added in the order of the pairs.
    ListaFiltros.clear();
    for (auto [filtro, campo] : {std::pair{&nombre, "nombre"}, std::pair{&nif, "nif"}, std::pair{&direccion, "direccion"},
                                 std::pair{&poblacion, "poblacion"}, std::pair{&provincia, "provincia"},
                                 std::pair{&cp, "cp"}, std::pair{&web, "web"}, std::pair{&email, "email"}}) {
        DefinirFiltroListado(*filtro, campo, kTabla, TQorTipoCampo::wvString, TQorTipoFiltro::wvLike, true);
        ListaFiltros.append({filtro});
    }
    CompletarFiltros();
}

void TCamposConsultaProveedores::DefinirTipoCampos()
{
    // Text sizes are those of table proveedores: the rows in memory never cut a stored value.
    using T = TQorTipoCampo;
    // Only the six shown columns get a title, position and width; for example nif is placed 1 and
    // nombre 2, with cp at 5 before provincia at 6.
    DefinirColumnaListado(id, "id", kTabla, T::wvInteger);
    DefinirColumnaListado(nombre, "nombre", kTabla, T::wvString, 150, "Nombre", 2, 30);
    DefinirColumnaListado(nif, "nif", kTabla, T::wvString, 20, "N.I.F.", 1, 10);
    DefinirColumnaListado(direccion, "direccion", kTabla, T::wvString, 200, "Dirección", 3, 40);
    DefinirColumnaListado(poblacion, "poblacion", kTabla, T::wvString, 200, "Población", 4, 30);
    DefinirColumnaListado(provincia, "provincia", kTabla, T::wvString, 200, "Provincia", 6, 20);
    DefinirColumnaListado(cp, "cp", kTabla, T::wvString, 10, "C.P.", 5, 5);
    DefinirColumnaListado(web, "web", kTabla, T::wvString, 150);
    DefinirColumnaListado(email, "email", kTabla, T::wvString, 150);
    DefinirColumnaListado(tel1, "tel1", kTabla, T::wvString, 20);
    DefinirColumnaListado(tel2, "tel2", kTabla, T::wvString, 20);
    DefinirColumnaListado(fax, "fax", kTabla, T::wvString, 20);
    ListaCampos = {&id, &nombre, &nif, &direccion, &poblacion, &provincia, &cp, &web, &email, &tel1, &tel2, &fax};
    CompletarCampos();
}

TQorHProveedores::TQorHProveedores(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorHRegistros(owner, paramForm, frame)
{
    Configurar({.STabla = kTabla, .SOrdenCampos = QStringLiteral("nombre")});
    Campos = new TCamposConsultaProveedores(this);
    Filtros = new TFiltrosConsultaProveedores(this);
    PrepararListado(Campos, Filtros);
}

QString TQorHProveedores::EliminarRegistro()
{
    const int idProveedor = IdRegistroActual();
    // A negative id or a row number below 1 means no supplier is current, so the refusal comes
    // before any query.
    if (idProveedor < 0 || Registros->RecNo() < 1)
        return QStringLiteral("No hay ningún proveedor seleccionado para eliminar");
    const QString nombreProveedor = Registros->FieldByName(QStringLiteral("nombre")).AsString().trimmed();
    const QVariantMap valores{{QStringLiteral("id"), idProveedor}};
    try {
        // Documents and articles keep the supplier's id: deleting it would leave them pointing at nothing.
        QStringList usos;
        for (const UsoProveedor &uso : UsosProveedor()) {
            // The table and column come from the fixed UsosProveedor list; only the id is a bound
            // parameter.
            QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT count(*) AS num FROM ") + uso.Tabla +
                                           QStringLiteral(" WHERE ") + uso.Columna + QStringLiteral(" = :id "),
                                       valores);
            const int num = QueryTempBase->FieldByName(QStringLiteral("num")).AsInteger();
            // Each nonzero count adds "name (count)", in list order, for example "facturas de
            // gastos (2), artículos (4)".
            if (num > 0)
                usos << QStringLiteral("%1 (%2)").arg(uso.Nombre).arg(num);
        }
        QueryTempBase->Close();
        if (!usos.isEmpty())
            return QStringLiteral("No se puede eliminar el proveedor \"%1\" porque lo utilizan: %2")
                .arg(nombreProveedor, usos.join(QStringLiteral(", ")));
        // Reached only when no use was found.
        QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM proveedores WHERE id = :id "), valores);
    } catch (const std::exception &error) {
        return QStringLiteral("No se ha podido eliminar el proveedor \"%1\": %2")
            .arg(nombreProveedor, MensajeDeExcepcion(error));
    }
    // Reloads, then filters the new rows in memory; the empty result means the supplier was
    // deleted.
    EjecutaConsulta(-1);
    EjecutaFiltros(false);
    return QString();
}
