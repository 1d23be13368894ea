/*
 * Prepares a new local folder for a single-station install: a SQLite company database with its
 * tables and starting rows, then a config database with one connection profile that points at it.
 * PrepararCarpetaLocal decides whether to act, owns the connections and the cleanup, and calls
 * CrearRegistrosIniciales inside its transaction. CrearRegistrosIniciales writes every starting
 * row through one query, setting its fields before each insert. Any failure is thrown as
 * EQorExcepcion; PrepararCarpetaLocal catches it, deletes both database files and returns the
 * message in its result.
 */
#include "QorCarpetaInicial.h"

#include "QorCifrado.h"
#include "QorConfigConexiones.h"
#include "QorConnection.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {

// The profile id the program uses when no first argument is given, so a prepared folder connects
// without arguments.
const QString kPerfil = QStringLiteral("1");
// The company database: the file name (plus ".db") in the folder and the db column of the profile.
const QString kBaseDatos = QStringLiteral("corvena");

// An id of zero or less from EjecutaInsert is taken as failure and thrown, which aborts the whole
// preparation.
void Insertar(TQorQuery &q, const QString &tabla)
{
    if (q.EjecutaInsert(tabla) <= 0)
        throw EQorExcepcion(QStringLiteral("No se ha podido crear el registro inicial de %1").arg(tabla));
}

// Like Insertar, but returns the new id for rows that later rows refer to: the company, the tax,
// the admin user.
int InsertarId(TQorQuery &q, const QString &tabla)
{
    const int id = q.EjecutaInsert(tabla);
    if (id <= 0)
        throw EQorExcepcion(QStringLiteral("No se ha podido crear el registro inicial de %1").arg(tabla));
    return id;
}

} // namespace

// The tables CrearRegistrosIniciales writes starting rows to, listed in the order it writes them.
const QStringList kTablasRegistrosIniciales = {
    QStringLiteral("empresas"),      QStringLiteral("impuestos"), QStringLiteral("tipo_impuestos"),
    QStringLiteral("almacenes"),     QStringLiteral("series"),    QStringLiteral("tipo_pagos"),
    QStringLiteral("rutas_sistema"), QStringLiteral("usuarios"),  QStringLiteral("usuarios_empresas")};

// Expects an open connection whose tables exist and begins no transaction of its own, so the
// caller must wrap it to keep a failure from leaving only part of the rows; carpeta is the root
// for both the system paths and config.ini.
void CrearRegistrosIniciales(TQorConnection &conexion, const QString &carpeta, const QString &passwordAdmin)
{
    TQorQuery q(&conexion);

    q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("MI EMPRESA"));
    // Prices and quantities with cents, as a document takes them by default;
    // the table's own default of 0 would round every price to whole euros.
    q.Campos.AddInteger(QStringLiteral("decimales_precio"), 2);
    q.Campos.AddInteger(QStringLiteral("decimales_cantidad"), 2);
    // Kept to link the admin user to this company at the end.
    const int empresa = InsertarId(q, QStringLiteral("empresas"));

    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("IVA"));
    q.Campos.AddString(QStringLiteral("simbolo_moneda"), QStringLiteral("€"));
    const int iva = InsertarId(q, QStringLiteral("impuestos"));
    // Spanish VAT rates in force since 1 September 2012; the general rate is the default.
    const struct {
        int tipo;
        const char *descripcion;
        const char *porcentaje;
    } tipos[] = {{0, "Exento", "0,00"}, {1, "Super Reducido", "4,00"}, {2, "Reducido", "10,00"}, {3, "General", "21,00"}};
    for (const auto &t : tipos) {
        q.Campos.AddInteger(QStringLiteral("ref_impuesto"), iva);
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), t.tipo);
        q.Campos.AddString(QStringLiteral("descripcion"), QString::fromUtf8(t.descripcion));
        q.Campos.AddString(QStringLiteral("cantidad"), QString::fromLatin1(t.porcentaje));
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2012, 9, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2099, 12, 31));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), t.tipo == 3 ? 1 : 0);
        Insertar(q, QStringLiteral("tipo_impuestos"));
    }

    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("ALMACÉN PRINCIPAL"));
    Insertar(q, QStringLiteral("almacenes"));

    q.Campos.AddString(QStringLiteral("descripcion"), QStringLiteral("GENERAL"));
    q.Campos.AddInteger(QStringLiteral("predeterminada"), 1);
    Insertar(q, QStringLiteral("series"));

    // A cash or card sale is collected on the document's date: its one
    // instalment falls due that day, not the next.
    const struct {
        const char *descripcion;
        int metalico;
        int tpv;
        int dias;
    } pagos[] = {{"CONTADO", 1, 1, 0}, {"TARJETA", 0, 1, 0}, {"TRANSFERENCIA", 0, 0, 1}, {"RECIBO DOMICILIADO", 0, 0, 1}};
    for (const auto &p : pagos) {
        q.Campos.AddString(QStringLiteral("descripcion"), QString::fromUtf8(p.descripcion));
        q.Campos.AddInteger(QStringLiteral("numero_recibos"), 1);
        q.Campos.AddInteger(QStringLiteral("dias_entre_recibos"), p.dias);
        q.Campos.AddInteger(QStringLiteral("metalico"), p.metalico);
        q.Campos.AddInteger(QStringLiteral("mostrar_en_tpv"), p.tpv);
        Insertar(q, QStringLiteral("tipo_pagos"));
    }

    // raiz ends in a slash, so each stored path is the absolute folder plus its subfolder;
    // app_server stores the root itself.
    const QString raiz = QDir(carpeta).absolutePath() + QLatin1Char('/');
    const QList<QPair<QString, QString>> rutas = {{QStringLiteral("documentos"), QStringLiteral("documentos/")},
                                                  {QStringLiteral("listados"), QStringLiteral("listados/")},
                                                  {QStringLiteral("actualizacion"), QStringLiteral("actualizaciones/")},
                                                  {QStringLiteral("backups"), QStringLiteral("backups/")},
                                                  {QStringLiteral("app_server"), QString()}};
    for (const auto &[clave, subcarpeta] : rutas) {
        // Each folder is created on disk before its row is written.
        QDir().mkpath(raiz + subcarpeta);
        q.Campos.AddString(QStringLiteral("descripcion"), clave);
        q.Campos.AddString(QStringLiteral("ruta"), raiz + subcarpeta);
        Insertar(q, QStringLiteral("rutas_sistema"));
    }

    q.Campos.AddString(QStringLiteral("usuario"), QStringLiteral("admin"));
    // The key is read from config.ini at the folder root, and the password is stored encrypted
    // with it.
    const quint16 clave = TQorParametros::LeerClaveCifradoPasswords(raiz + QStringLiteral("config.ini"));
    q.Campos.AddString(QStringLiteral("password"), CifrarTexto(passwordAdmin, clave));
    q.Campos.AddInteger(QStringLiteral("inactivo"), 0);
    const int admin = InsertarId(q, QStringLiteral("usuarios"));
    q.Campos.AddInteger(QStringLiteral("ref_usuario"), admin);
    q.Campos.AddInteger(QStringLiteral("ref_empresa"), empresa);
    q.Campos.AddInteger(QStringLiteral("predeterminada"), 1);
    Insertar(q, QStringLiteral("usuarios_empresas"));
}

// Creada is true only when both databases were written; Error holds why nothing was prepared.
TQorPreparacionCarpeta PrepararCarpetaLocal(const QString &carpeta, const QString &passwordAdmin)
{
    TQorPreparacionCarpeta resultado;
    const QDir dir(carpeta);
    const QString rutaLocal = dir.absolutePath() + QLatin1Char('/');
    // A folder that already has config.db was prepared before: nothing is done and no error is
    // reported.
    if (QFile::exists(rutaLocal + QStringLiteral("config.db")))
        return resultado;
    // Checked before anything is written, so an empty password leaves the folder as it was.
    if (passwordAdmin.isEmpty()) {
        resultado.Error = QStringLiteral("La contraseña del usuario admin no puede estar vacía");
        return resultado;
    }
    const QString archivoBase = rutaLocal + kBaseDatos + QStringLiteral(".db");
    // An existing company database is left alone, since the cleanup in the catch below would
    // delete it.
    if (QFile::exists(archivoBase)) {
        resultado.Error = QStringLiteral("La carpeta ya tiene una base de datos %1.db sin config.db; no se modifica")
                              .arg(kBaseDatos);
        return resultado;
    }
    QDir().mkpath(rutaLocal);

    // The inner block ends the company connection's and transaction's scope before config.db is
    // opened; a throw from either part reaches the catch.
    try {
        {
            TQorConnection empresa;
            empresa.Params = {QStringLiteral("Database=") + archivoBase, QStringLiteral("DriverID=SQLite")};
            empresa.Open();
            CrearTablasQueFaltan(&empresa);
            // The tables are created before the transaction; only the starting rows depend on
            // Confirmar.
            TQorTransaccion transaccion(&empresa);
            CrearRegistrosIniciales(empresa, rutaLocal, passwordAdmin);
            if (!transaccion.Confirmar())
                throw EQorExcepcion(
                    empresa.MensajeConfirmacionFallida(QStringLiteral("No se ha podido guardar la base de datos inicial")));
        }
        // config.db last: its presence marks a folder as prepared.
        TQorConnection config;
        PrepararConexionConfig(config, rutaLocal);
        config.Open();
        TQorQuery q(&config);
        // A single profile: id kPerfil, SQLite driver, the database name without path or
        // extension, and no server, port or credentials.
        q.Campos.AddString(QStringLiteral("id"), kPerfil);
        q.Campos.AddString(QStringLiteral("server"), QString());
        q.Campos.AddInteger(QStringLiteral("puerto"), 0);
        q.Campos.AddString(QStringLiteral("db"), kBaseDatos);
        q.Campos.AddString(QStringLiteral("driver"), QStringLiteral("SQLite"));
        q.Campos.AddString(QStringLiteral("usuario"), QString());
        q.Campos.AddString(QStringLiteral("password"), QString());
        q.EjecutaInsert(QStringLiteral("conexiones"));
        resultado.Creada = true;
    } catch (const EQorExcepcion &e) {
        // Both files are removed whichever step failed, so the next start finds no config.db and
        // prepares the folder again.
        QFile::remove(archivoBase);
        QFile::remove(rutaLocal + QStringLiteral("config.db"));
        resultado.Error = e.Message();
    }
    return resultado;
}
