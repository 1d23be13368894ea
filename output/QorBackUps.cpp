#include "QorBackUps.h"

#include "QorDatosPC.h"
#include "QorEscritorio.h"
#include "QorExcepcion.h"
#include "QorParametros.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>

#include <utility>

namespace {

QString ConBarraFinal(QString ruta)
{
    if (!ruta.isEmpty() && !ruta.endsWith(QLatin1Char('/')) && !ruta.endsWith(QLatin1Char('\\')))
        ruta += QLatin1Char('/');
    return ruta;
}

// A value of an option file, quoted: the client reads \\ and \" back.
QString ValorOpcion(QString valor)
{
    valor.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    valor.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + valor + QLatin1Char('"');
}

// A dump that ran to its end writes this comment as its last line.
bool VolcadoCompleto(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly) || archivo.size() == 0)
        return false;
    archivo.seek(qMax<qint64>(0, archivo.size() - 200));
    return archivo.readAll().contains("-- Dump completed");
}

// Writes the whole of `datos` at the file's position. A write the disk can
// take only part of stores that part and reports no error; the write of
// the rest then fails with the reason (a full disk is ResourceError).
bool EscribirEntero(QFile &archivo, const QByteArray &datos)
{
    qint64 escritos = 0;
    while (escritos < datos.size()) {
        const qint64 n = archivo.write(datos.constData() + escritos, datos.size() - escritos);
        if (n <= 0)
            return false;
        escritos += n;
    }
    return true;
}

// Writes the program's stored function into a finished dump, just before its
// closing "-- Dump completed" line, which stays the file's last. Written
// without DEFINER, it is created for the user that restores the copy: any
// user with rights on the new database, not only the one that made the
// original. Empty, or why it could not be written (`discoLleno`: the disk
// is full). Unbuffered: a buffered flush that stores part of the block
// loses the reason and says "Unknown error".
QString AnyadirFuncionDelPrograma(const QString &ruta, const QString &crearFuncion, bool &discoLleno)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        discoLleno = archivo.error() == QFileDevice::ResourceError;
        return archivo.errorString();
    }
    const qint64 inicioCola = qMax<qint64>(0, archivo.size() - 200);
    archivo.seek(inicioCola);
    const QByteArray cola = archivo.readAll();
    const qsizetype cierre = cola.lastIndexOf("-- Dump completed");
    if (cierre < 0)
        return QStringLiteral("La copia no termina como un volcado completo");
    const QByteArray bloque = "--\n-- The program's function comofloat (no DEFINER: it belongs to the user that "
                              "restores the copy)\n--\n\nDROP FUNCTION IF EXISTS comofloat;\n" +
                              crearFuncion.toUtf8() + ";\n\n" + cola.mid(cierre);
    if (!archivo.resize(inicioCola + cierre) || !archivo.seek(inicioCola + cierre) || !EscribirEntero(archivo, bloque)) {
        discoLleno = archivo.error() == QFileDevice::ResourceError;
        return archivo.errorString();
    }
    return QString();
}

// A folder on a disk mounted read-only takes no file, whoever writes it:
// a copy that failed there failed for that. SQLite and the dump program
// say it in their own words ("unable to open database", "Errcode: 30").
bool EnDiscoDeSoloLectura(const QString &carpeta)
{
    const QStorageInfo disco(carpeta);
    return disco.isValid() && disco.isReadOnly();
}

const QString kMotivoSoloLectura = QStringLiteral("El disco es de solo lectura.");
const QString kMotivoSinPermiso = QStringLiteral("Su usuario del equipo no tiene permiso para escribir en ella: elija "
                                                 "otra carpeta o pida que le den ese permiso.");

// Why nothing can be made in `carpeta` (a read-only disk, no permission),
// or empty when something can. A folder that does not exist yet is judged
// by the nearest one that does, where it would be made.
QString MotivoCarpetaSinEscritura(const QString &carpeta, QString *donde = nullptr)
{
    QString existente = QDir::cleanPath(carpeta);
    while (!QFileInfo(existente).isDir() && existente != QDir::rootPath() && !existente.isEmpty())
        existente = QFileInfo(existente).path();
    if (donde)
        *donde = existente;
    if (EnDiscoDeSoloLectura(existente))
        return kMotivoSoloLectura;
    const QFileInfo info(existente);
    if (info.isDir() && !info.isWritable())
        return kMotivoSinPermiso;
    return {};
}

// The dump program's own words, as text the error dialog can show: its
// control characters (a bell) go.
QString SinCaracteresDeControl(const QString &texto)
{
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.category() != QChar::Other_Control)
            limpio += c;
    return limpio;
}

} // namespace

TQorBackUps::TQorBackUps(QObject *owner, TQorParametros *parametro)
    : IQorServicioCopias(owner), Parametro(parametro), temporizador_(new QTimer(this))
{
    connect(temporizador_, &QTimer::timeout, this, &TQorBackUps::ComprobacionDelTemporizador);
    reintentoHistorico_ = new QTimer(this);
    reintentoHistorico_->setInterval(kMsReintentoHistorico);
    connect(reintentoHistorico_, &QTimer::timeout, this, [this] { GuardarHistoricoPendiente(); });
    QueryConsultas = std::make_unique<TQorQuery>(parametro->Conexion);
    QueryHistorico = std::make_unique<TQorQuery>(parametro->Conexion);
    Bloqueos = std::make_unique<TQorGestorBloqueos>(nullptr, parametro, QStringLiteral("backups"));
    Bloqueos->AsignarTiempoMaximoDeBloqueo(0, 5, 0);
    Bloqueos->IRef_Empresa = -1;
    Bloqueos->BBloqueoGlobal = true;
}

namespace {
TQorBackUps *delPrograma = nullptr;
}

TQorBackUps *TQorBackUps::DelPrograma() { return delPrograma; }

std::unique_ptr<TQorBackUps> TQorBackUps::CrearDelPrograma(TQorParametros *parametro)
{
    auto copias = std::make_unique<TQorBackUps>(nullptr, parametro);
    delPrograma = copias.get();
    // The rows a run before left waiting in config.db.
    copias->GuardarHistoricoPendiente();
    return copias;
}

TQorBackUps::~TQorBackUps()
{
    if (delPrograma == this)
        delPrograma = nullptr;
    // Nothing is waited for here (the program may be closing): the rows
    // go to config.db.
    ConservarPendientes();
    if (delPrograma && delPrograma->Parametro == Parametro) {
        // The dialog closes before the database is free: the program's
        // instance writes the rows as soon as it is.
        delPrograma->historicoPendiente_ << historicoPendiente_;
        if (pendientes_ > 0)
            delPrograma->ConservarPendientes();
        return;
    }
    // Rows config.db could not keep either: a last try, without waiting
    // (the exit told the user of them, GuardarHistoricoAlSalir).
    if (!historicoPendiente_.isEmpty())
        EscribirPendientes();
}

void TQorBackUps::Liberar()
{
    if (Bloqueos)
        Bloqueos->Liberar();
}

QString TQorBackUps::NombreCarpetaFecha(const QDate &fecha)
{
    QString texto = fecha.toString(QStringLiteral("dd/MM/yyyy"));
    texto.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return texto;
}

QString TQorBackUps::NombreFicheroCopia(const QString &nombreBaseDatos, const QTime &hora)
{
    // A path keeps only its file name; the ".db" of a file goes.
    QString nombre = QFileInfo(QString(nombreBaseDatos).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (nombre.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        nombre.chop(3);
    return nombre + QLatin1Char('_') + hora.toString(QStringLiteral("H:mm:ss")).replace(QLatin1Char(':'), QLatin1Char('_'));
}

void TQorBackUps::CargarDatosBackUP()
{
    RutaBackUP = Parametro->Rutas.BackUps;
    BackUpProgramadoActivo = 0;
    Realizar_Cada = 0;
    if (QueryConsultas->EjecutaOpen(QStringLiteral("SELECT * FROM backups_programados ORDER BY id"))) {
        BackUpProgramadoActivo = QueryConsultas->FieldByName(QStringLiteral("activo")).AsInteger();
        Realizar_Cada = QueryConsultas->FieldByName(QStringLiteral("realizar_cada")).AsInteger();
    }
}

void TQorBackUps::GuardarDatosBackUP()
{
    RutaBackUP = ConBarraFinal(RutaBackUP);
    TQorTransaccion transaccion(Parametro->Conexion);
    transaccion.ExigirIniciada();
    QueryConsultas->EjecutarConsulta(QStringLiteral("DELETE FROM backups_programados"));
    QueryConsultas->EjecutarConsulta(
        QStringLiteral("INSERT INTO backups_programados (activo, realizar_cada) VALUES (:activo, :cada)"),
        {{QStringLiteral("activo"), BackUpProgramadoActivo}, {QStringLiteral("cada"), Realizar_Cada}});
    const QVariantMap valores{{QStringLiteral("ruta"), RutaBackUP}, {QStringLiteral("clave"), QStringLiteral("backups")}};
    if (QueryConsultas->EjecutaOpen(QStringLiteral("SELECT id FROM rutas_sistema WHERE lower(descripcion) = :clave"),
                                    {{QStringLiteral("clave"), QStringLiteral("backups")}}))
        QueryConsultas->EjecutarConsulta(
            QStringLiteral("UPDATE rutas_sistema SET ruta = :ruta WHERE lower(descripcion) = :clave"), valores);
    else
        QueryConsultas->EjecutarConsulta(
            QStringLiteral("INSERT INTO rutas_sistema (descripcion, ruta) VALUES ('BACKUPS', :ruta)"),
            {{QStringLiteral("ruta"), RutaBackUP}});
    // A COMMIT the database refused (or whose answer was lost) saved
    // nothing the user can count on: the dialog stays open with the reason.
    if (!transaccion.Confirmar())
        throw EQorExcepcion(Parametro->Conexion->MensajeConfirmacionFallida(
            QStringLiteral("No se han podido guardar los ajustes de las copias de seguridad")));
    // The session's folder follows: the next opening of the settings, and
    // the next copy, use the one just stored (not the one read at the start,
    // which a second "Aceptar" would write back).
    Parametro->Rutas.BackUps = RutaBackUP;
}

void TQorBackUps::EjecutaConsultaHistorico()
{
    GuardarHistoricoPendiente();
    QueryHistorico->EjecutaOpen(QStringLiteral("SELECT * FROM backups_historico ORDER BY fecha DESC, id DESC"));
}

bool TQorBackUps::TomarBloqueo()
{
    // Another station's backup is waited for, but not for ever: the user
    // gets a message instead of a program that seems to hang.
    QDeadlineTimer limite(qMax(0, SegundosEsperaBloqueo) * 1000);
    for (;;) {
        if (Bloqueos->GenerarBloqueo(-1, true))
            return true;
        if (!Bloqueos->SMensaje.isEmpty() && Bloqueos->SMensaje != TQorGestorBloqueos::kMensajeNoBloqueado)
            STLErrores << Bloqueos->SMensaje;
        if (limite.hasExpired()) {
            STLErrores << QStringLiteral("Otro equipo está realizando una copia de seguridad. Inténtelo de nuevo más tarde.");
            return false;
        }
        QThread::msleep(500);
    }
}

QDateTime TQorBackUps::AhoraServidor() { return RelojServidor ? RelojServidor() : Parametro->GetFechaHoraServer(); }

bool TQorBackUps::CopiaProgramadaPendiente(int activo, int cadaHoras, const QDateTime &ultimoIntento, const QDateTime &ahora)
{
    if (activo != 1 || cadaHoras <= 0)
        return false;
    return !ultimoIntento.isValid() || ultimoIntento.addSecs(qint64(cadaHoras) * 3600) <= ahora;
}

bool TQorBackUps::TocaCopiaProgramada()
{
    if (BackUpProgramadoActivo != 1 || Realizar_Cada <= 0)
        return false;
    QDateTime ultima;
    if (QueryConsultas->EjecutaOpen(QStringLiteral("SELECT fecha FROM backups_historico ORDER BY fecha DESC LIMIT 1")))
        ultima = QueryConsultas->FieldByName(QStringLiteral("fecha")).AsDateTime();
    QueryConsultas->Close();
    // An attempt whose row is still waiting counts as well: a database held
    // by another station is not tried again at every check.
    if (ultimaPendiente_.isValid() && (!ultima.isValid() || ultimaPendiente_ > ultima))
        ultima = ultimaPendiente_;
    const QDateTime ahora = AhoraServidor();
    AnotarProximaCopia(ultima.isValid() ? ahora.secsTo(ultima.addSecs(qint64(Realizar_Cada) * 3600)) : 0);
    return CopiaProgramadaPendiente(BackUpProgramadoActivo, Realizar_Cada, ultima, ahora);
}

TQorBackUps::TResultadoCopiaProgramada TQorBackUps::ComprobarCopiaProgramada()
{
    TQorConnection *conexion = Parametro->Conexion;
    // Before a user has logged in the database may be one the start refused
    // (a table missing, a file emptied): its copy would not restore, and
    // would count as the period's good one.
    if (comprobando_ || Parametro->idUsuario <= 0 || !conexion || !conexion->Connected() || conexion->InTransaction())
        return TResultadoCopiaProgramada::NoToca;
    comprobando_ = true;
    const auto fin = qScopeGuard([this] { comprobando_ = false; });
    // The program's instance outlives a connection made again at the login.
    if (QueryConsultas->Connection != conexion) {
        QueryConsultas = std::make_unique<TQorQuery>(conexion);
        QueryHistorico = std::make_unique<TQorQuery>(conexion);
    }
    Parametro->ObtenerRutasSistema();
    CargarDatosBackUP();
    programadaActiva_ = BackUpProgramadoActivo == 1 && Realizar_Cada > 0;
    GuardarHistoricoPendiente();
    if (!TocaCopiaProgramada())
        return TResultadoCopiaProgramada::NoToca;
    // Another station making it now is not waited for: its copy counts.
    const int espera = std::exchange(SegundosEsperaBloqueo, 0);
    const auto restaurar = qScopeGuard([this, espera] { SegundosEsperaBloqueo = espera; });
    if (IniciarBackUp(true)) {
        AnotarProximaCopia(Realizar_Cada * qint64(3600));
        return TResultadoCopiaProgramada::Hecha;
    }
    if (STLErrores.isEmpty())
        return TResultadoCopiaProgramada::NoToca;
    AnotarProximaCopia(Realizar_Cada * qint64(3600)); // a failed attempt counts as well
    emit CopiaProgramadaFallida(STLErrores.join(QLatin1Char('\n')) +
                                QStringLiteral("\nSe intentará de nuevo cuando pase el periodo indicado en "
                                               "\"Copias de Seguridad\"."));
    return TResultadoCopiaProgramada::Fallida;
}

void TQorBackUps::AnotarProximaCopia(qint64 segundos)
{
    proximaCopia_ = programadaActiva_ ? RelojLocal().addSecs(qMax<qint64>(0, segundos)) : QDateTime();
}

bool TQorBackUps::CopiaProgramadaDebida() const
{
    return programadaActiva_ && proximaCopia_.isValid() && RelojLocal() >= proximaCopia_;
}

void TQorBackUps::ComprobacionDelTemporizador()
{
    // A timer's slot: nothing escapes.
    QString error;
    try {
        ComprobarCopiaProgramada();
    } catch (const std::exception &e) {
        error = MensajeDeExcepcion(e);
    }
    // A connection a failed statement left closed (the server out of reach)
    // is not opened again from here, which would hold the window for the
    // connection's timeout every minute: the database still cannot be read.
    const TQorConnection *conexion = Parametro->Conexion;
    if (error.isEmpty() && Parametro->idUsuario > 0 && conexion && !conexion->Connected())
        error = errorLectura_.isEmpty() ? QStringLiteral("No hay conexión con la base de datos.") : errorLectura_;
    if (error.isEmpty()) {
        errorLectura_.clear();
        errorComprobacion_.clear();
        return;
    }
    errorLectura_ = error;
    // Said only when a copy is due by the schedule last read (the clock of
    // this machine stands in for the server's, which cannot be asked), and
    // once, not every minute: a copy made minutes ago, or none set, is no
    // copy missed.
    if (!CopiaProgramadaDebida() || error == errorComprobacion_)
        return;
    errorComprobacion_ = error;
    emit CopiaProgramadaFallida(error + QStringLiteral("\nSe hará en cuanto se pueda leer la base de datos."));
}

void TQorBackUps::ProgramarCopiasAutomaticas(int intervaloMs)
{
    temporizador_->start(qMax(1000, intervaloMs));
}

bool TQorBackUps::IniciarBackUp(bool GEjecutarSiHaPasadoElTiempoProgramado)
{
    const bool programada = GEjecutarSiHaPasadoElTiempoProgramado;
    STLErrores.clear();
    RutaBackUpBD.clear();
    FicheroBackUpBD.clear();
    baseOcupada_ = false;
    GuardarHistoricoPendiente();
    bool resultado = false;
    bool bloqueado = false;
    try {
        bloqueado = TomarBloqueo();
        if (!bloqueado && programada) {
            STLErrores.clear(); // another station is making the scheduled copy
            return false;
        }
    } catch (const std::exception &e) {
        AnotarFallo(e);   // the lock could not even be asked for: a failed attempt
    }
    if (bloqueado) {
        const auto soltar = qScopeGuard([this] {
            try {
                Bloqueos->Desbloquear(-1);
            } catch (const std::exception &) {
                // the row goes stale after 5 minutes; the backup's own outcome counts
            }
        });
        try {
            if (programada && !TocaCopiaProgramada())
                return false;
            Parametro->ObtenerRutasSistema();
            RutaBackUP = ConBarraFinal(RutaBackUP);
            resultado = RealizarCopia();
        } catch (const std::exception &e) {
            AnotarFallo(e);
            resultado = false;
        }
        // Still under the lock: the next station that decides whether a
        // scheduled copy is due sees this attempt.
        InsertarHistorico(resultado);
    } else {
        InsertarHistorico(false);
    }
    if (CargarHistorico) {
        try {
            EjecutaConsultaHistorico();
        } catch (const std::exception &e) {
            STLErrores << MensajeDeExcepcion(e);
        }
    }
    return resultado;
}

void TQorBackUps::AnotarFallo(const std::exception &e)
{
    const QString mensaje = MensajeDeExcepcion(e);
    if (mensaje.contains(TQorDialecto::TextoBaseOcupada()))
        baseOcupada_ = true;
    if (STLErrores.isEmpty())
        STLErrores << QStringLiteral("No se ha podido hacer la copia de seguridad.");
    STLErrores << mensaje;
}

QString TQorBackUps::TextoCarpetaLlena() const
{
    // The folder before the advice: the error dialog shows the first 200 characters.
    return QStringLiteral("El disco de la carpeta de copias está lleno: %1\n"
                          "Libere espacio en él o elija otra carpeta, y vuelva a intentarlo.")
        .arg(QDir::toNativeSeparators(RutaBackUP));
}

QString TQorBackUps::CrearArchivoCopia(const QString &ruta) const
{
    // The copy's file is made, empty, by the program itself before SQLite
    // or the dump program write it: a folder that cannot be written is told
    // in Spanish, naming it, never in their words ("unable to open
    // database", the dump's English).
    QFile::remove(ruta);
    QFile archivo(ruta);
    if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    const QString motivo = MotivoCarpetaSinEscritura(RutaBackUpBD);
    return TextoCarpetaNoEscrita(motivo.isEmpty() ? archivo.errorString() : motivo);
}

QString TQorBackUps::TextoCarpetaNoEscrita(const QString &motivo) const
{
    return QStringLiteral("No se ha podido escribir la copia en la carpeta de copias: %1\n%2")
        .arg(QDir::toNativeSeparators(RutaBackUpBD), motivo);
}

bool TQorBackUps::RealizarCopia()
{
    const QDateTime ahora = RelojLocal();
    if (RutaBackUP.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("Debe de indicar una ruta");
        return false;
    }
    RutaBackUpBD = RutaBackUP + QStringLiteral("BBDD/") + NombreCarpetaFecha(ahora.date()) + QLatin1Char('/');
    if (!QDir().mkpath(RutaBackUpBD)) {
        STLErrores << QStringLiteral("No se ha podido crear la carpeta de la copia:") << RutaBackUpBD;
        QString donde;
        const QString motivo = MotivoCarpetaSinEscritura(RutaBackUpBD, &donde);
        if (!motivo.isEmpty())
            STLErrores << QStringLiteral("No se puede escribir en la carpeta %1. %2")
                              .arg(QDir::toNativeSeparators(donde), motivo);
        return false;
    }
    TQorConnection *conexion = Parametro->Conexion;
    if (!conexion) {
        STLErrores << QStringLiteral("No hay conexión con la base de datos");
        return false;
    }
    FicheroBackUpBD = NombreFicheroCopia(conexion->Param(QStringLiteral("Database")), ahora.time());
    if (conexion->Dialecto().BaseIncrustada()) {
        FicheroBackUpBD += QStringLiteral(".bd");
        return CopiarBaseIncrustada(RutaBackUpBD + FicheroBackUpBD);
    }
    FicheroBackUpBD += QStringLiteral(".sql");
    return VolcarBaseServidor(RutaBackUpBD + FicheroBackUpBD);
}

bool TQorBackUps::CopiarBaseIncrustada(const QString &destino)
{
    // VACUUM INTO writes a consistent copy while other stations keep
    // working; it refuses a file with anything in it, so it writes a new
    // one that then takes the final name.
    const QString parcial = destino + QStringLiteral(".part");
    const auto limpiar = qScopeGuard([&] { QFile::remove(parcial); });
    // VACUUM INTO takes an empty file as new.
    const QString sinArchivo = CrearArchivoCopia(parcial);
    if (!sinArchivo.isEmpty()) {
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD") << sinArchivo
                   << QStringLiteral("Origen: ") + Parametro->Conexion->Param(QStringLiteral("Database"))
                   << QStringLiteral("Destino: ") + FicheroBackUpBD;
        return false;
    }
    try {
        QueryConsultas->EjecutarConsulta(QStringLiteral("VACUUM INTO :destino"), {{QStringLiteral("destino"), parcial}});
    } catch (const std::exception &e) {
        // VACUUM INTO writes only the copy: a full disk is the copy's.
        QString motivo = MensajeDeExcepcion(e);
        if (motivo.contains(TQorDialecto::TextoDiscoLleno()))
            motivo = TextoCarpetaLlena();
        else if (motivo.contains(TQorDialecto::TextoBaseOcupada()))
            baseOcupada_ = true;
        else if (EnDiscoDeSoloLectura(RutaBackUpBD))
            motivo = TextoCarpetaNoEscrita(kMotivoSoloLectura);
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD") << motivo
                   << QStringLiteral("Origen: ") + Parametro->Conexion->Param(QStringLiteral("Database"))
                   << QStringLiteral("Destino: ") + FicheroBackUpBD;
        return false;
    }
    QFile::remove(destino);
    QFile hecha(parcial);
    const bool vacia = hecha.size() <= 0;
    if (vacia || !hecha.rename(destino)) {
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD")
                   << TextoCarpetaNoEscrita(vacia ? QStringLiteral("La copia ha quedado vacía.") : hecha.errorString())
                   << QStringLiteral("Origen: ") + Parametro->Conexion->Param(QStringLiteral("Database"))
                   << QStringLiteral("Destino: ") + FicheroBackUpBD;
        return false;
    }
    return true;
}

bool TQorBackUps::VolcarBaseServidor(const QString &destino)
{
    TQorConnection *conexion = Parametro->Conexion;
    QString programa = ProgramaVolcado;
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("mysqldump"));
    if (programa.isEmpty()) {
        STLErrores << QStringLiteral("No se ha encontrado el programa mariadb-dump (ni mysqldump) para hacer la copia");
        return false;
    }

    // The credentials go in an options file only this user can read (a
    // temporary file is made 0600), never on the command line, where any
    // user of the machine could read them; it goes when the dump ends.
    QTemporaryFile opciones(QDir::tempPath() + QStringLiteral("/corvena_copia_XXXXXX.cnf"));
    if (!opciones.open()) {
        STLErrores << QStringLiteral("No se ha podido preparar la copia: ") + opciones.errorString();
        return false;
    }
    opciones.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray contenido = "[client]\n";
    contenido += "user=" + ValorOpcion(conexion->Param(QStringLiteral("User_Name"))).toUtf8() + '\n';
    const QString password = conexion->Param(QStringLiteral("Password"));
    if (!password.isEmpty())
        contenido += "password=" + ValorOpcion(password).toUtf8() + '\n';
    opciones.write(contenido);
    opciones.flush();

    // The dump holds the tables, their rows and the triggers (asked for by
    // name, so that no option file of the server's can leave them out), not
    // the stored routines: the server hands a routine only to the user that
    // made it, and writes it with that user as its DEFINER, which only the
    // same user or root may restore. The program's function goes after the
    // dump, in the program's own words (AnyadirFuncionDelPrograma).
    QStringList argumentos{QStringLiteral("--defaults-extra-file=") + opciones.fileName(),
                           QStringLiteral("--single-transaction"),
                           QStringLiteral("--skip-routines"),
                           QStringLiteral("--triggers"),
                           QStringLiteral("--default-character-set=utf8mb4"),
                           QStringLiteral("--result-file=") + destino};
    const QString servidor = conexion->Param(QStringLiteral("Server"));
    if (!servidor.isEmpty())
        argumentos << QStringLiteral("--host=") + servidor;
    const QString puerto = conexion->Param(QStringLiteral("Port"));
    if (!puerto.isEmpty())
        argumentos << QStringLiteral("--port=") + puerto;
    // "--" ends the options: a database name can never be taken for one.
    argumentos << QStringLiteral("--") << conexion->Param(QStringLiteral("Database"));

    const QString sinArchivo = CrearArchivoCopia(destino);
    if (!sinArchivo.isEmpty()) {
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD") << sinArchivo
                   << QStringLiteral("Destino: ") + FicheroBackUpBD;
        return false;
    }
    auto quitarSiFalla = qScopeGuard([&] { QFile::remove(destino); }); // nothing but a whole copy stays
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::SeparateChannels);
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.start(programa, argumentos);
    if (!proceso.waitForStarted(10000)) {
        STLErrores << QStringLiteral("No se ha podido iniciar ") + programa + QStringLiteral(": ") + proceso.errorString();
        return false;
    }
    if (AlIniciarVolcado)
        AlIniciarVolcado(proceso.processId());
    if (!proceso.waitForFinished(qMax(1, SegundosMaximosVolcado) * 1000)) {
        proceso.kill();
        proceso.waitForFinished(5000);
        QFile::remove(destino);
        STLErrores << QStringLiteral("La copia de la base de datos no ha terminado en %1 segundos y se ha cancelado")
                          .arg(SegundosMaximosVolcado);
        return false;
    }
    const QString salidaError = SinCaracteresDeControl(QString::fromLocal8Bit(proceso.readAllStandardError())).trimmed();
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0 || !VolcadoCompleto(destino)) {
        QFile::remove(destino); // half a dump is no backup
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD");
        if (EnDiscoDeSoloLectura(RutaBackUpBD)) {
            STLErrores << TextoCarpetaNoEscrita(kMotivoSoloLectura) << QStringLiteral("Destino: ") + FicheroBackUpBD;
            return false;
        }
        // The dump only reads the database and writes the file: no room is
        // the copy's folder ("Got errno 28 on write").
        static const QRegularExpression sinEspacio(QStringLiteral("errno:? 28\\b|No space left on device"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (sinEspacio.match(salidaError).hasMatch())
            STLErrores << TextoCarpetaLlena();
        STLErrores << QStringLiteral("Destino: ") + FicheroBackUpBD;
        if (!salidaError.isEmpty())
            STLErrores << salidaError;
        return false;
    }
    bool discoLleno = false;
    const QString error = AnyadirFuncionDelPrograma(destino, conexion->Dialecto().SentenciaCrearComoFloat(), discoLleno);
    if (!error.isEmpty()) {
        QFile::remove(destino); // a copy without the function is not whole
        STLErrores << QStringLiteral("No se ha podido generar el backup de la BD")
                   << (discoLleno ? TextoCarpetaLlena() : TextoCarpetaNoEscrita(error))
                   << QStringLiteral("Destino: ") + FicheroBackUpBD;
        return false;
    }
    quitarSiFalla.dismiss();
    return true;
}

void TQorBackUps::InsertarHistorico(bool procesada)
{
    TQorFilaHistoricoCopia fila;
    try {
        fila.Fecha = AhoraServidor();
    } catch (const std::exception &) {
        fila.Fecha = QDateTime::currentDateTime(); // the row is still worth keeping
    }
    const QTime hora = fila.Fecha.time();
    fila.Fecha.setTime(QTime(hora.hour(), hora.minute(), hora.second()));
    fila.Equipo = ObtenerDatosPC().Nombre;
    fila.Usuario = Parametro->nomUsuario;
    fila.Ruta = RutaBackUpBD;
    fila.Fichero = FicheroBackUpBD;
    fila.Procesada = procesada;
    fila.Errores = STLErrores.join(QLatin1Char('\n'));
    // After an attempt that waited for the other station in vain, waiting
    // again would only hold the window longer: the row is written later.
    const QString error =
        EscribirEnBase(!baseOcupada_, [&fila](TQorConnection *conexion) { InsertarFilaHistoricoCopia(conexion, fila); });
    if (error.isEmpty())
        return;
    historicoPendiente_ << fila;
    ConservarPendientes();
    if (!baseOcupada_)
        STLErrores << QStringLiteral("No se ha podido anotar todavía el intento en el histórico de copias; se anotará "
                                     "en cuanto la base de datos lo admita.")
                   << error;
}

QString TQorBackUps::EscribirEnBase(bool esperar, const std::function<void(TQorConnection *)> &escribir)
{
    TQorConnection *conexion = Parametro->Conexion;
    if (!conexion || !conexion->Connected())
        return QStringLiteral("no hay conexión con la base de datos");
    // Inside a transaction the row would share its fate (and, on a
    // one-writer database, it is the program's own write that is held).
    if (conexion->InTransaction())
        return QStringLiteral("se anotará en cuanto termine la operación en curso");
    const int espera = conexion->EsperaEscritor();
    if (!esperar)
        conexion->AsignarEsperaEscritor(0);
    const auto restaurar = qScopeGuard([&] { conexion->AsignarEsperaEscritor(espera); });
    try {
        escribir(conexion);
    } catch (const std::exception &e) {
        return MensajeDeExcepcion(e);
    }
    return {};
}

bool TQorBackUps::GuardarHistoricoPendiente()
{
    // Rows written here, or by another instance (the program's) since the
    // last look: whoever shows the history reads it again.
    const int antes = pendientes_;
    int escritas = 0;
    EscribirPendientes(&escritas);
    if (escritas > 0 || pendientes_ < antes)
        emit HistoricoGuardado();
    return pendientes_ == 0;
}

int TQorBackUps::HistoricoPendiente()
{
    ConservarPendientes();
    return pendientes_;
}

QString TQorBackUps::EscribirPendientes(int *escritas)
{
    int cuantas = 0;
    QString error;
    while (error.isEmpty() && !historicoPendiente_.isEmpty()) {
        error = EscribirEnBase(false, [this](TQorConnection *conexion) {
            InsertarFilaHistoricoCopia(conexion, historicoPendiente_.first());
        });
        if (error.isEmpty()) {
            historicoPendiente_.removeFirst();
            ++cuantas;
        }
    }
    if (error.isEmpty() && Parametro->ConnectionLocal)
        error = EscribirEnBase(false, [this, &cuantas](TQorConnection *conexion) {
            TQorHistoricoCopiasPendiente(Parametro->ConnectionLocal, conexion).Escribir(&cuantas);
        });
    if (escritas)
        *escritas = cuantas;
    ConservarPendientes();
    return error;
}

void TQorBackUps::ConservarPendientes()
{
    TQorHistoricoCopiasPendiente guardadas(Parametro->ConnectionLocal, Parametro->Conexion);
    while (!historicoPendiente_.isEmpty()) {
        try {
            guardadas.Guardar(historicoPendiente_.first());
        } catch (const std::exception &e) {
            errorLocal_ = MensajeDeExcepcion(e);
            break;
        }
        historicoPendiente_.removeFirst();
    }
    QList<TQorFilaHistoricoCopia> filas = historicoPendiente_;
    try {
        filas += guardadas.Filas();
    } catch (const std::exception &) {
        // config.db cannot be read now: it keeps its rows for the next look
    }
    pendientes_ = int(filas.size());
    ultimaPendiente_ = QDateTime();
    for (const TQorFilaHistoricoCopia &fila : std::as_const(filas))
        if (!ultimaPendiente_.isValid() || fila.Fecha > ultimaPendiente_)
            ultimaPendiente_ = fila.Fecha;
    if (pendientes_ == 0)
        reintentoHistorico_->stop();
    else if (!reintentoHistorico_->isActive())
        reintentoHistorico_->start();
}

QString TQorBackUps::GuardarHistoricoAlSalir()
{
    ConservarPendientes();
    if (!historicoPendiente_.isEmpty())
        EscribirPendientes(); // config.db could not keep them: one try, without waiting
    if (historicoPendiente_.isEmpty())
        return {};
    QStringList intentos;
    for (const TQorFilaHistoricoCopia &fila : std::as_const(historicoPendiente_))
        intentos << fila.Fecha.toString(QStringLiteral("dd/MM/yyyy H:mm:ss")) + QStringLiteral(": ") +
                        (fila.Procesada ? QStringLiteral("copia hecha en ") + QDir::toNativeSeparators(fila.Ruta + fila.Fichero)
                                        : QString(fila.Errores).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return QStringLiteral("Estos intentos de copia de seguridad no quedarán anotados en el histórico de copias: la base "
                          "de datos no los admitía y no se han podido guardar en la carpeta local para anotarlos más "
                          "tarde (%1).\n%2")
        .arg(errorLocal_, intentos.join(QLatin1Char('\n')));
}

QString TQorBackUps::AbrirRutaCopia()
{
    if (!QueryHistorico->Active() || QueryHistorico->Eof())
        return QStringLiteral("Seleccione una copia del histórico.");
    const QString ruta = QueryHistorico->FieldByName(QStringLiteral("ruta_destino")).AsString().trimmed();
    if (ruta.isEmpty())
        return QStringLiteral("Este intento no llegó a crear la carpeta de la copia: no hay nada que abrir.");
    if (!QDir(ruta).exists())
        return QStringLiteral("No se encuentra la carpeta de la copia:\n%1\nPuede que se haya movido o borrado, o que "
                              "la unidad donde está no esté conectada.")
            .arg(QDir::toNativeSeparators(ruta));
    if (!AbrirArchivo(this, ruta))
        return QStringLiteral("No se ha podido abrir la carpeta de la copia (no hay un programa del escritorio que abra "
                              "carpetas). Está en:\n%1")
            .arg(QDir::toNativeSeparators(ruta));
    return {};
}
