// Loading and saving a document of TQorGMaestroDetalle.
//
// The save is a list of small steps run in a fixed order. The checks and the
// totals come first and write nothing; then every write of the document
// (header, lines, instalments, receipts, tables, stock, origin marks, change
// log, cash rows) runs inside one database transaction, so a failure at any
// point leaves no trace. Lock rows live outside that transaction: they are
// taken before it begins and released after it ends.
//
// Numbering: a new document gets max(numero) + 1 of its company, series and
// year while no other station can number the same series:
//   - one writer per file (SQLite): the save's transaction holds the write
//     lock from its start, so the read of the maximum and the insert are
//     never interleaved with another station's; a unique index on the
//     numbers backs it up;
//   - a server (MySQL): a named lock of the server for the table, company,
//     series and year is taken before the maximum is read and released only
//     after the transaction ends, and the transaction reads committed rows,
//     so the next holder sees the number just stored.
// A failed save rolls its number back with everything else: no gap.

#include "QorGMaestroDetalle.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QScopeGuard>

namespace {

// Shown when the requested id finds no row in the header table.
const QString kNoExiste = QStringLiteral("El identificador no corresponde con el de ningún registro");
const QString kFechaAnterior =
    QStringLiteral("No es posible generar un nuevo registro con fecha anterior a la ultima existente en el año actual");
// Action label under which both the date change and the amount change go into the change log.
const QString kAccionModifica = QStringLiteral("modifica");

// How long a save waits for another station numbering the same series.
constexpr int kEsperaNumeracionSegundos = 30;

// Amounts are compared as their two-decimal text, so two doubles that print the same count as
// unchanged.
QString Fmt2(double valor) { return FormatearNumero(2, valor); }

// Compares the kind's integer value with each listed value; an empty list never matches.
bool EsTipo(TQorTipoMaestroDetalle tipo, std::initializer_list<int> tipos)
{
    for (int t : tipos)
        if (static_cast<int>(tipo) == t)
            return true;
    return false;
}

// Removes the erased rows of a memory table (after they were stored).
void QuitarFilasEliminadas(TQorMemTable *tabla)
{
    // The filter is lifted so that erased rows hidden by it are reached too, and the previous
    // filter state is put back at the end.
    const bool filtrada = tabla->Filtered();
    tabla->DisableControls();
    tabla->SetFiltered(false);
    tabla->First();
    // The walk only advances past rows it keeps; after a deletion it reads the row it is then
    // standing on.
    while (!tabla->Eof()) {
        if (tabla->FieldByName(QStringLiteral("calc_accion")).AsString() == QLatin1String("E"))
            tabla->Delete();
        else
            tabla->Next();
    }
    tabla->SetFiltered(filtrada);
    tabla->First();
    tabla->EnableControls();
}

// The values of the header descriptors, to put them back after a failed save.
struct CopiaCampo {
    QString S;
    int I = 0;
    double F = 0;
    QDate D;
    bool B = false;
    QDateTime DT;
};

// The copy follows the order of the list, and RestaurarCampos depends on matching by position.
QVector<CopiaCampo> CopiarCampos(const TLista &campos)
{
    QVector<CopiaCampo> copia;
    copia.reserve(campos.size());
    for (const TQorCampo *c : campos)
        copia.append({c->SValor, c->IValor, c->FValor, c->DValor, c->BValor, c->DTValor});
    return copia;
}

void RestaurarCampos(TLista &campos, const QVector<CopiaCampo> &copia)
{
    // Only the positions both sides have are restored, so fields added to the list after the copy
    // keep their current values.
    for (int i = 0; i < campos.size() && i < copia.size(); ++i) {
        TQorCampo *c = campos[i];
        const CopiaCampo &v = copia.at(i);
        c->SValor = v.S;
        c->IValor = v.I;
        c->FValor = v.F;
        c->DValor = v.D;
        c->BValor = v.B;
        c->DTValor = v.DT;
    }
}

} // namespace

// ================================================================== load ====

void TQorGMaestroDetalle::CargarRegistro(int GidRegistro)
{
    // The edit lock of the record loaded before is released before anything else; the new record's
    // lock is taken once its fields have been read.
    TPSBaseRegistros::CargarRegistro(GidRegistro);
    SoltarBloqueoEdicion();
    BloqueadoPorOtro = false;
    // Cash days noted for the previous record must not be recomputed for this one.
    diasCajaPendientes_.clear();
    IId.IValor = GidRegistro;
    SConsulta = QStringLiteral(" SELECT * FROM ") + STabla + QStringLiteral("  WHERE id = :id");
    ValoresConsulta = {{QStringLiteral("id"), GidRegistro}};
    SWhereUpdate.clear();   // the save's UPDATE already names the id

    // When no row is found the header fields and all four detail tables are emptied, so nothing of
    // the previous document remains, and the method returns before taking any lock.
    if (!CargarCamposDesdeConsulta()) {
        InsertarError(kNoExiste);
        VaciarCampos();
        for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas})
            tabla->EmptyDataSet();
        return;
    }

    // Whatever happens below, later edits are marked and totalled again.
    CargandoRegistro = true;
    // The guard runs on every way out, exceptions included.
    const auto alTerminar = qScopeGuard([this] {
        CargandoRegistro = false;
        BRecalcularTotales = true;
    });

    // These originals are the baseline that later saves compare against: the date change is logged
    // and the cash rows of both dates are recomputed from them.
    SCodigo_Original.SValor = SCodigo.SValor;
    IEstado_Original.IValor = IEstado.IValor;
    DFecha_Original.DValor = DFecha.DValor;
    // A slash is added only when it is missing, and an empty base stays empty: "docs" with
    // subfolder "sub" gives "docs/sub".
    QString documentos = ParamForm->Rutas.Documentos;
    if (!documentos.isEmpty() && !documentos.endsWith(QLatin1Char('/')))
        documentos += QLatin1Char('/');
    SRutaJustificante.SValor = documentos + SSubCarpeta.SValor.trimmed();
    SJustificanteOrig.SValor = SJustificante.SValor;
    SRutaJustificanteOrig.SValor = SRutaJustificante.SValor;

    // ComprobarBloqueoAlGuardar checks this lock again before a later save of an existing record.
    TomarBloqueoEdicion(GidRegistro);
    AsignaDescripcionExportacion();
    CargarDatosCliente();
    CargarDatosEnFormulario();

    // The lines are loaded with per-line recalculation off, then totalled once.
    BRecalcularTotales = false;
    CargarLineas();
    CalcularTotales();
    BRecalcularTotales = true;

    // Instalments, receipts and tables are loaded only for kinds flagged to have them; tables are
    // checked again inside CargarMesas.
    if (DatosTipoMaestroDetalle(TTipoMaestroDetalle).ProvisionesYRecibos) {
        CargarProvisiones();
        CargarRecibos();
        CargarMesas();
    }
}

void TQorGMaestroDetalle::CargarDetalle(TQorMemTable *tabla, const QString &consulta)
{
    CargarTablaEnMemoriaDesdeConsulta(tabla, consulta, 0, {{QStringLiteral("id"), IId.IValor}});
}

void TQorGMaestroDetalle::CargarLineas()
{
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
    // The collected amount is recomputed from the receipts just loaded.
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
    // Kinds are matched by their integer value: some use the customer's data, some the supplier's,
    // and the rest neither.
    if (EsTipo(TTipoMaestroDetalle, {0, 1, 2, 3, 5}))
        CargarDatosCliente();
    else if (EsTipo(TTipoMaestroDetalle, {6, 7, 8}))
        CargarDatosProveedor();
}

void TQorGMaestroDetalle::CargarDatosCliente()
{
    if (IRef_Cliente.IValor <= 0)
        return;
    TQorQuery &q = *QueryCamposCalculados;
    if (!q.EjecutaOpen(QStringLiteral(" SELECT * FROM clientes WHERE id = :id"), {{QStringLiteral("id"), IRef_Cliente.IValor}}))
        return;
    const auto texto = [&q](const char *columna) { return q.FieldByName(QLatin1String(columna)).AsString(); };

    const QString fiscal = texto("nombre_fiscal");
    // A blank fiscal name falls back to the plain name.
    SCliente_Nombre.SValor = fiscal.trimmed().isEmpty() ? texto("nombre") : fiscal;
    SCliente_NIF.SValor = texto("nif");
    SCliente_Direccion.SValor = texto("direccion");
    SCliente_CP.SValor = texto("cp");
    SCliente_Poblacion.SValor = texto("poblacion");
    SCliente_Provincia.SValor = texto("provincia");
    QString telefonos;
    // Empty numbers are skipped and the rest are joined with " - ": tel1 "111", tel2 "", tel3
    // "333" gives "111 - 333".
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
    // A change of supplier takes that supplier's payment method and rebuilds the instalments; no
    // tariff or account is taken here.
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
    // With no tables the description becomes empty.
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
    // Any other value leaves the previous description in place.
    switch (IExportado.IValor) {
    case -1: SDescripcion_Exportado.SValor = QStringLiteral("No Exportable"); break;
    case 0: SDescripcion_Exportado.SValor = QStringLiteral("Pendiente"); break;
    case 1: SDescripcion_Exportado.SValor = QStringLiteral("Semiexportado"); break;
    case 2: SDescripcion_Exportado.SValor = QStringLiteral("Exportado"); break;
    default: break;
    }
}

// ================================================================== save ====

bool TQorGMaestroDetalle::GuardarRegistro()
{
    Errores.clear();
    const int idEntrada = IId.IValor;
    const int estadoEntrada = IEstado.IValor;
    // The header values before this save, put back whenever the save fails, so a retry starts
    // again from them, including an empty code that it renumbers.
    const QVector<CopiaCampo> copia = CopiarCampos(ListaCampos);
    bool numeracionBloqueada = false;
    bool numeracionLiberada = false;
    int filaNumeracion = -1;
    bool correcto = false;

    try {
        TPSBaseRegistros::GuardarRegistro();
        TerminarLineaEnCurso();
        // Nothing has been written and no lock is held yet, so returning here needs no cleanup.
        if (!ComprobarFechaEnAnyo()) {
            InsertarError(kFechaAnterior);
            return false;
        }
        // Only new documents take the server's time.
        if (idEntrada <= 0)
            SHora.SValor = HoraATexto(false, ParamForm->GetFechaHoraServer().time());
        AsignarAnyoYMes();   // from the date that is saved
        // The closing user is set when the state changes to 5 and cleared to -1 on any other
        // change of state.
        if (IEstado.IValor != estadoEntrada)
            IRef_UsuarioCierre.IValor = IEstado.IValor == 5 ? ParamForm->idUsuario : -1;
        CalcularTotales();
        // Both checks run before any lock or transaction; on failure the year, month and totals
        // just computed are undone.
        if (!ComprobarImpuestosMezclados() || !ComprobarBloqueoAlGuardar(idEntrada)) {
            RestaurarCampos(ListaCampos, copia);
            return false;
        }

        // Only a new document takes the numbering lock row, for at most 15 seconds.
        if (idEntrada <= 0) {
            // The numbering lock between stations (15 seconds). The numbers'
            // correctness rests on the database (see the top of this file).
            bloqueos_->IRef_Empresa = IRef_Empresa.IValor;
            bloqueos_->AsignarTiempoMaximoDeBloqueo(15, 0, 0);
            numeracionBloqueada = bloqueos_->GenerarBloqueo(-1, false);
        }
        // Set only when the dialect has such a statement and no transaction is open yet, since it
        // must come before the transaction starts.
        const QString leerConfirmado = Conexion->Dialecto().SentenciaLeerConfirmado();
        if (!leerConfirmado.isEmpty() && !Conexion->InTransaction()) {
            // Each statement of the save sees what other stations committed
            // before it (the numbers above all).
            TQorQuery aislamiento(Conexion);
            aislamiento.EjecutarConsulta(leerConfirmado);
        }
        // Everything that writes runs inside this call, and correcto takes the result of the
        // lambda.
        correcto = GuardarEnTransaccion([&] {
            if (!GuardarEnBaseDeDatos(idEntrada))
                return false;
            // With a single writer, the lock row is removed inside the transaction so that its
            // removal is committed together with the document.
            if (numeracionBloqueada && Conexion->Dialecto().UnSoloEscritor()) {
                // With one writer per file the lock row goes with the commit
                // itself (the lock manager works on this connection inside
                // the transaction).
                filaNumeracion = bloqueos_->IdRegistroCola;
                bloqueos_->QuitarEstadoInsert();
                numeracionLiberada = true;
            }
            return true;
        });
    } catch (const std::exception &error) {
        // Any exception, including a refused cash row or a failed numbering reservation, becomes a
        // save error.
        InsertarError(MensajeDeExcepcion(error));
        correcto = false;
    }

    // After the transaction: the database's numbering lock, then the lock rows.
    if (!reservaNumeracion_.isEmpty()) {
        try {
            TQorQuery q(Conexion);
            q.EjecutaOpen(Conexion->Dialecto().SentenciaLiberarReserva(), {{QStringLiteral("clave"), reservaNumeracion_}});
        } catch (const std::exception &) {
            // Released anyway when the connection closes.
        }
        reservaNumeracion_.clear();
    }
    // The flags are put back even when the save failed midway with them turned off.
    BCalcularBeforePost = true;
    BRecalcularTotales = true;
    try {
        // The lock row's removal was undone by the rollback, so its id is put back and the row is
        // removed again below.
        if (numeracionLiberada && !correcto) {
            bloqueos_->IdRegistroCola = filaNumeracion;   // its deletion was rolled back
            numeracionLiberada = false;
        }
        // This covers the server case and the rolled-back single-writer case.
        if (numeracionBloqueada && !numeracionLiberada)
            bloqueos_->QuitarEstadoInsert();
        // The edit lock is released only after an existing document saved; a failed save keeps it
        // for another attempt.
        if (correcto && idEntrada > 0)
            SoltarBloqueoEdicion();
    } catch (const std::exception &) {
        // A lock row left behind is dropped when the object goes.
    }
    // The lock timeout is reset so that later locks do not inherit the 15 seconds.
    bloqueos_->DTiempoMaximoBloqueo = 0;

    if (correcto)
        ConsolidarValoresGuardados();
    else
        RestaurarCampos(ListaCampos, copia);
    return correcto;
}

bool TQorGMaestroDetalle::GuardarEnBaseDeDatos(int idEntrada)
{
    // Kept so that later steps of the save know whether the document is new.
    idEntradaGuardado_ = idEntrada;
    const bool movimiento = TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    // Warehouse descriptions are read only when a new movement is stored.
    if (movimiento && idEntrada <= 0) {
        SDescripcion_Almacen_Origen.SValor =
            ParamForm->ObtenerValorStringDeTabla(IRef_Almacen_Origen.IValor, QStringLiteral("almacenes"), QStringLiteral("descripcion"));
        SDescripcion_Almacen_Destino.SValor =
            ParamForm->ObtenerValorStringDeTabla(IRef_Almacen_Destino.IValor, QStringLiteral("almacenes"), QStringLiteral("descripcion"));
    }
    // The number and code must exist before the header row is written.
    AsignarNumeroYCodigo();
    // The header's warehouses are copied onto every line before the lines are stored.
    if (movimiento) {
        AsignarValorColumna(Lineas, QStringLiteral("ref_almacen"), IRef_Almacen_Origen.IValor);
        AsignarValorColumna(Lineas, QStringLiteral("ref_almacen_destino"), IRef_Almacen_Destino.IValor);
    }
    CalcularEstadoExportacion();
    CargarDatosCalculados();
    AsignarImportesDecimales();
    CalcularEstadoCobro();
    AsignarDescripcionMesas();
    // The date change is logged while the original date is still known; ConsolidarValoresGuardados
    // moves the original forward only after a commit.
    if (idEntrada > 0 && DFecha.DValor != DFecha_Original.DValor)
        AnotarCambioDeFecha();

    // A general message is added only when GuardarCampos left no error of its own.
    if (!GuardarCampos()) {
        if (Errores.isEmpty())
            InsertarError(QStringLiteral("No se ha podido guardar la cabecera del documento"));
        return false;
    }
    // Recalculation stays off while the lines and details are written and is turned back on before
    // the cash rows.
    BCalcularBeforePost = false;
    BRecalcularTotales = false;
    if (!GuardarLineas())
        return false;
    // The marks on the origin lines are updated only after this document's lines are stored.
    GenerarListaActualizacionLineasOrigen();
    ActualizarLineasOrigen();
    if (idEntrada <= 0)
        ActualizarFechasPeriodicas();
    MarcarTablaEnMemoriaComoGuardada(Lineas);
    // Receipts are stored before the cash rows are recomputed, since those rows sum the stored
    // receipts inside this same transaction.
    if (!GuardarDetallesDeCobro())
        return false;
    BCalcularBeforePost = true;
    BRecalcularTotales = true;
    AnotarCambioDeImportes();
    // A refused cash amount throws here, which GuardarRegistro turns into a failed save.
    RecalcularCajasDiarias();
    return true;
}

void TQorGMaestroDetalle::TerminarLineaEnCurso()
{
    const TQorEstadoMemTable estado = Lineas->State();
    // Only a line being edited or inserted is still open.
    if (estado != TQorEstadoMemTable::Edicion && estado != TQorEstadoMemTable::Insercion)
        return;
    // A line with a blank code and a blank description is dropped; any other open line is posted
    // so that the save includes it.
    const bool enBlanco = Lineas->FieldByName(QStringLiteral("codigo")).AsString().trimmed().isEmpty() &&
                          Lineas->FieldByName(QStringLiteral("descripcion")).AsString().trimmed().isEmpty();
    if (enBlanco)
        Lineas->Cancel();
    else
        Lineas->Post();
}

bool TQorGMaestroDetalle::ComprobarFechaEnAnyo()
{
    // Only kinds 0, 1 and 2 are checked, and only a document without an id but with a positive
    // number.
    if (!EsTipo(TTipoMaestroDetalle, {0, 1, 2}) || INumero.IValor <= 0 || IId.IValor > 0)
        return true;
    TQorQuery q(Conexion);
    // Reads the latest date of the document's year; when EjecutaOpen reports false the check
    // passes.
    if (!q.EjecutaOpen(QStringLiteral(" SELECT fecha FROM ") + STabla +
                           QStringLiteral("  WHERE anyo = :anyo  ORDER BY fecha DESC "),
                       {{QStringLiteral("anyo"), DFecha.DValor.year()}}))
        return true;
    // A date equal to the latest one is allowed.
    return DFecha.DValor >= q.FieldByName(QStringLiteral("fecha")).AsDate();
}

void TQorGMaestroDetalle::AsignarAnyoYMes()
{
    IAnyo.IValor = DFecha.DValor.year();
    IMes.IValor = DFecha.DValor.month();
}

bool TQorGMaestroDetalle::ComprobarImpuestosMezclados()
{
    if (!BRefImpuesto1Mezclados && !BRefImpuesto2Mezclados && !BRefImpuesto3Mezclados)
        return true;
    QString mensaje = QStringLiteral("Se ha producido un error al generar la factura: ") + QLatin1Char('\r') +
                      QStringLiteral("ha mezclado varios porcentajes de ") + ParamForm->Impuesto +
                      QStringLiteral(" de tipo:");
    if (BRefImpuesto1Mezclados)
        mensaje += QStringLiteral("\rSuper Reducido");
    if (BRefImpuesto2Mezclados)
        mensaje += QStringLiteral("\rReducido");
    if (BRefImpuesto3Mezclados)
        mensaje += QStringLiteral("\rGeneral");
    InsertarError(mensaje);
    return false;
}

bool TQorGMaestroDetalle::ComprobarBloqueoAlGuardar(int idEntrada)
{
    if (idEntrada <= 0)
        return true;
    if (BloqueadoPorOtro) {
        InsertarError(QStringLiteral("No es posible guardar el registro: se abrió mientras otro puesto lo modificaba. "
                                     "Vuelva a abrirlo para guardar sus cambios."));
        return false;
    }
    if (idBloqueoEdicion_ == idEntrada && bloqueos_->MantieneBloqueo())
        return true;
    idBloqueoEdicion_ = -1;
    if (TomarBloqueoEdicion(idEntrada))
        return true;
    InsertarError(QStringLiteral("No es posible guardar el registro: lo está modificando el usuario ") + UsuarioBloqueo() +
                  QStringLiteral(" en otro puesto"));
    return false;
}

QString TQorGMaestroDetalle::ComponerCodigo(const QString &formato, const QString &prefijo, int numero, int anyo)
{
    // The number is padded with '0' to as many places as the format has '#', and one to three 'A'
    // take that many trailing digits of the year, while four or more take the whole year.
    const int almohadillas = formato.count(QLatin1Char('#'));
    const int aes = formato.count(QLatin1Char('A'));
    const QString textoNumero = RellenarTexto(1, QString::number(numero), QLatin1Char('0'), almohadillas, false);
    const QString textoAnyo = QString::number(anyo);
    const QString anyoCorto = (aes >= 1 && aes <= 3) ? textoAnyo.right(aes) : textoAnyo;

    QString codigo = formato;
    if (almohadillas > 0)
        codigo.replace(QString(almohadillas, QLatin1Char('#')), textoNumero);
    if (aes > 0)
        codigo.replace(QString(aes, QLatin1Char('A')), anyoCorto);
    // Every 'S' of the format becomes the series prefix; this is done last, so letters of the
    // prefix are not replaced again.
    codigo.replace(QLatin1Char('S'), prefijo);
    return codigo;
}

bool TQorGMaestroDetalle::AsignarNumeroYCodigo()
{
    // Manual numbering stores -1 and keeps the code that was typed.
    if (INumeracion_Manual.IValor != 0) {
        INumero.IValor = -1;
        return true;
    }
    // An existing code is kept, so saving an existing document again never renumbers it.
    if (!SCodigo.SValor.trimmed().isEmpty())
        return true;

    QString formato = QStringLiteral("SAA######");
    QString prefijo;
    AsignarAnyoYMes();
    TQorQuery q(Conexion);

    // Only these kinds have a format column in the company's row.
    QString columna;
    // Only these kinds read a format from the company; the rest use the default one.
    if (TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDFacturaPeriodica)
        columna = QStringLiteral("formato_codigo_facturas");
    else if (EsTipo(TTipoMaestroDetalle, {0, 1, 2, 3}))
        columna = QStringLiteral("formato_codigo_") + STabla;
    if (!columna.isEmpty() &&
        q.EjecutaOpen(QStringLiteral(" SELECT ") + columna + QStringLiteral(" formato_codigo FROM empresas WHERE id = :id"),
                      {{QStringLiteral("id"), IRef_Empresa.IValor}})) {
        const QString propio = q.FieldByName(QStringLiteral("formato_codigo")).AsString().trimmed();
        if (!propio.isEmpty())
            formato = propio;
    }
    // The prefix is read only for a real series; without it 'S' becomes empty.
    if (IRef_Serie.IValor > 0 &&
        q.EjecutaOpen(QStringLiteral("SELECT prefijo_codigo FROM series WHERE id = :id"),
                      {{QStringLiteral("id"), IRef_Serie.IValor}}))
        prefijo = q.FieldByName(QStringLiteral("prefijo_codigo")).AsString().trimmed();

    // Without years, the maximum is taken across every year, and the reservation key uses "*" in
    // place of the year.
    const bool sinAnyos = ParamForm->GetParametro(QStringLiteral("facturacion_sin_anyos"));
    QString consulta = QStringLiteral(" SELECT max(numero) as numero FROM ") + STabla +
                       QStringLiteral("  WHERE ref_empresa = :empresa AND ref_serie = :serie");
    QVariantMap valores{{QStringLiteral("empresa"), IRef_Empresa.IValor}, {QStringLiteral("serie"), IRef_Serie.IValor}};
    if (!sinAnyos) {
        consulta += QStringLiteral(" AND anyo = :anyo");
        valores.insert(QStringLiteral("anyo"), IAnyo.IValor);
    }
    const QString reservar = Conexion->Dialecto().SentenciaReservar();
    // The reservation is taken once per save, before the maximum is read, and only on dialects
    // that offer it.
    if (!reservar.isEmpty() && reservaNumeracion_.isEmpty()) {
        const QString clave = QStringLiteral("%1:%2:%3:%4")
                                  .arg(STabla)
                                  .arg(IRef_Empresa.IValor)
                                  .arg(IRef_Serie.IValor)
                                  .arg(sinAnyos ? QStringLiteral("*") : QString::number(IAnyo.IValor));
        // Not getting the reservation within the wait throws, and GuardarRegistro reports it as a
        // failed save.
        if (!q.EjecutaOpen(reservar, {{QStringLiteral("clave"), clave}, {QStringLiteral("espera"), kEsperaNumeracionSegundos}}) ||
            q.FieldByName(QStringLiteral("obtenido")).AsInteger() != 1)
            throw EQorExcepcion(QStringLiteral("No se ha podido reservar el siguiente número de la serie: otro puesto "
                                               "está guardando un documento de la misma serie. Vuelva a intentarlo."));
        reservaNumeracion_ = clave;
    }
    // No row, a null maximum or a maximum of 0 or less starts the series at 1; otherwise the
    // maximum plus one.
    int numero = 1;
    if (q.EjecutaOpen(consulta, valores)) {
        const TQorValor maximo = q.FieldByName(QStringLiteral("numero"));
        if (!maximo.IsNull() && maximo.AsInteger() > 0)
            numero = maximo.AsInteger() + 1;
    }
    INumero.IValor = numero;
    SCodigo.SValor = ComponerCodigo(formato, prefijo, numero, DFecha.DValor.year());
    return true;
}

void TQorGMaestroDetalle::AnotarCambioDeFecha()
{
    ParamForm->InsertarLogDetallado(STabla, IId.IValor, kAccionModifica,
                                    QStringLiteral("Modifica Fecha de ") + FechaCortaATexto(DFecha_Original.DValor) +
                                        QStringLiteral(" a ") + FechaCortaATexto(DFecha.DValor),
                                    Conexion);
}

bool TQorGMaestroDetalle::GuardarLineas()
{
    // By now the header has its id, so the lines point to it even when the document is new.
    AsignarValorColumna(Lineas, QStringLiteral("ref_cabecera"), IId.IValor);
    // The lines are renumbered 1, 2, 3… in table order just before they are stored.
    RenumerarLineas();
    if (!GuardarTablaEnMemoria(Lineas, STablaLineas, false, QString()))
        return false;
    // Stock moves only after the lines are stored.
    ActualizarStockLineas();
    return true;
}

bool TQorGMaestroDetalle::GuardarDetallesDeCobro()
{
    const TQorDatosTipoMaestroDetalle &datos = DatosTipoMaestroDetalle(TTipoMaestroDetalle);
    if (!datos.ProvisionesYRecibos)
        return true;
    // Receipts go first, and a failure of either stops the save before the tables are written.
    if (!GuardarRecibos() || !GuardarProvisiones())
        return false;
    if (!datos.Mesas)
        return true;
    AsignarValorColumna(Mesas, QStringLiteral("ref_cabecera"), IId.IValor);
    return GuardarTablaEnMemoria(Mesas, STabla + QStringLiteral("_mesas"), true, QString());
}

bool TQorGMaestroDetalle::GuardarRecibos()
{
    AsignarValorColumna(Recibos, QStringLiteral("ref_cabecera"), IId.IValor);
    return GuardarTablaEnMemoria(Recibos, STablaRecibos, true, QString());
}

bool TQorGMaestroDetalle::GuardarProvisiones()
{
    AsignarValorColumna(Provisiones, QStringLiteral("ref_cabecera"), IId.IValor);
    return GuardarTablaEnMemoria(Provisiones, STabla + QStringLiteral("_provisiones"), true, QString());
}

bool TQorGMaestroDetalle::ImportesCambiados() const
{
    // Base, tax and net are compared at two decimals; cost is not part of this check.
    return Fmt2(FImporte_Bruto_Dec.FValor) != Fmt2(FImporte_Bruto_Dec_Orig.FValor) ||
           Fmt2(FImporte_Iva_Dec.FValor) != Fmt2(FImporte_Iva_Dec_Orig.FValor) ||
           Fmt2(FImporte_Neto_Dec.FValor) != Fmt2(FImporte_Neto_Dec_Orig.FValor);
}

void TQorGMaestroDetalle::AnotarCambioDeImportes()
{
    // The change of amounts is logged only for kinds 1, 2 and 3.
    if (!EsTipo(TTipoMaestroDetalle, {3, 1, 2}) || !ImportesCambiados())
        return;
    const QString descripcion =
        QStringLiteral("Importes Originales: Base:") + Fmt2(FImporte_Bruto_Dec_Orig.FValor) + QStringLiteral(" IVA:") +
        Fmt2(FImporte_Iva_Dec_Orig.FValor) + QStringLiteral(" Neto:") + Fmt2(FImporte_Neto_Dec_Orig.FValor) +
        QStringLiteral(" Coste:") + Fmt2(FImporte_Coste_Dec_Orig.FValor) + QStringLiteral(" Nuevos Importes:") +
        QStringLiteral(" Base:") + Fmt2(FImporte_Bruto_Dec.FValor) + QStringLiteral(" IVA:") + Fmt2(FImporte_Iva_Dec.FValor) +
        QStringLiteral(" Neto:") + Fmt2(FImporte_Neto_Dec.FValor) + QStringLiteral(" Coste:") + Fmt2(FImporte_Coste_Dec.FValor);
    ParamForm->InsertarLogDetallado(STabla, IId.IValor, kAccionModifica, descripcion, Conexion);
}

// After a successful save the stored state is the new starting point: a
// second save of the same object compares against it (no stock moved twice,
// no change logged twice), and erased rows, now gone from the database,
// leave the object.
void TQorGMaestroDetalle::ConsolidarValoresGuardados()
{
    diasCajaPendientes_.clear();
    FImporte_Bruto_Dec_Orig.FValor = FImporte_Bruto_Dec.FValor;
    FImporte_Iva_Dec_Orig.FValor = FImporte_Iva_Dec.FValor;
    FImporte_Neto_Dec_Orig.FValor = FImporte_Neto_Dec.FValor;
    FImporte_Coste_Dec_Orig.FValor = FImporte_Coste_Dec.FValor;
    FImporte_Cobrado_Dec_Orig.FValor = FImporte_Cobrado_Dec.FValor;
    DFecha_Original.DValor = DFecha.DValor;
    SCodigo_Original.SValor = SCodigo.SValor;
    IEstado_Original.IValor = IEstado.IValor;
    SJustificanteOrig.SValor = SJustificante.SValor;
    SRutaJustificanteOrig.SValor = SRutaJustificante.SValor;

    // Recalculation is off while the tables are walked, and the guard puts back whatever was set
    // before.
    const bool calcular = std::exchange(BCalcularBeforePost, false);
    const bool recalcular = std::exchange(BRecalcularTotales, false);
    const auto alTerminar = qScopeGuard([&] {
        BCalcularBeforePost = calcular;
        BRecalcularTotales = recalcular;
    });
    // Erased rows are gone from the database after the commit, so they leave the object too.
    for (TQorMemTable *tabla : {Lineas, Recibos, Provisiones, Mesas})
        QuitarFilasEliminadas(tabla);
    const auto adelantar = [](TQorMemTable *tabla, const char *original, const char *actual) {
        if (tabla->IsEmpty())
            return;
        tabla->DisableControls();
        for (tabla->First(); !tabla->Eof(); tabla->Next()) {
            tabla->Edit();
            tabla->FieldByName(QLatin1String(original)).SetValue(tabla->FieldByName(QLatin1String(actual)).Value());
            tabla->Post();
        }
        tabla->First();
        tabla->EnableControls();
    };
    // The current stock movement becomes the baseline, so a second save moves only the difference.
    adelantar(Lineas, "calc_movimiento_stock_dec_original", "movimiento_stock_dec");
    if (!Lineas->IsEmpty()) {
        TQorControlesDesactivados recorrido(Lineas);
        for (Lineas->First(); !Lineas->Eof(); Lineas->Next()) {
            Lineas->Edit();
            // The stock key of each line is stored as the new baseline for comparison.
            Lineas->FieldByName(QStringLiteral("calc_stock_original")).SetAsString(TQorCalculoMaestroDetalle::ClaveStockLinea(*Lineas));
            Lineas->Post();
        }
        Lineas->First();
    }
    adelantar(Lineas, "calc_cantidad_original", "cantidad");
    // The receipts' stored amounts become their originals, so the next save's cash recalculation
    // no longer sees them as changed.
    adelantar(Recibos, "calc_importe_dec_orig", "importe_dec");
}
