/*
 * Keeps a supplier as one row of table proveedores: every column is defined from the schema into a
 * field and listed in ListaCampos, loaded by id into the fields and the screen, and written inside
 * a transaction by GuardarRegistro. An adapter in the anonymous namespace lets the supplier import
 * save each incoming supplier through its own TQorGProveedores, copying the import's data into the
 * fields and handing back the joined Errores when the save is refused.
 */
#include "QorGProveedores.h"

#include "QorAltaProveedores.h"
#include "QorCamposEsquema.h"
#include "QorExcepcion.h"

namespace {

// The table name serves two purposes: it is the key for looking up each column's definition in the
// schema, and it becomes the STabla of every field.
const QString kTabla = QStringLiteral("proveedores");

// A stored column of `proveedores`: type, size and default from the schema.
void Definir(TQorCampo &campo, const char *columna)
{
    DefinirCampoDesdeEsquema(campo, kTabla, QString::fromLatin1(columna));
    campo.STabla = kTabla;
}

// Like the customers of the same import, a row is stored as it comes (a
// blank name too): only the edit page asks for a name.
class AltaProveedoresRegistro : public IQorAltaProveedores {
public:
    explicit AltaProveedoresRegistro(TQorParametros *parametros) : parametros_(parametros) {}

    bool GuardarProveedor(const TQorDatosProveedor &datos, QString &error) override
    {
        // Each imported supplier gets a record of its own with no owner and no screen, so only the
        // fields copied below differ from the values the constructor set.
        TQorGProveedores proveedor(nullptr, parametros_);
        proveedor.SNombre.SValor = datos.Nombre;
        proveedor.SNIF.SValor = datos.NIF;
        proveedor.SDireccion.SValor = datos.Direccion;
        proveedor.SCP.SValor = datos.CP;
        proveedor.SPoblacion.SValor = datos.Poblacion;
        proveedor.SProvincia.SValor = datos.Provincia;
        proveedor.STelefono1.SValor = datos.Telefono1;
        proveedor.STelefono2.SValor = datos.Telefono2;
        proveedor.SFax.SValor = datos.Fax;
        proveedor.SObservaciones.SValor = datos.Observaciones;
        if (proveedor.GuardarRegistro())
            return true;
        // The refusals are joined with "; ", so two messages "A" and "B" reach the import as "A;
        // B".
        error = proveedor.Errores.join(QStringLiteral("; ")).trimmed();
        return false;
    }

private:
    TQorParametros *parametros_;
};

} // namespace

TQorGProveedores::TQorGProveedores(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = kTabla;
    NombreRegistro = QStringLiteral("el proveedor");
    // DefinirCampos fills ListaCampos before InicializarValores runs.
    DefinirCampos();
    InicializarValores();
}

void TQorGProveedores::DefinirCampos()
{
    DefinirCampoId();
    // The pairs run in the table's column order, and the loop appends them in that order, so this
    // array fixes the order of ListaCampos after the id.
    const std::pair<TQorCampo *, const char *> campos[] = {
        {&SNombre, "nombre"},         {&SDireccion, "direccion"},         {&SPoblacion, "poblacion"},
        {&SProvincia, "provincia"},   {&SCP, "cp"},                       {&SEMail, "email"},
        {&SWeb, "web"},               {&SNIF, "nif"},                     {&STelefono1, "tel1"},
        {&STelefono2, "tel2"},        {&STelefono3, "tel3"},              {&SFax, "fax"},
        {&SObservaciones, "observaciones"}, {&STipo, "tipo"},             {&SResidencia, "residencia"},
        {&IRef_Tipo_Pago, "ref_tipo_pago"}, {&ITipo_Proveedor, "tipo_proveedor"}, {&SIBAN_Pais, "iban_pais"},
        {&SIBAN_DC, "iban_dc"},       {&SEntidad, "entidad"},             {&SOficina, "oficina"},
        {&SDC, "dc"},                 {&SCuenta, "cuenta"}};
    for (const auto &[campo, columna] : campos) {
        Definir(*campo, columna);
        ListaCampos << campo;
    }
}

void TQorGProveedores::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    // The requested id is set before the lookup; when no row matches, VaciarCampos runs afterwards
    // and the error line tells the caller the id was unknown.
    IId.IValor = idRegistro;
    if (CargarCamposPorId(idRegistro)) {
        CargarDatosEnFormulario();
    } else {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ningun proveedor"));
        VaciarCampos();
    }
}

bool TQorGProveedores::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    // Clearing here lets the count taken inside the transaction measure only this save's refusals.
    Mensajes.clear();   // the refusals of this save
    // When the screen's values cannot be read, no transaction is opened and nothing is written.
    if (!LeerDatosDesdeFrame())
        return false;
    return GuardarEnTransaccion([this] {
        // A refusal (another station changed what was changed here too) is
        // in Mensajes already.
        const qsizetype rechazos = Mensajes.size();
        if (GuardarCampos())
            return true;
        // The generic line is added only when GuardarCampos failed without saying why. For
        // example, with rechazos at 0 and Mensajes still empty, it is added; this way false never
        // comes back without a reason.
        if (Mensajes.size() == rechazos)
            InsertarError(QStringLiteral("No se ha podido guardar el proveedor"));
        return false;
    });
}

std::unique_ptr<IQorAltaProveedores> CrearAltaProveedoresRegistro(TQorParametros *parametros)
{
    // Each call builds a new adapter that only keeps the context pointer it is given.
    return std::make_unique<AltaProveedoresRegistro>(parametros);
}
