/*
 * Defines the user list over table usuarios: two in-memory filters, three columns, and a list
 * whose constructor configures the table and sort column, creates both sets and only then hands
 * them to PrepararListado, which defines and resets them.
 */
#include "QorHUsuarios.h"

#include "QorDescriptoresListado.h"

namespace {

const QString kTabla = QStringLiteral("usuarios");

} // namespace

void TFiltrosConsultaUsuarios::DefinirTipoCampos()
{
    DefinirFiltroListado(inactivo, "inactivo", kTabla, TQorTipoCampo::wvInteger, TQorTipoFiltro::wvIgual, true);
    DefinirFiltroListado(usuario, "usuario", kTabla, TQorTipoCampo::wvString, TQorTipoFiltro::wvLike, true);
    // ListaFiltros is emptied before the filters are appended, so a second call to
    // DefinirTipoCampos does not list each filter twice.
    ListaFiltros.clear();
    ListaFiltros.append({&inactivo});
    ListaFiltros.append({&usuario});
    CompletarFiltros();
}

void TCamposConsultaUsuarios::DefinirTipoCampos()
{
    DefinirColumnaListado(id, "id", kTabla, TQorTipoCampo::wvInteger);
    DefinirColumnaListado(inactivo, "inactivo", kTabla, TQorTipoCampo::wvInteger);
    DefinirColumnaListado(usuario, "usuario", kTabla, TQorTipoCampo::wvString, 150, "Usuario", 2, 2);
    ListaCampos = {&id, &inactivo, &usuario};
    CompletarCampos();
}

TQorHUsuarios::TQorHUsuarios(QObject *owner, TQorParametros *paramForm, TQorFrameListado *frame)
    : TQorHRegistros(owner, paramForm, frame)
{
    // Totals are switched off for this list, and it is sorted by login name with id as the second
    // key.
    Configurar({.STabla = kTabla, .SOrdenCampos = QStringLiteral("usuario"), .BCalcularTotales = false});
    Campos = new TCamposConsultaUsuarios(this);
    Filtros = new TFiltrosConsultaUsuarios(this);
    PrepararListado(Campos, Filtros);
}
