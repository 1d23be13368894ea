#include "QorBaseRegistros.h"

#include "QorClasesBase.h"
#include "QorConnection.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"
#include "QorReintentoTransaccion.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTextStream>

#include <atomic>
#include <utility>

namespace {

const QString kInserta = QStringLiteral("Inserta");
const QString kModifica = QStringLiteral("Modifica");

QString CondicionId(int id) { return QStringLiteral(" AND id = ") + QString::number(id); }

// An UPDATE that found no row: the record was deleted (by another station)
// while it was being edited. Saving it must not pass for done.
QString MensajeRegistroEliminado(const QString &tabla, int id)
{
    return QStringLiteral("No se ha podido guardar: el registro %1 de la tabla %2 ya no existe en la base de datos "
                          "(lo ha eliminado otro puesto). Cierre la ficha y vuelva a buscarlo.")
        .arg(id)
        .arg(tabla);
}

// The text that goes into the database for a wvString value.
QString TextoAGuardar(const QString &valor, int tamanyo, bool cortar)
{
    const QString texto = valor.trimmed();
    return cortar && tamanyo > 0 ? texto.left(tamanyo) : texto;
}

// The refusal for a text longer than its column: cutting it would store
// something the user never wrote.
QString MensajeTextoDemasiadoLargo(const TQorCampo &campo, qsizetype longitud)
{
    return QStringLiteral("No se ha podido guardar: el campo «%1» admite como máximo %2 caracteres y tiene %3.")
        .arg(campo.SCampo)
        .arg(campo.ITamanyo)
        .arg(longitud);
}

// A null date stands for the zero date of the stored formats.
const QDate kFechaCero(1899, 12, 30);

QString FechaAGuardar(const QDate &valor)
{
    return (valor.isValid() ? valor : kFechaCero).toString(QStringLiteral("yyyy-MM-dd"));
}

// Date-time texts as they are stored: "yyyy-mm-dd H:mm:ss".
QString FechaHoraAGuardar(const QDateTime &valor)
{
    if (!valor.isValid())
        return FechaAGuardar(kFechaCero) + QLatin1Char(' ') + HoraLargaATexto(QTime(0, 0));
    return FechaAGuardar(valor.date()) + QLatin1Char(' ') + HoraLargaATexto(valor.time());
}

// Whether a save writes the field (and how: AnyadirCampoAGuardar).
bool SeGuardaCampo(const TQorCampo &campo)
{
    return campo.BGuardar && !EsCampoCalculado(campo.SCampo) && TieneColumnaEnMemoria(campo.TTipoCampo);
}

void AnyadirCampoAGuardar(TQorLisParametros &campos, const TQorCampo &campo, bool cortar)
{
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger: campos.AddInteger(campo.SCampo, campo.IValor); break;
    case TQorTipoCampo::wvString: campos.AddString(campo.SCampo, TextoAGuardar(campo.SValor, campo.ITamanyo, cortar)); break;
    case TQorTipoCampo::wvDate: campos.AddString(campo.SCampo, FechaAGuardar(campo.DValor)); break;
    case TQorTipoCampo::wvBoolean: campos.AddInteger(campo.SCampo, campo.BValor ? 1 : 0); break;
    case TQorTipoCampo::wvFloat: campos.AddFloat(campo.SCampo, campo.FValor, campo.IDecimales); break;
    case TQorTipoCampo::wvLongText: campos.AddString(campo.SCampo, campo.SValor.trimmed()); break;
    case TQorTipoCampo::wvDateTime: campos.AddString(campo.SCampo, FechaHoraAGuardar(campo.DTValor)); break;
    default: break;
    }
}

// The value a save writes for the field, as text: two values are the same
// when they are written the same (a text as long as it is, even where a
// record cuts it to its column when it writes it).
QString DatoDeCampo(const TQorCampo &campo)
{
    TQorLisParametros campos;
    AnyadirCampoAGuardar(campos, campo, false);
    return campos.Count() > 0 ? campos.VerDato(0) : QString();
}

// A column of a row read into the field, by its type.
void LeerValorCampo(TQorCampo &campo, const TQorValor &valor)
{
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvLargeInt: campo.IValor = valor.AsInteger(); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: campo.SValor = valor.AsString(); break;
    case TQorTipoCampo::wvDate: campo.DValor = valor.AsDate(); break;
    case TQorTipoCampo::wvBoolean: campo.BValor = valor.AsInteger() == 1; break;
    case TQorTipoCampo::wvFloat: campo.FValor = valor.AsFloat(); break;
    case TQorTipoCampo::wvDateTime: campo.DTValor = valor.AsDateTime(); break;
    default: break; // wvField, wvWideString: not read
    }
}

// The refusal of a save: another station stored other values in what this
// page changed too, after it loaded them.
QString MensajeCambiadoPorOtroPuesto(const QString &que)
{
    return QStringLiteral("No se ha guardado nada: otro puesto ha cambiado %1 después de que usted abriera esta "
                          "ficha. Salga sin guardar y vuelva a abrirla para ver ese cambio; después repita el suyo.")
        .arg(que);
}

QString NombresCampos(const QStringList &campos)
{
    QStringList nombres;
    for (const QString &campo : campos)
        nombres << QStringLiteral("«%1»").arg(campo);
    if (nombres.size() < 2)
        return nombres.join(QString());
    const QString ultimo = nombres.takeLast();
    return nombres.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}

// Begins the transaction of a save. Outside any transaction, when the
// server has dropped the connection (an idle desktop overnight), it is
// reopened once: nothing of this save has been sent yet. Another station's
// write lock held past the wait is not waited for a second time. With
// `leerConfirmado` each statement of it reads what other stations committed
// before it (a server's read-committed level, asked before each outermost
// one: a stock row's sum, a row another station made meanwhile).
std::unique_ptr<TQorTransaccion> IniciarTransaccion(TQorConnection *conexion, bool leerConfirmado = false)
{
    const auto comenzar = [conexion, leerConfirmado] {
        if (leerConfirmado && conexion && !conexion->InTransaction()) {
            const QString sentencia = conexion->Dialecto().SentenciaLeerConfirmado();
            if (!sentencia.isEmpty())
                TQorQuery(conexion).EjecutarConsulta(sentencia);
        }
        return std::make_unique<TQorTransaccion>(conexion);
    };
    std::unique_ptr<TQorTransaccion> transaccion;
    try {
        transaccion = comenzar();
    } catch (const EQorExcepcion &) {
        // The level could not be asked: the query has opened a dropped connection again (or could not).
    }
    if (transaccion &&
        (transaccion->Iniciada() || !conexion || conexion->InTransaction() || conexion->ComienzoOcupado()))
        return transaccion;
    transaccion.reset();
    try {
        conexion->Close();
        conexion->Open();
        return comenzar();
    } catch (const EQorExcepcion &) {
        return std::make_unique<TQorTransaccion>(nullptr);
    }
}

// Drops what a list gained after its first `tamanyo` lines.
void Recortar(QStringList &lista, qsizetype tamanyo)
{
    if (lista.size() > tamanyo)
        lista.resize(tamanyo);
}

} // namespace

TPSBaseRegistros::TPSBaseRegistros(QObject *owner, TQorParametros *paramForm, IQorEnlaceControles *frame)
    : QObject(owner), ParamForm(paramForm), Frame(frame)
{
    Conexion = ParamForm ? ParamForm->Conexion : nullptr;
    IId.IValor = -1;
    QueryTempBase = std::make_unique<TQorQuery>(Conexion);
    QueryCamposCalculados = std::make_unique<TQorQuery>(Conexion);
}

TPSBaseRegistros::~TPSBaseRegistros()
{
    QueryTempBase.reset();
    QueryCamposCalculados.reset();
    ListaCampos.clear();
}

void TPSBaseRegistros::AsignarConexionPropia(std::unique_ptr<TQorConnection> conexion)
{
    ConexionPropia = std::move(conexion);
    Conexion = ConexionPropia ? ConexionPropia.get() : (ParamForm ? ParamForm->Conexion : nullptr);
    QueryTempBase->Connection = Conexion;
    QueryCamposCalculados->Connection = Conexion;
}

void TPSBaseRegistros::Liberar()
{
    Frame = nullptr;
    if (ConexionPropia) {
        ConexionPropia->Close();
        AsignarConexionPropia(nullptr);
    }
}

// ------------------------------------------------------------------ record --

void TPSBaseRegistros::DefinirCampoId()
{
    ::DefinirCampoId(IId, STabla);
    ListaCampos = {&IId};
}

bool TPSBaseRegistros::GuardarRegistro()
{
    Errores.clear();
    return true;
}

bool TPSBaseRegistros::EliminarRegistro()
{
    const bool resultado = QueryTempBase->EjecutaDelete(STabla, CondicionId(IId.IValor));
    VaciarCampos();
    return resultado;
}

void TPSBaseRegistros::InicializarValores()
{
    SWhereUpdate.clear();
    idCargado_ = 0;   // a new record: nothing loaded
    valoresCargados_.clear();
    for (TQorCampo *campo : ListaCampos) {
        switch (campo->TTipoCampo) {
        case TQorTipoCampo::wvInteger: campo->IValor = campo->IValorDefault; break;
        case TQorTipoCampo::wvString:
        case TQorTipoCampo::wvLongText: campo->SValor = campo->SValorDefault; break;
        case TQorTipoCampo::wvDate: campo->DValor = campo->DValorDefault; break;
        case TQorTipoCampo::wvBoolean: campo->BValor = campo->BValorDefault; break;
        case TQorTipoCampo::wvFloat: campo->FValor = campo->FValorDefault; break;
        default: break; // date-times and the types without a value keep theirs
        }
    }
}

void TPSBaseRegistros::VaciarCampos()
{
    idCargado_ = 0;
    valoresCargados_.clear();
    for (TQorCampo *campo : ListaCampos)
        VaciarValorCampo(*campo);
}

bool TPSBaseRegistros::CargarCamposPorId(int idRegistro)
{
    SConsulta = QStringLiteral(" SELECT * FROM ") + STabla + QStringLiteral(" WHERE id = :id ");
    ValoresConsulta = {{QStringLiteral("id"), idRegistro}};
    SWhereUpdate.clear();
    return CargarCamposDesdeConsulta();
}

bool TPSBaseRegistros::CargarCamposDesdeConsulta()
{
    TQorQuery consulta(Conexion);
    if (!consulta.EjecutaOpen(SConsulta, ValoresConsulta))
        return false;
    for (TQorCampo *campo : ListaCampos) {
        if (EsCampoCalculado(campo->SCampo) || campo->TTipoCampo == TQorTipoCampo::wvField ||
            campo->TTipoCampo == TQorTipoCampo::wvWideString)
            continue;
        LeerValorCampo(*campo, consulta.FieldByName(campo->SCampo));
    }
    AnotarValoresCargados();
    RegistroCargado();
    return true;
}

void TPSBaseRegistros::AnotarValoresCargados()
{
    valoresCargados_.clear();
    idCargado_ = IId.IValor > 0 ? IId.IValor : 0;
    for (const TQorCampo *campo : std::as_const(ListaCampos))
        if (SeGuardaCampo(*campo))
            valoresCargados_.insert(campo->SCampo, DatoDeCampo(*campo));
}

void TPSBaseRegistros::CampoDerivado(const TQorCampo &campo, const TQorCampo *origen) { derivados_.insert(&campo, origen); }


bool TPSBaseRegistros::PrepararCambios(QStringList &escritos)
{
    // The record's row, locked until the save ends: nobody changes it between
    // this read and the UPDATE.
    TQorQuery fila(Conexion);
    if (!fila.EjecutaOpenBloqueando(QStringLiteral("SELECT * FROM ") + STabla + QStringLiteral(" WHERE id = :id"),
                                    {{QStringLiteral("id"), IId.IValor}})) {
        InsertarError(MensajeRegistroEliminado(STabla, IId.IValor));
        return false;
    }
    QHash<const TQorCampo *, QString> pagina, base;
    QSet<const TQorCampo *> cambiados;
    QStringList otroPuesto;
    for (const TQorCampo *campo : std::as_const(ListaCampos)) {
        if (!SeGuardaCampo(*campo))
            continue;
        TQorCampo guardado = *campo;
        LeerValorCampo(guardado, fila.FieldByName(campo->SCampo));
        pagina.insert(campo, DatoDeCampo(*campo));
        base.insert(campo, DatoDeCampo(guardado));
        const auto cargado = valoresCargados_.constFind(campo->SCampo);
        if (derivados_.contains(campo) ||
            (cargado != valoresCargados_.constEnd() && *cargado == pagina.value(campo)))
            continue;
        cambiados.insert(campo);
        // Another station's value where the page has its own: neither may
        // silently replace the other.
        if (cargado != valoresCargados_.constEnd() && base.value(campo) != *cargado &&
            base.value(campo) != pagina.value(campo))
            otroPuesto << campo->SCampo;
    }
    if (!otroPuesto.isEmpty()) {
        Mensajes << MensajeCambiadoPorOtroPuesto(NombresCampos(otroPuesto));
        return false;
    }
    TQorLisParametros &campos = QueryTempBase->Campos;
    for (const TQorCampo *campo : std::as_const(ListaCampos)) {
        if ((!cambiados.contains(campo) && !derivados_.contains(campo)) || pagina.value(campo) == base.value(campo))
            continue;
        if (derivados_.contains(campo)) {
            // A copy goes only with its field's value: the one written now,
            // or the one stored already. A figure of its own only when the
            // save made it another than the one loaded.
            const TQorCampo *origen = derivados_.value(campo);
            if (origen && !cambiados.contains(origen) && pagina.value(origen) != base.value(origen))
                continue;
            if (!origen && valoresCargados_.value(campo->SCampo) == pagina.value(campo))
                continue;
        }
        AnyadirCampoAGuardar(campos, *campo, CortarTextosLargos);
        escritos << campo->SCampo;
    }
    // What the page changed is stored now, written or already there.
    for (const TQorCampo *campo : std::as_const(cambiados))
        if (!escritos.contains(campo->SCampo))
            escritos << campo->SCampo;
    return true;
}

bool TPSBaseRegistros::GuardarCampos()
{
    if (!TextosCabenEnSusColumnas())
        return false;
    TQorLisParametros &campos = QueryTempBase->Campos;
    campos.Vaciar();
    // A stored record the base saw loaded writes only what its page changed.
    const bool soloCambios = GuardarSoloCambios && IId.IValor > 0 && idCargado_ == IId.IValor;
    if (!soloCambios)
        for (const TQorCampo *campo : std::as_const(ListaCampos))
            if (SeGuardaCampo(*campo))
                AnyadirCampoAGuardar(campos, *campo, CortarTextosLargos);

    // Inside another transaction than a record's save, what it ends in is
    // not known here.
    const bool transaccionAjena = !deshacer_ && Conexion && Conexion->InTransaction();
    // The row and its log row go together (inside a whole record's save
    // this joins its transaction).
    const auto transaccion = IniciarTransaccion(Conexion);
    if (!transaccion->Iniciada()) {
        // Nothing is written outside a transaction: each write would wait
        // for the other station once more.
        InsertarError(transaccion->MotivoNoIniciada());
        return false;
    }
    const int idAnterior = IId.IValor;
    // A save that fails leaves the id as it was (the INSERT, if any, is rolled back).
    auto restaurarId = qScopeGuard([this, idAnterior] { IId.IValor = idAnterior; });
    QStringList escritos;   // the fields whose value is now stored
    bool todos = !soloCambios;
    if (IId.IValor <= 0) {
        const int nuevoId = QueryTempBase->EjecutaInsert(STabla);
        IId.IValor = nuevoId;
        // No id: nothing was stored, so there is nothing to log.
        if (nuevoId <= 0)
            return false;
        ParamForm->InsertarLogDetallado(STabla, nuevoId, kInserta, QString(), Conexion);
    } else {
        if (soloCambios && !PrepararCambios(escritos))
            return false; // the transaction above (or the save's) rolls back
        const QString condicion = CondicionId(IId.IValor) + QLatin1Char(' ') + SWhereUpdate;
        if (campos.Count() > 0 || !soloCambios) {
            if (!QueryTempBase->EjecutaUpdate(STabla, condicion))
                return false;
            if (QueryTempBase->FilasAfectadas() == 0) {
                if (!FilaRetenidaPorCondicion(STabla, IId.IValor, SWhereUpdate)) {
                    InsertarError(MensajeRegistroEliminado(STabla, IId.IValor));
                    return false; // the transaction above (or the save's) rolls back
                }
                // Held back by the manager's condition: nothing of it is stored.
                todos = false;
                escritos.clear();
            }
        }
        campos.Vaciar();
        ParamForm->InsertarLogDetallado(STabla, IId.IValor, kModifica, QString(), Conexion);
    }
    if (!transaccion->Confirmar()) {
        InsertarError(Conexion->MensajeConfirmacionFallida());
        return false;
    }
    restaurarId.dismiss();
    if (IId.IValor != idAnterior)
        AnotarDeshacer([this, idAnterior] { IId.IValor = idAnterior; });

    // What is stored now is what the next save compares with.
    if (transaccionAjena) {
        idCargado_ = 0;
        valoresCargados_.clear();
        return true;
    }
    AnotarDeshacer([this, id = idCargado_, valores = valoresCargados_] {
        idCargado_ = id;
        valoresCargados_ = valores;
    });
    if (todos || idAnterior <= 0) {
        AnotarValoresCargados();
    } else {
        for (const TQorCampo *campo : std::as_const(ListaCampos))
            if (escritos.contains(campo->SCampo))
                valoresCargados_.insert(campo->SCampo, DatoDeCampo(*campo));
    }
    return true;
}

bool TPSBaseRegistros::TextosCabenEnSusColumnas()
{
    if (CortarTextosLargos)
        return true;
    bool caben = true;
    for (const TQorCampo *campo : std::as_const(ListaCampos)) {
        if (!campo->BGuardar || EsCampoCalculado(campo->SCampo) || campo->TTipoCampo != TQorTipoCampo::wvString ||
            campo->ITamanyo <= 0)
            continue;
        // Columns count characters, not UTF-16 units.
        const qsizetype longitud = campo->SValor.trimmed().toUcs4().size();
        if (longitud > campo->ITamanyo) {
            InsertarError(MensajeTextoDemasiadoLargo(*campo, longitud));
            caben = false;
        }
    }
    return caben;
}

bool TPSBaseRegistros::FilaRetenidaPorCondicion(const QString &tabla, int id, const QString &condicion)
{
    // With no extra condition an UPDATE by id that finds nothing means the
    // row is gone. With one, the row may be there and held back by it (the
    // manager asked for that): only a missing row is an error.
    if (condicion.trimmed().isEmpty())
        return false;
    TQorQuery consulta(Conexion);
    return consulta.EjecutaOpen(QStringLiteral("SELECT id FROM ") + tabla + QStringLiteral(" WHERE id = :id"),
                                {{QStringLiteral("id"), id}});
}

bool TPSBaseRegistros::ExisteRegistroEnTabla(int valor, const QString &tabla, const QString &columna)
{
    const QString consulta = QStringLiteral(" SELECT count(id) num_registros    FROM ") + tabla +
                             QStringLiteral("  WHERE ") + columna + QStringLiteral(" = ") + QString::number(valor);
    if (!QueryTempBase->EjecutaOpen(consulta))
        return false;
    return QueryTempBase->FieldByName(QStringLiteral("num_registros")).AsInteger() > 0;
}

void TPSBaseRegistros::InsertarError(const QString &texto, bool guardarEnArchivo)
{
    Errores << texto << QString();
    if (!guardarEnArchivo || !ParamForm)
        return;
    const QString ruta = ParamForm->Rutas.TMP + QString::fromLatin1(metaObject()->className()) + QStringLiteral(".txt");
    QFile archivo(ruta);
    if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream salida(&archivo);
        for (const QString &linea : std::as_const(Errores))
            salida << linea << '\n';
    }
}

void TPSBaseRegistros::CargarListaCampos(const TLista &listaCampos)
{
    if (listaCampos.size() < ListaCampos.size())
        throw EQorExcepcion(QStringLiteral("La lista de campos indicada tiene menos campos (%1) que la del registro (%2)")
                                .arg(listaCampos.size())
                                .arg(ListaCampos.size()));
    for (int i = 0; i < ListaCampos.size(); ++i) {
        TQorCampo *destino = ListaCampos[i];
        const TQorCampo *origen = listaCampos[i];
        destino->SValor = origen->SValor;
        destino->IValor = origen->IValor;
        destino->FValor = origen->FValor;
        destino->DValor = origen->DValor;
        destino->BValor = origen->BValor;
        destino->DTValor = origen->DTValor;
    }
}

// ------------------------------------------------------------ transaction --

void TPSBaseRegistros::AnotarDeshacer(std::function<void()> paso)
{
    if (deshacer_)
        deshacer_->push_back(std::move(paso));
}

bool TPSBaseRegistros::GuardarEnTransaccion(const std::function<bool()> &pasos)
{
    if (deshacer_) // inside a save already: its transaction and undo list serve
        return pasos();
    if (!std::exchange(huellaTomada_, false))
        EmpezarCambio();
    if (Cambio.Pendiente()) {
        switch (ResolverCambioPendiente()) {
        case TCambioPendiente::Guardado: return true;
        case TCambioPendiente::Parar: return false;
        case TCambioPendiente::Seguir: break;
        }
    }
    Cambio.Preparar();
    PurgarCambiosAntiguos();
    // A run the database undid for crossing locks with another station is
    // run again whole, from where the save started: each run begins with the
    // texts the save had, and a failed run has put back what it changed.
    const qsizetype errores = Errores.size();
    const qsizetype mensajes = Mensajes.size();
    bool alConfirmar = false;
    std::optional<int> yaGuardado;
    const bool correcto = EjecutarConReintentos(Conexion, [&] {
        Recortar(Errores, errores);
        Recortar(Mensajes, mensajes);
        alConfirmar = false;
        yaGuardado.reset();
        return GuardarUnaVezEnTransaccion(pasos, alConfirmar, yaGuardado);
    });
    return TrasGuardarCambio(correcto, alConfirmar, yaGuardado);
}

bool TPSBaseRegistros::GuardarUnaVezEnTransaccion(const std::function<bool()> &pasos, bool &alConfirmar,
                                                  std::optional<int> &yaGuardado)
{
    const TQorValoresCampos valores(ListaCampos);
    std::vector<std::function<void()>> deshacer;
    deshacer_ = &deshacer;
    bool correcto = false;
    {
        try {
            const auto transaccion = IniciarTransaccion(Conexion, true);
            transaccion->ExigirIniciada();
            correcto = pasos();
            if (correcto) {
                // Last: the change's token. A change an earlier save
                // stored is refused here, whatever the steps above wrote.
                Cambio.Escribir(Conexion, STabla, IId.IValor);
                alConfirmar = true;   // what fails from here on is the COMMIT
                if (!transaccion->Confirmar())
                    throw EQorExcepcion(Conexion->MensajeConfirmacionFallida());
            }
        } catch (const EQorCambioYaGuardado &guardado) {
            yaGuardado = guardado.Id();
            correcto = false;
        } catch (const std::exception &error) {
            InsertarError(MensajeDeExcepcion(error));
            correcto = false;
        } // an unconfirmed transaction rolls back here
    }
    deshacer_ = nullptr;
    if (!correcto) {
        for (auto paso = deshacer.rbegin(); paso != deshacer.rend(); ++paso)
            (*paso)();
        valores.Restaurar(ListaCampos);
    }
    return correcto;
}

// ------------------------------------------------ every change stored once --

namespace {

// What the user reads of a change whose reply to COMMIT was lost. Each says
// first what to do and fits the 200 characters the error dialog shows; %1
// is the record ("el documento"), capitalized where it begins a sentence.
const char *const kGuardadoAlConfirmar =
    "%1 se ha guardado: se perdió la conexión con la base de datos al confirmarlo y se ha comprobado después que "
    "quedó guardado.";
const char *const kNoGuardadoAlConfirmar =
    "%1 no se ha guardado: se perdió la conexión con la base de datos al confirmarlo. Vuelva a guardarlo.";
const char *const kDesconocidoAlConfirmar =
    "Vuelva a guardarlo cuando haya conexión: se perdió al confirmar %1 y no se ha podido comprobar si se guardó. Se "
    "comprobará antes y no se guardará dos veces.";
const char *const kDesconocidoDespues =
    "No se ha guardado nada: vuelva a guardarlo cuando haya conexión. Aún no se puede comprobar si %1 se guardó en el "
    "intento anterior; no se guardará dos veces.";
const char *const kYaGuardado =
    "%1 ya se había guardado en el intento anterior (se perdió la respuesta de la base de datos): no se ha guardado "
    "otra vez.";
const char *const kYaGuardadoConCambios =
    "%1 ya se había guardado en el intento anterior, pero los cambios que hizo después no se han guardado: ahora se "
    "muestra tal como quedó. Vuelva a hacerlos.";
const char *const kGuardadoSinLeer =
    "%1 se ha guardado, pero no se ha podido volver a leer sin conexión. Vuelva a guardarlo cuando haya conexión para "
    "verlo tal como quedó: no se guardará dos veces.";

QString FraseDelCambio(const char *frase, const QString &registro)
{
    const QString texto = QString::fromUtf8(frase);
    const bool alPrincipio = texto.startsWith(QLatin1String("%1"));
    return texto.arg(alPrincipio ? registro.left(1).toUpper() + registro.mid(1) : registro);
}

} // namespace

void TPSBaseRegistros::PurgarCambiosAntiguos()
{
    // Once a day in each process (the program, each process of the web
    // service), before a save's transaction: the table keeps months, not
    // years. A failure only leaves the rows for the next time.
    static std::atomic<qint64> ultima{0};
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    qint64 anterior = ultima.load();
    if (!Conexion || ahora - anterior < 24 * 3600 || !ultima.compare_exchange_strong(anterior, ahora))
        return;
    try {
        TQorTokenGuardado::PurgarAntiguos(Conexion);
    } catch (const std::exception &error) {
        qCWarning(lcBaseDatos).noquote() << "No se han podido borrar los cambios guardados antiguos:" << MensajeDeExcepcion(error);
    }
}

void TPSBaseRegistros::TomarHuellaCambio()
{
    EmpezarCambio();
    huellaTomada_ = true;
}

void TPSBaseRegistros::EmpezarCambio()
{
    hallado_ = false;
    avisoCambio_ = false;
    // Only a pending change is compared with what the record holds now.
    huella_ = Cambio.Pendiente() ? HuellaActual() : QByteArray();
}

QByteArray TPSBaseRegistros::HuellaActual()
{
    // A one-writer database's COMMIT never loses its reply: no change of it
    // is ever found stored later.
    if (!Conexion || Conexion->Dialecto().UnSoloEscritor())
        return {};
    QByteArray datos;
    QDataStream flujo(&datos, QIODevice::WriteOnly);
    {
        const TQorValoresCampos antes(ListaCampos);
        try {
            ObtenerDatosDesdeFrame();   // what is typed and not yet taken counts
        } catch (const std::exception &) {
        }
        for (const TQorCampo *campo : std::as_const(ListaCampos))
            flujo << campo->SValor << qint32(campo->IValor) << campo->FValor << campo->DValor << campo->BValor
                  << campo->DTValor;
        antes.Restaurar(ListaCampos);
    }
    for (TQorMemTable *tabla : TablasDelCambio()) {
        if (!tabla || !tabla->Active()) {
            flujo << qint32(-1);
            continue;
        }
        const int filas = tabla->RecordCount();
        flujo << qint32(filas);
        for (int columna = 0; columna < tabla->FieldCount(); ++columna) {
            const QString &nombre = tabla->Columna(columna).Nombre;
            if (EsCampoCalculado(nombre) && nombre.compare(QLatin1String("calc_accion"), Qt::CaseInsensitive) != 0)
                continue;
            for (int fila = 0; fila < filas; ++fila)
                flujo << tabla->ValorEnFila(fila, columna);
        }
    }
    return QCryptographicHash::hash(datos, QCryptographicHash::Sha256);
}

QList<TQorMemTable *> TPSBaseRegistros::TablasDelCambio() const
{
    QList<TQorMemTable *> tablas;
    for (const QPointer<TQorMemTable> &tabla : tablasDetalle_)
        if (tabla)
            tablas << tabla.data();
    return tablas;
}

void TPSBaseRegistros::RetomarCambio(const QString &token)
{
    Cambio.Retomar(token);
    idPendiente_ = IId.IValor;
    huellaPendiente_.clear();
    mismoCambio_ = true;
}

TPSBaseRegistros::TCambioPendiente TPSBaseRegistros::ResolverCambioPendiente()
{
    const TQorTokenGuardado::TComprobacion r = Cambio.Comprobar(Conexion);
    switch (r.Desenlace) {
    case TQorTokenGuardado::TDesenlace::NoGuardado:
        Cambio.NoGuardado();
        return TCambioPendiente::Seguir;
    case TQorTokenGuardado::TDesenlace::Desconocido:
        qCWarning(lcBaseDatos).noquote() << "No se puede comprobar un cambio pendiente de" << STabla << ":" << r.Motivo;
        InsertarError(FraseDelCambio(kDesconocidoDespues, NombreRegistro));
        avisoCambio_ = true;
        return TCambioPendiente::Parar;
    case TQorTokenGuardado::TDesenlace::Guardado:
        break;
    }
    return CambioHallado(r.Id, false) ? TCambioPendiente::Guardado : TCambioPendiente::Parar;
}

bool TPSBaseRegistros::TrasGuardarCambio(bool correcto, bool alConfirmar, std::optional<int> yaGuardado)
{
    if (correcto) {
        Cambio.Olvidar();
        mismoCambio_ = false;
        return true;
    }
    if (yaGuardado) {
        // An earlier save of this change committed: this one stored nothing.
        return CambioHallado(*yaGuardado, false);
    }
    if (!alConfirmar || !Conexion->ConfirmacionIncierta())
        return false;   // rolled back for sure: the token is kept for the change
    // The reply to the COMMIT was lost: asked at once, and kept pending
    // until the answer is known.
    Cambio.MarcarPendiente();
    idPendiente_ = IId.IValor;
    const TQorTokenGuardado::TComprobacion r = Cambio.Comprobar(Conexion);
    switch (r.Desenlace) {
    case TQorTokenGuardado::TDesenlace::Guardado:
        return CambioHallado(r.Id, true);
    case TQorTokenGuardado::TDesenlace::NoGuardado:
        Cambio.NoGuardado();
        Errores.clear();
        InsertarError(FraseDelCambio(kNoGuardadoAlConfirmar, NombreRegistro));
        return false;
    case TQorTokenGuardado::TDesenlace::Desconocido:
        break;
    }
    qCWarning(lcBaseDatos).noquote() << "No se puede comprobar si se guardó un cambio de" << STabla << ":" << r.Motivo;
    Errores.clear();
    InsertarError(FraseDelCambio(kDesconocidoAlConfirmar, NombreRegistro));
    avisoCambio_ = true;
    AnotarHuellaPendiente();
    return false;
}

void TPSBaseRegistros::AnotarHuellaPendiente()
{
    // What the record holds as the save leaves it: a later save that finds
    // it the same knows that nothing was edited since.
    if (Cambio.Pendiente() && !hallado_)
        huellaPendiente_ = HuellaActual();
}

bool TPSBaseRegistros::CambioHallado(int id, bool alConfirmar)
{
    hallado_ = true;
    Errores.clear();
    const bool editado = !alConfirmar && !mismoCambio_ && (huellaPendiente_.isEmpty() || huellaPendiente_ != huella_);
    if (!LeerGuardado(id)) {
        InsertarError(FraseDelCambio(kGuardadoSinLeer, NombreRegistro));
        avisoCambio_ = true;
        return false;
    }
    if (editado) {
        InsertarError(FraseDelCambio(kYaGuardadoConCambios, NombreRegistro));
        avisoCambio_ = true;
        return false;
    }
    Mensajes << FraseDelCambio(alConfirmar ? kGuardadoAlConfirmar : kYaGuardado, NombreRegistro);
    return true;
}

bool TPSBaseRegistros::LeerGuardado(int id)
{
    bool leido = false;
    {
        leyendoGuardado_ = true;
        const auto alTerminar = qScopeGuard([this] { leyendoGuardado_ = false; });
        const QStringList errores = Errores;
        // Twice: after an outage the first write on each connection it
        // closed (the edit lock's) fails once and opens it again.
        for (int intento = 0; intento < 2 && !leido; ++intento) {
            Errores.clear();
            try {
                RecargarGuardado(id);
                leido = IId.IValor == id && Errores.isEmpty();
            } catch (const std::exception &error) {
                qCWarning(lcBaseDatos).noquote() << "No se puede volver a leer" << STabla << id << ":"
                                                 << MensajeDeExcepcion(error);
            }
        }
        Errores = errores;
    }
    if (leido) {
        Cambio.Olvidar();
        mismoCambio_ = false;
        return true;
    }
    // What memory holds is not what was stored: the change stays pending,
    // so no save writes it again before the record is read whole.
    Cambio.MarcarPendiente();
    idPendiente_ = id;
    huellaPendiente_.clear();
    return false;
}

void TPSBaseRegistros::RegistroCargado()
{
    // Inside a save, or reading again what a change stored: the change's
    // own steps decide.
    if (deshacer_ || leyendoGuardado_)
        return;
    // The same record read again while its change's outcome is unknown:
    // the change is still the one pending.
    if (Cambio.Pendiente() && IId.IValor > 0 && IId.IValor == idPendiente_)
        return;
    Cambio.Olvidar();
    mismoCambio_ = false;
}

// ------------------------------------------------------- detail tables ----

namespace {

const QString kAccion = QStringLiteral("calc_accion");

// The rows the table shows now, in order. A pass that changes a column the
// table is ordered by (the id an INSERT gives, a reference) moves rows while
// it walks them: going by these marks every row is visited exactly once.
QVector<TQorBookmark> MarcasDeFilas(TQorMemTable *tabla)
{
    QVector<TQorBookmark> marcas;
    marcas.reserve(tabla->RecordCount());
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        marcas << tabla->GetBookmark();
    return marcas;
}

bool EstaEditando(const TQorMemTable *tabla)
{
    return tabla->State() == TQorEstadoMemTable::Edicion || tabla->State() == TQorEstadoMemTable::Insercion;
}

// The value of a cell as the controls take it.
QVariant ValorParaControl(TQorCampoMem campo)
{
    switch (campo.DataType()) {
    case TQorTipoCampo::wvInteger: return campo.AsInteger();
    case TQorTipoCampo::wvString: return campo.AsString();
    case TQorTipoCampo::wvLongText: return campo.DisplayText();
    case TQorTipoCampo::wvDate: return campo.AsDate();
    case TQorTipoCampo::wvBoolean: return campo.AsBoolean();
    case TQorTipoCampo::wvFloat: return campo.AsFloat();
    default: return {};
    }
}

bool SeIntercambiaConControles(TQorTipoCampo tipo)
{
    switch (tipo) {
    case TQorTipoCampo::wvInteger:
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText:
    case TQorTipoCampo::wvDate:
    case TQorTipoCampo::wvBoolean:
    case TQorTipoCampo::wvFloat: return true;
    default: return false;
    }
}

QVariant ValorDeCampo(const TQorCampo &campo)
{
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger: return campo.IValor;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: return campo.SValor;
    case TQorTipoCampo::wvDate: return campo.DValor;
    case TQorTipoCampo::wvBoolean: return campo.BValor;
    case TQorTipoCampo::wvFloat: return campo.FValor;
    default: return {};
    }
}

void AsignarValorDeCampo(TQorCampo &campo, const QVariant &valor)
{
    switch (campo.TTipoCampo) {
    case TQorTipoCampo::wvInteger: campo.IValor = valor.toInt(); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: campo.SValor = valor.toString(); break;
    case TQorTipoCampo::wvDate: campo.DValor = valor.toDate(); break;
    case TQorTipoCampo::wvBoolean: campo.BValor = valor.toBool(); break;
    case TQorTipoCampo::wvFloat: campo.FValor = valor.toDouble(); break;
    default: break;
    }
}

// Adds a cell of the current row to the statement's column list.
void AnyadirColumnaAGuardar(TQorLisParametros &campos, TQorCampoMem celda, int decimales)
{
    const QString &nombre = celda.FieldName();
    switch (celda.DataType()) {
    case TQorTipoCampo::wvInteger: campos.AddInteger(nombre, celda.AsInteger()); break;
    case TQorTipoCampo::wvFloat: campos.AddFloat(nombre, celda.AsFloat(), decimales); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: campos.AddString(nombre, celda.AsString().trimmed()); break;
    case TQorTipoCampo::wvDate: {
        campos.AddString(nombre, FechaAGuardar(celda.IsNull() ? QDate() : celda.AsDate()));
        break;
    }
    case TQorTipoCampo::wvDateTime:
        campos.AddDateTime(nombre, celda.IsNull() ? QDateTime(kFechaCero, QTime(0, 0)) : celda.AsDateTime());
        break;
    case TQorTipoCampo::wvBoolean: campos.AddInteger(nombre, celda.AsBoolean() ? 1 : 0); break;
    default: break;
    }
}

// Id and state of the rows a save pass may change, to put them back when the
// save does not go through.
struct EstadoFila {
    TQorBookmark Marca;
    QVariant Id;
    QString Accion;
};

void RestaurarFilas(TQorMemTable *tabla, const std::vector<EstadoFila> &filas)
{
    if (filas.empty())
        return;
    // The table's own handlers must not recompute anything while the rows are put back.
    {
        TQorEventosDesactivados sinEventos(tabla);
        TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::SinFiltro);
        if (EstaEditando(tabla))
            tabla->Cancel();
        for (const EstadoFila &fila : filas) {
            if (!tabla->GotoBookmark(fila.Marca))
                continue;
            tabla->Edit();
            tabla->FieldByName(QStringLiteral("id")).SetValue(fila.Id);
            tabla->FieldByName(kAccion).SetAsString(fila.Accion);
            tabla->Post();
        }
    }
}

// Whether a save writes the column (required, no calc_ in its name).
bool SeGuardaColumna(const TQorColumnaMem &columna)
{
    return columna.Requerida && !EsCampoCalculado(columna.Nombre);
}

// The value a save writes for a column, as text, from a cell of the row or
// a column of the database's row: two values are the same when they are
// written the same (a text as long as the memory table keeps it).
QString DatoDeValorColumna(const TQorColumnaMem &columna, const TQorValor &valor)
{
    TQorLisParametros campos;
    const QString &nombre = columna.Nombre;
    switch (columna.Tipo) {
    case TQorTipoCampo::wvInteger: campos.AddInteger(nombre, valor.AsInteger()); break;
    case TQorTipoCampo::wvFloat: campos.AddFloat(nombre, valor.AsFloat(), columna.Decimales); break;
    case TQorTipoCampo::wvString:
    case TQorTipoCampo::wvLongText: {
        QString texto = valor.AsString();
        if (columna.Tamanyo > 0 && texto.size() > columna.Tamanyo)
            texto.truncate(columna.Tamanyo);
        campos.AddString(nombre, texto.trimmed());
        break;
    }
    case TQorTipoCampo::wvDate: campos.AddString(nombre, FechaAGuardar(valor.IsNull() ? QDate() : valor.AsDate())); break;
    case TQorTipoCampo::wvDateTime:
        campos.AddDateTime(nombre, valor.IsNull() ? QDateTime(kFechaCero, QTime(0, 0)) : valor.AsDateTime());
        break;
    case TQorTipoCampo::wvBoolean: campos.AddInteger(nombre, valor.AsBoolean() ? 1 : 0); break;
    default: break;
    }
    return campos.Count() > 0 ? campos.VerDato(0) : QString();
}

// What a save writes for the current row, by column.
QHash<QString, QString> ValoresDeFila(TQorMemTable *tabla)
{
    QHash<QString, QString> valores;
    for (int i = 0; i < tabla->FieldCount(); ++i)
        if (SeGuardaColumna(tabla->Columna(i)))
            valores.insert(tabla->Columna(i).Nombre, DatoDeValorColumna(tabla->Columna(i), TQorValor(tabla->Fields(i).Value())));
    return valores;
}

// A save refused: what the user reads goes to Mensajes, not Errores.
class ERechazoGuardado : public EQorExcepcion {
public:
    using EQorExcepcion::EQorExcepcion;
};

QString DeLaFila(int id, const QString &tablaBD)
{
    return QStringLiteral(" en la fila %1 de %2").arg(id).arg(tablaBD);
}

} // namespace

bool TPSBaseRegistros::CambiosDeFila(TQorMemTable *tabla, const QString &tablaBD, const QStringList &columnas,
                                     TValoresFila &valores, QStringList &cambiadas)
{
    cambiadas.clear();
    const int id = tabla->FieldByName(QStringLiteral("id")).AsInteger();
    QHash<QString, QString> pagina;
    QVector<int> indices;
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        const TQorColumnaMem &columna = tabla->Columna(i);
        if (!SeGuardaColumna(columna) || (!columnas.isEmpty() && !columnas.contains(columna.Nombre)))
            continue;
        const QString dato = DatoDeValorColumna(columna, TQorValor(tabla->Fields(i).Value()));
        const auto cargado = valores.Pagina.constFind(columna.Nombre);
        if (cargado != valores.Pagina.constEnd() && *cargado == dato)
            continue;
        cambiadas << columna.Nombre;
        pagina.insert(columna.Nombre, dato);
        indices << i;
    }
    if (cambiadas.isEmpty())
        return true;
    // The row, locked until the save ends: nobody changes it between this
    // read and the UPDATE.
    TQorQuery fila(Conexion);
    if (!fila.EjecutaOpenBloqueando(QStringLiteral("SELECT * FROM ") + tablaBD + QStringLiteral(" WHERE id = :id"),
                                    {{QStringLiteral("id"), id}}))
        throw EQorExcepcion(MensajeRegistroEliminado(tablaBD, id));
    QStringList otroPuesto;
    for (int i : std::as_const(indices)) {
        const TQorColumnaMem &columna = tabla->Columna(i);
        const QString guardado = DatoDeValorColumna(columna, fila.FieldByName(columna.Nombre));
        const auto base = valores.Base.constFind(columna.Nombre);
        if (base != valores.Base.constEnd() && guardado != *base && guardado != pagina.value(columna.Nombre))
            otroPuesto << columna.Nombre;
    }
    if (!otroPuesto.isEmpty()) {
        Mensajes << MensajeCambiadoPorOtroPuesto(NombresCampos(otroPuesto) + DeLaFila(id, tablaBD));
        cambiadas.clear();
        return false;
    }
    for (const QString &columna : std::as_const(cambiadas)) {
        valores.Pagina.insert(columna, pagina.value(columna));
        valores.Base.insert(columna, pagina.value(columna));
    }
    return true;
}

void TPSBaseRegistros::CambiarFilasCargadas(const TQorMemTable *tabla, bool desenlaceConocido,
                                            const std::function<void(TFilasCargadas &)> &cambio)
{
    if (!desenlaceConocido) {
        // Whether it is stored is for another transaction to say: the rows
        // are written whole from now on.
        filasCargadas_.remove(tabla);
        return;
    }
    AnotarDeshacer([this, tabla, filas = filasCargadas_.value(tabla)] { filasCargadas_.insert(tabla, filas); });
    cambio(filasCargadas_[tabla]);
}

bool TPSBaseRegistros::ColumnasCambiadasDeFila(TQorMemTable *tabla, const QString &tablaBD, const QStringList &columnas,
                                               QStringList &cambiadas)
{
    cambiadas.clear();
    const int id = tabla->FieldByName(QStringLiteral("id")).AsInteger();
    const auto filas = filasCargadas_.constFind(tabla);
    if (!GuardarSoloCambios || id <= 0 || filas == filasCargadas_.constEnd() || !filas->contains(id)) {
        for (int i = 0; i < tabla->FieldCount(); ++i) {
            const TQorColumnaMem &columna = tabla->Columna(i);
            if (SeGuardaColumna(columna) && (columnas.isEmpty() || columnas.contains(columna.Nombre)))
                cambiadas << columna.Nombre;
        }
        return true;
    }
    TValoresFila valores = filas->value(id);
    if (!CambiosDeFila(tabla, tablaBD, columnas, valores, cambiadas))
        return false;
    if (!cambiadas.isEmpty())
        CambiarFilasCargadas(tabla, deshacer_ != nullptr, [id, &valores](TFilasCargadas &f) { f.insert(id, valores); });
    return true;
}

void TPSBaseRegistros::DefinirTablaEnMemoria(TQorMemTable *tabla, TLista2 &columnas)
{
    for (TQorCampo &columna : columnas)
        if (columna.SAlias.trimmed().isEmpty())
            columna.SAlias = columna.SCampo;
    tabla->DefinirColumnas(columnas); // the memo columns show their text trimmed
    if (!tablasDetalle_.contains(tabla))
        tablasDetalle_ << tabla;
}

void TPSBaseRegistros::CargarTablaEnMemoriaDesdeConsulta(TQorMemTable *tabla, const QString &consulta, int idRegistro,
                                                          const QVariantMap &valores)
{
    QueryTempBase->EjecutaOpen(consulta, valores);
    if (!tabla->Active())
        tabla->Open();
    if (!ComprobarSiExisteRegistroEnTablaEnMemoria) {
        tabla->EmptyDataSet();
        filasCargadas_.remove(tabla);
    }
    TFilasCargadas cargadas = filasCargadas_.value(tabla);
    const auto anotarCargadas = qScopeGuard([&] { filasCargadas_.insert(tabla, cargadas); });
    {
        TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::SinFiltro);
        TQorQuery &q = *QueryTempBase;
        // Where each column of the table comes from in the query (-1: a calc_
        // column, never copied). A column the query lacks raises, as reading it would.
        std::vector<int> origen(tabla->FieldCount(), -1);
        if (!q.IsEmpty()) {
            const QStringList nombres = q.NombresCampos();
            for (int i = 0; i < tabla->FieldCount(); ++i) {
                const QString &nombre = tabla->Columna(i).Nombre;
                if (EsCampoCalculado(nombre))
                    continue;
                for (int j = 0; j < nombres.size() && origen[i] < 0; ++j)
                    if (nombres.at(j).compare(nombre, Qt::CaseInsensitive) == 0)
                        origen[i] = j;
                if (origen[i] < 0)
                    q.FieldByName(nombre);
            }
        }
        for (q.First(); !q.Eof(); q.Next()) {
            if (ComprobarSiExisteRegistroEnTablaEnMemoria &&
                tabla->Locate(QStringLiteral("id"), q.FieldByName(QStringLiteral("id")).AsInteger()))
                continue;
            tabla->Append();
            // A row that fails half-filled is dropped.
            const auto descartarFila = qScopeGuard([tabla] {
                if (EstaEditando(tabla))
                    tabla->Cancel();
            });
            for (int i = 0; i < tabla->FieldCount(); ++i) {
                if (origen[i] < 0)
                    continue;
                TQorCampoMem celda = tabla->Fields(i);
                const TQorValor valor = q.Campo(origen[i]);
                if (valor.IsNull())
                    continue;
                switch (celda.DataType()) {
                case TQorTipoCampo::wvInteger: celda.SetAsInteger(valor.AsInteger()); break;
                case TQorTipoCampo::wvFloat: celda.SetAsFloat(valor.AsFloat()); break;
                case TQorTipoCampo::wvBoolean: celda.SetAsBoolean(valor.AsBoolean()); break;
                case TQorTipoCampo::wvString:
                case TQorTipoCampo::wvLongText: celda.SetAsString(valor.AsString()); break;
                case TQorTipoCampo::wvDate: celda.SetAsDate(valor.AsDate()); break;
                case TQorTipoCampo::wvDateTime: celda.SetAsDateTime(valor.AsDateTime()); break;
                default: break;
                }
            }
            tabla->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
            tabla->Post();
            // The row as the page holds it and as the database held it: what
            // the next save tells the page's and other stations' changes by.
            const TQorValor id = q.HayCampo(QStringLiteral("id")) ? q.FieldByName(QStringLiteral("id")) : TQorValor();
            if (GuardarSoloCambios && id.AsInteger() > 0 &&
                tabla->FieldByName(QStringLiteral("id")).AsInteger() == id.AsInteger()) {
                TValoresFila fila;
                fila.Pagina = ValoresDeFila(tabla);
                for (int i = 0; i < tabla->FieldCount(); ++i)
                    if (origen[i] >= 0 && SeGuardaColumna(tabla->Columna(i)))
                        fila.Base.insert(tabla->Columna(i).Nombre, DatoDeValorColumna(tabla->Columna(i), q.Campo(origen[i])));
                cargadas.insert(id.AsInteger(), fila);
            }
        }
    }
    tabla->First();
    if (idRegistro > 0 && !tabla->Locate(QStringLiteral("id"), idRegistro))
        tabla->First();
}

bool TPSBaseRegistros::GuardarTablaEnMemoria(TQorMemTable *tabla, const QString &tablaBD, bool marcarGuardados,
                                             const QString &condicionAdicional)
{
    if (EstaEditando(tabla))
        tabla->Post();

    const QString extra = condicionAdicional.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + condicionAdicional;
    std::vector<EstadoFila> antes;
    bool correcto = true;
    // Whether the rows' outcome is this pass's (or the record's save's) to tell.
    const bool desenlaceConocido = deshacer_ || !(Conexion && Conexion->InTransaction());
    // The rows as loaded, then as this pass leaves them in the database.
    TFilasCargadas cargadas = filasCargadas_.value(tabla);
    const auto cargada = [&](int id) { return GuardarSoloCambios && id > 0 && cargadas.contains(id); };
    {
        // The rows are written as they are: the table's own handlers (a
        // line's calculation, the totals) must not run while the pass gives
        // new rows their ids and marks them saved.
        TQorEventosDesactivados sinEventos(tabla);
        TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::SinFiltro);
        // The rows of one table are stored all or none; inside a whole
        // record's save this joins its transaction.
        const auto transaccion = IniciarTransaccion(Conexion);
        try {
            transaccion->ExigirIniciada();
            TQorLisParametros &campos = QueryTempBase->Campos;
            // New rows in a run are inserted together (one statement for
            // many rows where the database allows it), before the next row
            // that is changed or deleted, so the order of the writes stays.
            QVector<TQorBookmark> nuevas;
            QVector<TQorLisParametros> valoresNuevas;
            const auto insertarNuevas = [&] {
                if (nuevas.isEmpty())
                    return;
                const QVector<int> ids = QueryTempBase->EjecutaInsertFilas(tablaBD, valoresNuevas);
                for (int i = 0; i < nuevas.size(); ++i) {
                    if (ids.value(i, -1) <= 0)
                        throw EQorExcepcion(QStringLiteral("No se ha podido insertar el registro en la tabla %1").arg(tablaBD));
                    tabla->GotoBookmark(nuevas.at(i));
                    tabla->Edit();
                    tabla->FieldByName(QStringLiteral("id")).SetAsInteger(ids.at(i));
                    if (marcarGuardados)
                        tabla->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
                    tabla->Post();
                    if (GuardarSoloCambios) {
                        const QHash<QString, QString> escritos = ValoresDeFila(tabla);
                        cargadas.insert(ids.at(i), {escritos, escritos});
                    }
                }
                nuevas.clear();
                valoresNuevas.clear();
            };
            for (const TQorBookmark &marca : MarcasDeFilas(tabla)) {
                if (!tabla->GotoBookmark(marca))
                    continue;
                const QString accion = tabla->FieldByName(kAccion).AsString();
                const int id = tabla->FieldByName(QStringLiteral("id")).AsInteger();
                const QString condicion = CondicionId(id) + extra;
                campos.Vaciar();
                if (accion != QLatin1String("I")) {
                    insertarNuevas();
                    tabla->GotoBookmark(marca);
                }
                if (accion == QLatin1String("E")) {
                    if (id <= 0)
                        continue;
                    if (cargada(id))
                        ComprobarFilaAQuitar(tabla, tablaBD, cargadas.value(id));
                    if (!QueryTempBase->EjecutaDelete(tablaBD, condicion))
                        throw EQorExcepcion(QStringLiteral("No se ha podido eliminar el registro %1 de la tabla %2").arg(id).arg(tablaBD));
                    cargadas.remove(id);
                    continue;
                }
                if (accion != QLatin1String("I") && accion != QLatin1String("A"))
                    continue;
                antes.push_back({tabla->GetBookmark(), tabla->FieldByName(QStringLiteral("id")).Value(), accion});
                // A stored row the base saw loaded writes only the columns
                // the page changed; another one is written whole.
                const bool soloCambios = accion == QLatin1String("A") && cargada(id);
                QStringList cambiadas;
                const TValoresFila previos = cargadas.value(id);
                if (soloCambios) {
                    TValoresFila valores = previos;
                    if (!CambiosDeFila(tabla, tablaBD, {}, valores, cambiadas))
                        throw ERechazoGuardado(Mensajes.takeLast());
                    cargadas.insert(id, valores);
                }
                for (int i = 0; i < tabla->FieldCount(); ++i) {
                    const TQorColumnaMem &columna = tabla->Columna(i);
                    if (SeGuardaColumna(columna) && (!soloCambios || cambiadas.contains(columna.Nombre)))
                        AnyadirColumnaAGuardar(campos, tabla->Fields(i), columna.Decimales);
                }
                if (accion == QLatin1String("I")) {
                    nuevas << marca;
                    valoresNuevas << campos;
                    campos.Vaciar();
                    continue;
                }
                if (campos.Count() > 0) {
                    QueryTempBase->EjecutaUpdate(tablaBD, condicion);
                    if (QueryTempBase->FilasAfectadas() == 0) {
                        if (!FilaRetenidaPorCondicion(tablaBD, id, extra))
                            throw EQorExcepcion(MensajeRegistroEliminado(tablaBD, id));
                        // Held back by the condition: nothing of it is stored.
                        if (soloCambios)
                            cargadas.insert(id, previos);
                    } else if (GuardarSoloCambios && !soloCambios && id > 0) {
                        const QHash<QString, QString> escritos = ValoresDeFila(tabla);
                        cargadas.insert(id, {escritos, escritos});
                    }
                }
                if (!marcarGuardados)
                    continue;
                tabla->Edit();
                tabla->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
                tabla->Post();
            }
            insertarNuevas();
            if (!transaccion->Confirmar())
                throw EQorExcepcion(Conexion->MensajeConfirmacionFallida());
        } catch (const ERechazoGuardado &rechazo) {
            Mensajes << rechazo.Message();
            correcto = false;
        } catch (const std::exception &error) {
            InsertarError(MensajeDeExcepcion(error));
            correcto = false;
        }
        if (!correcto && EstaEditando(tabla))
            tabla->Cancel();
    } // an unconfirmed transaction rolls back here
    if (!correcto) {
        RestaurarFilas(tabla, antes);
        return false;
    }
    if (!antes.empty())
        AnotarDeshacer([tabla, antes] { RestaurarFilas(tabla, antes); });
    CambiarFilasCargadas(tabla, desenlaceConocido, [&cargadas](TFilasCargadas &filas) { filas = cargadas; });
    return true;
}

void TPSBaseRegistros::ComprobarFilaAQuitar(TQorMemTable *tabla, const QString &tablaBD, const TValoresFila &cargada)
{
    // Gone already: nothing of anyone's is lost. Changed by another station
    // since it was loaded: this page never saw what it would delete.
    const int id = tabla->FieldByName(QStringLiteral("id")).AsInteger();
    TQorQuery fila(Conexion);
    if (!fila.EjecutaOpenBloqueando(QStringLiteral("SELECT * FROM ") + tablaBD + QStringLiteral(" WHERE id = :id"),
                                    {{QStringLiteral("id"), id}}))
        return;
    QStringList otroPuesto;
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        const TQorColumnaMem &columna = tabla->Columna(i);
        const auto base = cargada.Base.constFind(columna.Nombre);
        if (SeGuardaColumna(columna) && base != cargada.Base.constEnd() &&
            DatoDeValorColumna(columna, fila.FieldByName(columna.Nombre)) != *base)
            otroPuesto << columna.Nombre;
    }
    if (!otroPuesto.isEmpty())
        throw ERechazoGuardado(MensajeCambiadoPorOtroPuesto(NombresCampos(otroPuesto) + DeLaFila(id, tablaBD) +
                                                            QStringLiteral(", que usted ha quitado,")));
}

void TPSBaseRegistros::MarcarTablaEnMemoriaComoGuardada(TQorMemTable *tabla)
{
    if (tabla->IsEmpty())
        return;
    TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : MarcasDeFilas(tabla)) {
        if (!tabla->GotoBookmark(marca))
            continue;
        const QString accion = tabla->FieldByName(kAccion).AsString();
        if (accion == QLatin1String("I") || accion == QLatin1String("A")) {
            tabla->Edit();
            tabla->FieldByName(kAccion).SetAsString(QStringLiteral("C"));
            tabla->Post();
        }
    }
}

void TPSBaseRegistros::MarcarRegistroTablaEnMemoriaComoEliminado(TQorMemTable *tabla, int idRegistro)
{
    if (tabla->IsEmpty())
        return;
    if (idRegistro > 0 && !tabla->Locate(QStringLiteral("id"), idRegistro))
        return;
    tabla->Edit();
    tabla->FieldByName(kAccion).SetAsString(QStringLiteral("E"));
    tabla->Post();
}

void TPSBaseRegistros::AsignarValorColumna(TQorMemTable *tabla, const QString &columna, int valor)
{
    if (!tabla->Active())
        tabla->Open();
    if (tabla->IsEmpty())
        return;
    TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::ConservarFila);
    for (const TQorBookmark &marca : MarcasDeFilas(tabla)) {
        if (!tabla->GotoBookmark(marca))
            continue;
        tabla->Edit();
        tabla->FieldByName(columna).SetAsInteger(valor);
        tabla->Post();
    }
}

QString TPSBaseRegistros::IdsRegistroDeTablaEnMemoria(const QString &campoId, TQorMemTable *tabla)
{
    if (!tabla->Active())
        tabla->Open();
    if (tabla->IsEmpty())
        return {};
    QString resultado = QStringLiteral(" ");
    TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::ConservarFila);
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        if (tabla->FieldByName(kAccion).AsString() != QLatin1String("E"))
            resultado += QStringLiteral(" AND id <> ") + tabla->FieldByName(campoId).AsString();
    return resultado;
}

QString TPSBaseRegistros::GetSQLConDatosDeColumnaDeTabla(TQorMemTable *tabla, const QString &campoTabla,
                                                         const QString &campoSQL, bool igual)
{
    if (tabla->IsEmpty())
        return {};
    QString resultado;
    TQorControlesDesactivados recorrido(tabla, TQorControlesDesactivados::ConservarFila);
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        resultado += QStringLiteral(" AND ") + campoSQL + QLatin1Char(' ') +
                     (igual ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + QLatin1Char(' ') +
                     tabla->FieldByName(campoTabla).AsString();
    return resultado;
}

void TPSBaseRegistros::CopiarTablaEnMemoria(TQorMemTable *origen, TQorMemTable *destino)
{
    destino->EmptyDataSet();
    for (origen->First(); !origen->Eof(); origen->Next()) {
        destino->Append();
        for (int i = 0; i < destino->FieldCount(); ++i) {
            TQorCampoMem celda = destino->Fields(i);
            if (EsCampoCalculado(celda.FieldName()))
                continue;
            switch (celda.DataType()) {
            case TQorTipoCampo::wvString:
            case TQorTipoCampo::wvLongText:
            case TQorTipoCampo::wvDate:
            case TQorTipoCampo::wvInteger:
            case TQorTipoCampo::wvFloat: celda.SetValue(origen->FieldByName(celda.FieldName()).Value()); break;
            default: break; // Boolean and date-time columns are not copied
            }
        }
        destino->Post();
    }
}

void TPSBaseRegistros::InicializarValoresDeTablaEnMemoria(TQorMemTable *tabla, const TLista2 &lista)
{
    if (tabla->IsEmpty() || !EstaEditando(tabla))
        return;
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        TQorCampoMem celda = tabla->Fields(i);
        for (const TQorCampo &campo : lista) {
            if (campo.SCampo != celda.FieldName())
                continue;
            switch (celda.DataType()) {
            case TQorTipoCampo::wvString: celda.SetAsString(campo.SValorDefault); break;
            case TQorTipoCampo::wvInteger: celda.SetAsInteger(campo.IValorDefault); break;
            case TQorTipoCampo::wvBoolean: celda.SetAsBoolean(campo.BValorDefault); break;
            case TQorTipoCampo::wvFloat: celda.SetAsFloat(campo.FValorDefault); break;
            case TQorTipoCampo::wvDate: celda.SetAsDate(campo.DValorDefault); break;
            case TQorTipoCampo::wvDateTime: celda.SetAsDateTime(campo.DTValorDefault); break;
            default: break; // memo columns keep their text
            }
        }
    }
}

void TPSBaseRegistros::InicializarValoresDetalle(TLista2 &lista)
{
    for (TQorCampo &campo : lista) {
        switch (campo.TTipoCampo) {
        case TQorTipoCampo::wvInteger: campo.IValor = campo.IValorDefault; break;
        case TQorTipoCampo::wvString: campo.SValor = campo.SValorDefault; break;
        case TQorTipoCampo::wvDate: campo.DValor = campo.DValorDefault; break;
        case TQorTipoCampo::wvBoolean: campo.BValor = campo.BValorDefault; break;
        case TQorTipoCampo::wvFloat: campo.FValor = campo.FValorDefault; break;
        default: break;
        }
    }
}

// ------------------------------------------------------- bound controls ----

void TPSBaseRegistros::CargarDatosEnFormulario()
{
    if (!Frame)
        return;
    for (const TQorCampo *campo : ListaCampos)
        if (SeIntercambiaConControles(campo->TTipoCampo))
            Frame->MostrarValor(campo->SCampo, campo->TTipoCampo, ValorDeCampo(*campo), TQorOrigenEnlace::Campo);
}

bool TPSBaseRegistros::LeerDatosDesdeFrame()
{
    try {
        ObtenerDatosDesdeFrame();
        return true;
    } catch (const std::exception &error) {
        InsertarError(MensajeDeExcepcion(error));
        return false;
    }
}

void TPSBaseRegistros::ObtenerDatosDesdeFrame()
{
    if (!Frame)
        return;
    for (TQorCampo *campo : ListaCampos) {
        if (!SeIntercambiaConControles(campo->TTipoCampo))
            continue;
        QVariant valor = ValorDeCampo(*campo);
        Frame->LeerValor(campo->SCampo, campo->TTipoCampo, valor, TQorOrigenEnlace::Campo);
        AsignarValorDeCampo(*campo, valor);
    }
}

void TPSBaseRegistros::CargarFrameConDatosDeTablaEnMemoria(TQorMemTable *tabla, int idRegistro)
{
    if (!Frame || tabla->IsEmpty())
        return;
    if (idRegistro > 0 && !tabla->Locate(QStringLiteral("id"), idRegistro))
        return;
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        TQorCampoMem celda = tabla->Fields(i);
        if (SeIntercambiaConControles(celda.DataType()))
            Frame->MostrarValor(celda.FieldName(), celda.DataType(), ValorParaControl(celda), TQorOrigenEnlace::Columna);
    }
}

void TPSBaseRegistros::CargarTablaEnMemoriaConDatosDeFrame(TQorMemTable *tabla, int idRegistro)
{
    if (!Frame)
        return;
    const bool nueva = idRegistro == -1;
    if (nueva) {
        tabla->Append();
    } else {
        if (idRegistro < 0 || tabla->IsEmpty())
            return;
        if (idRegistro > 0 && !tabla->Locate(QStringLiteral("id"), idRegistro))
            return;
        tabla->Edit();
    }
    // A row that fails half-filled is dropped.
    const auto descartarFila = qScopeGuard([tabla] {
        if (EstaEditando(tabla))
            tabla->Cancel();
    });
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        TQorCampoMem celda = tabla->Fields(i);
        if (!SeIntercambiaConControles(celda.DataType()))
            continue;
        const QVariant actual = celda.IsNull() ? QVariant() : ValorParaControl(celda);
        QVariant valor = actual;
        Frame->LeerValor(celda.FieldName(), celda.DataType(), valor, TQorOrigenEnlace::Columna);
        if (valor != actual)
            celda.SetValue(valor);
    }
    // A row not yet stored stays "I": as "A" its UPDATE would find nothing and the row would be lost.
    const QString accion = tabla->FieldByName(kAccion).AsString();
    tabla->FieldByName(kAccion).SetAsString(nueva || accion == QLatin1String("I") ? QStringLiteral("I")
                                                                                    : QStringLiteral("A"));
    tabla->Post();
}
