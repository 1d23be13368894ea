// Saving a document (TQorGuardadoMaestroDetalle).
//
// The save is a list of small steps run in a fixed order. The checks and the
// totals come first and write nothing; then every write of the document
// (header, lines, instalments, receipts, tables, stock, origin marks, change
// log, cash rows) runs inside one database transaction, so a failure at any
// point leaves no trace.
//
// Numbering: a new document gets max(numero) + 1 of its company, series and
// year while no other station can number the same series. The number is
// taken as late as the stored rows allow: the header is written first
// without it (number 0, no code: outside the unique index of the numbers),
// then the lines, receipts, tables and stock, and only then is the series
// held, its maximum read and the header given its number and code, right
// before the day's cash row and the COMMIT. Stations saving one series thus
// wait for each other's last steps only, and other series never.
//   - one writer per file (SQLite): the save's transaction holds the write
//     lock from its start (BEGIN IMMEDIATE), so the read of the maximum and
//     the number's write are never interleaved with another station's; a
//     unique index on the numbers backs it up;
//   - a server (MySQL): a named lock of the server for the table, company,
//     series and year is taken inside the transaction before the maximum is
//     read and released right after the transaction ends, and the
//     transaction reads committed rows, so the next holder sees the number
//     just stored. Waiters queue in the server and go on the moment it is
//     released; a station that dies holding it loses it with its session.
// A failed save rolls its number back with everything else: no gap.
//
// Lock order: every row is locked in the one order every writer keeps
// (core/database/QorOrdenBloqueos.h). The documents the lines came from are
// held before the transaction begins (their edit locks, waited for while a
// station has one open: TQorBloqueosOrigenes) and their header rows are the
// first the transaction locks; then the document's own rows, the articles
// and their stock rows, the series and the day's cash row.

#include "QorGuardadoMaestroDetalle.h"

#include "QorBaseRegistros.h"
#include "QorBloqueoEdicion.h"
#include "QorBloqueosOrigenes.h"
#include "QorCalculoMaestroDetalle.h"
#include "QorClasesBase.h"
#include "QorCobrosDocumento.h"
#include "QorConceptosRecibos.h"
#include "QorConnection.h"
#include "QorDatosMaestroDetalle.h"
#include "QorExcepcion.h"
#include "QorImportesEnColumnas.h"
#include "QorLineasEnBlanco.h"
#include "QorParametros.h"
#include "QorPasosDocumento.h"
#include "QorPlazoEspera.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"
#include "QorRutinasNegocio.h"

#include <QScopeGuard>

namespace {

const QString kFechaAnterior =
    QStringLiteral("No es posible generar un nuevo registro con fecha anterior a la ultima existente en el año actual");
const QString kAccionModifica = QStringLiteral("modifica");
const QString kFormatoPredeterminado = QStringLiteral("SAA######");

// How long a save waits for another station numbering the same series: at
// most what is left of the save's deadline (QorPlazoEspera.h), in whole
// seconds rounded up, as a server's lock wait.
constexpr int kEsperaNumeracionSegundos = 30;
int EsperaNumeracionSegundos()
{
    return int((TQorPlazoEspera::Acotar(kEsperaNumeracionSegundos * 1000) + 999) / 1000);
}

QString Fmt2(double valor) { return FormatearNumero(2, valor); }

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
    const bool filtrada = tabla->Filtered();
    tabla->DisableControls();
    tabla->SetFiltered(false);
    tabla->First();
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

} // namespace

// ================================================================== save ====

TQorGuardadoMaestroDetalle::TQorGuardadoMaestroDetalle(TPSBaseRegistros &registro, TQorDatosMaestroDetalle &datos,
                                                       IQorPasosGuardado &pasos, TQorCalculoMaestroDetalle &calculo,
                                                       TQorBloqueoEdicion &bloqueo, TQorConceptosRecibos &conceptos,
                                                       TQorEstadoGuardado &estado)
    : Registro(registro), D(datos), Pasos(pasos), Calculo(calculo), Bloqueo(bloqueo), Conceptos(conceptos), Estado(estado)
{
}

TQorGuardadoMaestroDetalle::~TQorGuardadoMaestroDetalle() = default;

bool TQorGuardadoMaestroDetalle::SinAnyos()
{
    if (!sinAnyos_)
        sinAnyos_ = Registro.ParamForm->GetParametro(QStringLiteral("facturacion_sin_anyos"));
    return *sinAnyos_;
}


bool TQorGuardadoMaestroDetalle::Guardar()
{
    // A run the database undid for crossing locks with another station is
    // run again whole: a failed run leaves the document as it found it (its
    // header fields, its rows' ids and states), and the change's token
    // keeps a run that did commit from storing it twice.
    origenOcupado_ = false;
    return EjecutarConReintentos(Registro.Conexion, [this] { return GuardarUnaVez(); });
}

bool TQorGuardadoMaestroDetalle::GuardarUnaVez()
{
    Registro.Errores.clear();
    Registro.Mensajes.clear();   // from here on, the notices of this save
    Estado.lineasNuevasSinAlmacen.clear();
    Estado.lineasGuardadasSinAlmacen.clear();
    Estado.importeFueraDeColumna = false;
    fallo_ = false;
    numeroRepetido_ = false;
    recibosNumerados_.clear();
    const int idEntrada = Registro.IId.IValor;
    const int estadoEntrada = D.IEstado.IValor;
    const TQorValoresCampos copia(Registro.ListaCampos);
    bool correcto = false;
    sinAnyos_.reset();

    // The document as the user left it, before this save's own steps touch
    // it: what a change found stored later is compared with.
    Registro.TomarHuellaCambio();
    if (Registro.Cambio.Pendiente()) {
        // An earlier attempt lost the reply to its COMMIT: if it was stored,
        // this save must not store the same change again (nor could it).
        switch (Registro.ResolverCambioPendiente()) {
        case TPSBaseRegistros::TCambioPendiente::Guardado:
            try {
                Bloqueo.Soltar();   // stored and read again: as after a save
            } catch (const std::exception &) {
                // A lock row left behind is dropped when the object goes.
            }
            return true;
        case TPSBaseRegistros::TCambioPendiente::Parar:
            fallo_ = !Registro.AvisoDelCambio();
            return false;
        case TPSBaseRegistros::TCambioPendiente::Seguir:
            break;
        }
    }
    // What the look-ups read lasts for this save only.
    const auto olvidar = qScopeGuard([this] {
        Calculo.OlvidarConsultas();
        sinAnyos_.reset();
        numeracion_.reset();
    });

    try {
        Registro.TPSBaseRegistros::GuardarRegistro();
        TerminarLineaEnCurso();
        QuitarLineasNuevasEnBlanco(*D.Lineas);   // a new line nobody filled in is never stored
        if (!ComprobarFechaEnAnyo()) {
            Registro.InsertarError(kFechaAnterior);
            return false;
        }
        if (idEntrada <= 0)
            D.SHora.SValor = HoraATexto(false, Registro.ParamForm->GetFechaHoraServer().time());
        AsignarAnyoYMes();   // from the date that is saved
        if (D.IEstado.IValor != estadoEntrada)
            D.IRef_UsuarioCierre.IValor = D.IEstado.IValor == 5 ? Registro.ParamForm->idUsuario : -1;
        Calculo.CalcularTotales();
        if (!ComprobarImpuestosMezclados() || !ComprobarBloqueoAlGuardar(idEntrada)) {
            copia.Restaurar(Registro.ListaCampos);
            return false;
        }
        // The documents the lines came from, held from here until the
        // transaction has ended: stations saving from one of them queue.
        TQorBloqueosOrigenes origenes(Registro.ParamForm, Registro.Conexion);
        if (!TomarOrigenes(origenes, idEntrada)) {
            copia.Restaurar(Registro.ListaCampos);
            return false;
        }

        // Each statement of the save sees what other stations committed
        // before it (the numbers above all), and the change is stored once:
        // the record base's transaction.
        correcto = Registro.GuardarEnTransaccion([&] {
            origenes.BloquearCabeceras();   // the lowest rank this save locks: first
            return GuardarEnBaseDeDatos(idEntrada);
        });
        // A taken number, an amount too large, another station writing, a
        // change whose outcome is not known yet: refusals.
        fallo_ = !correcto && !numeroRepetido_ && !Estado.importeFueraDeColumna && !RechazoPorBaseOcupada() &&
                 !Registro.AvisoDelCambio();
    } catch (const std::exception &error) {
        Registro.InsertarError(MensajeDeExcepcion(error));
        fallo_ = !RechazoPorBaseOcupada();
        correcto = false;
    }

    // After the transaction: the database's numbering lock, then the edit lock.
    if (!reservaNumeracion_.isEmpty()) {
        try {
            TQorQuery q(Registro.Conexion);
            q.EjecutaOpen(Registro.Conexion->Dialecto().SentenciaLiberarReserva(), {{QStringLiteral("clave"), reservaNumeracion_}});
        } catch (const std::exception &) {
            // Released anyway when the connection closes.
        }
        reservaNumeracion_.clear();
    }
    D.BCalcularBeforePost = true;
    D.BRecalcularTotales = true;
    try {
        // The edit lock of a document stored (or found stored and read again).
        if (correcto && (idEntrada > 0 || Registro.HalladoGuardado()))
            Bloqueo.Soltar();
    } catch (const std::exception &) {
        // A lock row left behind is dropped when the object goes.
    }

    if (Registro.HalladoGuardado()) {
        // Stored by an earlier run or attempt, and read again as stored:
        // nothing of this run is the document's.
        recibosNumerados_.clear();
        return correcto;
    }
    if (correcto) {
        ConsolidarValoresGuardados();
        Conceptos.Recordar(D.SCodigo.SValor);
        NumerarConceptosEnMemoria();
        Registro.Mensajes << AvisosLineasSinAlmacen(Estado, D.BAlmacenElegibleEnLineas);
    } else {
        copia.Restaurar(Registro.ListaCampos);
        Registro.AnotarHuellaPendiente();   // the document as this save leaves it
    }
    return correcto;
}

bool TQorGuardadoMaestroDetalle::RechazoPorBaseOcupada() const
{
    // Another station held what the save needed past the wait: the user waits and tries again.
    return TQorDialecto::EsRechazoBaseOcupada(Registro.Errores.join(QLatin1Char('\n')));
}

QStringList TQorGuardadoMaestroDetalle::AvisosLineasSinAlmacen(const TQorEstadoGuardado &estado, bool almacenElegible)
{
    QStringList avisos;
    if (!estado.lineasNuevasSinAlmacen.isEmpty())
        avisos << (almacenElegible ? QStringLiteral("Estas líneas no tienen almacén y no han movido stock (indique su "
                                                    "almacén para que lo muevan):\n")
                                   : QStringLiteral("Estas líneas no tienen almacén y no han movido stock:\n")) +
                      estado.lineasNuevasSinAlmacen.join(QLatin1Char('\n'));
    if (!estado.lineasGuardadasSinAlmacen.isEmpty())
        avisos << QStringLiteral("Estas líneas se guardaron sin almacén y no mueven stock:\n") +
                      estado.lineasGuardadasSinAlmacen.join(QLatin1Char('\n'));
    return avisos;
}

bool TQorGuardadoMaestroDetalle::GuardarEnBaseDeDatos(int idEntrada)
{
    Estado.idEntrada = idEntrada;
    Calculo.LeerLineasDeOrigenAlGuardar();   // the sources are held: as they are stored now
    const bool movimiento = D.TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDMovimientoAlmacenes;
    if (movimiento && idEntrada <= 0) {
        D.SDescripcion_Almacen_Origen.SValor =
            Registro.ParamForm->ObtenerValorStringDeTabla(D.IRef_Almacen_Origen.IValor, QStringLiteral("almacenes"), QStringLiteral("descripcion"));
        D.SDescripcion_Almacen_Destino.SValor =
            Registro.ParamForm->ObtenerValorStringDeTabla(D.IRef_Almacen_Destino.IValor, QStringLiteral("almacenes"), QStringLiteral("descripcion"));
    }
    // The number itself is taken at the end (see the top of this file): until
    // then the header is stored without it.
    const bool numerar = PrepararNumeracion();
    if (numerar) {
        D.INumero.IValor = 0;
        D.SCodigo.SValor.clear();
    }
    if (movimiento) {
        Registro.AsignarValorColumna(D.Lineas, QStringLiteral("ref_almacen"), D.IRef_Almacen_Origen.IValor);
        Registro.AsignarValorColumna(D.Lineas, QStringLiteral("ref_almacen_destino"), D.IRef_Almacen_Destino.IValor);
    }
    Pasos.CalcularEstadoExportacion();
    Pasos.CargarDatosCalculados();
    Calculo.AsignarImportesDecimales();
    Pasos.CalcularEstadoCobro();
    Pasos.AsignarDescripcionMesas();
    if (!ImportesCabenEnSusColumnas(Registro, D, Estado))   // the amounts are final; nothing is written yet
        return false;
    if (idEntrada > 0 && D.DFecha.DValor != D.DFecha_Original.DValor)
        AnotarCambioDeFecha();

    if (!GuardarCabecera(idEntrada)) {
        if (Registro.Errores.isEmpty())
            Registro.InsertarError(QStringLiteral("No se ha podido guardar la cabecera del documento"));
        return false;
    }
    D.BCalcularBeforePost = false;
    D.BRecalcularTotales = false;
    QVector<TQorCambioStock> cambiosStock;
    if (!GuardarLineas(cambiosStock))
        return false;
    Pasos.GenerarListaActualizacionLineasOrigen();
    Pasos.ActualizarLineasOrigen();
    if (idEntrada <= 0)
        Pasos.ActualizarFechasPeriodicas();
    Registro.MarcarTablaEnMemoriaComoGuardada(D.Lineas);
    if (!GuardarDetallesDeCobro())
        return false;
    D.BCalcularBeforePost = true;
    D.BRecalcularTotales = true;
    AnotarCambioDeImportes();
    // The rows other stations wait for, last and in this order (the stock
    // rows, the series, the day's cash row), each held until the COMMIT: a
    // station holding the series waits for nothing but a cash row, and the
    // ones holding that are past their numbering. A stock its text cannot
    // hold refuses the save, and all of it rolls back.
    if (const QString rechazo = ActualizarStockEnOrden(Registro.Conexion, cambiosStock); !rechazo.isEmpty()) {
        Estado.importeFueraDeColumna = true;
        Registro.InsertarError(QStringLiteral("No se ha podido guardar: %1.").arg(rechazo));
        return false;
    }
    if (numerar && !GuardarNumero())
        return false;
    NumerarConceptosDeRecibos();
    Pasos.RecalcularCajasDiarias();
    return true;
}

bool TQorGuardadoMaestroDetalle::GuardarCabecera(int idEntrada)
{
    try {
        return Registro.GuardarCampos();
    } catch (const EQorExcepcion &) {
        // The database's unique index on the numbers refused it: another
        // station stored the same number meanwhile (one the numbering lock
        // does not cover, or a row written behind the program's back). The
        // whole save rolls back and the number with it; the next save reads
        // the numbers again.
        if (idEntrada > 0 || D.INumero.IValor <= 0 || !NumeroYaGuardado())
            throw;
        NumeroRepetido();
    }
}

void TQorGuardadoMaestroDetalle::NumeroRepetido()
{
    numeroRepetido_ = true;
    throw EQorExcepcion(QStringLiteral("No se ha guardado el documento: el número %1 (%2) de la serie ya lo tiene otro "
                                       "documento guardado a la vez desde otro puesto. Vuelva a guardarlo: se le "
                                       "dará el siguiente número.")
                            .arg(D.INumero.IValor)
                            .arg(D.SCodigo.SValor));
}

bool TQorGuardadoMaestroDetalle::GuardarNumero()
{
    TomarNumero();
    // The code must fit its column, as every text of the header.
    if (!Registro.TextosCabenEnSusColumnas())
        return false;
    const QString sentencia = QStringLiteral("UPDATE ") + Registro.STabla +
                              QStringLiteral(" SET numero = :numero, codigo = :codigo");
    const QVariantMap valores{{QStringLiteral("numero"), D.INumero.IValor},
                              {QStringLiteral("codigo"), D.SCodigo.SValor.trimmed()},
                              {QStringLiteral("id"), Registro.IId.IValor}};
    try {
        TQorQuery(Registro.Conexion).EjecutarConsulta(sentencia + QStringLiteral(" WHERE id = :id"), valores);
    } catch (const EQorExcepcion &) {
        // The unique index on the numbers refused it: see GuardarCabecera.
        if (!NumeroYaGuardado())
            throw;
        NumeroRepetido();
    }
    return true;
}

void TQorGuardadoMaestroDetalle::NumerarConceptosDeRecibos()
{
    // Every receipt has its id by now; a proposal renamed when the code was
    // handed over was written with it, so these are the ones numbered by
    // this save (or whose code was set some other way).
    recibosNumerados_ = Conceptos.PorNombrar(D.SCodigo.SValor);
    if (recibosNumerados_.isEmpty())
        return;
    const QString concepto = Conceptos.Propuesto(D.SCodigo.SValor).trimmed();   // texts are stored trimmed
    TQorQuery q(Registro.Conexion);
    for (int id : std::as_const(recibosNumerados_))
        q.EjecutarConsulta(QStringLiteral("UPDATE ") + D.STablaRecibos +
                               QStringLiteral(" SET concepto = :numerado WHERE id = :id AND ref_cabecera = :cabecera"),
                           {{QStringLiteral("numerado"), concepto},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("cabecera"), Registro.IId.IValor}});
}

void TQorGuardadoMaestroDetalle::NumerarConceptosEnMemoria()
{
    Conceptos.NombrarGuardados(recibosNumerados_, D.SCodigo.SValor);
}

bool TQorGuardadoMaestroDetalle::NumeroYaGuardado()
{
    try {
        TQorQuery q(Registro.Conexion);
        return q.EjecutaOpen(QStringLiteral("SELECT id FROM ") + Registro.STabla +
                                 QStringLiteral(" WHERE ref_empresa = :empresa AND ref_serie = :serie AND anyo = :anyo"
                                                " AND numero = :numero"),
                             {{QStringLiteral("empresa"), D.IRef_Empresa.IValor},
                              {QStringLiteral("serie"), D.IRef_Serie.IValor},
                              {QStringLiteral("anyo"), D.IAnyo.IValor},
                              {QStringLiteral("numero"), D.INumero.IValor}});
    } catch (const std::exception &) {
        return false;   // the header's own failure is the one to tell
    }
}

void TQorGuardadoMaestroDetalle::TerminarLineaEnCurso()
{
    const TQorEstadoMemTable estado = D.Lineas->State();
    if (estado != TQorEstadoMemTable::Edicion && estado != TQorEstadoMemTable::Insercion)
        return;
    const bool enBlanco = D.Lineas->FieldByName(QStringLiteral("codigo")).AsString().trimmed().isEmpty() &&
                          D.Lineas->FieldByName(QStringLiteral("descripcion")).AsString().trimmed().isEmpty();
    if (enBlanco)
        D.Lineas->Cancel();
    else
        D.Lineas->Post();
}

bool TQorGuardadoMaestroDetalle::ComprobarFechaEnAnyo()
{
    if (!EsTipo(D.TTipoMaestroDetalle, {0, 1, 2}) || D.INumero.IValor <= 0 || Registro.IId.IValor > 0)
        return true;
    TQorQuery q(Registro.Conexion);
    if (!q.EjecutaOpen(QStringLiteral(" SELECT fecha FROM ") + Registro.STabla +
                           QStringLiteral("  WHERE anyo = :anyo  ORDER BY fecha DESC "),
                       {{QStringLiteral("anyo"), D.DFecha.DValor.year()}}))
        return true;
    return D.DFecha.DValor >= q.FieldByName(QStringLiteral("fecha")).AsDate();
}

void TQorGuardadoMaestroDetalle::AsignarAnyoYMes()
{
    D.IAnyo.IValor = D.DFecha.DValor.year();
    D.IMes.IValor = D.DFecha.DValor.month();
}

bool TQorGuardadoMaestroDetalle::ComprobarImpuestosMezclados()
{
    if (!D.BRefImpuesto1Mezclados && !D.BRefImpuesto2Mezclados && !D.BRefImpuesto3Mezclados)
        return true;
    QString mensaje = QStringLiteral("Se ha producido un error al generar la factura: ") + QLatin1Char('\r') +
                      QStringLiteral("ha mezclado varios porcentajes de ") + Registro.ParamForm->Impuesto +
                      QStringLiteral(" de tipo:");
    if (D.BRefImpuesto1Mezclados)
        mensaje += QStringLiteral("\rSuper Reducido");
    if (D.BRefImpuesto2Mezclados)
        mensaje += QStringLiteral("\rReducido");
    if (D.BRefImpuesto3Mezclados)
        mensaje += QStringLiteral("\rGeneral");
    Registro.InsertarError(mensaje);
    return false;
}

bool TQorGuardadoMaestroDetalle::TomarOrigenes(TQorBloqueosOrigenes &origenes, int idEntrada)
{
    if (origenes.Tomar(DocumentosOrigenDeLineas(*D.Lineas, idEntrada <= 0)))
        return true;
    origenOcupado_ = true;
    Registro.InsertarError(QStringLiteral("No es posible actualizar el documento de origen %1: lo está modificando el "
                                          "usuario %2 en otro puesto. No se ha guardado nada.")
                               .arg(origenes.CodigoOcupado(), origenes.UsuarioOcupado()));
    return false;
}

bool TQorGuardadoMaestroDetalle::ComprobarBloqueoAlGuardar(int idEntrada)
{
    if (idEntrada <= 0)
        return true;
    if (D.BloqueadoPorOtro) {
        Registro.InsertarError(QStringLiteral("No es posible guardar el registro: se abrió mientras otro puesto lo modificaba. "
                                              "Vuelva a abrirlo para guardar sus cambios."));
        return false;
    }
    switch (Bloqueo.EstadoAlGuardar(idEntrada)) {
    case TQorBloqueoEdicion::TEstado::Propio:
        return true;
    case TQorBloqueoEdicion::TEstado::Retirado:
        // Forced away from a list page, or dropped as a dead station's: every
        // save is refused until the document is loaded again.
        Registro.InsertarError(QStringLiteral("No es posible guardar el registro: se retiró su bloqueo mientras lo tenía "
                                              "abierto y otro puesto puede haberlo modificado. Vuelva a abrirlo para "
                                              "guardar sus cambios."));
        return false;
    case TQorBloqueoEdicion::TEstado::DeOtro:
        break;
    }
    Registro.InsertarError(QStringLiteral("No es posible guardar el registro: lo está modificando el usuario ") +
                           Bloqueo.UsuarioBloqueo() + QStringLiteral(" en otro puesto"));
    return false;
}

QString TQorGuardadoMaestroDetalle::ComponerCodigo(const QString &formato, const QString &prefijo, int numero, int anyo)
{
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
    codigo.replace(QLatin1Char('S'), prefijo);
    return codigo;
}

bool TQorGuardadoMaestroDetalle::AsignarNumeroYCodigo()
{
    if (PrepararNumeracion())
        TomarNumero();
    numeracion_.reset();
    return true;
}

bool TQorGuardadoMaestroDetalle::PrepararNumeracion()
{
    numeracion_.reset();
    if (D.INumeracion_Manual.IValor != 0) {
        D.INumero.IValor = -1;
        return false;
    }
    if (!D.SCodigo.SValor.trimmed().isEmpty())
        return false;

    Numeracion numeracion{kFormatoPredeterminado, QString()};
    AsignarAnyoYMes();
    TQorQuery q(Registro.Conexion);

    // Only these kinds have a format column in the company's row.
    QString columna;
    if (D.TTipoMaestroDetalle == TQorTipoMaestroDetalle::wvMDFacturaPeriodica)
        columna = QStringLiteral("formato_codigo_facturas");
    else if (EsTipo(D.TTipoMaestroDetalle, {0, 1, 2, 3}))
        columna = QStringLiteral("formato_codigo_") + Registro.STabla;
    if (!columna.isEmpty() &&
        q.EjecutaOpen(QStringLiteral(" SELECT ") + columna + QStringLiteral(" formato_codigo FROM empresas WHERE id = :id"),
                      {{QStringLiteral("id"), D.IRef_Empresa.IValor}})) {
        const QString propio = q.FieldByName(QStringLiteral("formato_codigo")).AsString().trimmed();
        if (!propio.isEmpty())
            numeracion.Formato = propio;
    }
    if (D.IRef_Serie.IValor > 0 &&
        q.EjecutaOpen(QStringLiteral("SELECT prefijo_codigo FROM series WHERE id = :id"),
                      {{QStringLiteral("id"), D.IRef_Serie.IValor}}))
        numeracion.Prefijo = q.FieldByName(QStringLiteral("prefijo_codigo")).AsString().trimmed();
    SinAnyos();   // read now, not while the series is held
    numeracion_ = numeracion;
    return true;
}

void TQorGuardadoMaestroDetalle::TomarNumero()
{
    const bool sinAnyos = SinAnyos();
    QString consulta = QStringLiteral(" SELECT max(numero) as numero FROM ") + Registro.STabla +
                       QStringLiteral("  WHERE ref_empresa = :empresa AND ref_serie = :serie");
    QVariantMap valores{{QStringLiteral("empresa"), D.IRef_Empresa.IValor}, {QStringLiteral("serie"), D.IRef_Serie.IValor}};
    if (!sinAnyos) {
        consulta += QStringLiteral(" AND anyo = :anyo");
        valores.insert(QStringLiteral("anyo"), D.IAnyo.IValor);
    }
    TQorQuery q(Registro.Conexion);
    const QString reservar = Registro.Conexion->Dialecto().SentenciaReservar();
    if (!reservar.isEmpty() && reservaNumeracion_.isEmpty()) {
        const QString clave = QStringLiteral("%1:%2:%3:%4")
                                  .arg(Registro.STabla)
                                  .arg(D.IRef_Empresa.IValor)
                                  .arg(D.IRef_Serie.IValor)
                                  .arg(sinAnyos ? QStringLiteral("*") : QString::number(D.IAnyo.IValor));
        // Another station numbering the series past the wait: the refusal
        // every wait of the save ends in.
        if (!q.EjecutaOpen(reservar, {{QStringLiteral("clave"), clave}, {QStringLiteral("espera"), EsperaNumeracionSegundos()}}) ||
            q.FieldByName(QStringLiteral("obtenido")).AsInteger() != 1)
            throw EQorExcepcion(TQorDialecto::TextoBaseOcupada());
        reservaNumeracion_ = clave;
    }
    int numero = 1;
    if (q.EjecutaOpen(consulta, valores)) {
        const TQorValor maximo = q.FieldByName(QStringLiteral("numero"));
        if (!maximo.IsNull() && maximo.AsInteger() > 0)
            numero = maximo.AsInteger() + 1;
    }
    D.INumero.IValor = numero;
    D.SCodigo.SValor = ComponerCodigo(numeracion_->Formato, numeracion_->Prefijo, numero, D.DFecha.DValor.year());
}

void TQorGuardadoMaestroDetalle::AnotarCambioDeFecha()
{
    Registro.ParamForm->InsertarLogDetallado(Registro.STabla, Registro.IId.IValor, kAccionModifica,
                                         QStringLiteral("Modifica Fecha de ") + FechaCortaATexto(D.DFecha_Original.DValor) +
                                             QStringLiteral(" a ") + FechaCortaATexto(D.DFecha.DValor),
                                         Registro.Conexion);
}

bool TQorGuardadoMaestroDetalle::GuardarLineas(QVector<TQorCambioStock> &cambiosStock)
{
    Registro.AsignarValorColumna(D.Lineas, QStringLiteral("ref_cabecera"), Registro.IId.IValor);
    Pasos.RenumerarLineas();
    if (!Registro.GuardarTablaEnMemoria(D.Lineas, D.STablaLineas, false, QString()))
        return false;
    cambiosStock = Pasos.CambiosStockLineas();
    return true;
}

bool TQorGuardadoMaestroDetalle::GuardarDetallesDeCobro()
{
    const TQorDatosTipoMaestroDetalle &datos = DatosTipoMaestroDetalle(D.TTipoMaestroDetalle);
    if (!datos.ProvisionesYRecibos)
        return true;
    if (!GuardarRecibos() || !GuardarProvisiones())
        return false;
    if (!datos.Mesas)
        return true;
    Registro.AsignarValorColumna(D.Mesas, QStringLiteral("ref_cabecera"), Registro.IId.IValor);
    return Registro.GuardarTablaEnMemoria(D.Mesas, Registro.STabla + QStringLiteral("_mesas"), true, QString());
}

bool TQorGuardadoMaestroDetalle::GuardarRecibos()
{
    Registro.AsignarValorColumna(D.Recibos, QStringLiteral("ref_cabecera"), Registro.IId.IValor);
    return Registro.GuardarTablaEnMemoria(D.Recibos, D.STablaRecibos, true, QString());
}

bool TQorGuardadoMaestroDetalle::GuardarProvisiones()
{
    Registro.AsignarValorColumna(D.Provisiones, QStringLiteral("ref_cabecera"), Registro.IId.IValor);
    return Registro.GuardarTablaEnMemoria(D.Provisiones, Registro.STabla + QStringLiteral("_provisiones"), true, QString());
}

void TQorGuardadoMaestroDetalle::AnotarCambioDeImportes()
{
    if (!EsTipo(D.TTipoMaestroDetalle, {3, 1, 2}) || !D.ImportesCambiados())
        return;
    const QString descripcion =
        QStringLiteral("Importes Originales: Base:") + Fmt2(D.FImporte_Bruto_Dec_Orig.FValor) + QStringLiteral(" IVA:") +
        Fmt2(D.FImporte_Iva_Dec_Orig.FValor) + QStringLiteral(" Neto:") + Fmt2(D.FImporte_Neto_Dec_Orig.FValor) +
        QStringLiteral(" Coste:") + Fmt2(D.FImporte_Coste_Dec_Orig.FValor) + QStringLiteral(" Nuevos Importes:") +
        QStringLiteral(" Base:") + Fmt2(D.FImporte_Bruto_Dec.FValor) + QStringLiteral(" IVA:") + Fmt2(D.FImporte_Iva_Dec.FValor) +
        QStringLiteral(" Neto:") + Fmt2(D.FImporte_Neto_Dec.FValor) + QStringLiteral(" Coste:") + Fmt2(D.FImporte_Coste_Dec.FValor);
    Registro.ParamForm->InsertarLogDetallado(Registro.STabla, Registro.IId.IValor, kAccionModifica, descripcion, Registro.Conexion);
}

// After a successful save the stored state is the new starting point: a
// second save of the same object compares against it (no stock moved twice,
// no change logged twice), and erased rows, now gone from the database,
// leave the object.
void TQorGuardadoMaestroDetalle::ConsolidarValoresGuardados()
{
    Estado.diasCajaPendientes.clear();
    D.FImporte_Bruto_Dec_Orig.FValor = D.FImporte_Bruto_Dec.FValor;
    D.FImporte_Iva_Dec_Orig.FValor = D.FImporte_Iva_Dec.FValor;
    D.FImporte_Neto_Dec_Orig.FValor = D.FImporte_Neto_Dec.FValor;
    D.FImporte_Coste_Dec_Orig.FValor = D.FImporte_Coste_Dec.FValor;
    D.FImporte_Cobrado_Dec_Orig.FValor = D.FImporte_Cobrado_Dec.FValor;
    D.DFecha_Original.DValor = D.DFecha.DValor;
    D.SCodigo_Original.SValor = D.SCodigo.SValor;
    D.IEstado_Original.IValor = D.IEstado.IValor;
    D.SJustificanteOrig.SValor = D.SJustificante.SValor;
    D.SRutaJustificanteOrig.SValor = D.SRutaJustificante.SValor;

    const bool calcular = std::exchange(D.BCalcularBeforePost, false);
    const bool recalcular = std::exchange(D.BRecalcularTotales, false);
    const auto alTerminar = qScopeGuard([&] {
        D.BCalcularBeforePost = calcular;
        D.BRecalcularTotales = recalcular;
    });
    for (TQorMemTable *tabla : {D.Lineas, D.Recibos, D.Provisiones, D.Mesas})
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
    adelantar(D.Lineas, "calc_movimiento_stock_dec_original", "movimiento_stock_dec");
    if (!D.Lineas->IsEmpty()) {
        TQorControlesDesactivados recorrido(D.Lineas);
        for (D.Lineas->First(); !D.Lineas->Eof(); D.Lineas->Next()) {
            D.Lineas->Edit();
            D.Lineas->FieldByName(QStringLiteral("calc_stock_original")).SetAsString(TQorCalculoMaestroDetalle::ClaveStockLinea(*D.Lineas));
            D.Lineas->Post();
        }
        D.Lineas->First();
    }
    adelantar(D.Lineas, "calc_cantidad_original", "cantidad");
    adelantar(D.Recibos, "calc_importe_dec_orig", "importe_dec");
}
