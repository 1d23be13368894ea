/*
 * Keeps one company: a row of empresas, its links in usuarios_empresas, and its logo file. The
 * constructor binds each stored column to a field typed from the schema and builds two in-memory
 * tables: the linked rows, whose BeforePost hook fills their defaults and user name, and the users
 * not linked yet. Loading reads the row, fills the controls, then loads the links and works out
 * the available users; linking, unlinking and marking a default only change the linked table, and
 * each link change reloads the available list. Saving reads the controls, reduces the type and
 * residence to one letter, and checks any chosen logo first; then one transaction writes the row,
 * clears other companies' defaults, writes the links and copies the logo last. RutaNuevoLogo
 * survives a failed save so it can be tried again.
 */
#include "QorGEmpresa.h"
#include "QorVinculosUsuariosEmpresas.h"

#include "QorCamposEsquema.h"
#include "QorExcepcion.h"
#include "QorImagenes.h"
#include "QorParametros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Column holding each linked row's action letter: BeforePost puts "I" in a blank one, an edit
// turns "C" into "A", and the save clears defaults elsewhere only for "I" and "A" rows.
const QString kAccion = QStringLiteral("calc_accion");


// A path gets a slash unless it is empty or already ends in one of either kind: "C:\Docs" becomes
// "C:\Docs/", while "" stays "", so RutaLogo then gives the relative "logos/Logo_5.jpg".
QString ConBarra(const QString &ruta)
{
    return ruta.isEmpty() || ruta.endsWith(QLatin1Char('/')) || ruta.endsWith(QLatin1Char('\\')) ? ruta
                                                                                                  : ruta + QLatin1Char('/');
}

} // namespace

// STabla must be set before DefinirCampos, which reads the schema of that table.
// InicializarValores comes last because it empties the two tables, which must exist by then.
TQorGEmpresa::TQorGEmpresa(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = QStringLiteral("empresas");
    DefinirCampos();
    // The two calc_ columns are not stored: CompletarUsuarioVinculado fills them on every post.
    vinculados_ = TablaDetalleVinculos(*this, QStringLiteral("usuarios_empresas"),
                               {"id", "ref_usuario", "ref_empresa", "predeterminada",
                                {"calc_predeterminada_orig", TQorTipoCampo::wvInteger},
                                {"calc_usuario", TQorTipoCampo::wvString, 200}});
    vinculados_->BeforePost = [this](TQorMemTable &tabla) { CompletarUsuarioVinculado(tabla); };
    disponibles_ = TablaDetalleVinculos(*this, QStringLiteral("usuarios"), {"id", "usuario"});
    // The public pointers see into tables owned by vinculados_ and disponibles_, so they stay
    // valid exactly as long as the record does.
    UsuariosVinculados = vinculados_.get();
    UsuariosDisponibles = disponibles_.get();
    InicializarValores();
}

TQorGEmpresa::~TQorGEmpresa() = default;

// With Documentos "/srv/docs" and company 7 this gives "/srv/docs/logos/Logo_7.jpg"; null
// parametros gives a path relative to the working folder.
QString TQorGEmpresa::RutaLogo(const TQorParametros *parametros, int idEmpresa)
{
    return ConBarra(parametros ? parametros->Rutas.Documentos : QString()) + QStringLiteral("logos/Logo_") +
           QString::number(idEmpresa) + QStringLiteral(".jpg");
}

QString TQorGEmpresa::RechazoLogo(const QString &ruta)
{
    const TQorComprobacionImagen comprobacion = ComprobarFicheroImagen(ruta);
    // Only a file that is too large gets the checker's own reason; every other refusal gets the
    // generic "not a valid image" message.
    if (comprobacion.Admitida())
        return QString();
    const QString fichero = QDir::toNativeSeparators(ruta);
    if (comprobacion.DemasiadoGrande())
        return QStringLiteral("La imagen del logotipo %1 no se puede usar. %2").arg(fichero, comprobacion.Motivo());
    return QStringLiteral("El fichero %1 no es una imagen válida para el logotipo").arg(fichero);
}

void TQorGEmpresa::DefinirCampos()
{
    DefinirCampoId();
    // The order of the pairs is the order of ListaCampos, after the id from DefinirCampoId.
    const std::pair<TQorCampo *, const char *> campos[] = {
        {&IInactivo, "inactivo"},
        {&SNombre, "nombre"},
        {&SNombreFiscal, "nombrefiscal"},
        {&SDireccion, "direccion"},
        {&SPoblacion, "poblacion"},
        {&SProvincia, "provincia"},
        {&SCP, "cp"},
        {&SEMail, "email"},
        {&SWeb, "web"},
        {&SDni, "dni"},
        {&STelefono, "telefono"},
        {&SObservaciones, "observaciones"},
        {&STipo, "tipo"},
        {&SResidencia, "residencia"},
        {&SPie_Servicios, "pie_servicios"},
        {&SPie_Partes, "pie_partes"},
        {&SPie_Presupuestos, "pie_presupuestos"},
        {&SPie_Albaranes, "pie_albaranes"},
        {&SPie_Facturas, "pie_facturas"},
        {&SRegistro_Mercantil, "registro_mercantil"},
        {&SFormato_Codigo_Servicios, "formato_codigo_servicios"},
        {&SFormato_Codigo_Partes, "formato_codigo_partes"},
        {&SFormato_Codigo_Presupuestos, "formato_codigo_presupuestos"},
        {&SFormato_Codigo_Albaranes, "formato_codigo_albaranes"},
        {&SFormato_Codigo_Facturas, "formato_codigo_facturas"},
        {&IDecimales_Cantidad, "decimales_cantidad"},
        {&IDecimales_Precio, "decimales_precio"},
        {&SIBAN_Pais, "iban_pais"},
        {&SIBAN_DC, "iban_dc"},
        {&SEntidad, "entidad"},
        {&SOficina, "oficina"},
        {&SDC, "dc"},
        {&ITiene_Logo, "tiene_logo"},
    };
    for (const auto &[campo, columna] : campos) {
        DefinirCampoDesdeEsquema(*campo, STabla, QString::fromLatin1(columna));
        campo->STabla = STabla;
        ListaCampos << campo;
    }
}

void TQorGEmpresa::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    // A fresh or reloaded record carries no pending logo, so a save cannot copy one chosen for the
    // company seen before.
    RutaNuevoLogo.clear();
    for (TQorMemTable *tabla : {UsuariosVinculados, UsuariosDisponibles})
        if (tabla)
            tabla->EmptyDataSet();
}

void TQorGEmpresa::CompletarUsuarioVinculado(TQorMemTable &tabla)
{
    // Runs before each post of a linked row. New rows get id 0, action "I" and default 0;
    // calc_predeterminada_orig keeps the default the row had the first time it was posted.
    if (tabla.FieldByName(QStringLiteral("id")).IsNull())
        tabla.FieldByName(QStringLiteral("id")).SetAsInteger(0);
    if (tabla.FieldByName(kAccion).AsString().trimmed().isEmpty())
        tabla.FieldByName(kAccion).SetAsString(QStringLiteral("I"));
    if (tabla.FieldByName(QStringLiteral("predeterminada")).IsNull())
        tabla.FieldByName(QStringLiteral("predeterminada")).SetAsInteger(0);
    if (tabla.FieldByName(QStringLiteral("calc_predeterminada_orig")).IsNull())
        tabla.FieldByName(QStringLiteral("calc_predeterminada_orig"))
            .SetAsInteger(tabla.FieldByName(QStringLiteral("predeterminada")).AsInteger());
    // Forced on every post, so it may hold 0 for a new company; the save puts the real id into the
    // whole column.
    tabla.FieldByName(QStringLiteral("ref_empresa")).SetAsInteger(IId.IValor);
    const int idUsuario = tabla.FieldByName(QStringLiteral("ref_usuario")).AsInteger();
    QString nombre;
    // A user id of 0 or less leaves the name empty; an id with no usuarios row shows "-REGISTRO
    // PERDIDO-".
    if (idUsuario > 0) {
        nombre = QueryCamposCalculados->EjecutaOpen(QStringLiteral(" SELECT usuario FROM usuarios WHERE id = :id "),
                                                    {{QStringLiteral("id"), idUsuario}})
                     ? QueryCamposCalculados->FieldByName(QStringLiteral("usuario")).AsString()
                     : QStringLiteral("-REGISTRO PERDIDO-");
        // Closed so the shared query is free for the next row's lookup.
        QueryCamposCalculados->Close();
    }
    tabla.FieldByName(QStringLiteral("calc_usuario")).SetAsString(nombre);
}

void TQorGEmpresa::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    // Empties the link tables and the pending logo before the read, so a failed load leaves no
    // links from the previous company.
    InicializarValores();
    IId.IValor = idRegistro;
    SConsulta = QStringLiteral(" SELECT * FROM empresas WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), idRegistro}};
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ninguna empresa"));
        VaciarCampos();
        return;
    }
    CargarDatosEnFormulario();
    // Links are loaded only once the row was found.
    CargarUsuarios();
}

void TQorGEmpresa::CargarUsuarios()
{
    CargarTablaEnMemoriaDesdeConsulta(
        UsuariosVinculados, QStringLiteral(" SELECT * FROM usuarios_empresas   WHERE ref_empresa = :id  ORDER BY id "),
        -1, {{QStringLiteral("id"), IId.IValor}});
    // The available list depends on the linked rows, so it is rebuilt after them.
    RecargarUsuariosDisponibles();
}

void TQorGEmpresa::RecargarUsuariosDisponibles()
{
    QVariantMap valores;
    // The fixed "WHERE 1 = 1" gives the condition built by CondicionSinVinculados a clause to
    // join. That condition leaves out the users in the linked table and fills valores with its
    // parameters.
    const QString sql = QStringLiteral(" SELECT id, usuario    FROM usuarios      WHERE 1 = 1       ") +
                        CondicionSinVinculados(UsuariosVinculados, QStringLiteral("ref_usuario"), QStringLiteral("u"), valores);
    CargarTablaEnMemoriaDesdeConsulta(UsuariosDisponibles, sql + QStringLiteral(" ORDER BY usuario "), -1, valores);
}

void TQorGEmpresa::InsertarUsuarioEmpresa(int idUsuario)
{
    // Ids of 0 or less and users already linked are ignored, so calling twice adds one row.
    if (idUsuario <= 0)
        return;
    if (EstaVinculado(UsuariosVinculados, QStringLiteral("ref_usuario"), idUsuario))
        return;
    // The post runs BeforePost, which gives the new row action "I", default 0 and the user's name.
    UsuariosVinculados->Append();
    UsuariosVinculados->FieldByName(QStringLiteral("ref_usuario")).SetAsInteger(idUsuario);
    UsuariosVinculados->Post();
    RecargarUsuariosDisponibles();
}

void TQorGEmpresa::EliminarUsuarioEmpresa()
{
    if (UsuariosVinculados->IsEmpty())
        return;
    // The current row is marked rather than removed, so the save can delete its stored row; the
    // user then shows up as available again.
    MarcarRegistroTablaEnMemoriaComoEliminado(UsuariosVinculados, 0);
    RecargarUsuariosDisponibles();
}

void TQorGEmpresa::EmpresaPredeterminadaParaUsuario(int idUsuario)
{
    if (UsuariosVinculados->IsEmpty())
        return;
    // An id above 0 moves to that user's row and does nothing when there is none; 0 or less uses
    // the current row.
    if (idUsuario > 0 && !UsuariosVinculados->Locate(QStringLiteral("ref_usuario"), idUsuario))
        return;
    // Already the default: no edit, so a stored row keeps action "C" and is not rewritten.
    if (UsuariosVinculados->FieldByName(QStringLiteral("predeterminada")).AsInteger() == 1)
        return;
    UsuariosVinculados->Edit();
    UsuariosVinculados->FieldByName(QStringLiteral("predeterminada")).SetAsInteger(1);
    if (UsuariosVinculados->FieldByName(kAccion).AsString() == QLatin1String("C"))
        UsuariosVinculados->FieldByName(kAccion).SetAsString(QStringLiteral("A"));
    UsuariosVinculados->Post();
}

bool TQorGEmpresa::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    Mensajes.clear();
    if (!LeerDatosDesdeFrame())
        return false;
    // The combos show "Fisica"/"Juridica" and "España"/"Comunitario"; the
    // table keeps their letter ("F", "J", "E", "C").
    for (TQorCampo *letra : {&STipo, &SResidencia})
        letra->SValor = letra->SValor.trimmed().left(1).toUpper();
    // A chosen path counts only while the logo flag is 1. With the flag at 0 the file is neither
    // checked nor copied, and a successful save still clears the path.
    const bool logoNuevo = ITiene_Logo.IValor == 1 && !RutaNuevoLogo.isEmpty();
    if (logoNuevo && !QFileInfo(RutaNuevoLogo).isFile()) {
        // The company would say it has a logo it never got.
        Mensajes << QStringLiteral("No se encuentra la imagen del logotipo: %1").arg(QDir::toNativeSeparators(RutaNuevoLogo));
        return false;
    }
    if (logoNuevo) {
        const QString rechazo = RechazoLogo(RutaNuevoLogo);
        if (!rechazo.isEmpty()) {
            Mensajes << rechazo;
            return false;
        }
    }
    // A step that returns false or throws takes back every database change made inside.
    const bool guardado = GuardarEnTransaccion([this, logoNuevo] {
        if (!GuardarCampos())
            return false;
        // A new company has its id only after GuardarCampos, so ref_empresa is set on every link
        // here.
        AsignarValorColumna(UsuariosVinculados, QStringLiteral("ref_empresa"), IId.IValor);
        {
            // A user made default here loses its default in every other company.
            TQorControlesDesactivados recorrido(UsuariosVinculados, TQorControlesDesactivados::ConservarFila);
            for (UsuariosVinculados->First(); !UsuariosVinculados->Eof(); UsuariosVinculados->Next()) {
                const QString accion = UsuariosVinculados->FieldByName(kAccion).AsString();
                if (UsuariosVinculados->FieldByName(QStringLiteral("predeterminada")).AsInteger() != 1 ||
                    (accion != QLatin1String("I") && accion != QLatin1String("A")))
                    continue;
                // Runs before the links are written: it also resets this company's stored row for
                // the user, which GuardarTablaEnMemoria then rewrites with 1. The other order
                // would undo the new default.
                QueryTempBase->EjecutarConsulta(
                    QStringLiteral(" UPDATE usuarios_empresas SET predeterminada = 0 WHERE ref_usuario = :ref_usuario "),
                    {{QStringLiteral("ref_usuario"), UsuariosVinculados->FieldByName(QStringLiteral("ref_usuario")).AsInteger()}});
            }
        }
        if (!GuardarTablaEnMemoria(UsuariosVinculados, QStringLiteral("usuarios_empresas"), true, QString()))
            return false;
        if (logoNuevo) {
            // Last step: a copy that fails takes the database's changes back with it.
            const QString destino = RutaLogo(ParamForm, IId.IValor);
            if (!QDir().mkpath(QFileInfo(destino).absolutePath()))
                throw EQorExcepcion(QStringLiteral("No se ha podido crear la carpeta de los logotipos: %1")
                                        .arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath())));
            // When the chosen picture already is the logo file, nothing is copied; removing the
            // destination would otherwise destroy the source.
            if (QFileInfo(RutaNuevoLogo).absoluteFilePath() != QFileInfo(destino).absoluteFilePath()) {
                // The old logo goes only once the new one is there in full.
                const QString copia = destino + QStringLiteral(".nuevo");
                // QFile::copy will not overwrite an existing file, so a leftover from an earlier
                // failed copy is removed first. QFile::rename likewise needs the old logo gone.
                QFile::remove(copia);
                if (!QFile::copy(RutaNuevoLogo, copia) || (QFile::exists(destino) && !QFile::remove(destino)) ||
                    !QFile::rename(copia, destino)) {
                    QFile::remove(copia);
                    throw EQorExcepcion(QStringLiteral("No se ha podido copiar el logotipo a %1")
                                            .arg(QDir::toNativeSeparators(destino)));
                }
            }
        }
        return true;
    });
    // Kept after a failure so the same picture can be saved again.
    if (guardado)
        RutaNuevoLogo.clear();
    return guardado;
}
