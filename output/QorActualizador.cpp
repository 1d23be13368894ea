#include "QorActualizador.h"

#include "QorCifrado.h"
#include "QorDialecto.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QUrl>

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QSysInfo>

TQorActualizadorApp::TQorActualizadorApp()
{
    // A digest, not the machine's id itself: the service only needs to tell
    // installations apart.
    IdInstalacion = QString::fromLatin1(
        QCryptographicHash::hash(QSysInfo::machineUniqueId() + "corvena", QCryptographicHash::Sha256).toHex().left(16));
    // The check runs before the login: a service that cannot be reached or
    // keeps silent is given up within seconds (downloads get longer).
    OpcionesTransporte.SegundosConexion = 3;
    OpcionesTransporte.SegundosSinDatos = 4;
    OpcionesTransporte.SegundosMaximos = 60;
}

namespace {
TQorActualizadorApp *delPrograma = nullptr;
}

TQorActualizadorApp *TQorActualizadorApp::DelPrograma() { return delPrograma; }

std::unique_ptr<TQorActualizadorApp> TQorActualizadorApp::CrearDelPrograma()
{
    auto actualizador = std::make_unique<TQorActualizadorApp>();
    delPrograma = actualizador.get();
    return actualizador;
}

TQorActualizadorApp::~TQorActualizadorApp()
{
    if (delPrograma == this)
        delPrograma = nullptr;
}

bool TQorActualizadorApp::ConectarBaseDatos()
{
    try {
        if (ConexionBD)
            ConexionBD->Close();
        ConexionBD = std::make_unique<TQorConnection>();
        QStringList parametros;
        for (const QString &linea : CadenaConexion.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString limpia = QString(linea).remove(QLatin1Char('\r'));
            if (!limpia.trimmed().isEmpty())
                parametros << limpia;
        }
        ConexionBD->Params = parametros;
        ConexionBD->Open();
        return true;
    } catch (const std::exception &e) {
        STLErrores << QStringLiteral("Se ha producido un error al conectar con la base de datos local:")
                   << MensajeDeExcepcion(e);
        return false;
    }
}

std::unique_ptr<Iws_qtsoft> TQorActualizadorApp::ObtenerServicioWeb()
{
    auto rio = std::make_unique<TQorClienteSoapHttp>();
    rio->Opciones = OpcionesTransporte;
    std::unique_ptr<Iws_qtsoft> servicio = GetIws_qtsoft(true, URLwsQtsoft, std::move(rio));
    servicio->EnviarCabecera(TQorDatosApp{NombreApp, VersionApp});
    return servicio;
}

QString TQorActualizadorApp::VersionDescargada() const
{
    if (RutaArchivosACT.trimmed().isEmpty())
        return {};
    QFile archivo(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(archivo.readAll()).trimmed();
}

QString TQorActualizadorApp::CadenaComprobacion() const
{
    const QString texto = IdInstalacion + QLatin1Char(';') + NombreApp + QLatin1Char(';') + VersionApp + QLatin1Char(';');
    return CifrarTexto(texto, kClaveCifradoServicio);
}

bool TQorActualizadorApp::ActualizacionDisponible()
{
    STLErrores.clear();
    if (!ConectarBaseDatos())
        return false;
    // After a downloaded update the check compares against that version.
    const QString descargada = VersionDescargada();
    if (!descargada.isEmpty())
        VersionApp = descargada;

    const TQorResultadoActualizacionDisponible respuesta = ObtenerServicioWeb()->ActualizacionDisponible(CadenaComprobacion());
    if (!respuesta.Procesado) {
        STLErrores << respuesta.Mensaje;
        return false;
    }
    TQorQuery consulta(ConexionBD.get());
    if (consulta.EjecutaOpen(QStringLiteral("SELECT id FROM versiones_ignoradas WHERE version = :version"),
                             {{QStringLiteral("version"), respuesta.Version}}))
        return false; // skipped once, never offered again
    // Only this check's changes: a second check must not show them twice.
    InfoNuevaVersion.clear();
    for (const QString &linea : respuesta.Novedades)
        InfoNuevaVersion << linea;
    NuevaVersion = respuesta.Version;
    return respuesta.Actualizar;
}

void TQorActualizadorApp::IgnorarVersion(const QString &GNumeroVersion)
{
    STLErrores.clear();
    if (!ConectarBaseDatos())
        throw EQorExcepcion(STLErrores.join(QLatin1Char('\n')));
    const QString version = GNumeroVersion.trimmed();
    if (version.isEmpty())
        return;
    TQorQuery consulta(ConexionBD.get());
    consulta.EjecutarConsulta(QStringLiteral("INSERT INTO versiones_ignoradas (fecha, version) VALUES (:fecha, :version)"),
                              {{QStringLiteral("fecha"), QDateTime::currentDateTime()}, {QStringLiteral("version"), version}});
}

void TQorActualizadorApp::AsignarPosicionBarraProgreso(IQorProgresoActualizacion::Barra barra, int posicion)
{
    if (progreso_)
        progreso_->AsignarPosicionBarraProgreso(barra, posicion);
}

void TQorActualizadorApp::AsignarTamayoBarraProgreso(IQorProgresoActualizacion::Barra barra, int maximo)
{
    if (progreso_)
        progreso_->AsignarTamayoBarraProgreso(barra, maximo);
}

void TQorActualizadorApp::AsignarTextoALabel(const QString &texto)
{
    if (progreso_)
        progreso_->AsignarTextoALabel(texto);
}

void TQorActualizadorApp::InsertarTextoMemoLogs(const QString &texto)
{
    if (progreso_)
        progreso_->InsertarTextoMemoLogs(texto);
}

void TQorActualizadorApp::LimpiarMemoLogs()
{
    if (progreso_)
        progreso_->LimpiarMemoLogs();
}

// ---------------------------------------------------------------------------
// Schema update

namespace {

struct TColumnaLocal {
    QString Nombre, Tipo, Defecto;
};

// The schema column that holds a kind the service sends.
TQorColumnaEsquema ColumnaDeTipo(QorTipoCampoBD tipo, int tamanyo)
{
    TQorColumnaEsquema c;
    switch (tipo) {
    case QorTipoCampoBD::wv_Integer: c.Tipo = QStringLiteral("entero"); break;
    case QorTipoCampoBD::wv_Decimal: c.Tipo = QStringLiteral("doble"); break;
    case QorTipoCampoBD::wv_VarChar:
        c.Tipo = QStringLiteral("texto");
        c.Tamanyo = tamanyo >= 0 ? tamanyo : 255; // a text the service gives no size for
        break;
    case QorTipoCampoBD::wv_LongText: c.Tipo = QStringLiteral("memo"); break;
    case QorTipoCampoBD::wv_Boolean: c.Tipo = QStringLiteral("logico"); break;
    case QorTipoCampoBD::wv_Date: c.Tipo = QStringLiteral("fecha"); break;
    case QorTipoCampoBD::wv_DateTime: c.Tipo = QStringLiteral("fechahora"); break;
    case QorTipoCampoBD::wv_Time: c.Tipo = QStringLiteral("hora"); break; // a column needs a type on MySQL
    }
    return c;
}

QString TipoSinTamanyo(const QString &tipo) { return tipo.section(QLatin1Char('('), 0, 0).trimmed().toUpper(); }

// The kind of a local column's declared type, as the database names the
// kinds that can be widened; false for any other type (such a column is
// left alone).
bool TipoLocal(const QString &tipo, const TQorDialecto &dialecto, QorTipoCampoBD *kind, int *tamanyo)
{
    const QString base = TipoSinTamanyo(tipo);
    *tamanyo = -1;
    const int abre = tipo.indexOf(QLatin1Char('('));
    const int cierra = tipo.indexOf(QLatin1Char(')'), abre + 1);
    if (abre >= 0 && cierra > abre) {
        bool ok = false;
        const int n = tipo.mid(abre + 1, cierra - abre - 1).trimmed().toInt(&ok);
        if (ok)
            *tamanyo = n;
    }
    using K = QorTipoCampoBD;
    for (const K k : {K::wv_Boolean, K::wv_Integer, K::wv_Decimal, K::wv_VarChar, K::wv_LongText}) {
        if (base == TipoSinTamanyo(dialecto.TipoColumna(ColumnaDeTipo(k, 1)))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

bool EnsanchaTipo(QorTipoCampoBD local, int tamanyoLocal, QorTipoCampoBD servicio, int tamanyoServicio)
{
    using K = QorTipoCampoBD;
    if (local == servicio)
        return tamanyoLocal > 0 && tamanyoLocal < tamanyoServicio;
    if (local == K::wv_Integer)
        return servicio == K::wv_Decimal || servicio == K::wv_VarChar || servicio == K::wv_LongText;
    return local == K::wv_VarChar && servicio == K::wv_LongText;
}

QHash<QString, QList<TColumnaLocal>> &ColumnasSoloLocales()
{
    thread_local QHash<QString, QList<TColumnaLocal>> columnas;
    return columnas;
}

const QRegularExpression &PatronNombre()
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_]+$"));
    return patron;
}

} // namespace

bool TQorActualizadorApp::NombreValido(const QString &nombre) const { return PatronNombre().match(nombre).hasMatch(); }

QString TQorActualizadorApp::Citar(const QString &nombre) const
{
    // Only names of the safe pattern get here; quoting keeps reserved words working.
    return ConexionBD->Dialecto().CitarNombre(nombre);
}

QString TQorActualizadorApp::ObtenerTipoCampoSQL(QorTipoCampoBD tipo, int tamanyo) const
{
    return ConexionBD->Dialecto().TipoColumna(ColumnaDeTipo(tipo, tamanyo));
}

void TQorActualizadorApp::AnyadirScript(const QString &tabla, const QString &script, const QString &origenCopia)
{
    TQorDatosScript s;
    s.Script = script;
    s.Tabla = tabla;
    s.TablaOrigenCopia = origenCopia;
    ListaDatosScript << s;
}

bool TQorActualizadorApp::CargarListaDatosTabla(Iws_qtsoft &servicio)
{
    ListaDatosTabla.clear();
    const TQorResultadoListaDatosTabla r = servicio.GetListaTablas();
    if (!r.Procesado) {
        STLErrores << r.Mensaje;
        return false;
    }
    for (const TQorDatosTabla &t : r.ListaTablas) {
        if (!NombreValido(t.Nombre)) {
            STLErrores << QStringLiteral("El servicio de actualizaciones ha enviado un nombre de tabla no válido: ") + t.Nombre;
            ListaDatosTabla.clear();
            return false;
        }
        ListaDatosTabla << t;
    }
    return true;
}

bool TQorActualizadorApp::CargarListaDatosCampoTabla(Iws_qtsoft &servicio, const QString &tabla)
{
    ListaDatosCampoTabla.clear();
    const TQorResultadoListaDatosCampoTabla r = servicio.GetListaCampos(tabla);
    if (!r.Procesado) {
        STLErrores << r.Mensaje;
        return false;
    }
    for (const TQorDatosCampoTabla &c : r.ListaCampos) {
        if (!NombreValido(c.Nombre)) {
            STLErrores << QStringLiteral("El servicio de actualizaciones ha enviado un nombre de columna no válido en %1: %2")
                              .arg(tabla, c.Nombre);
            ListaDatosCampoTabla.clear();
            return false;
        }
        ListaDatosCampoTabla << c;
    }
    return true;
}

void TQorActualizadorApp::CompararTablas()
{
    const QStringList existentes = ConexionBD->BaseDatos().tables(QSql::Tables);
    const QSet<QString> locales(existentes.cbegin(), existentes.cend());
    for (TQorDatosTabla &t : ListaDatosTabla)
        t.Crear = !locales.contains(t.Nombre);
}

void TQorActualizadorApp::GenerarScriptsCrearTablas()
{
    for (const TQorDatosTabla &t : ListaDatosTabla) {
        if (!t.Crear)
            continue;
        // A new table starts as the program's own tables do: its key only.
        TQorColumnaEsquema id;
        id.Nombre = QStringLiteral("id");
        id.Autoincremento = true;
        TQorTablaEsquema tabla;
        tabla.Nombre = Citar(t.Nombre);
        tabla.Columnas << id;
        AnyadirScript(t.Nombre, TQorEsquema::SentenciaCrearTabla(tabla, ConexionBD->Dialecto()));
    }
}

void TQorActualizadorApp::CompararCamposTabla(TQorDatosTabla &tabla)
{
    const TQorDialecto &dialecto = ConexionBD->Dialecto();
    const bool reconstruye = dialecto.EsquemaEnTransaccion();
    const TQorDialecto::TConsultaColumnas consulta = dialecto.ConsultaColumnas(Citar(tabla.Nombre));
    TQorQuery q(ConexionBD.get());
    QList<TColumnaLocal> locales;
    q.EjecutaOpen(consulta.Sentencia);
    for (q.First(); !q.Eof(); q.Next())
        locales << TColumnaLocal{q.FieldByName(consulta.Nombre).AsString(), q.FieldByName(consulta.Tipo).AsString(),
                                 consulta.Defecto.isEmpty() ? QString() : q.FieldByName(consulta.Defecto).AsString()};
    QSet<QString> delServicio;
    for (TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        delServicio.insert(c.Nombre.toLower());
        const auto local = std::find_if(locales.cbegin(), locales.cend(), [&](const TColumnaLocal &l) { return l.Nombre == c.Nombre; });
        if (local == locales.cend()) {
            c.Crear = true;
            c.Actualizar = false;
            continue;
        }
        c.Crear = false;
        QorTipoCampoBD kind{};
        int tamanyo = -1;
        const bool cambia = TipoLocal(local->Tipo, dialecto, &kind, &tamanyo) && EnsanchaTipo(kind, tamanyo, c.TipoCampo, c.Tamanyo);
        if (reconstruye) {
            c.Actualizar = false;
            if (cambia)
                tabla.Actualizar = true;
        } else {
            c.Actualizar = cambia;
        }
    }
    // Columns only this database has are kept (a rebuild copies them too).
    QList<TColumnaLocal> soloLocales;
    for (const TColumnaLocal &l : locales)
        if (!delServicio.contains(l.Nombre.toLower()) && l.Nombre.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            soloLocales << l;
    ColumnasSoloLocales()[tabla.Nombre] = soloLocales;
}

void TQorActualizadorApp::GenerarScriptsModificarCampos(const QString &tabla, const QString &extra)
{
    const TQorDialecto &dialecto = ConexionBD->Dialecto();
    for (const TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        if (!(c.Crear || c.Actualizar) || c.Nombre.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        TQorColumnaEsquema columna = ColumnaDeTipo(c.TipoCampo, c.Tamanyo);
        columna.Nombre = Citar(c.Nombre);
        if (!c.Predefinido.isEmpty()) {
            // The service's default goes inside quotes without its own quote
            // characters (and, where a backslash escapes, with its
            // backslashes doubled), so it can only ever be a text.
            QString defecto = c.Predefinido;
            defecto.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            if (dialecto.BarraInvertidaEscapa())
                defecto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            columna.TieneDefecto = true;
            columna.Defecto = QLatin1Char('\'') + defecto + QStringLiteral("' ");
        }
        QString definicion = TQorEsquema::DefinicionColumna(columna, dialecto, true);
        if (c.Clave)
            definicion += QStringLiteral(" PRIMARY KEY");
        if (c.AutoIncrementar)
            definicion += QLatin1Char(' ') + dialecto.SufijoAutoincremento();
        if (c.Crear)
            AnyadirScript(tabla, QStringLiteral("ALTER TABLE ") + Citar(tabla) + extra + QStringLiteral(" ADD COLUMN ") + definicion);
        else if (!dialecto.EsquemaEnTransaccion())
            AnyadirScript(tabla, QStringLiteral("ALTER TABLE ") + Citar(tabla) + QStringLiteral(" MODIFY COLUMN ") + definicion);
    }
}

void TQorActualizadorApp::GenerarScriptsReconstruirTabla(const QString &tabla)
{
    const QString t = Citar(tabla);
    const QString temporal = Citar(tabla + QStringLiteral("_temp_table"));
    // Columns only this database has go into the new table as they were
    // (in its CREATE: a default such as the time of the change cannot be
    // added to an existing table).
    QString propias;
    QStringList listaPropias;
    for (const TColumnaLocal &l : ColumnasSoloLocales().value(tabla)) {
        if (!NombreValido(l.Nombre))
            continue; // our own schema never has such a name
        propias += QStringLiteral(", ") + Citar(l.Nombre) + QLatin1Char(' ') + l.Tipo;
        if (!l.Defecto.isEmpty())
            propias += QStringLiteral(" DEFAULT (") + l.Defecto + QLatin1Char(')'); // the database's own text
        listaPropias << Citar(l.Nombre);
    }
    AnyadirScript(tabla, QStringLiteral("PRAGMA foreign_keys = 0"));
    AnyadirScript(tabla, QStringLiteral("CREATE TABLE ") + temporal + QStringLiteral(" AS SELECT * FROM ") + t);
    AnyadirScript(tabla, QStringLiteral("DROP TABLE ") + t);
    AnyadirScript(tabla, QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (id INTEGER PRIMARY KEY AUTOINCREMENT") + propias +
                             QLatin1Char(')'));
    QStringList lista{QStringLiteral("id")};
    for (TQorDatosCampoTabla &c : ListaDatosCampoTabla) {
        if (!c.Crear && c.Nombre.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            lista << Citar(c.Nombre);
        c.Crear = true;
        c.Actualizar = false;
    }
    GenerarScriptsModificarCampos(tabla, QString());
    lista << listaPropias;
    const QString columnas = lista.join(QLatin1Char(','));
    AnyadirScript(tabla,
                  QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columnas + QStringLiteral(") SELECT ") + columnas +
                      QStringLiteral(" FROM ") + temporal,
                  tabla + QStringLiteral("_temp_table"));
    AnyadirScript(tabla, QStringLiteral("DROP TABLE ") + temporal);
    AnyadirScript(tabla, QStringLiteral("PRAGMA foreign_keys = 1"));
}

void TQorActualizadorApp::EjecutarScripts()
{
    const bool enTransaccion = ConexionBD->Dialecto().EsquemaEnTransaccion();
    TQorQuery q(ConexionBD.get());
    const auto registrarError = [&](TQorDatosScript &s, const QString &mensaje) {
        s.Ejecutado = false;
        s.Errores = mensaje;
        InsertarTextoMemoLogs(QStringLiteral("ERROR - ") + s.Script);
        InsertarTextoMemoLogs(mensaje);
        STLErrores << QStringLiteral("ERROR - ") + s.Script << mensaje;
    };
    // A statement run on its own: done and logged, or its error kept.
    const auto ejecutarSuelto = [&](TQorDatosScript &s) {
        try {
            q.EjecutarConsulta(s.Script);
            s.Ejecutado = true;
            InsertarTextoMemoLogs(QStringLiteral("OK - ") + s.Script);
            return true;
        } catch (const std::exception &e) {
            registrarError(s, MensajeDeExcepcion(e));
            return false;
        }
    };
    int i = 0;
    while (i < ListaDatosScript.size()) {
        if (CancelarActualizacion)
            return;
        // The scripts of one table.
        int fin = i;
        while (fin < ListaDatosScript.size() && ListaDatosScript[fin].Tabla == ListaDatosScript[i].Tabla)
            ++fin;
        QList<int> previos, cuerpo, posteriores;
        for (int k = i; k < fin; ++k) {
            const bool pragma = ListaDatosScript[k].Script.startsWith(QLatin1String("PRAGMA"));
            if (pragma && cuerpo.isEmpty())
                previos << k;
            else if (pragma)
                posteriores << k;
            else
                cuerpo << k;
        }
        bool correcto = true;
        for (int k : previos)
            if (!ejecutarSuelto(ListaDatosScript[k]))
                correcto = false;
        if (correcto && !enTransaccion) {
            // MySQL commits each statement of the schema on its own: the
            // table's column changes go in one ALTER, which applies whole
            // or not at all; a table made here goes again if that fails.
            QStringList alteraciones;
            int creada = -1;
            QList<int> alteradas;
            const QString prefijo = QStringLiteral("ALTER TABLE ") + Citar(ListaDatosScript[i].Tabla) + QLatin1Char(' ');
            for (int k : cuerpo) {
                const QString &s = ListaDatosScript[k].Script;
                if (s.startsWith(prefijo)) {
                    alteraciones << s.mid(prefijo.size());
                    alteradas << k;
                } else if (ejecutarSuelto(ListaDatosScript[k])) {
                    if (s.startsWith(QLatin1String("CREATE TABLE")))
                        creada = k;
                } else {
                    correcto = false;
                    break;
                }
            }
            if (correcto && !alteraciones.isEmpty()) {
                try {
                    q.EjecutarConsulta(prefijo + alteraciones.join(QStringLiteral(", ")));
                    for (int k : alteradas) {
                        ListaDatosScript[k].Ejecutado = true;
                        InsertarTextoMemoLogs(QStringLiteral("OK - ") + ListaDatosScript[k].Script);
                    }
                } catch (const std::exception &e) {
                    for (int k : alteradas)
                        registrarError(ListaDatosScript[k], MensajeDeExcepcion(e));
                    correcto = false;
                    if (creada >= 0) {
                        try {
                            q.EjecutarConsulta(QStringLiteral("DROP TABLE ") + Citar(ListaDatosScript[i].Tabla));
                        } catch (const std::exception &) {
                            // the error above is the one to tell
                        }
                    }
                }
            }
        } else if (correcto) {
            // SQLite changes its schema inside a transaction: the table is
            // changed whole, or left as it was.
            try {
                TQorTransaccion transaccion(ConexionBD.get());
                for (int k : cuerpo) {
                    TQorDatosScript &s = ListaDatosScript[k];
                    try {
                        q.EjecutarConsulta(s.Script);
                    } catch (const std::exception &e) {
                        registrarError(s, MensajeDeExcepcion(e));
                        throw;
                    }
                    if (!s.TablaOrigenCopia.isEmpty()) {
                        TQorQuery cuenta(ConexionBD.get());
                        cuenta.EjecutaOpen(QStringLiteral("SELECT (SELECT count(*) FROM ") + Citar(s.Tabla) +
                                           QStringLiteral(") AS nuevas, (SELECT count(*) FROM ") + Citar(s.TablaOrigenCopia) +
                                           QStringLiteral(") AS antiguas"));
                        if (cuenta.FieldByName(QStringLiteral("nuevas")).AsLargeInt() !=
                            cuenta.FieldByName(QStringLiteral("antiguas")).AsLargeInt()) {
                            registrarError(s, QStringLiteral("La copia de la tabla %1 no tiene todas sus filas").arg(s.Tabla));
                            throw EQorExcepcion(s.Errores);
                        }
                    }
                }
                transaccion.Confirmar();
                for (int k : cuerpo) {
                    ListaDatosScript[k].Ejecutado = true;
                    InsertarTextoMemoLogs(QStringLiteral("OK - ") + ListaDatosScript[k].Script);
                }
                // A rebuilt table of the program's schema gets its indexes
                // and triggers back (the copy does not carry them).
                const QString &tabla = ListaDatosScript[i].Tabla;
                const bool reconstruida = std::any_of(cuerpo.cbegin(), cuerpo.cend(), [&](int k) {
                    return !ListaDatosScript[k].TablaOrigenCopia.isEmpty();
                });
                if (reconstruida && TQorEsquema::Principal().Tabla(tabla)) {
                    try {
                        CrearTablasQueFaltan(ConexionBD.get(), {tabla});
                    } catch (const std::exception &e) {
                        InsertarTextoMemoLogs(QStringLiteral("No se han podido crear los índices de ") + tabla + QStringLiteral(": ") +
                                              MensajeDeExcepcion(e));
                    }
                }
            } catch (const std::exception &e) {
                if (std::none_of(cuerpo.cbegin(), cuerpo.cend(), [&](int k) { return !ListaDatosScript[k].Errores.isEmpty(); }))
                    registrarError(ListaDatosScript[cuerpo.value(0, i)], MensajeDeExcepcion(e));
                correcto = false;
            }
        }
        for (int k : posteriores)
            if (!ejecutarSuelto(ListaDatosScript[k]))
                correcto = false;
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, fin);
        if (!correcto)
            return; // the first failure ends the update
        i = fin;
    }
}

void TQorActualizadorApp::ActualizarEsquema(Iws_qtsoft &servicio)
{
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 1);
    ListaDatosScript.clear();
    InsertarTextoMemoLogs(QStringLiteral("COMPARANDO TABLAS"));
    AsignarTextoALabel(QStringLiteral("COMPARANDO TABLAS"));
    if (!CargarListaDatosTabla(servicio))
        return;
    CompararTablas();
    GenerarScriptsCrearTablas();

    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 2);
    InsertarTextoMemoLogs(QString());
    InsertarTextoMemoLogs(QStringLiteral("COMPARANDO CAMPOS DE TABLAS ENCONTRADAS"));
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosTabla.size());
    int n = 0;
    for (TQorDatosTabla &t : ListaDatosTabla) {
        // A name the service should never send stops the whole schema part
        // before anything runs.
        if (!CargarListaDatosCampoTabla(servicio, t.Nombre)) {
            ListaDatosScript.clear();
            return;
        }
        if (!t.Crear) {
            t.Actualizar = false;
            CompararCamposTabla(t);
        }
        if (!t.Actualizar || !ConexionBD->Dialecto().EsquemaEnTransaccion())
            GenerarScriptsModificarCampos(t.Nombre, QString());
        else
            GenerarScriptsReconstruirTabla(t.Nombre);
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ++n);
        if (CancelarActualizacion)
            return;
    }
    // A table's scripts run together: keep them side by side, tables in the service's order.
    std::stable_sort(ListaDatosScript.begin(), ListaDatosScript.end(), [this](const TQorDatosScript &a, const TQorDatosScript &b) {
        const auto posicion = [this](const QString &tabla) {
            for (int k = 0; k < ListaDatosTabla.size(); ++k)
                if (ListaDatosTabla[k].Nombre == tabla)
                    return k;
            return int(ListaDatosTabla.size());
        };
        return posicion(a.Tabla) < posicion(b.Tabla);
    });

    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 3);
    InsertarTextoMemoLogs(QString());
    if (ListaDatosScript.isEmpty()) {
        InsertarTextoMemoLogs(QStringLiteral("NO SE HAN ENCONTRADO CAMBIOS A APLICAR"));
        AsignarTextoALabel(QStringLiteral("NO SE HAN ENCONTRADO CAMBIOS A APLICAR"));
        AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        return;
    }
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 4);
    InsertarTextoMemoLogs(QString());
    InsertarTextoMemoLogs(QStringLiteral("APLICANDO CAMBIOS ENCONTRADOS"));
    AsignarTextoALabel(QStringLiteral("APLICANDO CAMBIOS ENCONTRADOS"));
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosScript.size());
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 0);
    EjecutarScripts();
    InsertarTextoMemoLogs(QString());
}

// ---------------------------------------------------------------------------
// File update

namespace {

bool NombreFicheroValido(const QString &nombre)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.\\- ]*$"));
    return patron.match(nombre).hasMatch() && !nombre.contains(QLatin1String(".."));
}

bool MismaFechaHora(const QDateTime &a, const QDateTime &b)
{
    // Compared as the dates are shown: to the second.
    return a.isValid() && b.isValid() && a.toSecsSinceEpoch() == b.toSecsSinceEpoch();
}

} // namespace

bool TQorActualizadorApp::UrlPermitida(const QString &url) const
{
    const QUrl direccion(url);
    const QString servicio = QUrl(URLwsQtsoft).host();
    return direccion.isValid() && direccion.scheme() == QLatin1String("https") && !servicio.isEmpty() &&
           direccion.host().compare(servicio, Qt::CaseInsensitive) == 0 && direccion.userInfo().isEmpty();
}

bool TQorActualizadorApp::CargarListaDatosArchivosFTP(Iws_qtsoft &servicio)
{
    const TQorResultadoListaDatosFichero r = servicio.GetListaFicheros(CadenaComprobacion());
    if (!r.Procesado) {
        STLErrores << QString() << QStringLiteral("Se ha producido un error al intentar obtener el listado de ficheros actualizables:")
                   << r.Mensaje;
        return false;
    }
    for (const TQorDatosFichero &f : r.ListaFicheros) {
        TQorDatosArchivosFTP a;
        a.Nombre = f.Nombre;
        a.RutaArchivo = f.Ruta;
        a.Tamanyo = f.Tamanyo;
        a.Fecha = f.Fecha.isValid() ? f.Fecha.toLocalTime() : QDateTime();
        a.Impreso = f.Impreso;
        a.Descargar = !f.Impreso;
        // Only a bare file name, from the service's own host over https.
        if (!NombreFicheroValido(a.Nombre) || !UrlPermitida(a.RutaArchivo + a.Nombre) || a.Tamanyo < 0) {
            STLErrores << QStringLiteral("Se ha rechazado el fichero de actualización \"%1\" de %2").arg(a.Nombre, a.RutaArchivo);
            continue;
        }
        ListaDatosArchivosFTP << a;
    }
    return true;
}

void TQorActualizadorApp::CompararArchivosLocales()
{
    if (RutaArchivosACT.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(RutaArchivosACT);
    if (!carpeta.exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << RutaArchivosACT;
        return;
    }
    for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
        for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
            if (a.Impreso || a.Nombre.toUpper() != local.fileName().toUpper())
                continue;
            if (MismaFechaHora(local.lastModified(), a.Fecha))
                a.Descargar = false;
            break;
        }
    }
}

void TQorActualizadorApp::CompararArchivosImpresos()
{
    if (RutaArchivosImpresos.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales de actualización");
        return;
    }
    const QDir carpeta(RutaArchivosImpresos);
    for (TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        if (!a.Impreso)
            continue;
        a.Descargar = true;
        if (!carpeta.exists()) {
            STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales:") << RutaArchivosImpresos;
            continue;
        }
        for (const QFileInfo &local : carpeta.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (local.fileName().toUpper() == a.Nombre.toUpper() && MismaFechaHora(local.lastModified(), a.Fecha)) {
                a.Descargar = false;
                break;
            }
        }
    }
}

bool TQorActualizadorApp::DescargarFichero(const QString &url, const QString &archivo, qint64 tamanyo)
{
    if (url.isEmpty())
        return false;
    TQorOpcionesTransporteHttp opciones = OpcionesTransporte;
    opciones.TamanoMaximoRespuesta = qMax(opciones.TamanoMaximoRespuesta, tamanyo + 1);
    opciones.SegundosSinDatos = qMax(opciones.SegundosSinDatos, 30);
    opciones.SegundosMaximos = qMax(opciones.SegundosMaximos, 1800);
    const TQorRespuestaHttp respuesta = PeticionHttp(QUrl(url), nullptr, {}, opciones);
    if (respuesta.Estado != 200)
        throw EQorExcepcion(QStringLiteral("El servidor ha respondido %1").arg(respuesta.Estado));
    if (respuesta.Cuerpo.size() != tamanyo)
        throw EQorExcepcion(QStringLiteral("Se han recibido %1 bytes de %2").arg(respuesta.Cuerpo.size()).arg(tamanyo));
    // The old file stays until the new one is whole on disk.
    const QString parcial = archivo + QStringLiteral(".part");
    QFile::remove(parcial);
    {
        QFile salida(parcial);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(respuesta.Cuerpo) != respuesta.Cuerpo.size() || !salida.flush()) {
            const QString error = salida.errorString();
            salida.close();
            QFile::remove(parcial);
            throw EQorExcepcion(error);
        }
    }
    QFile::remove(archivo);
    if (!QFile::rename(parcial, archivo)) {
        QFile::remove(parcial);
        throw EQorExcepcion(QStringLiteral("No se ha podido escribir ") + archivo);
    }
    return true;
}

void TQorActualizadorApp::ActualizarArchivos(Iws_qtsoft &servicio)
{
    ListaDatosArchivosFTP.clear();
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 5);
    InsertarTextoMemoLogs(QString());
    InsertarTextoMemoLogs(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    AsignarTextoALabel(QStringLiteral("COMPARANDO CAMBIOS EN LOS FICHEROS"));
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 2);
    if (!CargarListaDatosArchivosFTP(servicio))
        return;
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 3);
    if (!ListaDatosArchivosFTP.isEmpty()) {
        CompararArchivosLocales();
        CompararArchivosImpresos();
    }
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 4);
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 6);
    InsertarTextoMemoLogs(QString());
    const int aDescargar = int(std::count_if(ListaDatosArchivosFTP.cbegin(), ListaDatosArchivosFTP.cend(),
                                             [](const TQorDatosArchivosFTP &a) { return a.Descargar; }));
    if (aDescargar == 0) {
        InsertarTextoMemoLogs(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        AsignarTextoALabel(QStringLiteral("NO SE HAN ENCONTRADO FICHEROS A ACTUALIZAR"));
        AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 1);
        return;
    }
    InsertarTextoMemoLogs(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    AsignarTextoALabel(QStringLiteral("OBTENIENDO NUEVAS VERSIONES DE LOS FICHEROS"));
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ListaDatosArchivosFTP.size());
    int n = 0;
    for (const TQorDatosArchivosFTP &a : ListaDatosArchivosFTP) {
        if (CancelarActualizacion)
            return;
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, ++n);
        if (!a.Descargar)
            continue;
        InsertarTextoMemoLogs(QStringLiteral("Descargando: ") + a.Nombre + QStringLiteral(" Tamaño: ") + QString::number(a.Tamanyo) +
                              QStringLiteral(" Fecha:") + a.Fecha.toString(QStringLiteral("dd/MM/yyyy H:mm:ss")));
        const QString destino = QDir(a.Impreso ? RutaArchivosImpresos : RutaArchivosACT).filePath(a.Nombre);
        bool descargado = false;
        QString motivo;
        try {
            descargado = DescargarFichero(a.RutaArchivo + a.Nombre, destino, a.Tamanyo);
        } catch (const std::exception &e) {
            motivo = MensajeDeExcepcion(e);
        }
        if (!descargado) {
            STLErrores << QStringLiteral("Se ha producido un error al intentar descargar el archivo ") + a.Nombre;
            if (!motivo.isEmpty())
                STLErrores << motivo;
            continue;
        }
        if (a.Fecha.isValid()) {
            QFile hecho(destino);
            if (hecho.open(QIODevice::ReadWrite))
                hecho.setFileTime(QDateTime::fromSecsSinceEpoch(a.Fecha.toSecsSinceEpoch()), QFileDevice::FileModificationTime);
        }
    }
}

bool TQorActualizadorApp::ComenzarActualizacion()
{
    CancelarActualizacion = false;
    Actualizando = true;
    STLErrores.clear();
    if (!ConectarBaseDatos()) {
        Actualizando = false;
        return false;
    }
    LimpiarMemoLogs();
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 0);
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraProgreso, 6);
    AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraSubProgreso, 0);
    std::unique_ptr<Iws_qtsoft> servicio = ObtenerServicioWeb();
    try {
        if (ActualizarBD)
            ActualizarEsquema(*servicio);
    } catch (const std::exception &e) {
        STLErrores << MensajeDeExcepcion(e);
    }
    if (ActualizarFicheros && !CancelarActualizacion) {
        try {
            ActualizarArchivos(*servicio);
        } catch (const std::exception &e) {
            STLErrores << MensajeDeExcepcion(e);
        }
    }
    if (CancelarActualizacion)
        STLErrores << QStringLiteral("SE HA CANCELADO EL PROCESO DE ACTUALIZACIÓN");
    Actualizando = false;
    if (!STLErrores.isEmpty()) {
        InsertarTextoMemoLogs(QString());
        InsertarTextoMemoLogs(QString(64, QLatin1Char('/')));
        for (auto it = STLErrores.crbegin(); it != STLErrores.crend(); ++it)
            InsertarTextoMemoLogs(*it);
        return false;
    }
    // The folder holds this version's files only after a file part without errors.
    if (ActualizarFicheros) {
        QFile version(QDir(RutaArchivosACT).filePath(QStringLiteral("version.txt")));
        if (!version.open(QIODevice::WriteOnly | QIODevice::Truncate) || version.write(NuevaVersion.toUtf8() + "\r\n") < 0) {
            STLErrores << QStringLiteral("No se ha podido escribir version.txt en ") + RutaArchivosACT;
            return false;
        }
    }
    return STLErrores.join(QString()).trimmed().isEmpty();
}

// ---------------------------------------------------------------------------
// Local copy

bool TQorActualizadorApp::EsModuloServicioWeb(const QString &nombre)
{
    // Loaded by the web server, not by this program.
    const QString mayusculas = nombre.toUpper();
    return mayusculas == QLatin1String("WS_CORVENA.SO") || mayusculas == QLatin1String("WS_CORVENA.DLL");
}

bool TQorActualizadorApp::CompararArchivosActualizacionLocal(QStringList &archivos)
{
    archivos.clear();
    bool correcto = true;
    if (RutaArchivosACT.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos actualizados");
        correcto = false;
    }
    if (RutaLocal.trimmed().isEmpty()) {
        STLErrores << QStringLiteral("No se ha indicado la ruta de los archivos locales");
        correcto = false;
    }
    if (!correcto)
        return false;
    if (!QDir(RutaArchivosACT).exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos actualizados") << RutaArchivosACT;
        correcto = false;
    }
    if (!QDir(RutaLocal).exists()) {
        STLErrores << QStringLiteral("No se ha podido acceder a la ruta de archivos locales") << RutaLocal;
        correcto = false;
    }
    if (!correcto)
        return false;
    const QDir local(RutaLocal);
    for (const QFileInfo &nuevo : QDir(RutaArchivosACT).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (nuevo.fileName().endsWith(QLatin1String(".part")))
            continue; // a download that never finished
        const QFileInfo actual(local.filePath(nuevo.fileName()));
        if (!actual.isFile() || !MismaFechaHora(actual.lastModified(), nuevo.lastModified()) || actual.size() != nuevo.size())
            archivos << nuevo.fileName();
    }
    return true;
}

bool TQorActualizadorApp::ComenzarActualizacionLocal()
{
    STLErrores.clear();
    ArchivosCopiados = 0;
    QStringList archivos;
    if (!CompararArchivosActualizacionLocal(archivos) || archivos.isEmpty())
        return STLErrores.join(QString()).trimmed().isEmpty();
    AsignarTamayoBarraProgreso(IQorProgresoActualizacion::BarraProgreso, archivos.size() * 2);
    const QDir local(RutaLocal);
    const QString rutaBackUp = QDir(RutaLocal).filePath(QStringLiteral("backups/") + VersionApp.trimmed()) + QLatin1Char('/');
    if (!QDir().mkpath(rutaBackUp)) {
        STLErrores << QStringLiteral("No se ha podido crear el directorio de BackUp") << rutaBackUp;
        return false;
    }

    // Every file that is replaced is saved first: nothing is touched
    // unless all of them could be.
    int paso = 0;
    for (const QString &nombre : archivos) {
        const QString actual = local.filePath(nombre);
        if (QFileInfo(actual).isFile()) {
            QFile::remove(rutaBackUp + nombre);
            if (!QFile::copy(actual, rutaBackUp + nombre))
                STLErrores << QStringLiteral("No se ha podido realizar backup del fichero: ") + actual;
        }
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
    }
    if (!STLErrores.isEmpty())
        return false;

    struct THecho {
        QString nombre;
        bool habia; // the program folder had the file (now "OLD_" + name)
    };
    QList<THecho> hechos;
    const auto deshacer = [&] {
        for (auto it = hechos.crbegin(); it != hechos.crend(); ++it) {
            const QString destino = local.filePath(it->nombre);
            QFile::remove(destino);
            if (it->habia && !QFile::rename(local.filePath(QStringLiteral("OLD_") + it->nombre), destino))
                QFile::copy(rutaBackUp + it->nombre, destino);
        }
        ArchivosCopiados = 0;
    };
    for (const QString &nombre : archivos) {
        AsignarPosicionBarraProgreso(IQorProgresoActualizacion::BarraProgreso, ++paso);
        if (EsModuloServicioWeb(nombre))
            continue;
        const QString destino = local.filePath(nombre);
        const QString antiguo = local.filePath(QStringLiteral("OLD_") + nombre);
        const bool habia = QFileInfo(destino).isFile();
        QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther;
        if (habia) {
            permisos = QFile::permissions(destino);
            QFile::remove(antiguo);
            if (!QFile::rename(destino, antiguo)) {
                STLErrores << QStringLiteral("No se ha podido renombrar el fichero:") << destino;
                deshacer();
                return false;
            }
        }
        hechos << THecho{nombre, habia};
        // Into place through a part file, keeping the replaced file's
        // permissions (a program stays executable).
        const QString parcial = destino + QStringLiteral(".part");
        QFile::remove(parcial);
        if (!QFile::copy(QDir(RutaArchivosACT).filePath(nombre), parcial) ||
            !QFile::setPermissions(parcial, permisos) || !QFile::rename(parcial, destino)) {
            QFile::remove(parcial);
            STLErrores << QStringLiteral("No se ha podido realizar backup del fichero: ") << destino;
            deshacer();
            return false;
        }
        // The copy keeps the release's date, so the next comparison finds it equal.
        QFile hecho(destino);
        if (hecho.open(QIODevice::ReadWrite))
            hecho.setFileTime(QFileInfo(QDir(RutaArchivosACT).filePath(nombre)).lastModified(), QFileDevice::FileModificationTime);
        ++ArchivosCopiados;
    }
    return STLErrores.join(QString()).trimmed().isEmpty();
}
