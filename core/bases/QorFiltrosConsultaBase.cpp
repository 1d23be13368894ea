/*
 * Turns the entries of ListaFiltros into condition text. ObtenerDesdeDatosFrame passes each entry
 * and every control sharing its component name to LeerControl, which sets the value and BActivo;
 * InicializaFiltros and InicializaCamposFrame clear them. Generar walks the groups, decides for
 * each form which entries are written, and asks GenerarCondicionFiltro for each condition. In the
 * SQL forms the values go into valoresSQL_ under their parameter names, and Generar clears that
 * map first, so ValoresSQL only matches the latest SQL text. The four public Genera methods can
 * reload from the frame first and then pick a form.
 */
#include "QorFiltrosConsultaBase.h"

#include "QorClasesBase.h"
#include "QorFrameListado.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// This character must stay the same as the one in kClausulaEscape and the one EscaparComodines
// inserts.
const QChar kEscapeLike = QLatin1Char('!');
const QString kClausulaEscape = QStringLiteral(" ESCAPE '!'");

bool EsTexto(TQorTipoCampo tipo) { return tipo == TQorTipoCampo::wvString || tipo == TQorTipoCampo::wvLongText; }

bool EsEntero(TQorTipoCampo tipo) { return tipo == TQorTipoCampo::wvInteger || tipo == TQorTipoCampo::wvLargeInt; }

// Only text filters qualify. A value of "!" with surrounding spaces, such as " ! ", also asks for
// the empty column.
bool PideVacio(const TQorCampoFiltros &f) { return EsTexto(f.TTipoCampo) && f.SValor.trimmed() == QLatin1String("!"); }

// A column name given by the program for wvField; anything else is not written.
bool EsIdentificador(const QString &texto)
{
    // Accepts a name or table.name such as "c.importe". Anything with spaces, quotes or operators
    // fails, and the condition is then left out.
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return patron.match(texto.trimmed()).hasMatch();
}

// Integer text of an edit: digits with an optional sign, within 32 bits.
bool LeerEntero(const QString &texto, int &valor)
{
    // Ten digits pass the pattern but can exceed int. The text is parsed as 64-bit and
    // range-checked, so "9999999999" is rejected.
    static const QRegularExpression patron(QStringLiteral("^\\s*[+-]?\\d{1,10}\\s*$"));
    if (!patron.match(texto).hasMatch())
        return false;
    bool ok = false;
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    valor = static_cast<int>(v);
    return true;
}

// Amount text "1.234,50" (thousands dots dropped, decimal comma).
bool LeerImporte(const QString &texto, double &valor)
{
    static const QRegularExpression patron(QStringLiteral("^\\s*[+-]?[\\d.]*(,\\d*)?\\s*$"));
    if (!patron.match(texto).hasMatch())
        return false;
    QString limpio = texto.trimmed();
    limpio.remove(QLatin1Char('.'));
    limpio.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    valor = limpio.toDouble(&ok);
    return ok && std::isfinite(valor);
}

QString TextoOperador(TQorTipoFiltro tipo)
{
    switch (tipo) {
    case TQorTipoFiltro::wvMayor: return QStringLiteral(" > ");
    case TQorTipoFiltro::wvMenor: return QStringLiteral(" < ");
    case TQorTipoFiltro::wvIgual: return QStringLiteral(" = ");
    case TQorTipoFiltro::wvMayorIgual: return QStringLiteral(" >= ");
    case TQorTipoFiltro::wvMenorIgual: return QStringLiteral(" <= ");
    case TQorTipoFiltro::wvDiferente: return QStringLiteral(" <> ");
    case TQorTipoFiltro::wvLike:
    // NOT LIKE shares this operator; GenerarCondicionFiltro puts the "NOT " in front.
    case TQorTipoFiltro::wvNotLike: return QStringLiteral(" LIKE ");
    case TQorTipoFiltro::wvEntre: break;
    }
    return QString();
}

bool EsLike(TQorTipoFiltro tipo) { return tipo == TQorTipoFiltro::wvLike || tipo == TQorTipoFiltro::wvNotLike; }

// The value bound in SQL for a comparison that is not LIKE.
QVariant ValorEnlazado(const TQorCampoFiltros &f)
{
    switch (f.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
    // Integers are bound as numbers and booleans as 1 or 0. Amounts are rounded through
    // RedondearNumero. Everything else is bound as its comparison text, so texts are lower case
    // and dates are "yyyy-MM-dd".
    case TQorTipoCampo::wvLargeInt: return f.IValor;
    case TQorTipoCampo::wvBoolean: return f.BValor ? 1 : 0;
    case TQorTipoCampo::wvFloat: return RedondearNumero(2, false, f.FValor);
    default: return TFiltrosConsultaBase::ValorFiltroComoTexto(f);
    }
}

// Sets one filter from one control, and is called for each control with that name, so the last
// control that handles the field type decides. A control kind that a type does not handle leaves
// the filter untouched, BActivo included.
void LeerControl(TQorCampoFiltros &f, const TQorControlFiltro &c)
{
    using C = TQorControlFiltro::Clase;
    const bool esTextoControl = c.TipoControl == C::Edit || c.TipoControl == C::Memo || c.TipoControl == C::Label;
    const bool blanco = c.Texto.trimmed().isEmpty();
    switch (f.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt:
        if (esTextoControl) {
            // Text that is not an integer leaves the filter out instead of failing the list.
            int valor = 0;
            // Blank or non-integer text makes the filter inactive and keeps the previous IValor.
            f.BActivo = !blanco && LeerEntero(c.Texto, valor);
            if (f.BActivo)
                f.IValor = valor;
        } else if (c.TipoControl == C::CheckBox) {
            // A checkbox always activates the filter; an unchecked box filters on 0.
            f.BActivo = true;
            f.IValor = c.Marcado ? 1 : 0;
        } else if (c.TipoControl == C::ComboBox) {
            // A combo box filters by the selected record's id, and only when FiltrarPorRegistro is
            // set.
            f.BActivo = c.FiltrarPorRegistro;
            if (f.BActivo)
                f.IValor = c.IdRegistro;
        }
        break;
    case TQorTipoCampo::wvFloat:
        if (esTextoControl) {
            double valor = 0;
            f.BActivo = !blanco && LeerImporte(c.Texto, valor);
            if (f.BActivo)
                f.FValor = valor;
        }
        break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
        // Unlike numeric fields, text fields are not read from a Memo.
        if (c.TipoControl == C::Edit || c.TipoControl == C::Label) {
            f.BActivo = !blanco;
            if (f.BActivo)
                f.SValor = c.Texto;
        }
        break;
    case TQorTipoCampo::wvDate:
        if (esTextoControl || c.TipoControl == C::ComboBox) {
            // An edit uses its text when not blank; a combo box uses its text only when
            // FiltrarPorRegistro is set. An invalid result from TextoAFecha makes the filter
            // inactive.
            const bool tomar = esTextoControl ? !blanco : c.FiltrarPorRegistro;
            const QDate fecha = tomar ? TextoAFecha(c.Texto.trimmed()) : QDate();
            f.BActivo = fecha.isValid();
            if (f.BActivo)
                f.DValor = fecha;
        } else if (c.TipoControl == C::Fecha) {
            // A date control must be enabled and hold a valid date.
            f.BActivo = c.Habilitado && c.Fecha.isValid();
            if (f.BActivo)
                f.DValor = c.Fecha;
        }
        break;
    case TQorTipoCampo::wvBoolean:
        // A boolean is read only from a checkbox, which always activates it.
        if (c.TipoControl == C::CheckBox) {
            f.BValor = c.Marcado;
            f.BActivo = true;
        }
        break;
    case TQorTipoCampo::wvDateTime:
    // These types are never read from controls.
    case TQorTipoCampo::wvField:
    case TQorTipoCampo::wvWideString:
        break;
    }
}

} // namespace

TFiltrosConsultaBase::TFiltrosConsultaBase(QObject *owner) : QObject(owner) {}

TFiltrosConsultaBase::~TFiltrosConsultaBase() = default;

void TFiltrosConsultaBase::CompletarFiltros()
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f)
                CompletarNombresFiltro(*f);
}

void TFiltrosConsultaBase::InicializaFiltros()
{
    // Dates and booleans keep their values but become inactive.
    IdRegistroInactivo = -1;
    for (auto &grupo : ListaFiltros) {
        for (PQorCampoFiltros f : grupo) {
            if (!f)
                continue;
            if (EsEntero(f->TTipoCampo))
                f->IValor = 0;
            else if (f->TTipoCampo == TQorTipoCampo::wvFloat)
                f->FValor = 0;
            else if (EsTexto(f->TTipoCampo))
                f->SValor.clear();
            f->BActivo = false;
        }
    }
}

void TFiltrosConsultaBase::InicializaCamposFrame(TQorFrameListado *frame)
{
    if (!frame)
        return;
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f)
                frame->VaciarControles(f->SComponente);
}

void TFiltrosConsultaBase::ObtenerDesdeDatosFrame(const TQorFrameListado *frame)
{
    if (!frame)
        return;
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f)
                for (const TQorControlFiltro &c : frame->ControlesConNombre(f->SComponente))
                    LeerControl(*f, c);
}

QString TFiltrosConsultaBase::EscaparComodines(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size() + 4);
    // Each escape character and wildcard gets "!" in front of it: "50%_a!" becomes "50!%!_a!!".
    for (QChar c : texto) {
        if (c == kEscapeLike || c == QLatin1Char('%') || c == QLatin1Char('_'))
            resultado += kEscapeLike;
        resultado += c;
    }
    return resultado;
}

QString TFiltrosConsultaBase::TextoEnFiltroMemoria(const QString &texto)
{
    QString doblado = texto;
    // Quotes are doubled, so O'Neil becomes 'O''Neil'.
    doblado.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doblado + QLatin1Char('\'');
}

QString TFiltrosConsultaBase::ValorFiltroComoTexto(const TQorCampoFiltros &f)
{
    switch (f.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt: return QString::number(f.IValor);
    case TQorTipoCampo::wvString:
    // Lower case, so the comparison matches the lower(...) applied to text columns.
    case TQorTipoCampo::wvLongText: return f.SValor.toLower();
    case TQorTipoCampo::wvDate: return f.DValor.toString(QStringLiteral("yyyy-MM-dd"));
    case TQorTipoCampo::wvBoolean: return f.BValor ? QStringLiteral("1") : QStringLiteral("0");
    // Two decimals with a dot, such as "1234.50".
    case TQorTipoCampo::wvFloat: return QString::number(RedondearNumero(2, false, f.FValor), 'f', 2);
    case TQorTipoCampo::wvDateTime:
        // Minutes are kept and the seconds are written as "00".
        return f.DTValor.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
               f.DTValor.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
    case TQorTipoCampo::wvField: return f.SValor;
    case TQorTipoCampo::wvWideString: break;
    }
    return QString();
}

QString TFiltrosConsultaBase::GenerarCondicionFiltro(const TQorCampoFiltros &f, bool enMemoria, const QString &parametro,
                                                     QVariantMap *valores)
{
    QString columna;
    // The in-memory form compares the row's alias.
    if (enMemoria) {
        columna = f.SAlias;
        if (EsTexto(f.TTipoCampo))
            columna = QStringLiteral("lower(") + columna + QLatin1Char(')');
    } else {
        if (!f.STabla.trimmed().isEmpty())
            columna = f.STabla + QLatin1Char('.');
        // An internal filter written in SQL uses SCampoExterno in place of SCampo.
        columna += f.BFiltroInterno ? f.SCampoExterno : f.SCampo;
        // An internal filter runs on the rows in memory, where a null text
        // reads as empty and a null number as zero; written in SQL (the
        // record count, the totals) it must count the same rows.
        if (f.BFiltroInterno && EsTexto(f.TTipoCampo))
            columna = QStringLiteral("IFNULL(") + columna + QStringLiteral(",'')");
        else if (f.BFiltroInterno &&
                 (f.TTipoCampo == TQorTipoCampo::wvInteger || f.TTipoCampo == TQorTipoCampo::wvFloat))
            columna = QStringLiteral("IFNULL(") + columna + QStringLiteral(",0)");
        if (f.TTipoCampo == TQorTipoCampo::wvString)
            columna = QStringLiteral("lower(") + columna + QLatin1Char(')');
    }
    // A range filter returns only the column, with no operator or value.
    if (f.TTipoFiltro == TQorTipoFiltro::wvEntre)
        return columna;

    // "!" asks for the rows whose column is empty.
    if (PideVacio(f))
        return columna + QStringLiteral(" = ''");

    const bool like = EsLike(f.TTipoFiltro);
    const bool entreComillas = EsTexto(f.TTipoCampo) || f.TTipoCampo == TQorTipoCampo::wvDate ||
                               f.TTipoCampo == TQorTipoCampo::wvDateTime;
    QString valor;
    // wvField compares with another column, so SValor is written as a name and is not bound.
    if (f.TTipoCampo == TQorTipoCampo::wvField) {
        // A column compared with another one; only a plain name is written.
        if (!EsIdentificador(f.SValor))
            return QString();
        valor = f.SValor.trimmed();
    } else if (enMemoria) {
        const QString texto = ValorFiltroComoTexto(f);
        // A LIKE search for "a%b" becomes '%a!%b%' ESCAPE '!'.
        if (like && entreComillas)
            valor = TextoEnFiltroMemoria(QLatin1Char('%') + EscaparComodines(texto) + QLatin1Char('%')) + kClausulaEscape;
        else if (entreComillas || f.TTipoCampo == TQorTipoCampo::wvWideString)
            valor = TextoEnFiltroMemoria(texto);
        else
            valor = texto;
    } else {
        // In SQL form the value is bound. For a LIKE the bound value is "%…%" with its wildcards
        // escaped, and the text reads ":flt_0_2 ESCAPE '!'". Without a map the parameter is still
        // written.
        QVariant enlazado;
        if (like && entreComillas)
            enlazado = QLatin1Char('%') + EscaparComodines(ValorFiltroComoTexto(f)) + QLatin1Char('%');
        else
            enlazado = ValorEnlazado(f);
        if (valores)
            valores->insert(parametro, enlazado);
        valor = QLatin1Char(':') + parametro;
        if (like && entreComillas)
            valor += kClausulaEscape;
    }
    // An equality on the text "Ana" at group 0, position 1 gives "lower(t.nombre) = :flt_0_1",
    // with flt_0_1 bound to "ana".
    QString condicion = columna + TextoOperador(f.TTipoFiltro) + valor;
    if (f.TTipoFiltro == TQorTipoFiltro::wvNotLike)
        condicion.prepend(QStringLiteral("NOT "));
    return condicion;
}

QString TFiltrosConsultaBase::Generar(Forma forma)
{
    // Only the SQL forms clear the bound values, so a Memoria call keeps those of the last SQL
    // text.
    const bool enSQL = forma != Forma::Memoria;
    if (enSQL)
        valoresSQL_.clear();
    // SQLFormaMemoria builds the same shape as Memoria but with bound SQL values.
    const bool formaMemoria = forma == Forma::Memoria || forma == Forma::SQLFormaMemoria;

    QString resultado;
    bool algunGrupo = false;
    // Parameter names use the group index and the position in the group, and null entries still
    // count as positions.
    for (int g = 0; g < ListaFiltros.size(); ++g) {
        const auto &grupo = ListaFiltros.at(g);
        QString texto;
        bool abierto = false;
        bool conCondicion = false;
        for (int i = 0; i < grupo.size(); ++i) {
            const PQorCampoFiltros f = grupo.at(i);
            if (!f)
                continue;
            if (!abierto) {
                // The group's opening; before the first condition of the whole
                // filter text it keeps only its bracket.
                QString apertura = f->SPrefijo;
                // For the first group that writes a condition, an opening such as " AND (" is cut
                // to "(" and " AND " becomes empty. A group that wrote nothing does not count as
                // first.
                if (formaMemoria && !algunGrupo)
                    apertura = apertura.contains(QLatin1Char('(')) ? QStringLiteral("(") : QString();
                texto = apertura;
                abierto = true;
            }
            bool escribe = f->BActivo;
            // Calculated fields are never written into SQL.
            if (enSQL && EsCampoCalculado(f->SCampo))
                escribe = false;
            if (forma == Forma::SQLSinInternos && f->BFiltroInterno)
                escribe = false;
            if (forma == Forma::Memoria && !f->BFiltroInterno)
                escribe = false;
            if (escribe) {
                const QString parametro = QStringLiteral("flt_%1_%2").arg(g).arg(i);
                const QString condicion =
                    GenerarCondicionFiltro(*f, forma == Forma::Memoria, parametro, enSQL ? &valoresSQL_ : nullptr);
                // An empty condition, such as a wvField without a plain name, writes neither a
                // condition nor a joiner.
                if (!condicion.isEmpty()) {
                    if (conCondicion)
                        texto += f->SPrefijo;
                    texto += condicion;
                    conCondicion = true;
                }
            }
            // The suffix is written even when the filter is inactive, so brackets opened by the
            // prefix close.
            texto += f->SSufijo;
        }
        // A group with no written condition is dropped entirely, opening and suffixes included.
        if (conCondicion) {
            resultado += texto;
            algunGrupo = true;
        }
    }

    if (formaMemoria) {
        // When no filter is active, " 1 = 1 " is put in front of the appended text so that
        // something precedes it.
        if (!SQLFiltrosExterna.trimmed().isEmpty()) {
            if (resultado.isEmpty())
                resultado = QStringLiteral(" 1 = 1 ");
            resultado += SQLFiltrosExterna;
        }
        // The kept row joins with OR only when there is a filter; "x = 1" becomes "(x = 1) OR id =
        // 57".
        if (!resultado.isEmpty() && IdRegistroInactivo > 0)
            resultado = QLatin1Char('(') + resultado + QStringLiteral(") OR id = ") + QString::number(IdRegistroInactivo);
    }
    return resultado;
}

QString TFiltrosConsultaBase::GeneraSQLFiltros(const TQorFrameListado *frame, bool cargarDatosDesdeFrame)
{
    // Passing false uses the values already held by the entries.
    if (cargarDatosDesdeFrame)
        ObtenerDesdeDatosFrame(frame);
    return Generar(Forma::SQLSinInternos);
}

QString TFiltrosConsultaBase::GeneraSQLDeTodosLosFiltros(const TQorFrameListado *frame, bool cargarDatosDesdeFrame)
{
    if (cargarDatosDesdeFrame)
        ObtenerDesdeDatosFrame(frame);
    return Generar(Forma::SQLTodos);
}

QString TFiltrosConsultaBase::GeneraFiltrosInternos(const TQorFrameListado *frame, bool cargarDatosDesdeFrame)
{
    if (cargarDatosDesdeFrame)
        ObtenerDesdeDatosFrame(frame);
    return Generar(Forma::Memoria);
}

QString TFiltrosConsultaBase::GeneraSQLDeTodosLosFiltrosInternos(const TQorFrameListado *frame, bool cargarDatosDesdeFrame)
{
    if (cargarDatosDesdeFrame)
        ObtenerDesdeDatosFrame(frame);
    return Generar(Forma::SQLFormaMemoria);
}

// This always returns an empty text.
QString TFiltrosConsultaBase::GeneraIdicesFiltros(TQorMemTable *, const TQorFrameListado *, bool) { return QString(); }

bool TFiltrosConsultaBase::EsFiltroInterno(const QString &nomCampo) const
{
    // The last matching entry decides. With no match the result is false.
    bool interno = false;
    for (const auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SComponente == nomCampo)
                interno = f->BFiltroInterno;
    return interno;
}

// Entries whose SComponente equals nomCampo take nomComponente as their component.
void TFiltrosConsultaBase::AsignarComponenteACampo(const QString &nomComponente, const QString &nomCampo)
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SComponente == nomCampo)
                f->SComponente = nomComponente;
}

void TFiltrosConsultaBase::AsignarComoFiltroInterno(bool filtroInterno, const QString &nomComponente)
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SComponente == nomComponente)
                f->BFiltroInterno = filtroInterno;
}

void TFiltrosConsultaBase::CambiarTipoFiltro(TQorTipoFiltro tipoFiltro, const QString &nomComponente)
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SComponente == nomComponente)
                f->TTipoFiltro = tipoFiltro;
}

void TFiltrosConsultaBase::AsignarComponenteOriginal(const QString &nomCampo)
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SCampo == nomCampo)
                f->SComponente = f->SComponenteOriginal;
}

void TFiltrosConsultaBase::AsignarValorCampoExterno(const QString &nomCampo, const QString &nomCampoExterno)
{
    for (auto &grupo : ListaFiltros)
        for (PQorCampoFiltros f : grupo)
            if (f && f->SCampo == nomCampo)
                f->SCampoExterno = nomCampoExterno;
}
