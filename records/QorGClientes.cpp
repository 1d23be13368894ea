#include "QorGClientes.h"

#include "QorExcepcion.h"

namespace {

void Definir(TQorCampo &campo, const char *columna, TQorTipoCampo tipo, int tamanyo = 0)
{
    campo.SCampo = QString::fromLatin1(columna);
    campo.STabla = QStringLiteral("clientes");
    campo.TTipoCampo = tipo;
    campo.ITamanyo = tamanyo;
    campo.BGuardar = true;
}

} // namespace

TQorGClientes::TQorGClientes(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : TPSBaseRegistros(owner, paramForm, frame)
{
    STabla = QStringLiteral("clientes");
    DefinirCampos();
    InicializarValores();
}

void TQorGClientes::DefinirCampos()
{
    using T = TQorTipoCampo;
    DefinirCampoId();

    Definir(IValidado, "validado", T::wvInteger);
    IValidado.IValorDefault = -1;
    Definir(IRef_Tipo_Pago, "ref_tipo_pago", T::wvInteger);
    IRef_Tipo_Pago.IValorDefault = -1;
    Definir(IRef_Tarifa, "ref_tarifa", T::wvInteger);
    IRef_Tarifa.IValorDefault = -1;
    Definir(SNombre, "nombre", T::wvString, 100);
    Definir(SNombre_Fiscal, "nombre_fiscal", T::wvString, 100);
    Definir(SDireccion, "direccion", T::wvString, 200);
    Definir(SPoblacion, "poblacion", T::wvString, 200);
    Definir(SProvincia, "provincia", T::wvString, 200);
    Definir(SCP, "cp", T::wvString, 5);
    Definir(SEMail, "email", T::wvString, 150);
    Definir(SWeb, "web", T::wvString, 150);
    Definir(SNIF, "nif", T::wvString, 20);
    Definir(STelefono1, "tel1", T::wvString, 20);
    Definir(STelefono2, "tel2", T::wvString, 20);
    Definir(STelefono3, "tel3", T::wvString, 20);
    Definir(SFax, "fax", T::wvString, 20);
    Definir(SObservaciones, "observaciones", T::wvLongText, 1000);
    Definir(STipo, "tipo", T::wvString, 1);
    Definir(SResidencia, "residencia", T::wvString, 1);
    Definir(SIBAN, "iban", T::wvString, kTamanyoIBAN);

    ListaCampos += TLista{&IValidado,  &IRef_Tipo_Pago, &IRef_Tarifa,    &SNombre,    &SNombre_Fiscal, &SDireccion,
                          &SPoblacion, &SProvincia,     &SCP,            &SEMail,     &SWeb,           &SNIF,
                          &STelefono1, &STelefono2,     &STelefono3,     &SFax,       &SObservaciones, &STipo,
                          &SResidencia, &SIBAN};
}

void TQorGClientes::CargarRegistro(int idRegistro)
{
    TPSBaseRegistros::CargarRegistro(idRegistro);
    IId.IValor = idRegistro;
    SConsulta = QStringLiteral(" SELECT * FROM ") + STabla + QStringLiteral(" WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), idRegistro}};
    SWhereUpdate.clear();   // the save's own condition is the id
    if (CargarCamposDesdeConsulta()) {
        CargarDatosEnFormulario();
    } else {
        InsertarError(QStringLiteral("El identificador no corresponde con el de ningun cliente"));
        VaciarCampos();
    }
}

bool TQorGClientes::GuardarRegistro()
{
    TPSBaseRegistros::GuardarRegistro();
    const int tarifaAnterior = IRef_Tarifa.IValor;
    try {
        ObtenerDatosDesdeFrame();
    } catch (const std::exception &error) {
        InsertarError(MensajeDeExcepcion(error));
        return false;
    }
    if (BConservarTarifa)
        IRef_Tarifa.IValor = tarifaAnterior;
    // A blank name is not refused here: imports and the till save what they
    // are given (trimmed, so blanks become empty); the edit page asks for a name.
    return GuardarEnTransaccion([this] {
        // A customer deleted by another station meanwhile makes GuardarCampos
        // fail with its reason in Errores.
        if (GuardarCampos())
            return true;
        InsertarError(QStringLiteral("No se ha podido guardar el cliente"));
        return false;
    });
}
