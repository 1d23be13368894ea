/*
 * Keeps one user: its usuarios row, the companies linked to it (usuarios_empresas) and the screens
 * it is denied (usuarios_permisos), the two lists held in in-memory detail tables. CargarRegistro
 * reads the row, deciphers the password into the clear field, then loads the linked companies, the
 * active companies not yet linked and the permissions. The linking methods change only the memory
 * tables and refresh the list of companies still available. GuardarRegistro enciphers the clear
 * password, refuses a cipher that does not fit or a name another user has, then writes the row and
 * both detail tables in one transaction. Detail rows carry a calc_accion state: "I" is inserted,
 * "E" is deleted, and a "C" row becomes "A" when it changes.
 */
#include "QorGUsuarios.h"
#include "QorVinculosUsuariosEmpresas.h"

#include "QorCamposEsquema.h"
#include "QorCifrado.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

namespace {

const QString kAccion = QStringLiteral("calc_accion");
const QString kEliminado = QStringLiteral("E");
// Put into calc_empresa when a linked company id matches no row of empresas.
const QString kRegistroPerdido = QStringLiteral("-REGISTRO PERDIDO-");

// Takes the column's definition from the schema. It then sets STabla to usuarios so that the field
// is written to that table.
void Definir(TQorCampo &campo, const char *columna)
{
    DefinirCampoDesdeEsquema(campo, QStringLiteral("usuarios"), QString::fromLatin1(columna));
    campo.STabla = QStringLiteral("usuarios");
}


// The rows shown now, in order: a pass that changes rows walks these marks.
QVector<TQorBookmark> Filas(TQorMemTable *tabla)
{
    // The marks are taken before any row is touched, so the pass visits exactly the rows present
    // at that moment. The cursor is left at Eof.
    QVector<TQorBookmark> marcas;
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        marcas << tabla->GetBookmark();
    return marcas;
}

// Blank cells of a posted row: id 0, state "I", and the integer columns given.
void CompletarFila(TQorMemTable &tabla, std::initializer_list<const char *> enteros)
{
    // A posted row with no id gets 0. A blank state becomes "I", so an appended row is stored as
    // an insertion. Null cells in the listed integer columns become 0.
    if (tabla.FieldByName(QStringLiteral("id")).IsNull())
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(0);
    if (tabla.FieldByName(kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    for (const char *columna : enteros)
        if (tabla.FieldByName(QString::fromLatin1(columna)).IsNull())
            tabla.FieldByName(QString::fromLatin1(columna)).SetAsInteger(0);
}

// A stored row that changes must be written again.
void MarcarModificada(TQorMemTable &tabla)
{
    // Only "C" changes. An "I" row is still inserted and an "E" row stays deleted.
    if (tabla.FieldByName(kAccion).AsString() == QLatin1String("C"))
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("A"));
}

} // namespace

TQorGUsuarios::TQorGUsuarios(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    // STabla must be set before DefinirCampos, because SCalc_Password copies it.
    STabla = QStringLiteral("usuarios");
    NombreRegistro = QStringLiteral("el usuario");
    DefinirCampos();
    DefinirTablas();
    // Runs after DefinirTablas, so the detail tables it empties already exist.
    InicializarValores();
}

TQorGUsuarios::~TQorGUsuarios() = default;

void TQorGUsuarios::DefinirCampos()
{
    DefinirCampoId();
    Definir(IInactivo, "inactivo");
    Definir(SUsuario, "usuario");
    Definir(SPassword, "password");
    // calc_password is built by hand rather than from the schema. It is sized to kTamanyoPassword
    // (50) and has BGuardar false, so it is never written.
    SCalc_Password.SCampo = QStringLiteral("calc_password");
    SCalc_Password.STabla = STabla;
    SCalc_Password.TTipoCampo = TQorTipoCampo::wvString;
    SCalc_Password.ITamanyo = kTamanyoPassword;
    SCalc_Password.BGuardar = false;
    CompletarNombresCampo(SCalc_Password);
    Definir(IRef_TPV_Caja, "ref_tpv_caja");
    ListaCampos << &IInactivo << &SUsuario << &SPassword << &SCalc_Password << &IRef_TPV_Caja;
}

void TQorGUsuarios::DefinirTablas()
{
    // Besides its stored columns, the companies detail carries calc_empresa, a 200-character text
    // that receives the company's name.
    empresasUsuario_ = TablaDetalleVinculos(*this, QStringLiteral("usuarios_empresas"),
                                    {"id", "ref_usuario", "ref_empresa", "predeterminada",
                                     {"calc_empresa", TQorTipoCampo::wvString, 200}});
    empresasUsuario_->BeforePost = [this](TQorMemTable &tabla) { CompletarEmpresaUsuario(tabla); };
    permisosUsuario_ = TablaDetalleVinculos(*this, QStringLiteral("usuarios_permisos"),
                                    {"id", "ref_usuario", "ref_empresa", "permiso"});
    // Permission rows only get the blank defaults: id 0 and state "I".
    permisosUsuario_->BeforePost = [](TQorMemTable &tabla) { CompletarFila(tabla, {}); };
    empresasDisponibles_ = TablaDetalleVinculos(*this, QStringLiteral("empresas"), {"id", "nombre"});
    // The unique_ptrs own the three tables; the public pointers only mirror them.
    EmpresasUsuario = empresasUsuario_.get();
    PermisosUsuario = permisosUsuario_.get();
    EmpresasDisponibles = empresasDisponibles_.get();
}

void TQorGUsuarios::CompletarEmpresaUsuario(TQorMemTable &tabla)
{
    CompletarFila(tabla, {"predeterminada"});
    // Every post stamps the current user's id on the linked row.
    tabla.FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(IId.IValor);
    const int idEmpresa = tabla.FieldByName(QStringLiteral("ref_empresa")).AsInteger();
    QString nombre;
    // An id of 0 or below leaves the name empty. Example: ref_empresa 7 with no empresas row 7
    // gives "-REGISTRO PERDIDO-".
    if (idEmpresa > 0) {
        nombre = QueryCamposCalculados->EjecutaOpen(QStringLiteral(" SELECT nombre FROM empresas WHERE id = :id "),
                                                    {{QStringLiteral("id"), idEmpresa}})
                     ? QueryCamposCalculados->FieldByName(QStringLiteral("nombre")).AsString()
                     : kRegistroPerdido;
        QueryCamposCalculados->Close();
    }
    tabla.FieldByName(QStringLiteral("calc_empresa")).SetAsString(nombre);
}

void TQorGUsuarios::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    // The base values are reset first, then every detail table that exists is emptied.
    for (TQorMemTable *tabla : {EmpresasUsuario, PermisosUsuario, EmpresasDisponibles})
        if (tabla)
            tabla->EmptyDataSet();
}

void TQorGUsuarios::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    // Empties the detail tables, so nothing of a previously loaded user remains.
    InicializarValores();
    IId.IValor = idRegistro;
    SConsulta = QStringLiteral(" SELECT * FROM usuarios WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), idRegistro}};
    // On a missing row the method returns before the detail queries run, so all three tables stay
    // empty.
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ningun usuario"));
        VaciarCampos();
        return;
    }
    // An empty stored password gives an empty clear text and is not deciphered.
    SCalc_Password.SValor = SPassword.SValor.trimmed().isEmpty()
                                ? QString()
                                : DescifrarTexto(SPassword.SValor, ParamForm->ClaveCifradoPasswords());
    CargarDatosEnFormulario();
    const QVariantMap usuario{{QStringLiteral("id"), idRegistro}};
    CargarTablaEnMemoriaDesdeConsulta(
        EmpresasUsuario, QStringLiteral(" SELECT * FROM usuarios_empresas   WHERE ref_usuario = :id  ORDER BY id "), -1,
        usuario);
    // Must follow the EmpresasUsuario load, because its condition excludes the companies just
    // linked.
    CargarEmpresasDisponibles();
    CargarTablaEnMemoriaDesdeConsulta(
        PermisosUsuario, QStringLiteral(" SELECT * FROM usuarios_permisos   WHERE ref_usuario = :id  ORDER BY id "), -1,
        usuario);
}

void TQorGUsuarios::CargarEmpresasDisponibles()
{
    QVariantMap valores;
    // CondicionSinVinculados appends a condition that excludes the ref_empresa values of
    // EmpresasUsuario, and fills `valores` with the values that condition binds.
    const QString sql = QStringLiteral("SELECT id, nombre     FROM empresas      WHERE inactivo = 0 ") +
                        CondicionSinVinculados(EmpresasUsuario, QStringLiteral("ref_empresa"), QStringLiteral("e"), valores);
    CargarTablaEnMemoriaDesdeConsulta(EmpresasDisponibles, sql + QStringLiteral(" ORDER BY nombre "), -1, valores);
}

void TQorGUsuarios::InsertarEmpresaUsuario(int idEmpresa)
{
    // An id of 0 or below, or a company already linked, is ignored without a message.
    if (idEmpresa <= 0)
        return;
    if (EstaVinculado(EmpresasUsuario, QStringLiteral("ref_empresa"), idEmpresa))
        return;
    // Only a link added to an empty table becomes the default (predeterminada 1).
    const bool primera = EmpresasUsuario->IsEmpty();
    EmpresasUsuario->Append();
    EmpresasUsuario->FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(IId.IValor);
    EmpresasUsuario->FieldByName(QStringLiteral("ref_empresa")).SetAsInteger(idEmpresa);
    EmpresasUsuario->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(primera ? 1 : 0);
    EmpresasUsuario->Post();
    // Refreshed so that the company leaves the available list.
    CargarEmpresasDisponibles();
}

void TQorGUsuarios::EliminarEmpresaUsuario()
{
    if (EmpresasUsuario->IsEmpty())
        return;
    // Marks the current linked row as deleted. The refresh then offers that company again.
    MarcarRegistroTablaEnMemoriaComoEliminado(EmpresasUsuario, 0);
    CargarEmpresasDisponibles();
}

void TQorGUsuarios::MarcarEmpresaComoPredeterminada()
{
    // Nothing is done on an empty table, or when the current row is already the default.
    if (EmpresasUsuario->IsEmpty() || EmpresasUsuario->FieldByName(QStringLiteral("predeterminada")).AsInteger() == 1)
        return;
    const TQorBookmark actual = EmpresasUsuario->GetBookmark();
    {
        // Example: rows A (default) and B (current). The pass sets both to 0, and stored rows turn
        // to "A" so the change is written. Then B alone is set back to 1.
        TQorControlesDesactivados recorrido(EmpresasUsuario, TQorControlesDesactivados::ConservarFila);
        for (const TQorBookmark &marca : Filas(EmpresasUsuario)) {
            EmpresasUsuario->GotoBookmark(marca);
            EmpresasUsuario->Edit();
            EmpresasUsuario->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(0);
            MarcarModificada(*EmpresasUsuario);
            EmpresasUsuario->Post();
        }
    }
    // The guard's scope has already ended here, so the final edit of the kept row is made with the
    // controls active again.
    EmpresasUsuario->GotoBookmark(actual);
    EmpresasUsuario->Edit();
    EmpresasUsuario->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(1);
    MarcarModificada(*EmpresasUsuario);
    EmpresasUsuario->Post();
}

bool TQorGUsuarios::PermisoDenegado(const QString &nombrePantalla)
{
    TQorControlesDesactivados recorrido(PermisosUsuario, TQorControlesDesactivados::ConservarFila);
    // The comparison is exact and case-sensitive. An empty table gives false, meaning the screen
    // is allowed.
    for (PermisosUsuario->First(); !PermisosUsuario->Eof(); PermisosUsuario->Next())
        if (PermisosUsuario->FieldByName(QStringLiteral("permiso")).AsString() == nombrePantalla)
            return true;
    return false;
}

void TQorGUsuarios::ObtenerPermisos(const QStringList &denegadas)
{
    {
        TQorControlesDesactivados recorrido(PermisosUsuario);
        // The loop ends only because a row marked as deleted no longer counts as a shown row.
        while (!PermisosUsuario->IsEmpty()) {
            PermisosUsuario->First();
            MarcarRegistroTablaEnMemoriaComoEliminado(PermisosUsuario, 0);
        }
    }
    for (const QString &nombre : denegadas) {
        PermisosUsuario->Append();
        // Each new row takes IIdEmpresaPermisos (-1 unless set). A name repeated in `denegadas`
        // gives repeated rows.
        PermisosUsuario->FieldByName(QStringLiteral("ref_empresa")).SetAsInteger(IIdEmpresaPermisos);
        PermisosUsuario->FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(IId.IValor);
        PermisosUsuario->FieldByName(QStringLiteral("permiso")).SetAsString(nombre);
        PermisosUsuario->FieldByName(kAccion).SetAsString(QStringLiteral("I"));
        PermisosUsuario->Post();
    }
}

bool TQorGUsuarios::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    // Cleared after the base call, so only this save's refusals are reported.
    Mensajes.clear();
    try {
        ObtenerDatosDesdeFrame();
        // The login compares the enciphered typed password with the column:
        // a cut cipher text would never match again.
        const QString clara = SCalc_Password.SValor;
        SPassword.SValor = clara.trimmed().isEmpty() ? QString() : CifrarTexto(clara, ParamForm->ClaveCifradoPasswords());
        // Example: a long clear password can encipher to more than 50 characters. It is refused
        // here, and nothing is written.
        if (SPassword.SValor.size() > kTamanyoPassword) {
            Mensajes << QStringLiteral("El password es demasiado largo: cifrado no cabe en %1 caracteres; "
                                       "utilice uno más corto")
                            .arg(kTamanyoPassword);
            return false;
        }
        // The login picks a user by name: two users of one name would make it pick either.
        const QString nombre = SUsuario.SValor.trimmed();
        // The name is trimmed and compared case-insensitively. The user's own id is excluded, so
        // saving a user under its current name passes.
        if (QueryTempBase->EjecutaOpen(
                QStringLiteral(" SELECT id FROM usuarios WHERE lower(usuario) = lower(:usuario) AND id <> :id "),
                {{QStringLiteral("usuario"), nombre}, {QStringLiteral("id"), IId.IValor}})) {
            QueryTempBase->Close();
            Mensajes << QStringLiteral("Ya existe un usuario con ese nombre: %1").arg(nombre);
            return false;
        }
        QueryTempBase->Close();
    } catch (const std::exception &error) {
        // Exceptions from reading the controls or from the query go to Errores. The save then
        // reports false without touching the database.
        InsertarError(MensajeDeExcepcion(error));
        return false;
    }
    return GuardarEnTransaccion([this] {
        if (!GuardarCampos())
            return false;
        // The row is written first, so a new user has its id before that id is stamped on every
        // linked row.
        AsignarValorColumna(EmpresasUsuario, QStringLiteral("ref_usuario"), IId.IValor);
        // With exactly one linked company, that company is forced to be the default.
        if (EmpresasUsuario->RecordCount() == 1) {
            // Reaches the database only when the row is written (new or changed).
            TQorEventosDesactivados sinEventos(EmpresasUsuario);
            EmpresasUsuario->First();
            EmpresasUsuario->Edit();
            EmpresasUsuario->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(1);
            EmpresasUsuario->Post();
        }
        if (!GuardarTablaEnMemoria(EmpresasUsuario, QStringLiteral("usuarios_empresas"), true, QString()))
            return false;
        AsignarValorColumna(PermisosUsuario, QStringLiteral("ref_usuario"), IId.IValor);
        // Permissions are written last, in the same transaction. Any step that gives false ends
        // the whole save with false.
        return GuardarTablaEnMemoria(PermisosUsuario, QStringLiteral("usuarios_permisos"), true, QString());
    });
}
