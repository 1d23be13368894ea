/*
 * Lists table clientes and refuses to delete a customer that documents still reference. The two
 * local helpers fix the table name, so each filter and column is declared in one call. The
 * constructor hands both sets to PrepararListado. EliminarRegistro counts, in each customer
 * document table from TablaTiposMaestroDetalle, the rows whose ref_cliente is the current id. It
 * deletes only when every count is zero, then reloads the list and reapplies the in-memory filter.
 */
#include "QorHClientes.h"

#include "QorDescriptoresListado.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorQuery.h"
#include "QorTipoMaestroDetalle.h"

#include <QStringList>

namespace {

const QString kTabla = QStringLiteral("clientes");

// Binds a filter to a column of clientes. The caller picks the comparison and the interno flag:
// the text filters pass true, while id and validado pass false.
void Filtro(TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion, bool interno)
{
    DefinirFiltroListado(f, campo, kTabla, tipo, comparacion, interno);
}

// Binds a list column of clientes. Only the columns shown with a title also pass a position and
// width; the others, and the integer sizes, keep the defaults of 0.
void Columna(TQorCampo &c, const char *campo, TQorTipoCampo tipo, int tamanyo = 0, const char *titulo = nullptr,
             int posicion = 0, double ancho = 0)
{
    DefinirColumnaListado(c, campo, kTabla, tipo, tamanyo, titulo, posicion, ancho);
}

// The documents that carry a customer, with the words for them in a message.
struct DocumentosCliente {
    QString Tabla;
    QString Nombre;
};

// Keeps the customer-side entries of TablaTiposMaestroDetalle that have a table name. The message
// word is the table name itself, except for two tables that get readable words, so
// "facturas_periodicas" is shown as "facturas periódicas".
QVector<DocumentosCliente> TablasDocumentosCliente()
{
    QVector<DocumentosCliente> tablas;
    for (const auto &tipo : TablaTiposMaestroDetalle) {
        if (tipo.Parte != TQorParteDocumento::Cliente || QString::fromLatin1(tipo.Tabla).isEmpty())
            continue;
        const QString tabla = QString::fromLatin1(tipo.Tabla);
        QString nombre = tabla;
        if (tabla == QLatin1String("partes"))
            nombre = QStringLiteral("partes de trabajo");
        else if (tabla == QLatin1String("facturas_periodicas"))
            nombre = QStringLiteral("facturas periódicas");
        tablas.append({tabla, nombre});
    }
    return tablas;
}

} // namespace

void TFiltrosConsultaClientes::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    Filtro(nombre, "nombre", T::wvString, F::wvLike, true);
    Filtro(nif, "nif", T::wvString, F::wvLike, true);
    Filtro(direccion, "direccion", T::wvString, F::wvLike, true);
    Filtro(poblacion, "poblacion", T::wvString, F::wvLike, true);
    Filtro(provincia, "provincia", T::wvString, F::wvLike, true);
    Filtro(cp, "cp", T::wvString, F::wvLike, true);
    Filtro(web, "web", T::wvString, F::wvLike, true);
    Filtro(email, "email", T::wvString, F::wvLike, true);
    Filtro(id, "id", T::wvInteger, F::wvIgual, false);
    Filtro(validado, "validado", T::wvInteger, F::wvIgual, false);
    // Cleared first, so a second call does not add each filter twice; the list keeps the
    // declaration order, with the texts before id and validado.
    ListaFiltros.clear();
    for (TQorCampoFiltros *f : {&nombre, &nif, &direccion, &poblacion, &provincia, &cp, &web, &email, &id, &validado})
        ListaFiltros.append({f});
    CompletarFiltros();
}

void TCamposConsultaClientes::DefinirTipoCampos()
{
    // Text sizes are those of table clientes: the rows in memory never cut a stored value.
    using T = TQorTipoCampo;
    Columna(id, "id", T::wvInteger);
    Columna(seleccionado, "seleccionado", T::wvInteger);
    Columna(nombre, "nombre", T::wvString, 100, "Nombre", 2, 30);
    Columna(nombre_fiscal, "nombre_fiscal", T::wvString, 100);
    Columna(nif, "nif", T::wvString, 20, "N.I.F.", 1, 13);
    Columna(direccion, "direccion", T::wvString, 200, "Dirección", 3, 40);
    Columna(poblacion, "poblacion", T::wvString, 200, "Población", 4, 17);
    Columna(provincia, "provincia", T::wvString, 200, "Provincia", 6, 20);
    Columna(cp, "cp", T::wvString, 10, "C.P.", 5, 5);
    Columna(web, "web", T::wvString, 150);
    Columna(email, "email", T::wvString, 150);
    Columna(tel1, "tel1", T::wvString, 20);
    Columna(tel2, "tel2", T::wvString, 20);
    Columna(fax, "fax", T::wvString, 20);
    Columna(ref_tarifa, "ref_tarifa", T::wvInteger);
    // Lists every declared column, including id and seleccionado, which have no title; a column
    // left out here is not handed to CompletarCampos.
    ListaCampos = {&id,        &seleccionado, &nombre, &nombre_fiscal, &nif, &direccion, &poblacion, &provincia,
                   &cp,        &web,          &email,  &tel1,          &tel2, &fax,      &ref_tarifa};
    CompletarCampos();
}

TQorHClientes::TQorHClientes(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorHRegistros(owner, paramForm, frame)
{
    Configurar({.STabla = kTabla, .SOrdenCampos = QStringLiteral("nombre")});
    Campos = new TCamposConsultaClientes(this);
    Filtros = new TFiltrosConsultaClientes(this);
    // PrepararListado stores the filter set; EjecutaConsulta, EjecutaFiltros and the totals timer
    // return without doing anything until it has run.
    PrepararListado(Campos, Filtros);
}

QString TQorHClientes::EliminarRegistro()
{
    const int idCliente = IdRegistroActual();
    // A negative id or a row number below 1 means no customer is current, so the refusal text is
    // returned before any query.
    if (idCliente < 0 || Registros->RecNo() < 1)
        return QStringLiteral("No hay ningún cliente seleccionado para eliminar");
    const QString nombreCliente = Registros->FieldByName(QStringLiteral("nombre")).AsString().trimmed();
    const QVariantMap valores{{QStringLiteral("id"), idCliente}};
    try {
        // Documents keep the customer's id: deleting it would leave them pointing at nothing.
        QStringList usos;
        for (const DocumentosCliente &documentos : TablasDocumentosCliente()) {
            // Runs one count per document table with the id bound as :id; the table name comes
            // from the fixed table list.
            QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT count(*) AS num FROM ") + documentos.Tabla +
                                           QStringLiteral(" WHERE ref_cliente = :id "),
                                       valores);
            const int num = QueryTempBase->FieldByName(QStringLiteral("num")).AsInteger();
            // Each table in use adds "name (count)". For example, counts of 3 in facturas and 1 in
            // partes give "facturas (3), partes de trabajo (1)".
            if (num > 0)
                usos << QStringLiteral("%1 (%2)").arg(documentos.Nombre).arg(num);
        }
        QueryTempBase->Close();
        if (!usos.isEmpty())
            return QStringLiteral("No se puede eliminar el cliente \"%1\" porque hay documentos que lo utilizan: %2")
                .arg(nombreCliente, usos.join(QStringLiteral(", ")));
        // Reached only when every count was zero.
        QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM clientes WHERE id = :id "), valores);
    } catch (const std::exception &error) {
        return QStringLiteral("No se ha podido eliminar el cliente \"%1\": %2").arg(nombreCliente, MensajeDeExcepcion(error));
    }
    // Reloads so the deleted row disappears, then filters the new rows in memory; the empty result
    // tells the caller the delete succeeded.
    EjecutaConsulta(-1);
    EjecutaFiltros(false);
    return QString();
}
