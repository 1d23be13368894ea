// Loading a document of TQorGMaestroDetalle: header, party data and detail
// tables, with the edit lock.

#include "QorGMaestroDetalle.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QScopeGuard>

namespace {

const QString kNoExiste = QStringLiteral("El identificador no corresponde con el de ningún registro");

bool EsTipo(TQorTipoMaestroDetalle tipo, std::initializer_list<int> tipos)
{
    for (int t : tipos)
        if (static_cast<int>(tipo) == t)
            return true;
    return false;
}

} // namespace

// ================================================================== load ====

void TQorGMaestroDetalle::CargarRegistro(int GidRegistro)
{
    TPSBaseRegistros::CargarRegistro(GidRegistro);
    OlvidarDocumentoAnterior();
    IId.IValor = GidRegistro;
    // The header row is read by its id alone; the SELECT takes every column of the kind's own
    // header table.
    SConsulta = QStringLiteral(" SELECT * FROM ") + STabla + QStringLiteral("  WHERE id = :id");
    ValoresConsulta = {{QStringLiteral("id"), GidRegistro}};
    SWhereUpdate.clear();   // the save's UPDATE already names the id

    // No row for the id: the error is recorded, the header fields and all four detail tables are
    // emptied, and the method returns before the edit lock is taken and before CargandoRegistro is
    // set.
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(kNoExiste);
        VaciarCampos();
        // The receipt concepts start over with an empty code, so no receipt concept follows a
        // previous document's code.
        conceptos_->Empezar(QString());
        for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas})
            tabla->EmptyDataSet();
        return;
    }

    // Whatever happens below, later edits are marked and totalled again.
    CargandoRegistro = true;
    // The guard runs on any exit from here, an exception included, so CargandoRegistro cannot stay
    // on and the totals step is left switched on again.
    const auto alTerminar = qScopeGuard([this] {
        CargandoRegistro = false;
        BRecalcularTotales = true;
    });

    // The code, state and date are kept as loaded, apart from the values the user will change.
    SCodigo_Original.SValor = SCodigo.SValor;
    conceptos_->Empezar(SCodigo.SValor);
    IEstado_Original.IValor = IEstado.IValor;
    DFecha_Original.DValor = DFecha.DValor;
    QString documentos = ParamForm->Rutas.Documentos;
    // A folder without a trailing slash gets one: "docs" and a subfolder " sub " give "docs/sub".
    // An empty documents folder leaves the trimmed subfolder alone.
    if (!documentos.isEmpty() && !documentos.endsWith(QLatin1Char('/')))
        documentos += QLatin1Char('/');
    SRutaJustificante.SValor = documentos + SSubCarpeta.SValor.trimmed();
    SJustificanteOrig.SValor = SJustificante.SValor;
    SRutaJustificanteOrig.SValor = SRutaJustificante.SValor;

    // The lock is taken only after a row was found. A document held on another station is still
    // filled in below.
    bloqueo_->Tomar(GidRegistro);
    AsignaDescripcionExportacion();
    CargarDatosCliente();
    CargarDatosEnFormulario();

    // The totals step is off while the lines are loaded. CalcularTotales then runs once, on its
    // own, for the whole header.
    BRecalcularTotales = false;
    CargarLineas();
    CalcularTotales();
    BRecalcularTotales = true;

    // Instalments, receipts and tables are loaded only for kinds that keep instalments and
    // receipts. Tables also need the kind's own Mesas flag, which CargarMesas checks.
    if (DatosTipoMaestroDetalle(TTipoMaestroDetalle).ProvisionesYRecibos) {
        CargarProvisiones();
        CargarRecibos();
        CargarMesas();
    }
}

void TQorGMaestroDetalle::CargarDetalle(TQorMemTable *tabla, const QString &consulta)
{
    // Every detail query binds :id to the header id set by CargarRegistro, so it must run after
    // that id is assigned.
    CargarTablaEnMemoriaDesdeConsulta(tabla, consulta, 0, {{QStringLiteral("id"), IId.IValor}});
}

void TQorGMaestroDetalle::CargarLineas()
{
    // Lines come in numero_linea order, with the id settling ties, so rows with equal numbers keep
    // a stable order.
    CargarDetalle(Lineas, QStringLiteral(" SELECT * FROM ") + STablaLineas +
                              QStringLiteral("  WHERE ref_cabecera = :id  ORDER BY numero_linea, id "));
}

void TQorGMaestroDetalle::CargarProvisiones()
{
    CargarDetalle(Provisiones, QStringLiteral(" SELECT * FROM ") + STabla +
                                   QStringLiteral("_provisiones  WHERE ref_cabecera = :id  ORDER BY fecha ASC, id ASC"));
}

void TQorGMaestroDetalle::CargarRecibos()
{
    CargarDetalle(Recibos, QStringLiteral(" SELECT * FROM ") + STablaRecibos +
                               QStringLiteral("  WHERE ref_cabecera = :id  ORDER BY id "));
    // Once the receipts are read, the collected amount is worked out from them and handed to the
    // form.
    CalcularImporteCobrado(true);
}

void TQorGMaestroDetalle::CargarMesas()
{
    if (!DatosTipoMaestroDetalle(TTipoMaestroDetalle).Mesas)
        return;
    CargarDetalle(Mesas, QStringLiteral(" SELECT * FROM ") + STabla +
                             QStringLiteral("_mesas  WHERE ref_cabecera = :id  ORDER BY mesa_descripcion ASC"));
}

void TQorGMaestroDetalle::CargarDatosCalculados()
{
    // Kind values 0, 1, 2, 3 and 5 read the customer, and 6, 7 and 8 read the supplier. Any other
    // kind reads neither.
    if (EsTipo(TTipoMaestroDetalle, {0, 1, 2, 3, 5}))
        CargarDatosCliente();
    else if (EsTipo(TTipoMaestroDetalle, {6, 7, 8}))
        CargarDatosProveedor();
}

void TQorGMaestroDetalle::CargarDatosCliente()
{
    // With no customer, or when the query fails, the party fields keep whatever they held before.
    if (IRef_Cliente.IValor <= 0)
        return;
    TQorQuery &q = *QueryCamposCalculados;
    if (!q.EjecutaOpen(QStringLiteral(" SELECT * FROM clientes WHERE id = :id"), {{QStringLiteral("id"), IRef_Cliente.IValor}}))
        return;
    const auto texto = [&q](const char *columna) { return q.FieldByName(QLatin1String(columna)).AsString(); };

    const QString fiscal = texto("nombre_fiscal");
    // A fiscal name that is blank or only spaces falls back to the plain name.
    SCliente_Nombre.SValor = fiscal.trimmed().isEmpty() ? texto("nombre") : fiscal;
    SCliente_NIF.SValor = texto("nif");
    SCliente_Direccion.SValor = texto("direccion");
    SCliente_CP.SValor = texto("cp");
    SCliente_Poblacion.SValor = texto("poblacion");
    SCliente_Provincia.SValor = texto("provincia");
    QString telefonos;
    // The phones are joined with " - " and empty ones are skipped: "1", "" and "3" give "1 - 3".
    for (const char *columna : {"tel1", "tel2", "tel3"}) {
        const QString tel = texto(columna);
        if (tel.isEmpty())
            continue;
        if (!telefonos.isEmpty())
            telefonos += QStringLiteral(" - ");
        telefonos += tel;
    }
    SCliente_Telefonos.SValor = telefonos;
    SCliente_Fax.SValor = texto("fax");
    SCliente_Mail.SValor = texto("email");

    // The customer's tariff, payment method and account are taken once per
    // change of customer: a choice made on the document afterwards stays.
    const int formaPago = q.FieldByName(QStringLiteral("ref_tipo_pago")).AsInteger();
    if (IRef_Cliente.IValor != IRef_Cliente_Original.IValor) {
        IRef_Tarifa.IValor = q.FieldByName(QStringLiteral("ref_tarifa")).AsInteger();
        IRef_Cliente_Original.IValor = IRef_Cliente.IValor;
        IRef_Forma_Pago.IValor = formaPago;
        SCliente_CC.SValor = texto("iban");
        GenerarProvisiones();
    } else if (IRef_Forma_Pago.IValor <= 0) {
        IRef_Forma_Pago.IValor = formaPago;
        GenerarProvisiones();
    }
}

void TQorGMaestroDetalle::CargarDatosProveedor()
{
    if (IRef_Proveedor.IValor <= 0)
        return;
    TQorQuery &q = *QueryCamposCalculados;
    if (!q.EjecutaOpen(QStringLiteral(" SELECT * FROM proveedores WHERE id = :id"),
                       {{QStringLiteral("id"), IRef_Proveedor.IValor}}))
        return;
    SProveedor_Nombre.SValor = q.FieldByName(QStringLiteral("nombre")).AsString();
    const int formaPago = q.FieldByName(QStringLiteral("ref_tipo_pago")).AsInteger();
    // This follows the customer rule, without a tariff or an account: the payment method is taken
    // again only on a change of supplier or when it is missing.
    if (IRef_Proveedor.IValor != IRef_Proveedor_Original.IValor) {
        IRef_Proveedor_Original.IValor = IRef_Proveedor.IValor;
        IRef_Forma_Pago.IValor = formaPago;
        GenerarProvisiones();
    } else if (IRef_Forma_Pago.IValor <= 0) {
        IRef_Forma_Pago.IValor = formaPago;
        GenerarProvisiones();
    }
}

void TQorGMaestroDetalle::AsignarDescripcionMesas()
{
    QStringList mesas;
    // Controls are switched off during the walk. The cursor is left on the first row, not on the
    // row it was on before.
    if (!Mesas->IsEmpty()) {
        Mesas->DisableControls();
        for (Mesas->First(); !Mesas->Eof(); Mesas->Next())
            mesas << Mesas->FieldByName(QStringLiteral("mesa_descripcion")).AsString();
        Mesas->First();
        Mesas->EnableControls();
    }
    SDescripcion_Mesas.SValor = mesas.join(QStringLiteral(" - "));
}

void TQorGMaestroDetalle::AsignaDescripcionExportacion()
{
    switch (IExportado.IValor) {
    case -1: SDescripcion_Exportado.SValor = QStringLiteral("No Exportable"); break;
    case 0: SDescripcion_Exportado.SValor = QStringLiteral("Pendiente"); break;
    case 1: SDescripcion_Exportado.SValor = QStringLiteral("Semiexportado"); break;
    case 2: SDescripcion_Exportado.SValor = QStringLiteral("Exportado"); break;
    default: break;
    }
}

