#include "QorPreparacionServidor.h"

#include "QorCarpetaInicial.h"
#include "QorConfigConexiones.h"
#include "QorConnection.h"
#include "QorDialecto.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kDriverServidor = QStringLiteral("MySQL");

// The tables the start (context, login, start-up lock) and the main window
// read before any screen opens.
const QStringList kTablasDeInicio = {
    QStringLiteral("empresas"),      QStringLiteral("usuarios"),       QStringLiteral("usuarios_empresas"),
    QStringLiteral("usuarios_permisos"), QStringLiteral("impuestos"),  QStringLiteral("tipo_impuestos"),
    QStringLiteral("rutas_sistema"), QStringLiteral("bloqueos"),       QStringLiteral("parametros"),
    QStringLiteral("logs")};

QStringList QueFaltan(const QStringList &tablas, const QStringList &existentes)
{
    QStringList faltan;
    for (const QString &tabla : tablas)
        if (!existentes.contains(tabla, Qt::CaseInsensitive))
            faltan << tabla;
    return faltan;
}

// The first names of a long list and how many more: a database with
// nothing in it lacks every table.
QString ListaAbreviada(const QStringList &nombres)
{
    constexpr int kMaximoNombrados = 10;
    if (nombres.size() <= kMaximoNombrados)
        return nombres.join(QStringLiteral(", "));
    return nombres.mid(0, kMaximoNombrados).join(QStringLiteral(", ")) +
           QStringLiteral(" y %1 más").arg(nombres.size() - kMaximoNombrados);
}

bool TieneCaracteresDeControl(const QString &texto)
{
    for (const QChar c : texto)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// A value as one shell word: left alone when it is plainly safe, else quoted.
QString PalabraShell(const QString &valor)
{
    static const QRegularExpression segura(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (segura.match(valor).hasMatch())
        return valor;
    QString citado = valor;
    citado.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + citado + QLatin1Char('\'');
}

QString SinBarraFinal(const QString &ruta)
{
    QString r = ruta;
    while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r;
}

QString RutaPrograma(const QString &carpetaProgramas, const QString &programa)
{
    return carpetaProgramas.isEmpty() ? programa : QDir(carpetaProgramas).filePath(programa);
}

void EscribirPerfiles(const QString &carpeta, const TQorPerfilServidor &perfil, const QStringList &ids)
{
    TQorConnection config;
    PrepararConexionConfig(config, carpeta);
    config.Open();
    TQorTransaccion transaccion(&config);
    TQorQuery q(&config);
    for (const QString &id : ids) {
        // Profiles are looked up without regard to case: every row that the
        // lookup would take for this id goes.
        QStringList iguales;
        if (q.EjecutaOpen(QStringLiteral("SELECT id FROM conexiones")))
            for (q.First(); !q.Eof(); q.Next()) {
                const QString existente = q.FieldByName(QStringLiteral("id")).AsString();
                if (existente.toUpper() == id.toUpper() && !iguales.contains(existente))
                    iguales << existente;
            }
        for (const QString &existente : iguales)
            q.EjecutaDelete(QStringLiteral("conexiones"), QStringLiteral("AND id = :id"),
                            {{QStringLiteral("id"), existente}});
        q.Campos.AddString(QStringLiteral("id"), id);
        q.Campos.AddString(QStringLiteral("server"), perfil.Servidor);
        q.Campos.AddInteger(QStringLiteral("puerto"), perfil.Puerto);
        q.Campos.AddString(QStringLiteral("db"), perfil.BaseDatos);
        q.Campos.AddString(QStringLiteral("driver"), kDriverServidor);
        q.Campos.AddString(QStringLiteral("usuario"), perfil.Usuario);
        q.Campos.AddString(QStringLiteral("password"), CifrarPasswordConexion(perfil.Password, kSemillaPasswordConexion));
        if (q.EjecutaInsert(QStringLiteral("conexiones")) < 0)
            throw EQorExcepcion(QStringLiteral("No se ha podido guardar el perfil %1 en config.db").arg(id));
    }
    if (!transaccion.Confirmar())
        throw EQorExcepcion(config.MensajeConfirmacionFallida(QStringLiteral("No se ha podido guardar el perfil en config.db")));
}

bool TieneDatos(TQorConnection &conexion)
{
    TQorQuery q(&conexion);
    for (const QString &tabla : kTablasRegistrosIniciales) // names of the program, not outside text
        if (q.EjecutaOpen(QStringLiteral("SELECT 1 AS hay FROM %1 LIMIT 1").arg(tabla)))
            return true;
    return false;
}

// The SQL that counts the start tables a copy holds: a file of another
// program passes the integrity check as well as one of ours.
QString ConsultaTablasDeInicio()
{
    QStringList nombres;
    for (const QString &tabla : kTablasDeInicio)
        nombres << QLatin1Char('\'') + tabla + QLatin1Char('\'');
    return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (%1);")
        .arg(nombres.join(QStringLiteral(", ")));
}

// The shell steps that put the copy `copia` in place of the file `nombre` of
// `carpeta`, pasted as one list: each runs only if the one before it ended
// well. The copy is checked where it is (missing; empty, which sqlite3 would
// take for a new database; damaged; not the program's); then copied beside
// the file in use under a temporary name and compared byte for byte, so
// that a disk that fills up stops the steps before anything is moved. Only
// then the file in use goes, with its -wal and -shm, to a new folder
// anterior_N (the first number free: steps run again never write over what
// an earlier run set aside) and the copy takes its name; both are renames
// in one folder. Whatever step fails, the last line says where the file in
// use is: in its place (nothing was moved; the temporary copy and an empty
// anterior_N go) or in anterior_N. The variables are emptied first: a shell
// where the steps ran before still holds them.
QString OrdenesVolverACopia(const QString &copia, const QString &carpeta, const QString &nombre)
{
    const QString archivo = PalabraShell(nombre);
    const QString apartado = QStringLiteral("anterior_$n/") + archivo;
    return QStringList{QStringLiteral("copia=") + copia,
                       QStringLiteral("n= && nueva="),
                       QStringLiteral("cd ") + PalabraShell(carpeta),
                       QStringLiteral("test -s \"$copia\""),
                       QStringLiteral("test \"$(sqlite3 -readonly \"$copia\" \"PRAGMA integrity_check;\")\" = ok"),
                       QStringLiteral("test \"$(sqlite3 -readonly \"$copia\" \"%1\")\" = %2")
                           .arg(ConsultaTablasDeInicio())
                           .arg(kTablasDeInicio.size()),
                       QStringLiteral("nueva=\"$PWD\"/") + PalabraShell(QStringLiteral("restaurando_") + nombre),
                       QStringLiteral("cp \"$copia\" \"$nueva\""),
                       QStringLiteral("cmp -s \"$copia\" \"$nueva\""),
                       QStringLiteral("n=1 && while test -e anterior_$n; do n=$((n + 1)); done"),
                       QStringLiteral("mkdir anterior_$n"),
                       QStringLiteral("mv %1* anterior_$n/").arg(archivo),
                       QStringLiteral("mv \"$nueva\" %1").arg(archivo),
                       QStringLiteral("echo \"Copia restaurada. El archivo anterior está en $PWD/anterior_$n\" ||")}
               .join(QStringLiteral(" &&\n")) +
           QStringLiteral("\n{ test -z \"$nueva\" || rm -f \"$nueva\"; if test -n \"$n\" && test -e %1; then echo \"No "
                          "se ha terminado de restaurar la copia: el archivo que estaba en uso está en "
                          "$PWD/anterior_$n. Vuelva a ponerlo en su sitio moviendo a $PWD lo que hay en esa carpeta.\"; "
                          "else test -z \"$n\" || rmdir anterior_$n 2>/dev/null; echo \"No se ha restaurado la copia: "
                          "no existe, está vacía o dañada, no es una copia de este programa, o ha fallado la orden que "
                          "muestra el error. El archivo que estaba en uso sigue en su sitio; no se ha borrado ni "
                          "sobrescrito ningún archivo.\"; fi; false; }")
               .arg(apartado);
}

// The folders anterior_N of `carpeta` that hold a file `nombre`: what earlier
// restores set aside there.
QStringList Apartados(const QString &carpeta, const QString &nombre)
{
    QStringList apartados;
    const QDir dir(carpeta);
    for (const QString &sub : dir.entryList({QStringLiteral("anterior_*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(dir.filePath(sub + QLatin1Char('/') + nombre)))
            apartados << QDir::toNativeSeparators(dir.filePath(sub));
    std::sort(apartados.begin(), apartados.end(), [](const QString &a, const QString &b) {
        const auto numero = [](const QString &r) { return r.section(QLatin1Char('_'), -1).toInt(); };
        return numero(a) < numero(b);
    });
    return apartados;
}

// The program's copies of the database `base` (its name without .db) under
// the backups folder `copias`.
bool HayCopias(const QString &copias, const QString &base)
{
    const QDir bbdd(QDir(copias).filePath(QStringLiteral("BBDD")));
    for (const QString &dia : bbdd.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!QDir(bbdd.filePath(dia)).entryList({base + QStringLiteral("_*.bd")}, QDir::Files).isEmpty())
            return true;
    return false;
}

QString NombreSinExtension(const QString &nombre)
{
    QString base = nombre;
    if (base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        base.chop(3);
    return base;
}

// Where the copies of the context's database file are, when the start could
// not read it from the file: the backups folder the first start gives the
// local folder, when it holds copies of this file; else empty.
QString CarpetaCopiasSinLaBase(const TQorParametros &parametros)
{
    if (!parametros.Rutas.BackUps.isEmpty())
        return parametros.Rutas.BackUps;
    if (parametros.Rutas.Local.isEmpty())
        return {};
    const QString porDefecto = QDir(parametros.Rutas.Local).filePath(QStringLiteral("backups"));
    const QString nombre = QFileInfo(parametros.Conexion->Param(QStringLiteral("Database"))).fileName();
    return HayCopias(porDefecto, NombreSinExtension(nombre)) ? porDefecto : QString();
}

// What is wrong with an embedded database file whose way back is a copy.
enum class TEstadoArchivo { Incompleto, Danado, Vacio };

// An embedded database file with tables that lacks a start table was made
// by the program and then damaged (or replaced by a foreign file); one that
// cannot be read whole is damaged; one without any table was emptied (the
// program never leaves one). A new folder would start an empty company:
// the way back is a checked copy put in its place, the current file kept
// aside (output/README-actualizaciones.md, "Restoring a copy"). `copias` is
// the backups folder; empty when the start could not read it from this very
// file: then the message says how to find the copies. Files set aside by
// earlier restores are named.
QString MensajeVolverACopia(const TQorParametros &parametros, TEstadoArchivo estado, const QStringList &tablas,
                            const QString &copias)
{
    const QFileInfo datos(parametros.Conexion->Param(QStringLiteral("Database")));
    const QString nombre = datos.fileName();
    const QString base = NombreSinExtension(nombre);
    const QString ruta = QDir::toNativeSeparators(datos.absoluteFilePath());
    const QString copiaDeEjemplo = QStringLiteral("%1_H_MM_SS.bd").arg(base);
    QString dondeEstan;
    QString copia;
    if (copias.isEmpty()) {
        dondeEstan = QStringLiteral("No se ha podido leer de la base de datos en qué carpeta están las copias; esta "
                                    "orden las busca en todo el equipo, también en los discos conectados:\n"
                                    "find / -path '*/BBDD/*' -name %1 2>/dev/null\n"
                                    "Ponga en la primera de las órdenes de abajo la ruta completa de la copia que elija.")
                         .arg(PalabraShell(base + QStringLiteral("_*.bd")));
        copia = PalabraShell(QStringLiteral("CARPETA_DE_COPIAS/BBDD/DD_MM_AAAA/") + copiaDeEjemplo);
    } else {
        QString carpetaCopias = copias;
        if (!carpetaCopias.endsWith(QLatin1Char('/')))
            carpetaCopias += QLatin1Char('/');
        dondeEstan = QStringLiteral("Las copias están en %1, en una carpeta por día: ponga en la primera de las órdenes "
                                    "de abajo el día y la hora de la copia que elija.")
                         .arg(QDir::toNativeSeparators(carpetaCopias + QStringLiteral("BBDD/")));
        copia = PalabraShell(carpetaCopias + QStringLiteral("BBDD/DD_MM_AAAA/") + copiaDeEjemplo);
    }
    const QStringList apartados = Apartados(datos.absolutePath(), nombre);
    QString situacion;
    switch (estado) {
    case TEstadoArchivo::Incompleto:
        situacion = QStringLiteral("está incompleta: le faltan las tablas del programa (%1).\n\n"
                                   "Los datos que tiene siguen en ese archivo, %2: no lo borre ni prepare una carpeta "
                                   "local nueva, que empezaría con una empresa vacía.")
                        .arg(ListaAbreviada(tablas), ruta);
        break;
    case TEstadoArchivo::Danado:
        situacion = QStringLiteral("está dañada: el archivo no se puede leer entero.\n\n"
                                   "Lo que se pueda leer sigue en ese archivo, %1: no lo borre ni prepare una carpeta "
                                   "local nueva, que empezaría con una empresa vacía.")
                        .arg(ruta);
        break;
    case TEstadoArchivo::Vacio:
        // With no copy nor set-aside file of it found, it is still no new
        // company's: its copies may be in a folder only its lost tables named.
        situacion = (!copias.isEmpty() || !apartados.isEmpty()
                         ? QStringLiteral("está vacía: el archivo %1 no tiene ninguna tabla, pero tuvo los datos de la "
                                          "empresa (hay copias de seguridad de ella, o archivos que se apartaron al "
                                          "restaurarlas).")
                         : QStringLiteral("está vacía: el archivo %1 no tiene ninguna tabla. El programa nunca deja así "
                                          "un archivo suyo: los datos de la empresa que tenía se han perdido de él y se "
                                          "recuperan de una copia de seguridad."))
                        .arg(ruta) +
                    QStringLiteral("\n\nNo prepare una carpeta local nueva, que empezaría con una empresa vacía.");
        break;
    }
    const QString anteriores =
        apartados.isEmpty()
            ? QString()
            : QStringLiteral("\n\nLos archivos que se apartaron al restaurar copias antes están en: %1.")
                  .arg(apartados.join(QStringLiteral(", ")));
    return QStringLiteral("La base de datos \"%1\" del perfil %2 %3%4\n\n"
                          "Para volver a una copia de seguridad, cierre el programa en todos los puestos. %5\n\n"
                          "Después pegue estas órdenes en una terminal. Cada una se ejecuta solo si la anterior ha ido "
                          "bien: se comprueba la copia (si no existe, está vacía, dañada o no es de este programa, no "
                          "se toca nada), se copia junto al archivo actual con otro nombre y se compara con ella, se "
                          "aparta el archivo actual, con sus archivos -wal y -shm, en una carpeta nueva anterior_N "
                          "(anterior_1, anterior_2...: nunca en una que ya exista) y se pone la copia en su lugar:\n%6\n"
                          "La última línea dice dónde ha quedado el archivo anterior: guárdelo hasta haber "
                          "comprobado los datos de la copia restaurada.")
        .arg(nombre, parametros.SIdConexionBD, situacion, anteriores, dondeEstan,
             OrdenesVolverACopia(copia, datos.absolutePath(), nombre));
}

} // namespace

QString ValidarPerfilServidor(const TQorPerfilServidor &perfil)
{
    if (perfil.Id.trimmed().isEmpty())
        return QStringLiteral("Debe indicar un Parametro");
    if (perfil.Servidor.trimmed().isEmpty())
        return QStringLiteral("Debe indicar un Servidor");
    if (perfil.Puerto < 1 || perfil.Puerto > 65535)
        return QStringLiteral("El puerto debe ser un número entre 1 y 65535");
    if (perfil.BaseDatos.trimmed().isEmpty())
        return QStringLiteral("Debe indicar una Base de Datos");
    if (perfil.Usuario.trimmed().isEmpty())
        return QStringLiteral("Debe indicar un Usuario");
    for (const QString *texto : {&perfil.Id, &perfil.Servidor, &perfil.BaseDatos, &perfil.Usuario, &perfil.Password})
        if (TieneCaracteresDeControl(*texto))
            return QStringLiteral("El perfil no puede contener caracteres de control");
    if (!PasswordConexionRepresentable(perfil.Password))
        return kMensajePasswordConexionNoRepresentable;
    return {};
}

TQorPreparacionServidor PrepararBaseDatosServidor(const QString &carpeta, const TQorPerfilServidor &perfil,
                                                  const QStringList &ids,
                                                  const std::function<QString()> &passwordAdmin)
{
    TQorPreparacionServidor resultado;
    resultado.Error = ValidarPerfilServidor(perfil);
    if (!resultado.Error.isEmpty())
        return resultado;
    QStringList perfiles;
    for (const QString &id : ids.isEmpty() ? QStringList{perfil.Id} : ids) {
        if (id.trimmed().isEmpty() || TieneCaracteresDeControl(id)) {
            resultado.Error = QStringLiteral("Debe indicar un Parametro");
            return resultado;
        }
        bool repetido = false;
        for (const QString &otro : perfiles)
            repetido = repetido || otro.toUpper() == id.toUpper();
        if (!repetido)
            perfiles << id;
    }

    const QString rutaLocal = QDir(carpeta).absolutePath() + QLatin1Char('/');
    TQorConnection conexion;
    conexion.Params = ParametrosConexionDePerfil(kDriverServidor, perfil.BaseDatos, perfil.Servidor, perfil.Usuario,
                                                 perfil.Password, QString::number(perfil.Puerto));
    try {
        conexion.Open();
    } catch (const EQorExcepcion &e) {
        resultado.Error = QStringLiteral("No se ha podido conectar con la base de datos %1 en %2:%3: %4")
                              .arg(perfil.BaseDatos, perfil.Servidor)
                              .arg(perfil.Puerto)
                              .arg(e.Message());
        return resultado;
    }

    try {
        if (!QDir().mkpath(rutaLocal))
            throw EQorExcepcion(QStringLiteral("No se ha podido crear la carpeta %1").arg(rutaLocal));
        EscribirPerfiles(rutaLocal, perfil, perfiles);
        resultado.PerfilesEscritos = perfiles;

        resultado.SentenciasEsquema = CrearTablasQueFaltan(&conexion);

        if (!TieneDatos(conexion)) {
            const QString password = passwordAdmin ? passwordAdmin() : QString();
            if (password.isEmpty())
                throw EQorExcepcion(QStringLiteral("La contraseña del usuario admin no puede estar vacía"));
            TQorTransaccion transaccion(&conexion);
            CrearRegistrosIniciales(conexion, rutaLocal, password);
            if (!transaccion.Confirmar())
                throw EQorExcepcion(
                    conexion.MensajeConfirmacionFallida(QStringLiteral("No se han podido guardar los registros iniciales")));
            resultado.RegistrosIniciales = true;
        }
    } catch (const EQorExcepcion &e) {
        resultado.Error = e.Message();
    }
    return resultado;
}

TQorFaltasBaseDatos LoQueFaltaEnBaseDatos(TQorConnection *conexion)
{
    TQorFaltasBaseDatos faltan;
    if (!conexion || !conexion->Connected())
        return faltan;
    // Read as any statement is: a connection the server dropped while the
    // login window waited is opened again, not taken for an empty database.
    const QStringList existentes = TablasDeBaseDatos(conexion);
    faltan.SinTablas = existentes.isEmpty();
    faltan.Tablas = QueFaltan(kTablasDeInicio, existentes);
    const TQorDialecto &dialecto = conexion->Dialecto();
    if (!dialecto.BaseIncrustada())
        for (const TQorTablaEsquema &tabla : TQorEsquema::Principal().Tablas)
            if (!existentes.contains(tabla.Nombre, Qt::CaseInsensitive) &&
                !faltan.Tablas.contains(tabla.Nombre, Qt::CaseInsensitive))
                faltan.Tablas << tabla.Nombre;
    // Without it every list ordered by an amount stops with an SQL error.
    const QString existeComoFloat = dialecto.SentenciaExisteComoFloat();
    if (!existeComoFloat.isEmpty() && !TQorQuery(conexion).EjecutaOpen(existeComoFloat))
        faltan.Funciones << QStringLiteral("comofloat");
    return faltan;
}

QString MensajeBaseDatosDanada(const TQorParametros &parametros, const QString &error)
{
    if (!parametros.Conexion || !error.contains(TQorDialecto::TextoBaseDanada()) ||
        !parametros.Conexion->Dialecto().BaseIncrustada())
        return {};
    return MensajeVolverACopia(parametros, TEstadoArchivo::Danado, {}, CarpetaCopiasSinLaBase(parametros));
}

QString MensajeBaseDatosNoPreparada(TQorParametros &parametros, const QString &carpetaProgramas)
{
    TQorFaltasBaseDatos faltan;
    try {
        faltan = LoQueFaltaEnBaseDatos(parametros.Conexion);
    } catch (const EQorExcepcion &e) {
        const QString danada = MensajeBaseDatosDanada(parametros, e.Message());
        if (danada.isEmpty())
            throw;
        return danada;
    }
    if (faltan.Completa())
        return {};
    const TQorDatosDB &db = parametros.DatosDB;
    const QString archivo = TQorDialecto::DeDriver(db.Driver).ArchivoDeBaseDatos(db.Nombre);
    const QString carpeta = SinBarraFinal(parametros.Rutas.Local);
    QStringList falta;
    if (!faltan.Tablas.isEmpty())
        falta << QStringLiteral("las tablas del programa (%1)").arg(ListaAbreviada(faltan.Tablas));
    for (const QString &funcion : faltan.Funciones)
        falta << QStringLiteral("la función %1").arg(funcion);
    const bool unaSola = faltan.Tablas.isEmpty() && faltan.Funciones.size() == 1;
    const QString sinPreparar =
        QStringLiteral("La base de datos \"%1\" del perfil %2 no está preparada: %3 %4.")
            .arg(archivo.isEmpty() ? db.Nombre : archivo, parametros.SIdConexionBD,
                 unaSola ? QStringLiteral("le falta") : QStringLiteral("le faltan"),
                 falta.join(QStringLiteral(" y ")));

    if (!archivo.isEmpty() && !faltan.SinTablas)
        return MensajeVolverACopia(parametros, TEstadoArchivo::Incompleto, faltan.Tablas, parametros.Rutas.BackUps);
    if (!archivo.isEmpty()) {
        // A file without tables: the program never leaves one (a folder is
        // prepared whole, the profile last), so its way back is a copy, never
        // a new folder (an empty company). The backups folder cannot be read
        // from it: the first start's, under the local folder, when it holds
        // copies of this file; else the message says how to find them.
        const QFileInfo datos(parametros.Conexion->Param(QStringLiteral("Database")));
        const QString copias = CarpetaCopiasSinLaBase(parametros);
        const bool conCopias = !copias.isEmpty() && HayCopias(copias, NombreSinExtension(datos.fileName()));
        return MensajeVolverACopia(parametros, TEstadoArchivo::Vacio, {}, conCopias ? copias : QString());
    }

    const QString orden = QStringList{PalabraShell(RutaPrograma(carpetaProgramas, kProgramaPrepararServidor)),
                                      PalabraShell(carpeta),
                                      QStringLiteral("--id"),
                                      PalabraShell(parametros.SIdConexionBD),
                                      QStringLiteral("--servidor"),
                                      PalabraShell(db.ipServer),
                                      QStringLiteral("--puerto"),
                                      PalabraShell(db.Puerto),
                                      QStringLiteral("--base"),
                                      PalabraShell(db.Nombre),
                                      QStringLiteral("--usuario"),
                                      PalabraShell(db.Usuario)}
                              .join(QLatin1Char(' '));
    return sinPreparar + QStringLiteral("\n\nPrepárela con esta orden, que solo añade lo que falta, sin cambiar ningún "
                                        "dato, y pide la contraseña de la base de datos (o la toma de la variable "
                                        "CORVENA_PASSWORD_BD):\n%1\n\nCuando termine, vuelva a pulsar \"Login\": no "
                                        "hace falta cerrar el programa.")
                             .arg(orden);
}
