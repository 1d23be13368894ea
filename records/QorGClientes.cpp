#include "QorGClientes.h"

#include "QorCamposEsquema.h"
#include "QorExcepcion.h"

namespace {

// A stored column of `clientes`: type, size and default from the schema.
void Definir(TQorCampo &campo, const char *columna)
{
    DefinirCampoDesdeEsquema(campo, QStringLiteral("clientes"), QString::fromLatin1(columna));
    campo.STabla = QStringLiteral("clientes");
}

} // namespace

TQorGClientes::TQorGClientes(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = QStringLiteral("clientes");
    NombreRegistro = QStringLiteral("el cliente");
    DefinirCampos();
    InicializarValores();
}

void TQorGClientes::DefinirCampos()
{
    DefinirCampoId();

    const std::pair<TQorCampo *, const char *> campos[] = {
        {&IValidado, "validado"},   {&IRef_Tipo_Pago, "ref_tipo_pago"}, {&IRef_Tarifa, "ref_tarifa"},
        {&SNombre, "nombre"},       {&SNombre_Fiscal, "nombre_fiscal"}, {&SDireccion, "direccion"},
        {&SPoblacion, "poblacion"}, {&SProvincia, "provincia"},         {&SCP, "cp"},
        {&SEMail, "email"},         {&SWeb, "web"},                     {&SNIF, "nif"},
        {&STelefono1, "tel1"},      {&STelefono2, "tel2"},              {&STelefono3, "tel3"},
        {&SFax, "fax"},             {&SObservaciones, "observaciones"}, {&STipo, "tipo"},
        {&SResidencia, "residencia"}, {&SIBAN, "iban"}};
    for (const auto &[campo, columna] : campos) {
        Definir(*campo, columna);
        ListaCampos << campo;
    }
}

void TQorGClientes::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    IId.IValor = idRegistro;
    if (CargarCamposPorId(idRegistro)) {
        CargarDatosEnFormulario();
    } else {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ningun cliente"));
        VaciarCampos();
    }
}

bool TQorGClientes::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    Mensajes.clear();   // the refusals of this save
    const int tarifaAnterior = IRef_Tarifa.IValor;
    if (!LeerDatosDesdeFrame())
        return false;
    if (BConservarTarifa)
        IRef_Tarifa.IValor = tarifaAnterior;
    // A blank name is not refused here: imports and the till save what they
    // are given (trimmed, so blanks become empty); the edit page asks for a name.
    return GuardarEnTransaccion([this] {
        // A customer deleted by another station meanwhile makes GuardarCampos
        // fail with its reason in Errores; one changed by another station in
        // what was changed here too, with its refusal in Mensajes.
        const qsizetype rechazos = Mensajes.size();
        if (GuardarCampos())
            return true;
        if (Mensajes.size() == rechazos)
            InsertarError(QStringLiteral("No se ha podido guardar el cliente"));
        return false;
    });
}
