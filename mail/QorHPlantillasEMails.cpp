/*
 * Lists the rows of emails_plantillas with filters and columns, including a column computed from
 * the template kind, and keeps the current row across a new query. ref_empresa is the only filter
 * defined with interno false. When no company filter is active, the query adds the user's
 * permitted companies and the every-company templates. The preview loads a row's body file into
 * the lent editor, and deletion removes that file before the row.
 */
#include "QorHPlantillasEMails.h"

#include "QorCuerpoCorreo.h"
#include "QorDescriptoresListado.h"
#include "QorGPlantillasEMails.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QFile>
#include <QTextDocument>

namespace {

const QString kTabla = QStringLiteral("emails_plantillas");

void Filtro(TQorCampoFiltros &f, const char *campo, TQorTipoCampo tipo, TQorTipoFiltro comparacion, bool interno)
{
    DefinirFiltroListado(f, campo, kTabla, tipo, comparacion, interno);
}

void Columna(TQorCampo &c, const char *campo, TQorTipoCampo tipo, int tamanyo = 0)
{
    DefinirColumnaListado(c, campo, kTabla, tipo, tamanyo);
}

} // namespace

void TFiltrosConsultaPlantillasEmails::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    using F = TQorTipoFiltro;
    Filtro(ref_empresa, "ref_empresa", T::wvInteger, F::wvIgual, false);
    Filtro(tipo_plantilla, "tipo_plantilla", T::wvInteger, F::wvIgual, true);
    Filtro(asunto, "asunto", T::wvString, F::wvLike, true);
    Filtro(ref_cuenta_correo, "ref_cuenta_correo", T::wvInteger, F::wvIgual, true);
    Filtro(descripcion, "descripcion", T::wvString, F::wvLike, true);
    ListaFiltros.clear();
    // The filter list is rebuilt on each call, so defining the filters twice does not duplicate
    // entries.
    for (TQorCampoFiltros *f : {&ref_empresa, &tipo_plantilla, &asunto, &ref_cuenta_correo, &descripcion})
        ListaFiltros.append({f});
    CompletarFiltros();
}

void TCamposConsultaPlantillasEMails::DefinirTipoCampos()
{
    using T = TQorTipoCampo;
    Columna(id, "id", T::wvInteger);
    Columna(ref_empresa, "ref_empresa", T::wvInteger);
    Columna(tipo_plantilla, "tipo_plantilla", T::wvInteger);
    Columna(ref_cuenta_correo, "ref_cuenta_correo", T::wvInteger);
    Columna(descripcion, "descripcion", T::wvString, 200);
    Columna(subcarpeta, "subcarpeta", T::wvString, 200);
    Columna(asunto, "asunto", T::wvString, 200);
    Columna(fichero_texto, "fichero_texto", T::wvString, 200);
    Columna(calc_descripcion_tipo_plantilla, "calc_descripcion_tipo_plantilla", T::wvString, 50);
    ListaCampos = {&id, &ref_empresa, &tipo_plantilla, &ref_cuenta_correo, &descripcion, &subcarpeta, &asunto,
                   &fichero_texto, &calc_descripcion_tipo_plantilla};
    CompletarCampos();
}

TQorHPlantillasEMails::TQorHPlantillasEMails(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorBaseHistoricos(owner, paramForm, frame)
{
    Configurar({.STabla = kTabla, .SOrdenCampos = QStringLiteral("id"), .BCalcularTotales = true});
    Campos = new TCamposConsultaPlantillasEMails(this);
    Filtros = new TFiltrosConsultaPlantillasEmails(this);
    DefinirListado(Campos, Filtros);
    // Turns the stored kind number into its text for each row. A kind other than 1, 2 or 3 shows
    // empty.
    Registros->OnCalcFields = [](TQorMemTable &fila) {
        fila.FieldByName(QStringLiteral("calc_descripcion_tipo_plantilla"))
            .SetAsString(DescripcionTipoPlantilla(fila.FieldByName(QStringLiteral("tipo_plantilla")).AsInteger()));
    };
}

// Remembers the current id before reopening, then locates it again, falling back to the first row.
// The ORDER BY adds id in the same direction so that equal sort values keep a stable order. For
// example, sorting "asunto" descending gives " ORDER BY asunto DESC, id DESC". A paged result puts
// every filter into the SQL and leaves ordering to GenerarSQLPaginacion.
void TQorHPlantillasEMails::EjecutaConsulta(int GNumeroDePagina)
{
    if (BBloquearConsulta)
        return;
    const int idActual = Registros->Active() && !Registros->IsEmpty() && Registros->RecNo() >= 1
                             ? Registros->FieldByName(QStringLiteral("id")).AsInteger()
                             : -1;
    SQL_OrdenCampos = BOrdenAscendente ? QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" ASC, id ASC")
                                       : QStringLiteral(" ORDER BY ") + SOrdenCampos + QStringLiteral(" DESC, id DESC");
    const QString filtros = BResultadoPaginado ? Filtros->GeneraSQLDeTodosLosFiltros(Frame, true)
                                               : Filtros->GeneraSQLFiltros(Frame, true);
    QString sql = QStringLiteral(" SELECT ") + SQL_SELECT_QUERY + QStringLiteral(" FROM ") + STabla +
                  QStringLiteral(" WHERE 1 = 1 ");
    // -1 marks a template for every company, so those rows are added to the permitted companies.
    if (!Filtros->ref_empresa.BActivo)
        sql += QStringLiteral(" AND (") + GenerarSQLEmpresasConPermiso(QString()) + QStringLiteral(" OR ref_empresa = -1)");
    sql += filtros + QLatin1Char(' ') + SQLExterna;
    sql += BResultadoPaginado ? GenerarSQLPaginacion(GNumeroDePagina) : SQL_OrdenCampos;
    QVariantMap valores = ValoresSQLExterna;
    valores.insert(Filtros->ValoresSQL());
    AbrirRegistros(sql, valores);
    if (idActual <= 0 || !Registros->Locate(QStringLiteral("id"), idActual))
        Registros->First();
}

void TQorHPlantillasEMails::EjecutaFiltros(bool GCargarDatosDesdeFrame)
{
    if (BBloquearConsulta)
        return;
    AplicarFiltroEnMemoria(Filtros->GeneraFiltrosInternos(Frame, GCargarDatosDesdeFrame));
}

// Clears the preview first, so a row without a usable file shows empty. Only a bare file name is
// joined to the template folder; a temporary template object supplies that folder. Returns the
// subject, or an empty text when there is no current row.
QString TQorHPlantillasEMails::ActualizarVistaPrevia()
{
    if (RichEditor)
        RichEditor->clear();
    if (!Registros->Active() || Registros->IsEmpty() || Registros->RecNo() < 1)
        return QString();
    const int id = Registros->FieldByName(QStringLiteral("id")).AsInteger();
    const QString fichero = Registros->FieldByName(QStringLiteral("fichero_texto")).AsString().trimmed();
    if (RichEditor && EsNombreFicheroSimple(fichero)) {
        TQorGPlantillasEMails plantilla(nullptr, ParamForm);
        const QString ruta = plantilla.CarpetaPlantilla(id) + fichero;
        if (QFile::exists(ruta))
            CargarCuerpoRte(*RichEditor, ruta);
    }
    return Registros->FieldByName(QStringLiteral("asunto")).AsString();
}

// Returns "ErrNoEmp" when there is no current row, and an empty text after a deletion. The body
// file goes first, then the row. Page 1 is queried again and the in-memory filters are reapplied.
QString TQorHPlantillasEMails::EliminarRegistro()
{
    if (!Registros->Active() || Registros->IsEmpty() || Registros->RecNo() < 1)
        return QStringLiteral("ErrNoEmp");
    const int id = Registros->FieldByName(QStringLiteral("id")).AsInteger();
    const QString fichero = Registros->FieldByName(QStringLiteral("fichero_texto")).AsString().trimmed();
    if (EsNombreFicheroSimple(fichero)) {
        TQorGPlantillasEMails plantilla(nullptr, ParamForm);
        const QString ruta = plantilla.CarpetaPlantilla(id) + fichero;
        if (QFile::exists(ruta))
            QFile::remove(ruta);
    }
    QueryTempBase->EjecutarConsulta(QStringLiteral(" DELETE FROM emails_plantillas WHERE id = :id "),
                                    {{QStringLiteral("id"), id}});
    EjecutaConsulta(1);
    EjecutaFiltros(true);
    return QString();
}

// Resets the frame's controls and the filters before querying page 1, so no earlier filter stays
// applied.
void TQorHPlantillasEMails::VerTodos()
{
    Filtros->InicializaCamposFrame(Frame);
    Filtros->InicializaFiltros();
    EjecutaConsulta(1);
}
