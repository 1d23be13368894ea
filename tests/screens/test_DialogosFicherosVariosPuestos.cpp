// Two stations (two processes) on one local folder, the embedded SQLite
// default in WAL mode with corvena.db, its -wal and -shm and config.db in
// it. One station opens the program's file dialogs on that folder and lets
// them list it; then the other station closes, and the first goes on saving.
// A dialog that opened a database file would have dropped the first
// station's SQLite locks: the closing station would then take itself for the
// last one and delete the write-ahead log still in use, and from then on the
// two would see different rows and saves would be lost.

#include "QorCarpetaInicial.h"
#include "DialogoFicherosDePrueba.h"
#include "QorDialogoFicheros.h"
#include "QorEjecucionModal.h"
#include "QorExcepcion.h"
#include "QorGMaestroDetalle.h"
#include "QorParametros.h"
#include "QorQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

const char *const kVariablePuesto = "CORVENA_PRUEBA_PUESTO_DIALOGOS";
// The other station's answer lines start with this (the test program writes
// its own lines too).
const char *const kRespuesta = "PUESTO ";

// A station as the program opens it: config.db and the main database from
// profile "1" of the local folder (the current folder).
class Puesto {
public:
    Puesto()
    {
        if (!contexto_.GenerarConexionDB(true))
            throw EQorExcepcion(contexto_.ListaErrores.join(QLatin1Char(' ')));
        contexto_.idUsuario = 1;
        contexto_.idEmpresa = 1;
        contexto_.Impuesto = QStringLiteral("IVA");
    }

    // An invoice of one line whose code is `marca`; throws when not saved.
    void GuardarFactura(const QString &marca)
    {
        TQorGMaestroDetalle doc(nullptr, &contexto_, TQorTipoMaestroDetalle::wvMDFacturaVenta);
        doc.AsignarValor(&TQorDatosMaestroDetalle::DFecha, QDate(2024, 6, 3));
        doc.AsignarValor(&TQorDatosMaestroDetalle::IRef_Serie, 1);
        TQorMemTable &l = *doc.Datos().Lineas;
        l.Append();
        l.FieldByName(QStringLiteral("codigo")).SetAsString(marca);
        l.FieldByName(QStringLiteral("descripcion")).SetAsString(QStringLiteral("Artículo ") + marca);
        l.FieldByName(QStringLiteral("cantidad")).SetAsString(QStringLiteral("1"));
        l.FieldByName(QStringLiteral("importe_unidad")).SetAsString(QStringLiteral("10"));
        l.Post();
        if (!doc.GuardarRegistro())
            throw EQorExcepcion(QStringLiteral("Factura %1 no guardada: %2").arg(marca, doc.Errores.join(QLatin1Char(' '))));
    }

    // A connection profile saved in config.db, on the station's own connection.
    void GuardarPerfil(const QString &id)
    {
        TQorQuery q(contexto_.ConnectionLocal);
        q.Campos.AddString(QStringLiteral("id"), id);
        q.Campos.AddString(QStringLiteral("server"), QString());
        q.Campos.AddInteger(QStringLiteral("puerto"), 0);
        q.Campos.AddString(QStringLiteral("db"), QStringLiteral("corvena"));
        q.Campos.AddString(QStringLiteral("driver"), QStringLiteral("SQLite"));
        q.Campos.AddString(QStringLiteral("usuario"), QString());
        q.Campos.AddString(QStringLiteral("password"), QString());
        q.EjecutaInsert(QStringLiteral("conexiones"));
    }

    // What this station reads: the invoices (number and line code, in number
    // order) and the profiles, as one line.
    QString Lectura()
    {
        QStringList facturas, perfiles;
        TQorQuery q(contexto_.Conexion);
        q.EjecutaOpen(QStringLiteral("SELECT f.numero, l.codigo FROM facturas f JOIN facturas_lineas l ON l.ref_cabecera = f.id"
                                     " ORDER BY f.numero, l.codigo"));
        for (q.First(); !q.Eof(); q.Next())
            facturas << q.FieldByName(QStringLiteral("numero")).AsString() + QLatin1Char(':') +
                            q.FieldByName(QStringLiteral("codigo")).AsString();
        TQorQuery p(contexto_.ConnectionLocal);
        p.EjecutaOpen(QStringLiteral("SELECT id FROM conexiones ORDER BY id"));
        for (p.First(); !p.Eof(); p.Next())
            perfiles << p.FieldByName(QStringLiteral("id")).AsString();
        return facturas.join(QLatin1Char(',')) + QLatin1Char('|') + perfiles.join(QLatin1Char(','));
    }

private:
    TQorParametros contexto_;
};

// The other station: this test program run again as the child test below,
// driven by one order per line on its input, one answer line per order
// ("PUESTO OK <text>" or "PUESTO ERROR <why>").
class OtroPuestoDialogosFicherosVariosPuestos {
public:
    explicit OtroPuestoDialogosFicherosVariosPuestos(const QString &carpeta)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kVariablePuesto), carpeta);
        proceso_.setProcessEnvironment(entorno);
        proceso_.setWorkingDirectory(carpeta);
        proceso_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=PuestoConDialogos.DISABLED_AtiendeOrdenes")});
        if (!proceso_.waitForStarted())
            throw EQorExcepcion(QStringLiteral("No arranca el otro puesto"));
        Respuesta(); // the station is open
    }
    ~OtroPuestoDialogosFicherosVariosPuestos()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished();
        }
    }

    QString Orden(const QString &orden)
    {
        proceso_.write((orden + QLatin1Char('\n')).toUtf8());
        return Respuesta();
    }

    // Closes its connections and ends; true when it ended cleanly.
    bool Salir()
    {
        Orden(QStringLiteral("salir"));
        proceso_.closeWriteChannel();
        return proceso_.waitForFinished(60000) && proceso_.exitStatus() == QProcess::NormalExit && proceso_.exitCode() == 0;
    }

private:
    // The next answer: an OK gives its text, an ERROR throws.
    QString Respuesta()
    {
        for (;;) {
            while (!proceso_.canReadLine()) {
                if (!proceso_.waitForReadyRead(60000))
                    throw EQorExcepcion(QStringLiteral("El otro puesto no responde: ") +
                                        QString::fromUtf8(proceso_.readAllStandardError()));
            }
            const QString linea = QString::fromUtf8(proceso_.readLine()).chopped(1);
            if (!linea.startsWith(QLatin1String(kRespuesta)))
                continue;
            const QString respuesta = linea.mid(int(qstrlen(kRespuesta)));
            if (respuesta == QLatin1String("OK") || respuesta.startsWith(QLatin1String("OK ")))
                return respuesta.mid(3);
            throw EQorExcepcion(QStringLiteral("El otro puesto: ") + respuesta);
        }
    }

    QProcess proceso_;
};

// Opens the dialog as the program does, lets it list `carpeta` to its end
// and closes it.
void ListarYCerrar(QDialog &d, const QString &carpeta)
{
    ListarCarpetaEnDialogo(d, carpeta);
    d.reject();
}

// Every way the program opens a file or folder dialog, on `carpeta`.
void AbrirLosDialogosDelPrograma(const QString &carpeta)
{
    AsignarRespondedorDialogos([carpeta](QDialog &d) { ListarYCerrar(d, carpeta); });
    const auto sinRespondedor = qScopeGuard([] { AsignarRespondedorDialogos({}); });
    {
        TQorDialogoFicheros logotipo(nullptr, QString(), carpeta, QStringLiteral("Archivo JPG (*.jpg);;ARchivo JPEG (*.jpeg)"));
        logotipo.setFileMode(QFileDialog::ExistingFile);
        EjecutarDialogoModal(logotipo);
    }
    {
        TQorDialogoFicheros importacion(nullptr, QString(), carpeta);
        importacion.setFileMode(QFileDialog::ExistingFile);
        EjecutarDialogoModal(importacion);
    }
    EXPECT_TRUE(DialogoElegirFicheros(nullptr, QStringLiteral("Adjuntar"), carpeta, QStringLiteral("*.*")).isEmpty());
    EXPECT_TRUE(DialogoElegirCarpeta(nullptr, QStringLiteral("Ruta de destino"), carpeta).isEmpty());
}

} // namespace

// Run only as the other station of the test below (the folder in the
// variable, the current folder): one order per input line.
TEST(PuestoConDialogos, DISABLED_AtiendeOrdenes)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(kVariablePuesto));
    auto puesto = std::make_unique<Puesto>();
    std::cout << kRespuesta << "OK" << std::endl;
    std::string linea;
    while (std::getline(std::cin, linea)) {
        const QString orden = QString::fromStdString(linea).trimmed();
        try {
            if (orden == QLatin1String("salir")) {
                puesto.reset();
                std::cout << kRespuesta << "OK" << std::endl;
                return;
            }
            QString respuesta;
            if (orden.startsWith(QLatin1String("factura ")))
                puesto->GuardarFactura(orden.mid(8));
            else if (orden.startsWith(QLatin1String("perfil ")))
                puesto->GuardarPerfil(orden.mid(7));
            else if (orden == QLatin1String("leer"))
                respuesta = puesto->Lectura();
            else
                throw EQorExcepcion(QStringLiteral("Orden desconocida: ") + orden);
            std::cout << kRespuesta << "OK " << respuesta.toStdString() << std::endl;
        } catch (...) {
            std::cout << kRespuesta << "ERROR " << MensajeDeExcepcionActual().toStdString() << std::endl;
        }
    }
}

// Each station saves invoices and a profile; the first one opens every kind
// of file dialog of the program on the folder; the second closes; the first
// saves more; a third station reads what the first reads, saves, and the
// first sees that. In the end every acknowledged save is stored once and
// both database files are sound.
TEST(DialogosFicherosVariosPuestos, ListarLaCarpetaDeLaBaseNoPierdeLosBloqueosDeSQLite)
{
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    const QString carpeta = QDir(temporal.path()).canonicalPath();
    ASSERT_TRUE(PrepararCarpetaLocal(carpeta, QStringLiteral("admin")).Error.isEmpty());
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(carpeta)); // the program runs in its local folder
    const auto volver = qScopeGuard([&] { QDir::setCurrent(anterior); });

    QStringList facturas, perfiles; // what was acknowledged
    try {
        auto primero = std::make_unique<Puesto>();
        {
            OtroPuestoDialogosFicherosVariosPuestos segundo(carpeta);
            for (int i = 1; i <= 3; ++i) {
                primero->GuardarFactura(QStringLiteral("P%1").arg(i));
                segundo.Orden(QStringLiteral("factura S%1").arg(i));
                facturas << QStringLiteral("P%1").arg(i) << QStringLiteral("S%1").arg(i);
            }
            primero->GuardarPerfil(QStringLiteral("P1"));
            segundo.Orden(QStringLiteral("perfil S1"));
            perfiles << QStringLiteral("P1") << QStringLiteral("S1");
            for (const char *nombre : {"corvena.db-wal", "corvena.db-shm"})
                ASSERT_TRUE(QFile::exists(nombre)) << nombre;

            AbrirLosDialogosDelPrograma(carpeta);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(segundo.Salir());
        }
        for (int i = 4; i <= 6; ++i) {
            primero->GuardarFactura(QStringLiteral("P%1").arg(i));
            facturas << QStringLiteral("P%1").arg(i);
        }
        primero->GuardarPerfil(QStringLiteral("P2"));
        perfiles << QStringLiteral("P2");
        {
            OtroPuestoDialogosFicherosVariosPuestos tercero(carpeta);
            EXPECT_EQ(tercero.Orden(QStringLiteral("leer")), primero->Lectura());
            tercero.Orden(QStringLiteral("factura T1"));
            tercero.Orden(QStringLiteral("perfil T1"));
            facturas << QStringLiteral("T1");
            perfiles << QStringLiteral("T1");
            EXPECT_EQ(primero->Lectura(), tercero.Orden(QStringLiteral("leer")));
            ASSERT_TRUE(tercero.Salir());
        }
        primero->GuardarFactura(QStringLiteral("P7"));
        facturas << QStringLiteral("P7");
    } catch (...) {
        FAIL() << MensajeDeExcepcionActual().toStdString();
    }

    // Everything closed: a fresh look at both files.
    TQorConnection base;
    base.Params = {QStringLiteral("Database=") + carpeta + QStringLiteral("/corvena.db"), QStringLiteral("DriverID=SQLite")};
    base.Open();
    TQorQuery q(&base);
    q.EjecutaOpen(QStringLiteral("SELECT l.codigo, count(*) n, count(DISTINCT f.numero) numeros FROM facturas f"
                                 " JOIN facturas_lineas l ON l.ref_cabecera = f.id GROUP BY l.codigo ORDER BY l.codigo"));
    QStringList guardadas;
    for (q.First(); !q.Eof(); q.Next()) {
        guardadas << q.FieldByName(QStringLiteral("codigo")).AsString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1) << guardadas.constLast().toStdString();
    }
    facturas.sort();
    EXPECT_EQ(guardadas, facturas);
    q.EjecutaOpen(QStringLiteral("SELECT count(DISTINCT numero) n, count(*) t FROM facturas"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), q.FieldByName(QStringLiteral("t")).AsInteger());
    q.EjecutaOpen(QStringLiteral("PRAGMA integrity_check"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("integrity_check")).AsString(), QStringLiteral("ok"));

    TQorConnection config;
    config.Params = {QStringLiteral("Database=") + carpeta + QStringLiteral("/config.db"), QStringLiteral("DriverID=SQLite")};
    config.Open();
    TQorQuery c(&config);
    c.EjecutaOpen(QStringLiteral("SELECT id FROM conexiones WHERE id <> '1' ORDER BY id"));
    QStringList guardados;
    for (c.First(); !c.Eof(); c.Next())
        guardados << c.FieldByName(QStringLiteral("id")).AsString();
    perfiles.sort();
    EXPECT_EQ(guardados, perfiles);
    c.EjecutaOpen(QStringLiteral("PRAGMA integrity_check"));
    EXPECT_EQ(c.FieldByName(QStringLiteral("integrity_check")).AsString(), QStringLiteral("ok"));
}
