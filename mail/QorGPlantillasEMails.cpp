/*
 * Keeps one e-mail template as a row of emails_plantillas and a rich-text body file in
 * <documentos>/emails_plantillas/<id>/, which is read into and written from a lent document.
 * CargarRegistro loads the row and, when its file exists, the body. GuardarRegistro writes the
 * row, makes the folder, writes the body and writes the row again, all inside one
 * GuardarEnTransaccion call. ComprobarDatos validates the fields before a save and uses
 * ExistePlantillaDelMismoTipo to refuse a second new template for the same company and kind.
 */
#include "QorGPlantillasEMails.h"

#include "QorCuerpoCorreo.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace {
const QString kTabla = QStringLiteral("emails_plantillas");
}

// Maps a template kind to its label; any other number gives an empty text.
QString DescripcionTipoPlantilla(int tipo)
{
    switch (tipo) {
    case kPlantillaPresupuesto: return QStringLiteral("PRESUPUESTO");
    case kPlantillaAlbaran: return QStringLiteral("ALBARÁN");
    case kPlantillaFactura: return QStringLiteral("FACTURA");
    default: return QString();
    }
}

TQorGPlantillasEMails::TQorGPlantillasEMails(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = kTabla;
    DefinirCampos();
    InicializarValores();
}

void TQorGPlantillasEMails::DefinirCampos()
{
    using T = TQorTipoCampo;
    DefinirCampoId();
    const auto definir = [this](TQorCampo &campo, const char *columna, T tipo, int tamanyo, int defecto = 0) {
        campo.SCampo = QString::fromLatin1(columna);
        campo.STabla = kTabla;
        campo.TTipoCampo = tipo;
        campo.ITamanyo = tamanyo;
        campo.IValorDefault = defecto;
        campo.BGuardar = true;
        ListaCampos << &campo;
    };
    // The company, kind and account start at -1; ComprobarDatos rejects that value for the kind
    // and the account, which must be above 0.
    definir(IRef_Empresa, "ref_empresa", T::wvInteger, 0, -1);
    definir(ITipo_Plantilla, "tipo_plantilla", T::wvInteger, 0, -1);
    definir(IRef_Cuenta_Correo, "ref_cuenta_correo", T::wvInteger, 0, -1);
    definir(SSubCarpeta, "subcarpeta", T::wvString, 200);
    definir(SDescripcion, "descripcion", T::wvString, 200);
    definir(SAsunto, "asunto", T::wvString, 200);
    definir(SFichero_Texto, "fichero_texto", T::wvString, 200);
}

void TQorGPlantillasEMails::InicializarValores()
{
    TPSBaseRegistros::InicializarValores();
    IId.IValor = -1;
}

// Id 12 gives the documents folder followed by "emails_plantillas/12/"; without ParamForm the
// result is only that relative part.
QString TQorGPlantillasEMails::CarpetaPlantilla(int id) const
{
    const QString documentos = ParamForm ? CarpetaDesdeTextoGuardado(ParamForm->Rutas.Documentos) : QString();
    return documentos + QStringLiteral("emails_plantillas/") + QString::number(id) + QLatin1Char('/');
}

void TQorGPlantillasEMails::CargarRegistro(int GidRegistro)
{
    TPSBaseRegistros::CargarRegistro(GidRegistro);
    SConsulta = QStringLiteral(" SELECT * FROM emails_plantillas WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), GidRegistro}};
    SWhereUpdate.clear();
    if (RichEditor)
        RichEditor->clear();
    // An unknown id is reported, and the fields go back to a new template with id -1.
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ninguna plantilla"));
        InicializarValores();
        return;
    }
    CargarDatosEnFormulario();
    if (RichEditor && EsNombreFicheroSimple(SFichero_Texto.SValor)) {
        const QString ruta = CarpetaPlantilla(IId.IValor) + SFichero_Texto.SValor.trimmed();
        if (QFile::exists(ruta))
            CargarCuerpoRte(*RichEditor, ruta);
    }
}

bool TQorGPlantillasEMails::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    if (!LeerDatosDesdeFrame())
        return false;
    const QString documentos = ParamForm ? CarpetaDesdeTextoGuardado(ParamForm->Rutas.Documentos) : QString();
    // The first GuardarCampos gives the id that the folder and file names use, and the second
    // stores the SSubCarpeta and SFichero_Texto set in between. An empty documents folder fails on
    // the first level, before anything is made.
    return GuardarEnTransaccion([this, documentos] {
        if (!GuardarCampos())
            return false;
        const QString carpetaPlantillas = documentos + QStringLiteral("emails_plantillas/");
        const QString carpeta = CarpetaPlantilla(IId.IValor);
        for (const QString &nivel : {carpetaPlantillas, carpeta})
            if (documentos.isEmpty() || (!QDir(nivel).exists() && !QDir().mkpath(nivel))) {
                InsertarError(QStringLiteral("No se ha podido generar la ruta de adjuntos ") + nivel);
                return false;
            }
        // The stored folder keeps the program's own form of the path.
        SSubCarpeta.SValor = carpeta;
        SFichero_Texto.SValor = QStringLiteral("plantilla_mail_") + QString::number(IId.IValor) + QStringLiteral(".rte");
        if (RichEditor && !GuardarCuerpoRte(*RichEditor, carpeta + SFichero_Texto.SValor)) {
            InsertarError(QStringLiteral("No se ha podido guardar el texto de la plantilla en ") + carpeta +
                          SFichero_Texto.SValor);
            return false;
        }
        return GuardarCampos();
    });
}

int TQorGPlantillasEMails::ExistePlantillaDelMismoTipo(int GRef_Empresa, int GidTipo_Plantilla)
{
    if (GidTipo_Plantilla <= 0)
        return -1;
    // Returns the id of the first row the query gives, or -1 when there is none; an unset kind
    // returns -1 without running the query.
    if (QueryTempBase->EjecutaOpen(QStringLiteral(" SELECT id FROM emails_plantillas WHERE ref_empresa = :empresa "
                                                  "AND tipo_plantilla = :tipo "),
                                   {{QStringLiteral("empresa"), GRef_Empresa}, {QStringLiteral("tipo"), GidTipo_Plantilla}}))
        return QueryTempBase->FieldByName(QStringLiteral("id")).AsInteger();
    return -1;
}

TQorComprobacionPlantilla TQorGPlantillasEMails::ComprobarDatos(const std::function<bool(const QString &)> &preguntar)
{
    // Checks run in order and the first failure returns a message and the column to focus; an
    // empty result means every check passed. An empty subject is accepted only when preguntar is
    // given and returns true; otherwise the result has an empty message and the column asunto. The
    // duplicate check applies only to a template not yet stored.
    if (ITipo_Plantilla.IValor <= 0)
        return {QStringLiteral("Debe indicar un tipo de plantilla"), QStringLiteral("tipo_plantilla")};
    if (SDescripcion.SValor.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar una descripción"), QStringLiteral("descripcion")};
    if (IRef_Cuenta_Correo.IValor <= 0)
        return {QStringLiteral("Debe de seleccionar una cuenta de correo"), QStringLiteral("ref_cuenta_correo")};
    if (SAsunto.SValor.trimmed().isEmpty() &&
        !(preguntar && preguntar(QStringLiteral("No ha indicado ningún asunto\n¿Desea continuar?"))))
        return {QString(), QStringLiteral("asunto")};
    if (IId.IValor <= 0 && ExistePlantillaDelMismoTipo(IRef_Empresa.IValor, ITipo_Plantilla.IValor) > 0)
        return {QStringLiteral("Ya existe una plantilla para el tipo y la empresa indicadas"), QStringLiteral("tipo_plantilla")};
    return {};
}
