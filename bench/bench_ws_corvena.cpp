// Times two calls with login through the private Apache (scripts/apache_pruebas.sh),
// 8 clients at once, one connection per request, on loopback: GetCliente
// (goal p99 < 20 ms) and SetMaestroDetalle saving a new 5-line ticket with a
// table and a payment, all into one series (goal p99 < 50 ms; first one
// client alone, whose rate the 8 are compared with). Prints requests per
// second and the p50/p99 latency of each.
// With "memoria" it measures the Apache child's memory instead: large
// requests (a 30 MiB text, an 8 MiB text, a legal 8 MiB picture, 8 MiB of
// Base64 that is no picture, a JPEG of a few hundred bytes that declares
// 5600 x 5600, a 1 MiB text) sent one at a time and 16 at once; for each it
// prints the child's resident memory before and after (VmRSS), its peak per
// request (VmHWM above the start, divided by the requests at once) against
// the body's size (goals: back under 100 MiB, peak per request <= 2 x the
// body) and, for one at a time, the first answer's Procesado and Mensaje.
// Built with the project, run by hand on a Release build:
//   source scripts/apache_pruebas.sh && apache_iniciar $PWD/build-rel/apache/ws_corvena.so
//   build-rel/bench/bench_ws_corvena [requests] [sqlite|mysql]
//   build-rel/bench/bench_ws_corvena memoria [sqlite|mysql]
// mysql uses the server of CORVENA_PRUEBAS_MYSQL_* (scripts/mariadb_pruebas.sh).
#include "ClienteHttpPrueba.h"
#include "ImagenesDePrueba.h"
#include "MemoriaProceso.h"
#include "QorBase64.h"
#include "QorCifrado.h"
#include "QorClasesBase.h"
#include "QorConfigConexiones.h"
#include "QorEsquema.h"
#include "QorExcepcion.h"
#include "QorQuery.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using MemoriaProceso::EstadoKiB;
using MemoriaProceso::ReiniciarPico;
// Every measure writes to this stream, and it is flushed after each block so results appear while
// the run goes on.
QTextStream salida(stdout);
// Preparar inserts the article with this id and main passes the same id to MedirMemoria, so the
// pictures the memory measure sends are attached to it.
constexpr int kIdArticuloImagenes = 50;

// An unset variable gives an empty string, which the callers check.
QString Entorno(const char *nombre) { return QString::fromLocal8Bit(qgetenv(nombre)); }

// The service's folder: config.db with the profile "WEBSERVICE", the
// database with the user and one customer. Returns the customer's id.
int Preparar(const QString &carpeta, bool mysql)
{
    QStringList parametros;
    // Used as the database name on MySQL and as the db value written to the WEBSERVICE profile; on
    // SQLite the file itself is bench.db in the folder.
    QString db = QStringLiteral("bench");
    if (mysql) {
        db = QStringLiteral("corvena_bench_ws");
        TQorConnection admin;
        admin.Params = {QStringLiteral("Server=") + Entorno("CORVENA_PRUEBAS_MYSQL_SERVIDOR"),
                        QStringLiteral("Port=") + Entorno("CORVENA_PRUEBAS_MYSQL_PUERTO"),
                        QStringLiteral("User_Name=") + Entorno("CORVENA_PRUEBAS_MYSQL_USUARIO"),
                        QStringLiteral("Password=") + Entorno("CORVENA_PRUEBAS_MYSQL_PASSWORD"),
                        QStringLiteral("DriverID=MySQL")};
        admin.Open();
        TQorQuery q(&admin);
        // The name is fixed, so dropping the database first makes each run start empty, whatever a
        // previous run left behind.
        q.EjecutarConsulta(QStringLiteral("DROP DATABASE IF EXISTS ") + db);
        q.EjecutarConsulta(QStringLiteral("CREATE DATABASE ") + db + QStringLiteral(" CHARACTER SET utf8mb4"));
        // The connection to the new database reuses the admin settings, with Database added in
        // front.
        parametros = QStringList{QStringLiteral("Database=") + db} + admin.Params;
    } else {
        parametros = {QStringLiteral("Database=") + carpeta + QStringLiteral("/bench.db"), QStringLiteral("DriverID=SQLite")};
    }
    int idCliente = 0;
    {
        TQorConnection base;
        base.Params = parametros;
        base.Open();
        CrearTablasQueFaltan(&base, {}); // tickets reach most of the schema
        TQorQuery q(&base);
        // What a ticket needs: the user's company, a series, a tax rate, a
        // table of a venue and a payment method.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO empresas (id, nombre, decimales_cantidad, decimales_precio) "
                                          "VALUES (7, 'Bar', 2, 2)"));
        // Company 7, series 1, table 1 and payment method 1 are the ids the ticket in main refers
        // to, so SetMaestroDetalle can succeed.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios_empresas (ref_usuario, ref_empresa) VALUES (1, 7)"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO series (id, descripcion, prefijo_codigo) VALUES (1, 'Tickets', 'T')"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO locales_mesas (id, descripcion, ref_local) VALUES (1, 'Mesa 1', 1)"));
        q.EjecutarConsulta(QStringLiteral("INSERT INTO tipo_pagos (id, descripcion, metalico) VALUES (1, 'Efectivo', 1)"));
        // The article the memory measure gives its pictures to.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO articulos (id, codigo, descripcion) VALUES (%1, 'FOTO', 'Con foto')")
                               .arg(kIdArticuloImagenes));
        q.Campos.AddInteger(QStringLiteral("ref_tipoporcen"), 3);
        q.Campos.AddString(QStringLiteral("cantidad"), QStringLiteral("21,00"));
        q.Campos.AddInteger(QStringLiteral("predeterminado"), 1);
        q.Campos.AddDate(QStringLiteral("desdefecha"), QDate(2000, 1, 1));
        q.Campos.AddDate(QStringLiteral("hastafecha"), QDate(2099, 12, 31));
        q.EjecutaInsert(QStringLiteral("tipo_impuestos"));
        // The user and password written here must match the login that main's envelope sends in
        // every request.
        q.EjecutarConsulta(QStringLiteral("INSERT INTO usuarios (usuario, password, inactivo) VALUES (:u, :p, 0)"),
                           {{QStringLiteral("u"), QStringLiteral("pepe")},
                            {QStringLiteral("p"), CifrarTexto(QStringLiteral("secreta"), kClaveCifradoPasswords)}});
        q.Campos.AddString(QStringLiteral("nombre"), QStringLiteral("Cliente de prueba"));
        q.Campos.AddString(QStringLiteral("nif"), QStringLiteral("B12345678"));
        // The customer's name is the text the GetCliente measure looks for in each answer.
        idCliente = q.EjecutaInsert(QStringLiteral("clientes"));
    }
    TQorConnection config;
    PrepararConexionConfig(config, carpeta);
    config.Open();
    // Returns the text after "name=" in the first entry of parametros that starts with it, or an
    // empty string. On SQLite there is no Server, User_Name or Password entry, so those columns
    // get empty values and the port is set to "0".
    const auto valor = [&](const QString &nombre) {
        for (const QString &p : parametros)
            if (p.startsWith(nombre + QLatin1Char('=')))
                return p.mid(nombre.size() + 1);
        return QString();
    };
    // This writes the WEBSERVICE profile to config.db in the folder, pointing at the database just
    // filled; its password is stored encrypted with CifrarPasswordConexion.
    TQorQuery q(&config);
    q.EjecutarConsulta(QStringLiteral("INSERT INTO conexiones (id, server, puerto, db, driver, usuario, password) "
                                      "VALUES ('WEBSERVICE', :server, :puerto, :db, :driver, :usuario, :password)"),
                       {{QStringLiteral("server"), valor(QStringLiteral("Server"))},
                        {QStringLiteral("puerto"), mysql ? valor(QStringLiteral("Port")) : QStringLiteral("0")},
                        {QStringLiteral("db"), db},
                        {QStringLiteral("driver"), mysql ? QStringLiteral("MySQL") : QStringLiteral("SQLite")},
                        {QStringLiteral("usuario"), valor(QStringLiteral("User_Name"))},
                        {QStringLiteral("password"),
                         CifrarPasswordConexion(valor(QStringLiteral("Password")), kSemillaPasswordConexion)}});
    return idCliente;
}

// Hands the folder to the children's user and points the service at it.
void ApuntarServicio(const QString &carpeta)
{
    ::chmod(QFile::encodeName(carpeta).constData(), 0777);
    // The files are handed to that user only when the bench runs as root and the variable is set.
    // The iterator lists only the folder's own files, not subfolders, and a failed chown is
    // ignored.
    const QByteArray usuario = qgetenv("CORVENA_PRUEBAS_APACHE_USUARIO");
    if (::geteuid() == 0 && !usuario.isEmpty())
        if (const passwd *pw = ::getpwnam(usuario.constData())) {
            QDirIterator it(carpeta, QDir::Files | QDir::NoDotAndDotDot);
            while (it.hasNext())
                (void)::chown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid);
        }
    // A link named enlace plus ".bench" is made first and then renamed over enlace, so the
    // service's link changes in one step and is never missing. Any leftover link from an earlier
    // run is unlinked first, because symlink fails on an existing name.
    const QByteArray enlace = qgetenv("CORVENA_PRUEBAS_APACHE_CARPETA");
    const QByteArray nuevo = enlace + ".bench";
    ::unlink(nuevo.constData());
    if (::symlink(QFile::encodeName(carpeta).constData(), nuevo.constData()) != 0 ||
        ::rename(nuevo.constData(), enlace.constData()) != 0)
        throw EQorExcepcion(QStringLiteral("No se ha podido apuntar el servicio a ") + carpeta);
}

// ------------------------------------------------------------- memory ---

QList<qint64> HijosApache()
{
    // Reads the main thread's children list under /proc for the Apache process whose id is in the
    // variable. If the variable is unset the id is 0, the file cannot be opened and the list comes
    // back empty.
    const qint64 padre = qgetenv("CORVENA_PRUEBAS_APACHE_PID").toLongLong();
    QList<qint64> hijos;
    QFile archivo(QStringLiteral("/proc/%1/task/%1/children").arg(padre));
    // The list is space-separated and ends in a newline; simplified() trims it, and entries that
    // do not parse to a positive id are skipped.
    if (archivo.open(QIODevice::ReadOnly))
        for (const QByteArray &pid : archivo.readAll().simplified().split(' '))
            if (pid.toLongLong() > 0)
                hijos << pid.toLongLong();
    return hijos;
}

// A JPEG of noise whose Base64 is at most `maximo` characters.
QByteArray ImagenBase64(qsizetype maximo)
{
    // Random pixels compress poorly, so even at lower quality the JPEG stays large. The alpha byte
    // is set to full so every pixel is opaque.
    QImage imagen(2200, 2200, QImage::Format_RGB32);
    QRandomGenerator azar(50);
    for (int y = 0; y < imagen.height(); ++y) {
        auto *fila = reinterpret_cast<quint32 *>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x)
            fila[x] = azar.generate() | 0xFF000000u;
    }
    // Tries quality 100, 95 and so on down to 15, and returns the first result whose Base64 fits.
    // If none fits, it returns an empty array.
    for (int calidad = 100; calidad > 10; calidad -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagen.save(&buffer, "JPG", calidad);
        QByteArray base64 = CodificarBase64(bytes);
        if (base64.size() <= maximo)
            return base64;
    }
    return {};
}

// Procesado and Mensaje of an answer (or its fault's text).
QString Resumen(const QByteArray &respuesta)
{
    const auto elemento = [&](const QByteArray &nombre) {
        // Finds the element's opening tag, whatever attributes it has, and takes the text from
        // after its '>' up to the matching closing tag. If either end is missing it gives an empty
        // string.
        const qsizetype inicio = respuesta.indexOf('>', respuesta.indexOf("<" + nombre));
        const qsizetype fin = respuesta.indexOf("</" + nombre, inicio);
        return inicio < 0 || fin < 0 ? QString() : QString::fromUtf8(respuesta.mid(inicio + 1, fin - inicio - 1));
    };
    if (respuesta.contains("faultstring"))
        return QStringLiteral("falta \"%1\"").arg(elemento("faultstring"));
    // Mensaje is cut to 200 characters so one answer cannot flood the output.
    return QStringLiteral("Procesado %1, Mensaje \"%2\"").arg(elemento("Procesado"), elemento("Mensaje").left(200));
}

// Random bytes (no picture) whose Base64 is at most `maximo` characters.
QByteArray NoImagenBase64(qsizetype maximo)
{
    // 4 characters every 3 bytes, and a line break every 76 characters.
    const qsizetype bytes = maximo * 3 / 4 * 76 / 78 / 3 * 3;
    // For maximo = 8 MiB (8 388 608): times 3/4 gives 6 291 456, times 76/78 gives 6 130 136, and
    // rounding down to a multiple of 3 gives 6 130 134 bytes. The 76/78 factor leaves two of every
    // 78 characters for the line break, and a multiple of 3 means no padding.
    return CodificarBase64(ImagenesDePrueba::NoImagen(bytes));
}

// Returns how many case runs did not get an answer to all 16 requests; main turns any nonzero
// count into exit code 1.
int MedirMemoria(const QByteArray &url, const QByteArray &envolverAntes, const QByteArray &envolverDespues,
                 int idArticulo)
{
    const TUrlHttp destino = TUrlHttp::Leer(url);
    // Builds a raw HTTP POST around the SOAP body. Content-Length is the body's size, and
    // Connection: close makes each request use its own connection. The pair carries the whole
    // request and the body's size, which the peak is compared with.
    const auto peticion = [&](const char *operacion, const QByteArray &parametros) {
        QByteArray cuerpo;
        cuerpo.reserve(envolverAntes.size() + parametros.size() + envolverDespues.size() + 200);
        cuerpo.append(envolverAntes)
            .append("<NS2:")
            .append(operacion)
            .append(" xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\">")
            .append(parametros)
            .append("</NS2:")
            .append(operacion)
            .append(">")
            .append(envolverDespues);
        QByteArray http = "POST " + destino.Ruta + "/soap/Iws_corvena HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"urn:ws_corvenaIntf-Iws_corvena#" +
                          QByteArray(operacion) + "\"\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n";
        return std::make_pair(http + cuerpo, cuerpo.size());
    };
    const auto cliente = [&](const QByteArray &texto) {
        // ID -1 with a large Observaciones, so the body's size comes almost entirely from the
        // text.
        return peticion("SetCliente", "<GCliente><ID>-1</ID><Nombre>Cliente grande</Nombre><Observaciones>" + texto +
                                          "</Observaciones></GCliente>");
    };
    const QByteArray imagen = ImagenBase64(8 * 1024 * 1024);
    int numeroImagen = 0;
    const auto conImagen = [&](const QByteArray &base64) {
        // numeroImagen goes up on every call, so each request names a new file (foto1.jpg,
        // foto2.jpg and so on), across all cases.
        return peticion("SetImagenArticulo", "<GDatosImagenArticulo><Id_Articulo>" + QByteArray::number(idArticulo) +
                                                 "</Id_Articulo><Nombre>foto" + QByteArray::number(++numeroImagen) +
                                                 ".jpg</Nombre><ImagenBase64>" + base64 +
                                                 "</ImagenBase64></GDatosImagenArticulo>");
    };
    const QByteArray noImagen = NoImagenBase64(8 * 1024 * 1024);
    const QByteArray declaraGrande = ImagenesDePrueba::JpegQueDeclara(5600, 5600);
    struct Caso {
        QString Nombre;
        std::function<std::pair<QByteArray, qsizetype>()> Hacer;
    };
    // Hacer builds one request. It is called 16 times for each of the two modes, so every case
    // sends 32 requests in all.
    const QList<Caso> casos = {
        {QStringLiteral("SetCliente, texto de 30 MiB"), [&] { return cliente(QByteArray(30 * 1024 * 1024, 'x')); }},
        {QStringLiteral("SetCliente, texto de 8 MiB"), [&] { return cliente(QByteArray(8 * 1024 * 1024, 'x')); }},
        {QStringLiteral("SetImagenArticulo, imagen de %1 KiB en Base64").arg(imagen.size() / 1024),
         [&] { return conImagen(imagen); }},
        {QStringLiteral("SetImagenArticulo, %1 KiB de Base64 que no es una imagen").arg(noImagen.size() / 1024),
         [&] { return conImagen(noImagen); }},
        {QStringLiteral("SetImagenArticulo, JPEG de %1 bytes que declara 5600 x 5600").arg(declaraGrande.size()),
         [&] { return conImagen(CodificarBase64(declaraGrande)); }},
        {QStringLiteral("SetCliente, texto de 1 MiB"), [&] { return cliente(QByteArray(1024 * 1024, 'x')); }},
    };
    const QList<qint64> hijos = HijosApache();
    // VmRSS and VmHWM are read from one process, so the measure only makes sense when a single
    // child serves every request.
    if (hijos.size() != 1) {
        salida << "Se espera un solo hijo de Apache (apache_pruebas.sh); hay " << hijos.size() << '\n';
        return 1;
    }
    const qint64 hijo = hijos.first();
    const auto mib = [](qint64 kib) { return QString::number(kib / 1024.0, 'f', 1); };
    salida << QStringLiteral("Hijo %1 al empezar: VmRSS %2 MiB\n").arg(hijo).arg(mib(EstadoKiB(hijo, "VmRSS:")));
    int fallos = 0;
    for (const Caso &caso : casos) {
        for (const int aLaVez : {1, 16}) {
            // All 16 requests are built before the clock and the memory readings start, so
            // building them stays out of both.
            std::vector<std::pair<QByteArray, qsizetype>> peticiones;
            for (int i = 0; i < 16; ++i)
                peticiones.push_back(caso.Hacer());
            const qint64 antes = EstadoKiB(hijo, "VmRSS:");
            ReiniciarPico(hijo);
            // base is the high-water mark right after the reset; the peaks below are counted from
            // it.
            const qint64 base = EstadoKiB(hijo, "VmHWM:");
            qint64 picoPorPeticion = 0;
            std::atomic<int> respondidas{0};
            QByteArray primera; // the first answer, for its Procesado and Mensaje
            QElapsedTimer reloj;
            reloj.start();
            if (aLaVez == 1) {
                // One at a time: the peak of each request from where it started.
                for (const auto &p : peticiones) {
                    const qint64 inicio = EstadoKiB(hijo, "VmRSS:");
                    ReiniciarPico(hijo);
                    // Any HTTP status above 0 counts as answered, a fault included, because this
                    // mode measures memory, not success. primera keeps the first body that is not
                    // empty.
                    const TRespuestaHttp r = EnviarHttp(destino, p.first, 120000);
                    if (r.Estado > 0)
                        ++respondidas;
                    if (primera.isEmpty())
                        primera = r.Cuerpo;
                    // One at a time, the peak is the largest rise of VmHWM over the VmRSS read
                    // just before each request.
                    picoPorPeticion = std::max(picoPorPeticion, EstadoKiB(hijo, "VmHWM:") - inicio);
                }
            } else {
                std::vector<std::thread> clientes;
                for (const auto &p : peticiones)
                    clientes.emplace_back([&] {
                        if (EnviarHttp(destino, p.first, 120000).Estado > 0)
                            ++respondidas;
                    });
                for (auto &h : clientes)
                    h.join();
                // With 16 at once, the rise is shared out evenly: if base is 40 MiB and VmHWM
                // reaches 360 MiB, that is 320 / 16 = 20 MiB per request, or 2.5 x an 8 MiB body.
                picoPorPeticion = (EstadoKiB(hijo, "VmHWM:") - base) / aLaVez;
            }
            const double segundos = reloj.nsecsElapsed() / 1e9;
            const qint64 despues = EstadoKiB(hijo, "VmRSS:");
            // Every request of a case has nearly the same size, so the first one gives the body
            // size for the ratio. The ratio is guarded against a body under 1 KiB.
            const qint64 cuerpoKiB = peticiones.front().second / 1024;
            salida << QStringLiteral("%1, 16 peticiones %2 (%3 respondidas, %4 s)\n")
                          .arg(caso.Nombre, aLaVez == 1 ? QStringLiteral("de una en una") : QStringLiteral("a la vez"))
                          .arg(respondidas.load())
                          .arg(segundos, 0, 'f', 1);
            salida << QStringLiteral("  VmRSS antes %1 MiB, después %2 MiB (objetivo < 100); pico %3 MiB; "
                                     "pico por petición %4 MiB = %5 x el cuerpo de %6 MiB (objetivo <= 2)\n")
                          .arg(mib(antes), mib(despues), mib(base + picoPorPeticion * aLaVez), mib(picoPorPeticion))
                          .arg(cuerpoKiB > 0 ? double(picoPorPeticion) / cuerpoKiB : 0.0, 0, 'f', 2)
                          .arg(mib(cuerpoKiB));
            if (aLaVez == 1)
                salida << "  respuesta: " << Resumen(primera) << '\n';
            salida.flush();
            if (respondidas.load() != 16)
                ++fallos;
        }
    }
    return fallos;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    AsignarFormatoRegional();
    // "memoria" as the first argument selects the memory measure; otherwise the first argument is
    // the request count, 4000 by default, and the second picks mysql.
    const bool memoria = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("memoria");
    const int peticiones = argc > 1 && !memoria ? QString::fromLocal8Bit(argv[1]).toInt() : 4000;
    const bool mysql = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("mysql");
    const QByteArray url = qgetenv("CORVENA_PRUEBAS_APACHE_URL");
    if (url.isEmpty() || qgetenv("CORVENA_PRUEBAS_APACHE_CARPETA").isEmpty()) {
        salida << "Falta el Apache de pruebas: source scripts/apache_pruebas.sh && apache_iniciar <módulo>\n";
        return 1;
    }
    if (mysql && Entorno("CORVENA_PRUEBAS_MYSQL_SERVIDOR").isEmpty()) {
        salida << "Falta el MariaDB de pruebas: source scripts/mariadb_pruebas.sh && mariadb_iniciar\n";
        return 1;
    }

    QTemporaryDir carpeta;
    int idCliente = 0;
    try {
        // Preparar and ApuntarServicio report failures with EQorExcepcion; either one stops the
        // bench with its message and exit code 1.
        idCliente = Preparar(carpeta.path(), mysql);
        ApuntarServicio(carpeta.path());
    } catch (const EQorExcepcion &e) {
        salida << e.Message() << '\n';
        return 1;
    }

    // Wraps a SOAP body in the envelope with the login header, using the user and password
    // Preparar stored.
    const auto envolver = [](const QString &cuerpo) {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                   "<SOAP-ENV:Header><NS1:TQorDatosLogIn xmlns:NS1=\"urn:utipos\" xsi:type=\"NS1:TQorDatosLogIn\">"
                   "<Usuario xsi:type=\"xsd:string\">pepe</Usuario><Password xsi:type=\"xsd:string\">secreta</Password>"
                   "</NS1:TQorDatosLogIn></SOAP-ENV:Header><SOAP-ENV:Body>%1</SOAP-ENV:Body></SOAP-ENV:Envelope>")
            .arg(cuerpo)
            .toUtf8();
    };
    if (memoria) {
        // The envelope text has no '@' of its own, so this one marks where the body goes.
        // Splitting there lets MedirMemoria put each multi-MiB body between the two halves as
        // bytes.
        const QByteArray sobre = envolver(QStringLiteral("@"));
        const qsizetype marca = sobre.indexOf('@');
        return MedirMemoria(url, sobre.left(marca), sobre.mid(marca + 1), kIdArticuloImagenes) == 0 ? 0 : 1;
    }
    const QByteArray sobreCliente = envolver(
        QStringLiteral("<NS2:GetCliente xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GidCliente xsi:type=\"xsd:int\">%1"
                       "</GidCliente></NS2:GetCliente>")
            .arg(idCliente));
    // A new ticket of 5 lines on table 1, paid in cash.
    QString lineas;
    // Five lines with quantities 1 to 5, each at 1,50 with 21,00 tax.
    for (int i = 1; i <= 5; ++i)
        lineas += QStringLiteral("<item><Id>0</Id><Descripcion>Producto %1</Descripcion><Cantidad>%1</Cantidad>"
                                 "<Importe_Base_Unidad>1,50</Importe_Base_Unidad><Porcentaje_Descuento>0,00</Porcentaje_Descuento>"
                                 "<Porcentaje_Impuesto>21,00</Porcentaje_Impuesto></item>")
                      .arg(i);
    const QByteArray sobreTicket = envolver(
        QStringLiteral("<NS2:SetMaestroDetalle xmlns:NS2=\"urn:ws_corvenaIntf-Iws_corvena\"><GMaestroDetale>"
                       "<Id>0</Id><Tipo_Registro>3</Tipo_Registro><Ref_Empresa>7</Ref_Empresa><Ref_Cliente>%1</Ref_Cliente>"
                       "<Ref_Serie>1</Ref_Serie><Ref_Local>1</Ref_Local><Ref_Tipo_Pago>1</Ref_Tipo_Pago>"
                       "<Importe_Pagado>5,00</Importe_Pagado><PorcentajeDescuento>0,00</PorcentajeDescuento>"
                       "<PorcentajeRetencion>0,00</PorcentajeRetencion><Lineas>%2</Lineas>"
                       "<Mesas><item><Ref_Mesa>1</Ref_Mesa></item></Mesas></GMaestroDetale></NS2:SetMaestroDetalle>")
            .arg(idCliente)
            .arg(lineas));
    // Runs total requests over aLaVez threads. Each thread claims the next number from the shared
    // counter until it reaches total, so exactly total requests are sent. A request fails when the
    // status is not 200 or the body lacks esperado.
    const auto correr = [&](int total, const QString &operacion, const QByteArray &sobre, const QByteArray &esperado,
                            std::vector<double> *latencias, int aLaVez) {
        std::atomic<int> siguiente{0};
        std::atomic<int> fallos{0};
        // Each thread writes only its own latency vector, so no lock is needed; the vectors are
        // merged after the join.
        std::vector<std::vector<double>> porCliente(aLaVez);
        std::vector<std::thread> clientes;
        for (int c = 0; c < aLaVez; ++c)
            clientes.emplace_back([&, c] {
                while (siguiente.fetch_add(1) < total) {
                    QElapsedTimer reloj;
                    reloj.start();
                    const TRespuestaHttp r = LlamadaSoapHttp(url, operacion, sobre);
                    porCliente[c].push_back(reloj.nsecsElapsed() / 1e6);
                    if (r.Estado != 200 || !r.Cuerpo.contains(esperado))
                        ++fallos;
                }
            });
        for (auto &h : clientes)
            h.join();
        if (latencias)
            for (const auto &l : porCliente)
                latencias->insert(latencias->end(), l.begin(), l.end());
        return fallos.load();
    };

    const auto medir = [&](const QString &operacion, const QByteArray &sobre, const QByteArray &esperado, int total,
                           double objetivo, int aLaVez = 8) {
        // The warm-up sends up to 200 requests and keeps no latencies, so connections and caches
        // are settled before the timed run.
        correr(std::min(total, 200), operacion, sobre, esperado, nullptr, aLaVez); // warm-up
        std::vector<double> latencias;
        QElapsedTimer reloj;
        reloj.start();
        const int fallos = correr(total, operacion, sobre, esperado, &latencias, aLaVez);
        const double segundos = reloj.nsecsElapsed() / 1e9;
        std::sort(latencias.begin(), latencias.end());
        const auto percentil = [&](double p) {
            // Index p times n, clamped to the last item: with 4000 latencies, p50 reads index 2000
            // and p99 index 3960.
            return latencias.empty() ? 0.0 : latencias[std::min(latencias.size() - 1, size_t(p * latencias.size()))];
        };
        salida << QStringLiteral("%1 con login, %2 clientes, %3 peticiones (%4), %5 fallidas\n")
                      .arg(operacion)
                      .arg(aLaVez)
                      .arg(total)
                      .arg(mysql ? QStringLiteral("MariaDB") : QStringLiteral("SQLite"))
                      .arg(fallos);
        salida << QStringLiteral("  %1 peticiones/s   p50 %2 ms   p99 %3 ms   (objetivo p99 < %4 ms)\n")
                      .arg(total / segundos, 0, 'f', 0)
                      .arg(percentil(0.50), 0, 'f', 2)
                      .arg(percentil(0.99), 0, 'f', 2)
                      .arg(objetivo);
        salida.flush();
        return fallos;
    };
    // With 4000 requests: 4000 GetCliente on 8 clients, then 500 tickets from one client alone and
    // 1000 tickets from 8 at once. std::max keeps at least one ticket when the count is below 8.
    int fallos = medir(QStringLiteral("GetCliente"), sobreCliente, "Cliente de prueba", peticiones, 20);
    // The tills' tickets all go into one series: one till alone, then 8 at once.
    fallos += medir(QStringLiteral("SetMaestroDetalle"), sobreTicket, "<Procesado xsi:type=\"xsd:boolean\">true</Procesado>",
                    std::max(1, peticiones / 8), 50, 1);
    fallos += medir(QStringLiteral("SetMaestroDetalle"), sobreTicket, "<Procesado xsi:type=\"xsd:boolean\">true</Procesado>",
                    std::max(1, peticiones / 4), 50);

    // Exits with 0 only if none of the three measures had a failed request.
    return fallos == 0 ? 0 : 1;
}
