#pragma once
// Backups of the business database into <backups folder>/BBDD/<dd_mm_yyyy>/,
// with a history row per attempt (table backups_historico) and the settings
// of table backups_programados. One station at a time (lock "backups").
//
// An embedded database is copied with SQLite's own VACUUM INTO (a consistent
// copy of a live file, never a raw file copy); a server database is dumped
// by mariadb-dump (or mysqldump) started with an argument list, the password
// in a private options file removed afterwards, in one consistent snapshot
// (--single-transaction), the dump writing its file itself. A backup counts
// only when the program ended well and the file is complete. See README-actualizaciones.md.

#include "QorGestorBloqueos.h"
#include "QorHistoricoCopiasPendiente.h"
#include "QorServicioCopias.h"
#include "QorQuery.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class TQorParametros;

class TQorBackUps : public IQorServicioCopias {
    Q_OBJECT
public:
    TQorBackUps(QObject *owner, TQorParametros *parametro);
    ~TQorBackUps() override;

    std::unique_ptr<TQorGestorBloqueos> Bloqueos; // "backups", stale after 5 minutes
    QString RutaBackUpBD;    // the dated folder of the last attempt
    QString FicheroBackUpBD; // its file name
    TQorParametros *Parametro = nullptr; // borrowed
    std::unique_ptr<TQorQuery> QueryConsultas;
    QStringList STLErrores;
    std::unique_ptr<TQorQuery> QueryHistorico; // the history, newest first
    bool CargarHistorico = false; // reload the history after every attempt
    QString RutaBackUP;           // the backups folder
    int BackUpProgramadoActivo = 0;
    int Realizar_Cada = 0; // hours

    // How long an attempt waits for another station's backup before it
    // gives up with a message, and how long a dump may run.
    int SegundosEsperaBloqueo = 60;
    int SegundosMaximosVolcado = 100;
    // The dump program; empty: mariadb-dump, else mysqldump, from the PATH.
    QString ProgramaVolcado;
    // Local clock of the folder and file names, and of when the next
    // scheduled copy is due while the server cannot be asked (tests set a
    // fixed one).
    std::function<QDateTime()> RelojLocal = [] { return QDateTime::currentDateTime(); };
    // The database server's clock: the history's dates and the schedule.
    // Empty: the context's server time (tests set a fixed one).
    std::function<QDateTime()> RelojServidor;
    // Called with the dump's process id once it runs (tests look at it).
    std::function<void(qint64)> AlIniciarVolcado;

    void CargarDatosBackUP();
    // In one transaction; throws EQorExcepcion with the reason when it could
    // not begin or its COMMIT failed (the session's folder is left as it was).
    void GuardarDatosBackUP();
    // Writes the history rows still waiting (see below) first.
    void EjecutaConsultaHistorico();
    // One backup; true when a complete copy was made. With the flag, only
    // when automatic backups are on and the period since the newest
    // attempt has passed (false, and no attempt, otherwise).
    bool IniciarBackUp(bool GEjecutarSiHaPasadoElTiempoProgramado);
    // The history row of an attempt is written when the attempt ends; while
    // the database cannot take it (another station holds the write lock of
    // an embedded one, the attempt failed for that very reason; a server
    // out of reach) it waits in the station's config.db
    // (QorHistoricoCopiasPendiente.h), where closing the program, a crash or
    // a kill leaves it, and is written, without making the window wait, as
    // soon as the database is free: every few seconds while rows wait, at
    // the next start (the program's instance), before the next attempt or
    // scheduled check, and when the history is read. Whatever config.db
    // cannot keep waits in memory; an instance that goes with such rows
    // hands them to the program's own. True when nothing is waiting any more.
    bool GuardarHistoricoPendiente();
    int HistoricoPendiente();
    static constexpr int kMsReintentoHistorico = 3000;
    QString GuardarHistoricoAlSalir() override;

    // Opens the folder of the history's current row with the desktop.
    // Empty when it was opened; else why not, for the user (no row, an
    // attempt that made no folder, a folder moved or deleted since, no
    // program of the desktop that opens folders).
    QString AbrirRutaCopia();

    // Automatic backups while the program runs. The settings are read again
    // at every check (another station or the dialog may have changed them);
    // a copy is due when automatic backups are on (activo 1, realizar_cada
    // hours above 0) and that many hours have passed, by the server's clock,
    // since the newest attempt in the history (failed ones count: a folder
    // that is missing is not retried every minute). Nothing is checked
    // before a user has logged in (the start may have refused the database:
    // a copy of it would not restore), while there is no open connection or
    // while a transaction is under way. A due copy is IniciarBackUp(true):
    // it takes the "backups" lock without waiting (another station making
    // it is not a failure) and decides again under it, so one copy is made
    // per period, whichever station makes it. The copy runs on the
    // program's thread: the window waits while it is being made.
    enum class TResultadoCopiaProgramada { NoToca, Hecha, Fallida };
    static bool CopiaProgramadaPendiente(int activo, int cadaHoras, const QDateTime &ultimoIntento, const QDateTime &ahora);
    TResultadoCopiaProgramada ComprobarCopiaProgramada();
    // Checks every `intervaloMs` (the program starts it; tests call the check).
    void ProgramarCopiasAutomaticas(int intervaloMs);
    // What the timer runs: the check. One that cannot read the database
    // (a server out of reach) is told through CopiaProgramadaFallida only
    // when a copy is due by the schedule it last read, and once, not every
    // minute.
    void ComprobacionDelTemporizador();
    const QTimer &Temporizador() const { return *temporizador_; }

signals:
    // History rows that had been waiting were written.
    void HistoricoGuardado();

public:
    void Liberar();

    // The data module's instance, lent to the update dialog (null when the
    // program made none); set and cleared by the instance itself when it is
    // made with DelPrograma set.
    static TQorBackUps *DelPrograma();
    static std::unique_ptr<TQorBackUps> CrearDelPrograma(TQorParametros *parametro);

    // "07_03_2017" for 7 March 2017.
    static QString NombreCarpetaFecha(const QDate &fecha);
    // "<database without .db>_9_05_07" for 9:05:07 (extension added by the caller).
    static QString NombreFicheroCopia(const QString &nombreBaseDatos, const QTime &hora);

private:
    QList<TQorFilaHistoricoCopia> historicoPendiente_; // rows config.db could not keep
    QString errorLocal_;                               // why not
    int pendientes_ = 0;                               // rows waiting, here and in config.db
    QDateTime ultimaPendiente_;                        // the newest of them
    QTimer *reintentoHistorico_ = nullptr;
    // Runs `escribir` on the database when it can take a history row now
    // (connected, no transaction under way), waiting for another writer only
    // with `esperar`; empty when it went, else why not.
    QString EscribirEnBase(bool esperar, const std::function<void(TQorConnection *)> &escribir);
    // Writes every waiting row without waiting; empty when all went, else
    // why not (the rest wait for the retry timer). `escritas`: how many went.
    QString EscribirPendientes(int *escritas = nullptr);
    // The rows of memory to config.db; counts what waits and starts or
    // stops the retry timer.
    void ConservarPendientes();
    bool baseOcupada_ = false;   // the attempt failed because another station held the database
    void AnotarFallo(const std::exception &e);
    QTimer *temporizador_ = nullptr;
    bool comprobando_ = false;
    QString errorComprobacion_;   // the last failed check the user was told of
    QString errorLectura_;        // why the last check could not read the database
    bool programadaActiva_ = false; // the settings last read at a check ask for scheduled copies
    QDateTime proximaCopia_;        // by the local clock: when the next one is due (invalid: none set)
    void AnotarProximaCopia(qint64 segundos);
    bool CopiaProgramadaDebida() const;
    QDateTime AhoraServidor();
    bool TomarBloqueo();
    bool TocaCopiaProgramada();
    bool RealizarCopia();
    bool CopiarBaseIncrustada(const QString &destino);
    bool VolcarBaseServidor(const QString &destino);
    void InsertarHistorico(bool procesada);
    QString TextoCarpetaLlena() const;
    // Any other failed write of the copy's own file: the folder, then why.
    QString TextoCarpetaNoEscrita(const QString &motivo) const;
    // Makes the copy's file, empty; empty when it could, else the text
    // above with why not (a read-only disk, a folder this user may not
    // write to).
    QString CrearArchivoCopia(const QString &ruta) const;
};
