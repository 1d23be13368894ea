/*
 * Manages one kind of simple lookup table (series, categories, tills, payment forms, mail
 * accounts, printers, label formats and others), chosen by TipoRegistro, as a table held in
 * memory. The constructor picks the database table, builds the column list (id, descripcion, the
 * kind's own columns, calc_accion) and a filtered in-memory table with a grid model that masks
 * passwords. Each row carries a one-letter calc_accion: a blank one becomes "I" on post, "C" turns
 * into "A" when changed, and "E" rows are hidden. Every edit (insert, modify, delete, mark, set a
 * field) changes memory first. GuardarCambios then writes the whole table in one transaction and
 * puts the dialog back on its row, or reads the table again after a failure. RegistrosBeforePost
 * fills defaults and the computed description columns on every post.
 */
#include "QorGRegistrosBasicos.h"

#include "QorCamposEsquema.h"
#include "QorCifrado.h"
#include "QorConnection.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorMemTable.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QSqlRecord>

#include <algorithm>

namespace {

// The in-memory row state; it is a calculated column, so it is never stored.
const QString kAccion = QStringLiteral("calc_accion");
const QString kId = QStringLiteral("id");

using T = TQorTipoRegistroBasico;

// A calculated column: held in memory, never saved.
TQorCampo Calculada(const QString &nombre, int tamanyo, const QString &defecto = QString())
{
    // The column is always a string. When a posted row leaves it null, RegistrosBeforePost puts
    // SValorDefault in it, but only if that default is not empty.
    TQorCampo c;
    c.SCampo = nombre;
    c.TTipoCampo = TQorTipoCampo::wvString;
    c.ITamanyo = tamanyo;
    c.SValorDefault = defecto;
    return c;
}

// The kind's own columns, between descripcion and calc_accion: the stored
// ones by name (type, size and default from the schema), the calculated ones.
TLista2 ColumnasPropias(T tipo)
{
    // The lambda captures the kind's table name once; each call defines one field from that
    // table's schema entry.
    const auto g = [tabla = TQorGRegistrosBasicos::TablaDeTipo(tipo)](const char *columna) {
        TQorCampo campo;
        DefinirCampoDesdeEsquema(campo, tabla, QString::fromLatin1(columna));
        return campo;
    };
    // Kinds without a case here, such as tallas, colores or almacenes, get only id, descripcion
    // and calc_accion.
    switch (tipo) {
    case T::wvRBSeries:
        return {g("predeterminada"), g("prefijo_codigo"), g("detalle")};
    case T::wvRBArticulosCategorias:
        return {g("ref_categoria"), g("codigo")};
    case T::wvRB_TPV_Cajas:
        return {g("ref_empresa"),         g("ref_serie"),           g("ref_local"),
                g("ref_cliente"),         g("tipo_ticket"),         g("ref_almacen"),
                g("ref_impresoras_tickets"), g("descripcion_cliente"), g("descripcion_serie"),
                g("descripcion_tipo_ticket"), g("descripcion_empresa"), g("descripcion_almacen"),
                g("impresora")};
    case T::wvRB_Formas_Pago:
        return {g("numero_recibos"), g("dias_entre_recibos"), g("metalico"), g("mostrar_en_tpv")};
    case T::wvRB_Periodicidades:
        // calc_tipo holds the unit text ("DIA", "MESES", and so on) that RegistrosBeforePost
        // builds from cantidad and tipo.
        return {g("cantidad"), g("tipo"), Calculada(QStringLiteral("calc_tipo"), 50)};
    case T::wvRB_Cuentas_Correo:
        // password is the stored, ciphered text; calc_password is the clear text behind the edit
        // box.
        return {g("activa"),        g("direccion"),   g("seguridad"),
                g("usuario"),       g("password"),    Calculada(QStringLiteral("calc_password"), 100),
                g("servidor_smtp"), g("puerto_smtp"), g("soporte")};
    case T::wvRB_Rutas_Sistema:
        return {g("ruta")};
    case T::wvRB_Mesas_Locales:
        // The venue's description is looked up again on every post of a table row.
        return {g("ref_local"), Calculada(QStringLiteral("calc_descripcion_local"), 200)};
    case T::wvRB_Impresoras_Tickets:
        return {g("impresora"), g("ancho_papel"), g("cortar_papel"), g("abrir_cajon")};
    case T::wvRB_Fornato_Etiquetas:
        return {g("alto_papel"),
                g("ancho_papel"),
                g("margen_superior_papel"),
                g("margen_inferior_papel"),
                g("margen_izquierdo_papel"),
                g("margen_derecho_papel"),
                g("ancho_etiqueta"),
                g("alto_etiqueta"),
                g("separacion_vertical_entre_etiquetas"),
                g("separacion_horizontal_entre_etiquetas"),
                Calculada(QStringLiteral("calc_papel"), 50, QStringLiteral(" ")),
                Calculada(QStringLiteral("calc_etiqueta"), 50, QStringLiteral(" "))};
    case T::wvRB_Impresoras_Comandas:
        return {g("ref_local"),
                g("ref_categoria"),
                g("ref_impresora_tickets"),
                Calculada(QStringLiteral("calc_local_descripcion"), 200),
                Calculada(QStringLiteral("calc_categoria_descripcion"), 200),
                Calculada(QStringLiteral("calc_ticketera_descripcion"), 200)};
    default:
        return {};
    }
}

// The text of a measure as the program writes numbers: "210", "2,5".
QString TextoMedida(double valor) { return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

bool EstaEditando(const TQorMemTable *tabla)
{
    // Error handlers use this check so they cancel only an edit or insert that is still open.
    return tabla->State() == TQorEstadoMemTable::Edicion || tabla->State() == TQorEstadoMemTable::Insercion;
}

// A stored row that is changed must be written again.
void MarcarComoModificada(TQorMemTable *tabla)
{
    // Only a loaded row ("C") becomes "A". A row still to be inserted keeps "I", so it is inserted
    // rather than updated.
    if (tabla->FieldByName(kAccion).AsString() == QLatin1String("C"))
        tabla->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
}

} // namespace

// ---------------------------------------------------------------- model ----

const QString TQorModeloRegistrosBasicos::kMascara = QStringLiteral("********");

TQorModeloRegistrosBasicos::TQorModeloRegistrosBasicos(TQorMemTable *tabla, QObject *parent)
    : TQorModeloMemTable(tabla, parent)
{
    // The two password columns are hidden when the table has them; of the kinds here, only mail
    // accounts has both.
    for (const QString &columna : {QStringLiteral("password"), QStringLiteral("calc_password")})
        if (const int i = tabla->IndiceColumna(columna); i >= 0)
            columnasOcultas_.insert(i);
}

QVariant TQorModeloRegistrosBasicos::data(const QModelIndex &index, int role) const
{
    const QVariant valor = TQorModeloMemTable::data(index, role);
    // Other columns, and roles other than display and edit, pass through unchanged.
    if (!columnasOcultas_.contains(index.column()) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return valor;
    // A set password always shows as eight asterisks whatever its length. An empty one shows
    // empty, so the user can still see that none is set.
    return valor.toString().isEmpty() ? QVariant(QString()) : QVariant(kMascara);
}

// -------------------------------------------------------------- manager ----

TQorGRegistrosBasicos::TQorGRegistrosBasicos(QObject *AOwner, TQorParametros *GParamForm,
                                             TQorTipoRegistroBasico GTipoRegistro, IQorEnlaceControles *GFrame)
    : TPSBaseRegistros(AOwner, GParamForm, GFrame), TipoRegistro(GTipoRegistro)
{
    // Only mail accounts need the cipher key. It is read once from the context and stays empty
    // when there is none.
    if (TipoRegistro == T::wvRB_Cuentas_Correo && ParamForm)
        ClaveCifrado_ = ParamForm->ClaveCifradoPasswords();
    // STabla must be set before DefinirTablaRegistros, which reads the descripcion definition from
    // that table.
    AsignarTablaPorTipo();
    DefinirTablaRegistros();
}

TQorGRegistrosBasicos::~TQorGRegistrosBasicos() = default;

QString TQorGRegistrosBasicos::TablaDeTipo(TQorTipoRegistroBasico tipo)
{
    switch (tipo) {
    case T::wvRBSeries: return QStringLiteral("series");
    case T::wvRBArticulosEstados: return QStringLiteral("articulos_estados");
    case T::wvRBArticulosCategorias: return QStringLiteral("categorias");
    case T::wvRB_Almacenes: return QStringLiteral("almacenes");
    case T::wvRB_Tallas: return QStringLiteral("tallas");
    case T::wvRB_Colores: return QStringLiteral("colores");
    case T::wvRB_TPV_Cajas: return QStringLiteral("tpv_cajas");
    case T::wvRB_Formas_Pago: return QStringLiteral("tipo_pagos");
    case T::wvRB_Periodicidades: return QStringLiteral("periodicidades");
    case T::wvRB_Tipo_Gastos: return QStringLiteral("tipo_gastos");
    case T::wvRB_Cuentas_Correo: return QStringLiteral("cuentas_correo");
    case T::wvRB_Rutas_Sistema: return QStringLiteral("rutas_sistema");
    case T::wvRB_Locales: return QStringLiteral("locales");
    case T::wvRB_Mesas_Locales: return QStringLiteral("locales_mesas");
    case T::wvRB_Impresoras_Tickets: return QStringLiteral("impresoras_tickets");
    case T::wvRB_Fornato_Etiquetas: return QStringLiteral("formato_etiquetas");
    case T::wvRB_Tarifas: return QStringLiteral("tarifas");
    case T::wvRB_Impresoras_Comandas: return QStringLiteral("impresoras_comandas");
    }
    // An enum value outside the switch gives an empty table name.
    return {};
}

void TQorGRegistrosBasicos::AsignarTablaPorTipo() { STabla = TablaDeTipo(TipoRegistro); }

void TQorGRegistrosBasicos::DefinirTablaRegistros()
{
    // The memory table is a QObject child of this manager.
    Registros = new TQorMemTable(this);
    TQorCampo id;
    ::DefinirCampoId(id);
    CamposRegistros.clear();
    TQorCampo descripcion;
    DefinirCampoDesdeEsquema(descripcion, STabla, QStringLiteral("descripcion"));
    // calc_accion comes last and defaults to " ", which RegistrosBeforePost treats as blank and
    // turns into "I".
    CamposRegistros << id << descripcion << ColumnasPropias(TipoRegistro) << Calculada(kAccion, 1, QStringLiteral(" "));
    DefinirTablaEnMemoria(Registros, CamposRegistros);
    if (!Registros->Active())
        Registros->Open();
    // The filter is switched off while it is replaced and then on again. Erased rows ("E") are
    // hidden from navigation and the grid but stay in the table for the save.
    Registros->SetFiltered(false);
    Registros->SetFilter(QStringLiteral(" calc_accion <> 'E' "));
    Registros->SetFiltered(true);
    // Every Post on this table runs RegistrosBeforePost on the row being posted.
    Registros->BeforePost = [this](TQorMemTable &tabla) { RegistrosBeforePost(tabla); };
    dsRegistros = new TQorModeloRegistrosBasicos(Registros, this);
}

// ------------------------------------------------------------------ load ---

void TQorGRegistrosBasicos::CargarRegistros()
{
    // Only embedded databases are checked for a rutas_sistema without ids, and the check runs
    // before the select.
    if (TipoRegistro == T::wvRB_Rutas_Sistema && Conexion && Conexion->Dialecto().BaseIncrustada())
        ReconstruirRutasSistemaSinId();
    ConsultarRegistros();
}

void TQorGRegistrosBasicos::ConsultarRegistros()
{
    // Periodicities are sorted by unit, then count: for example 1 DIA, 7 DIAS, then 1 MES. Every
    // other kind is sorted by id.
    const QString orden = TipoRegistro == T::wvRB_Periodicidades ? QStringLiteral("  ORDER BY tipo ASC, cantidad ASC")
                                                                 : QStringLiteral("  ORDER BY id ");
    CargarTablaEnMemoriaDesdeConsulta(Registros, QStringLiteral(" SELECT * FROM ") + STabla +
                                                     QStringLiteral("  WHERE 1 = 1 ") + orden,
                                      -1);
}

// Old embedded databases have a rutas_sistema without ids. The table is made
// again as the schema defines it, and the folders it held are carried over.
void TQorGRegistrosBasicos::ReconstruirRutasSistemaSinId()
{
    if (!Conexion->Connected())
        Conexion->Open();
    // QSqlRecord is empty when the database has no such table.
    const QSqlRecord registro = Conexion->BaseDatos().record(QStringLiteral("rutas_sistema"));
    if (registro.isEmpty())
        return; // no such table: the load reports it
    QSet<QString> columnas;
    // Names are trimmed and lower-cased, so the checks for id and for the copied columns ignore
    // case and stray spaces.
    for (int i = 0; i < registro.count(); ++i)
        columnas.insert(registro.fieldName(i).trimmed().toLower());
    if (columnas.contains(QStringLiteral("id")))
        return;
    const TQorTablaEsquema *definicion = TQorEsquema::Principal().Tabla(QStringLiteral("rutas_sistema"));
    if (!definicion)
        throw EQorExcepcion(QStringLiteral("No se ha podido reconstruir la tabla rutas_sistema"));

    TQorQuery q(Conexion);

    // A column the old table lacks is copied as an empty text. For example, without descripcion
    // the insert selects '', ruta.
    const auto origen = [&](const char *columna) {
        return columnas.contains(QString::fromLatin1(columna)) ? QString::fromLatin1(columna) : QStringLiteral("''");
    };
    // The rename, the creation from the schema, the copy and the drop run in one transaction. The
    // copied rows get their ids from the new table's definition.
    TQorTransaccion transaccion(Conexion);
    transaccion.ExigirIniciada();
    q.EjecutarConsulta(QStringLiteral("ALTER TABLE rutas_sistema RENAME TO rutas_sistema_sin_id"));
    q.EjecutarConsulta(TQorEsquema::SentenciaCrearTabla(*definicion, Conexion->Dialecto()));
    q.EjecutarConsulta(QStringLiteral("INSERT INTO rutas_sistema (descripcion, ruta) SELECT %1, %2 FROM rutas_sistema_sin_id")
                           .arg(origen("descripcion"), origen("ruta")));
    q.EjecutarConsulta(QStringLiteral("DROP TABLE rutas_sistema_sin_id"));
    // If the commit is not confirmed, the rebuild is reported as an exception rather than left
    // half done.
    if (!transaccion.Confirmar())
        throw EQorExcepcion(Conexion->MensajeConfirmacionFallida(QStringLiteral("No se ha podido reconstruir la tabla rutas_sistema")));
}

// ------------------------------------------------------------ computed ----

QString TQorGRegistrosBasicos::DescripcionDe(int id, const QString &tabla)
{
    // Without a context, every looked-up description is empty.
    return ParamForm ? ParamForm->ObtenerValorStringDeTabla(id, tabla, QStringLiteral("descripcion")) : QString();
}

void TQorGRegistrosBasicos::RegistrosBeforePost(TQorMemTable &t)
{
    const auto campo = [&t](const char *nombre) { return t.FieldByName(QString::fromLatin1(nombre)); };
    // A blank id becomes 0; elsewhere only ids above 0 are treated as stored rows.
    if (campo("id").AsString().trimmed().isEmpty())
        campo("id").SetAsInteger(0);
    // A posted row with no state yet is marked "I", to be inserted.
    if (campo("calc_accion").AsString().trimmed().isEmpty())
        campo("calc_accion").SetAsString(QStringLiteral("I"));
    // Columns no control supplied take the kind's defaults, not NULL or 0.
    for (const TQorCampo &c : CamposRegistros) {
        TQorCampoMem celda = t.FieldByName(c.SCampo);
        // Only null cells take the kind's defaults, so a value a control supplied, 0 included, is
        // kept.
        if (!celda.IsNull())
            continue;
        switch (c.TTipoCampo) {
        case TQorTipoCampo::wvInteger: celda.SetAsInteger(c.IValorDefault); break;
        case TQorTipoCampo::wvFloat: celda.SetAsFloat(c.FValorDefault); break;
        case TQorTipoCampo::wvString:
            // A null string whose default is empty stays null.
            if (!c.SValorDefault.isEmpty())
                celda.SetAsString(c.SValorDefault);
            break;
        default: break;
        }
    }

    switch (TipoRegistro) {
    case T::wvRBSeries:
        break; // a blank predeterminada took its default, 0
    case T::wvRB_TPV_Cajas: {
        // The five descriptions are cleared first, so a reference cleared since the last post
        // leaves no stale name behind.
        for (const char *c : {"descripcion_empresa", "descripcion_cliente", "descripcion_serie", "descripcion_almacen",
                              "descripcion_tipo_ticket"})
            campo(c).SetAsString(QString());
        if (!ParamForm)
            break;
        if (const int id = campo("ref_empresa").AsInteger(); id > 0)
            campo("descripcion_empresa").SetAsString(ParamForm->ObtenerValorStringDeTabla(id, "empresas", "nombre"));
        if (const int id = campo("ref_cliente").AsInteger(); id > 0)
            campo("descripcion_cliente").SetAsString(ParamForm->ObtenerValorStringDeTabla(id, "clientes", "nombre"));
        if (const int id = campo("ref_serie").AsInteger(); id > 0)
            campo("descripcion_serie").SetAsString(DescripcionDe(id, QStringLiteral("series")));
        if (const int id = campo("ref_almacen").AsInteger(); id > 0)
            campo("descripcion_almacen").SetAsString(DescripcionDe(id, QStringLiteral("almacenes")));
        // Only ticket types 3 and 5 get a name; any other type leaves the description empty.
        const int tipoTicket = campo("tipo_ticket").AsInteger();
        campo("descripcion_tipo_ticket")
            .SetAsString(tipoTicket == 3 ? QStringLiteral("ALBARÁN") : tipoTicket == 5 ? QStringLiteral("FACTURA") : QString());
        break;
    }
    case T::wvRB_Periodicidades: {
        // For example, cantidad 1 with tipo 2 gives "MES", and cantidad 3 with tipo 1 gives
        // "DIAS". Any other tipo leaves calc_tipo as it was.
        const bool una = campo("cantidad").AsInteger() == 1;
        const int tipo = campo("tipo").AsInteger();
        if (tipo == 1)
            campo("calc_tipo").SetAsString(una ? QStringLiteral("DIA") : QStringLiteral("DIAS"));
        else if (tipo == 2)
            campo("calc_tipo").SetAsString(una ? QStringLiteral("MES") : QStringLiteral("MESES"));
        break;
    }
    case T::wvRB_Cuentas_Correo: {
        // The password is stored under the text cipher; the box for it holds it in clear.
        const QString clara = campo("calc_password").AsString();
        // A filled box ciphers its text into password. An empty box instead fills calc_password by
        // deciphering the stored value.
        if (!clara.trimmed().isEmpty()) {
            // The cipher keeps one Windows code page byte per character; one
            // the page lacks would come back as '?'.
            if (AnsiATexto(TextoAAnsi(clara)) != clara)
                throw EQorExcepcion(QStringLiteral("La contraseña contiene caracteres que no se pueden guardar"));
            // It writes four characters for every three: a text cut to fit the
            // column would no longer decipher to the password.
            const QString cifrada = CifrarTexto(clara, ClaveCifrado_);
            const int cabe = campo("password").Size();
            if (cabe > 0 && cifrada.size() > cabe)
                throw EQorExcepcion(QStringLiteral("La contraseña es demasiado larga: admite como máximo %1 caracteres")
                                        .arg(cabe / 4 * 3 + std::max(0, cabe % 4 - 1)));
            campo("password").SetAsString(cifrada);
        } else
            campo("calc_password").SetAsString(DescifrarTexto(campo("password").AsString(), ClaveCifrado_));
        break; // a blank soporte took its default, 0
    }
    case T::wvRB_Mesas_Locales:
        // The venue's name is read again from locales, using ref_local.
        campo("calc_descripcion_local").SetAsString(DescripcionDe(campo("ref_local").AsInteger(), QStringLiteral("locales")));
        break;
    case T::wvRB_Fornato_Etiquetas:
        // For example, ancho 210 and alto 297 give "210X297", and 2.5 is written "2,5".
        campo("calc_papel").SetAsString(TextoMedida(campo("ancho_papel").AsFloat()) + QStringLiteral("X") +
                                        TextoMedida(campo("alto_papel").AsFloat()));
        campo("calc_etiqueta").SetAsString(TextoMedida(campo("ancho_etiqueta").AsFloat()) + QStringLiteral("X") +
                                           TextoMedida(campo("alto_etiqueta").AsFloat()));
        break;
    case T::wvRB_Impresoras_Comandas:
        // Each of the three references is read from its own table by id.
        campo("calc_local_descripcion").SetAsString(DescripcionDe(campo("ref_local").AsInteger(), QStringLiteral("locales")));
        campo("calc_categoria_descripcion")
            .SetAsString(DescripcionDe(campo("ref_categoria").AsInteger(), QStringLiteral("categorias")));
        campo("calc_ticketera_descripcion")
            .SetAsString(DescripcionDe(campo("ref_impresora_tickets").AsInteger(), QStringLiteral("impresoras_tickets")));
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------- save ---

bool TQorGRegistrosBasicos::ExisteDescripcion(int id, const QString &descripcion)
{
    // The query looks for a row with the same description but another id. Passing id -1 for a new
    // row excludes no stored row.
    QString sql = QStringLiteral("SELECT id   FROM ") + STabla + QStringLiteral(" WHERE descripcion = :descripcion    AND id <> :id");
    QVariantMap valores = {{QStringLiteral("descripcion"), descripcion}, {kId, id}};
    // Every venue numbers its own tables: a name is taken only within the venue.
    if (TipoRegistro == T::wvRB_Mesas_Locales) {
        sql += QStringLiteral(" AND ref_local = :ref_local");
        // The venue comes from LocalDeLaMesa, so a table row is compared only with the tables of
        // the venue it is being saved under.
        valores.insert(QStringLiteral("ref_local"), LocalDeLaMesa(id));
    }
    // True only when the query ran and found a row; a query that fails counts as no duplicate.
    return QueryTempBase->EjecutaOpen(sql, valores) && !QueryTempBase->IsEmpty();
}

int TQorGRegistrosBasicos::LocalDeLaMesa(int id)
{
    // The venue starts as -1. The current row's venue is taken when it is the row being checked,
    // and the frame's control can then replace it with the value on screen.
    QVariant local = -1;
    if (id > 0 && !Registros->IsEmpty() && Registros->FieldByName(kId).AsInteger() == id)
        local = Registros->FieldByName(QStringLiteral("ref_local")).AsInteger();
    if (Frame)
        Frame->LeerValor(QStringLiteral("ref_local"), TQorTipoCampo::wvInteger, local, TQorOrigenEnlace::Columna);
    return local.toInt();
}

bool TQorGRegistrosBasicos::GuardarCambios(bool rechazoEnErrores, const QString &columnaUnica, int idUnico)
{
    // The id, bookmark and message count are taken before the save. They let the dialog return to
    // its row and let only this save's messages be moved.
    const int idActual = Registros->IsEmpty() ? -1 : Registros->FieldByName(kId).AsInteger();
    const TQorBookmark marca = Registros->GetBookmark();
    const qsizetype avisos = Mensajes.size();
    // Through the record base's save: a change whose reply to COMMIT is lost
    // is stored once (the rows are read again when it is found stored).
    const bool guardado = GuardarEnTransaccion([&] {
        // Rows another station marked after this dialog read them are not
        // written from here (they are not changed here): they are unmarked
        // by their column alone.
        if (!columnaUnica.isEmpty())
            QueryTempBase->EjecutarConsulta(
                QStringLiteral("UPDATE %1 SET %2 = 0 WHERE id <> :id AND %2 <> 0").arg(STabla, columnaUnica),
                {{kId, idUnico}});
        return GuardarTablaEnMemoria(Registros, STabla, true, QString());
    });
    // A save that was found stored means the rows were read again, so the row is found by its id
    // rather than by the old bookmark.
    if (HalladoGuardado()) {
        if (idActual > 0)
            Registros->Locate(kId, idActual);
        return guardado;
    }
    if (guardado) {
        // The dialog stays on the row it stood on (a new one now has its id).
        if (!Registros->GotoBookmark(marca))
            Registros->First();
        return true;
    }
    // When asked, only the refusals added by this save move from Mensajes into Errores. A delete
    // passes false, so its refusals stay in Mensajes.
    if (rechazoEnErrores)
        while (Mensajes.size() > avisos)
            InsertarError(Mensajes.takeAt(avisos));
    // A change whose outcome is not known yet keeps its rows pending: read
    // again, they would be lost if it was not stored.
    if (AvisoDelCambio())
        return false;
    try {
        // Reading the table again makes memory match the database after a refused save. If that
        // read fails, its message is added as well.
        ConsultarRegistros();
        if (idActual > 0)
            Registros->Locate(kId, idActual);
    } catch (const EQorExcepcion &error) {
        InsertarError(error.Message());
    }
    return false;
}

bool TQorGRegistrosBasicos::DatosDeFrameEnFila(int id)
{
    try {
        // The id -1 fills a new row; any other id fills the row being modified.
        CargarTablaEnMemoriaConDatosDeFrame(Registros, id);
        return true;
    } catch (const EQorExcepcion &error) {
        // A value the row refuses: the dialog shows why, nothing is written.
        InsertarError(error.Message());
        return false;
    }
}

void TQorGRegistrosBasicos::InsertarRegistro(const QString &GDescripcion)
{
    Errores.clear();
    const QString descripcion = GDescripcion.trimmed();
    // A blank description skips the duplicate check.
    if (!descripcion.isEmpty() && ExisteDescripcion(-1, descripcion)) {
        InsertarError(kTextoDescripcionRepetida);
        return;
    }
    // When the frame's values fit the row, the new row is written at once.
    if (DatosDeFrameEnFila(-1))
        GuardarCambios();
}

void TQorGRegistrosBasicos::ModificarRegistro(const QString &GDescripcion)
{
    Errores.clear();
    if (Registros->IsEmpty())
        return;
    const int id = Registros->FieldByName(kId).AsInteger();
    const QString descripcion = GDescripcion.trimmed();
    if (!descripcion.isEmpty() && ExisteDescripcion(id, descripcion)) {
        InsertarError(kTextoDescripcionRepetida);
        return;
    }
    // An id that is not above 0 is passed as 0.
    if (!DatosDeFrameEnFila(id > 0 ? id : 0))
        return;
    GuardarCambios();
    // After the save, the row is found again by its id.
    if (id > 0)
        Registros->Locate(kId, id);
}

bool TQorGRegistrosBasicos::EliminarRegistro(int GidRegistro)
{
    Errores.clear();
    Mensajes.clear();
    if (Registros->IsEmpty())
        return false;
    // An id of 0 (the overload without an argument) removes the current row without moving.
    if (GidRegistro > 0 && !Registros->Locate(kId, GidRegistro)) {
        Mensajes << QStringLiteral("No se ha encontrado el registro con id ") + QString::number(GidRegistro);
        return false;
    }
    const int id = Registros->FieldByName(kId).AsInteger();

    struct Referencia {
        T tipo;
        const char *tabla;
        const char *columna;
        const char *texto;
    };
    // Article states are referenced by articulos.ref_articulo_estado, the
    // column the article record writes.
    static const Referencia referencias[] = {
        {T::wvRBArticulosEstados, "articulos", "ref_articulo_estado", "No es posible eliminar un estado con artículos vinculados"},
        {T::wvRBArticulosCategorias, "categorias", "ref_categoria", "No es posible eliminar una categoria con subcategorias asignadas"},
        {T::wvRBArticulosCategorias, "articulos", "ref_categoria", "No es posible eliminar una categoria con artículos vinculados"},
        {T::wvRB_Almacenes, "articulos_stock", "ref_almacen", "No es posible eliminar un almacen con artículos vinculados"},
        {T::wvRB_Tallas, "articulos_stock", "ref_talla", "No es posible eliminar una talla con artículos vinculados"},
        {T::wvRB_Colores, "articulos_stock", "ref_color", "No es posible eliminar un color con artículos vinculados"},
        {T::wvRB_TPV_Cajas, "usuarios", "ref_tpv_caja", "No es posible eliminar una caja con usuarios vinculados"},
    };
    // The references are checked in the table's order and the first hit refuses. For categories,
    // subcategories are checked before articles.
    for (const Referencia &r : referencias) {
        if (r.tipo != TipoRegistro)
            continue;
        if (ExisteRegistroEnTabla(id, QString::fromLatin1(r.tabla), QString::fromLatin1(r.columna))) {
            Mensajes << QString::fromUtf8(r.texto);
            return false;
        }
    }

    // The row is marked "E", which the filter hides, and is then written. A refusal comes back as
    // false, with its reasons in Mensajes.
    MarcarRegistroTablaEnMemoriaComoEliminado(Registros, id);
    return GuardarCambios(false);
}

bool TQorGRegistrosBasicos::EliminarRegistro() { return EliminarRegistro(0); }

void TQorGRegistrosBasicos::MostrarRegistroEnFrame()
{
    Errores.clear();
    if (Registros->IsEmpty())
        return;
    CargarFrameConDatosDeTablaEnMemoria(Registros, Registros->FieldByName(kId).AsInteger());
}

void TQorGRegistrosBasicos::MarcarRegistro(int GidRegistro, const QString &GCampoAMarcar, bool GDesmarcarLosDemas)
{
    if (Registros->IsEmpty())
        return;
    {
        // The block's scope ends the guard before the save below.
        TQorControlesDesactivados congelados(Registros);
        if (GDesmarcarLosDemas) {
            // The loop visits only rows the filter shows, so erased rows keep their value.
            for (Registros->First(); !Registros->Eof(); Registros->Next()) {
                Registros->Edit();
                Registros->FieldByName(GCampoAMarcar).SetAsInteger(0);
                MarcarComoModificada(Registros);
                Registros->Post();
            }
        }
        if (Registros->Locate(kId, GidRegistro)) {
            Registros->Edit();
            Registros->FieldByName(GCampoAMarcar).SetAsInteger(1);
            MarcarComoModificada(Registros);
            Registros->Post();
        }
    }
    // When the others are unmarked, the same column is also cleared in the database for every row
    // except GidRegistro.
    if (GDesmarcarLosDemas)
        GuardarCambios(true, GCampoAMarcar, GidRegistro);
    else
        GuardarCambios();
    // The marked row becomes current again after the save, whatever the save did to the position.
    Registros->Locate(kId, GidRegistro);
}

void TQorGRegistrosBasicos::MarcarRegistroComoPredeterminado()
{
    Errores.clear();
    if (Registros->IsEmpty())
        return;
    const int id = Registros->FieldByName(kId).AsInteger();
    const TQorBookmark marca = Registros->GetBookmark();
    TQorControlesDesactivados congelados(Registros);
    try {
        for (Registros->First(); !Registros->Eof(); Registros->Next()) {
            Registros->Edit();
            Registros->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(0);
            // A row still to be inserted keeps "I"; every other visited row becomes "A", so it is
            // written again.
            if (Registros->FieldByName(kAccion).AsString() != QLatin1String("I"))
                Registros->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
            Registros->Post();
        }
        // The dialog returns to the row that was current; its state was already set by the loop.
        Registros->GotoBookmark(marca);
        Registros->Edit();
        Registros->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(1);
        Registros->Post();
        // The other rows' predeterminada is also set to 0 in the database, which covers rows
        // another station marked.
        GuardarCambios(true, QStringLiteral("predeterminada"), id);
        Registros->Locate(kId, id);
    } catch (const EQorExcepcion &error) {
        // An edit or insert left open by the exception is cancelled before the error is reported.
        if (EstaEditando(Registros))
            Registros->Cancel();
        InsertarError(error.Message());
    }
}

void TQorGRegistrosBasicos::ActualizarCampo(const QString &campo, const QVariant &valor)
{
    Errores.clear();
    // An empty table or a blank column name changes nothing and reports nothing.
    if (Registros->IsEmpty() || campo.trimmed().isEmpty())
        return;
    try {
        Registros->Edit();
        // The value is set through QVariant, so both overloads below share this path.
        Registros->FieldByName(campo).SetValue(valor);
        MarcarComoModificada(Registros);
        Registros->Post();
        GuardarCambios();
    } catch (const EQorExcepcion &error) {
        if (EstaEditando(Registros))
            Registros->Cancel();
        InsertarError(QStringLiteral("Se ha producido un error: ") + error.Message());
    }
}

void TQorGRegistrosBasicos::ActualizarCampoRegistro(const QString &GCampo, const QString &GValor)
{
    // Both overloads only forward to ActualizarCampo, which edits, posts and saves the current
    // row.
    ActualizarCampo(GCampo, GValor);
}

void TQorGRegistrosBasicos::ActualizarCampoRegistro(const QString &GCampo, int GValor) { ActualizarCampo(GCampo, GValor); }
